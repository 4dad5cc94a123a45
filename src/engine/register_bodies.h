// The register commands' bodies, shared by the main engine and the arcade. Each interpreter
// gives them its rules (R) in a small object:
//   Word()                   the command word
//   Arg(slot)                argument `slot` as cut; Value(slot) expanded as a value
//   RegNumber(slot)          argument `slot` as a register number, 0 when it is none
//   InRange(n, message)      whether register n may be used; false tells the command to stop
//   At(n)                    register n, once InRange has let it through
//   IntOf(n, value), SetInt(n, value)  register n as an integer (false: it reads as none)
//   Trace(text), TraceNumber(n)        the trace, or nothing where the interpreter has none
//   Divisor(slot)            the divisor of "reg:" as the interpreter reads numbers
//   MarkupOf(text)           what "reg$" makes of its text's markup
//   Gather...                where "regtxt=" takes its text from (below)
//   BlockCount(swap), BlockRegister(n)  the extent and the registers of "dup" and "swap"
//   NameRegister(n, written, name)      gives a register its name
//   kCapitalParams           whether "param=" also takes "Prm", "Prx", "Pry"
//   random                   the interpreter's generator
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/game_state.h"
#include "engine/text.h"

namespace varneth::register_bodies {

// Integer arithmetic wraps around as 32-bit registers do.
inline int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// The register of argument 1 with its number traced, or nothing when the rules refuse it.
template <class R>
bool FirstRegister(R& r, int64_t& n) {
  n = r.RegNumber(1);
  r.TraceNumber(n);
  return r.InRange(n, kRegisterOutOfRange);
}

// "reg=": N, value.
template <class R>
void SetRegister(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  std::string_view value = r.ValueView(2);
  if (r.Tracing()) {
    r.Trace(",");
    r.Trace(value);
  }
  // The value may be a view of this very register: assign copes with that.
  r.At(n).assign(value);
}

// "dup", "copy" and "swap", "trocar": blocks of registers from two first numbers.
template <class R>
void CopyBlock(R& r) {
  const bool swap = r.Word() == "swap" || r.Word() == "trocar";
  int64_t n = r.RegNumber(1), m = r.RegNumber(2);
  r.TraceNumber(n);
  r.Trace(",");
  r.TraceNumber(m);
  if (!r.InRange(n, " <--- registrador 1 fora de faixa")) return;
  if (!r.InRange(m, " <--- registrador 2 fora de faixa")) return;
  const int64_t count = r.BlockCount(swap);
  for (int64_t i = 0; i < count; ++i, ++n, ++m) {
    // The source first: where both lie outside the list, the failure names the source.
    std::string* source = r.BlockRegister(m);
    std::string* target = source ? r.BlockRegister(n) : nullptr;
    if (!target) return;
    if (swap)
      target->swap(*source);
    else
      *target = *source;
  }
}

// "reg$", "concat": appends text, with its markup expanded.
template <class R>
void Concat(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  r.CheckRegisterText(1);
  std::string text = r.MarkupOf(r.Value(2));
  if (r.Tracing()) r.Trace("," + text);
  r.At(n) += text;
}

// "trim"
template <class R>
void TrimRegister(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  std::string& value = r.At(n);
  value = std::string(Trim(value));
}

// "regtxt=", "regtxt+": a text gathered from this line and the following ones, up to the one
// holding an apostrophe; the gathered lines are not executed.
template <class R>
void GatherText(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  std::string piece = r.GatherFirst(2);
  if (StartsWith(piece, "'")) piece.erase(0, 1);
  piece = std::string(Trim(piece));
  std::string result = r.Word() == "regtxt+" ? r.At(n) : std::string();
  while (piece.find('\'') == std::string::npos) {
    result += r.GatherPiece(std::move(piece));
    result += ' ';
    // The next line, or an apostrophe where the script ends.
    piece = r.GatherNextLine();
  }
  piece.erase(piece.find('\''));
  result += piece;
  if (r.Tracing()) r.Trace("," + piece.substr(0, 5) + "...");
  r.At(n) = std::move(result);
}

// The operation of an arithmetic keyword: '+', '-', '*' or '/'; `unary` for "inc" and "dec".
inline char ArithmeticOp(std::string_view word, bool& unary) {
  unary = false;
  if (word.size() == 4) return word[3];  // "reg+", "reg-", "reg*", "reg/"
  switch (word[0]) {
    case 'i':
      if (word == "int") return '/';
      unary = true;
      return '+';  // "inc"
    case 'd':
      unary = true;
      return '-';  // "dec"
    case 'a':
      return '+';  // "add"
    case 's':
      return '-';  // "sub"
    default:
      return '*';  // "mul"
  }
}

// "reg+", "reg-", "reg*", "reg/", "inc", "dec" and the arcade's "add", "sub", "mul", "int".
template <class R>
void Arithmetic(R& r) {
  bool unary;
  const char op = ArithmeticOp(r.Word(), unary);
  int64_t n;
  if (!FirstRegister(r, n)) return;
  int32_t operand = 1;
  if (!unary) {
    operand = IntOr(r.Value(2), op == '*' || op == '/' ? 1 : 0);
    r.Trace(",");
    r.TraceNumber(operand);
  }
  r.At(n);  // a register outside the list ends the run, where the rules let one through
  int32_t current;
  if (!r.IntOf(n, current)) current = 0;
  int64_t value = current;
  if (op == '+') {
    value += operand;
  } else if (op == '-') {
    value -= operand;
  } else if (op == '*') {
    value *= operand;
  } else {
    if (operand == 0) throw ScriptFailure("Divis\xE3o por zero");
    value /= operand;  // in 64 bits, so INT_MIN / -1 wraps instead of trapping
  }
  r.SetInt(n, Wrap(value));
}

// "reg:": division as a real.
template <class R>
void RealDivide(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  const double divisor = r.Divisor(2);
  if (r.Tracing()) r.Trace("," + GeneralRealText(divisor));
  if (divisor == 0) throw ScriptFailure("Divis\xE3o por zero");
  std::string& value = r.At(n);
  value = GeneralRealText(IntOr(value, 0) / divisor);
}

// "reg?": adds a random integer from 0 to the maximum. A negative maximum draws from the maximum
// up to 0, the same span on the other side, rather than failing or always giving 0.
template <class R>
void Random(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  int32_t maximum = IntOr(r.Value(2), 0);
  r.Trace(",");
  r.TraceNumber(maximum);
  std::uniform_int_distribution<int64_t> pick(std::min<int64_t>(0, maximum),
                                              std::max<int64_t>(0, maximum));
  std::string& value = r.At(n);
  value = IntText(Wrap(IntOr(value, 0) + pick(r.random)));
}

// "param=": a script parameter into a register.
template <class R>
void Param(R& r) {
  int64_t n;
  if (!FirstRegister(r, n)) return;
  std::string name = r.Value(2);
  if (r.Tracing()) r.Trace("," + name);
  const ScriptParams& p = r.Params();
  const std::string* value = nullptr;
  if (name == "prm" || (R::kCapitalParams && name == "Prm")) value = &p.Prm;
  if (name == "prx" || (R::kCapitalParams && name == "Prx")) value = &p.Prx;
  if (name == "pry" || (R::kCapitalParams && name == "Pry")) value = &p.Pry;
  if (!value) {
    r.Trace(" <--- par\xE2metro desconhecido");
    return;
  }
  r.At(n) = *value;
}

// "defreg" and its aliases: the register's name; the arguments are taken as written, and an
// empty name is "reg" and the number as written.
template <class R>
void NameRegister(R& r) {
  const std::string& written = r.Arg(1);
  std::string name = r.Arg(2).empty() ? "reg" + written : r.Arg(2);
  if (r.Tracing()) r.Trace(written + "," + name);
  r.NameRegister(IntOr(written, 0), written, std::move(name));
}

}  // namespace varneth::register_bodies
