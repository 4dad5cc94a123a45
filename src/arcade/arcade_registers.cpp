// Arcade register commands: the main engine's, without trace, and doing nothing on a register
// out of reach.
#include <algorithm>
#include <random>

#include "arcade/arcade.h"
#include "engine/failure.h"
#include "engine/interpreter.h"
#include "engine/text.h"

namespace varneth {
namespace {

int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// "~" becomes a blank and "^" a comma.
std::string Markup(std::string text) {
  for (char& c : text) {
    if (c == '~') c = ' ';
    if (c == '^') c = ',';
  }
  return text;
}

// "reg=": register, value.
void SetRegister(Arcade& a) {
  if (std::string* r = a.RegArg(1)) *r = a.Value(2);
}

// "dup", "copy", "swap", "trocar": target, source, count (default 1), both numbers advancing.
void CopyBlock(Arcade& a) {
  int64_t target = IntOr(a.RegNumberText(1), 0), source = IntOr(a.RegNumberText(2), 0);
  // The count is a game's number: more than the registers there are cannot do anything more.
  int64_t count = std::clamp<int64_t>(IntOr(a.Value(3), 1), 0, a.game.Registers.size());
  const bool swap = a.CommandWord == "swap" || a.CommandWord == "trocar";
  for (int64_t i = 0; i < count; ++i) {
    std::string* t = a.Reg(target + i);
    std::string* s = a.Reg(source + i);
    if (!t || !s) return;
    if (swap)
      t->swap(*s);
    else
      *t = *s;
  }
}

// "reg$", "concat": the text appended.
void Concat(Arcade& a) {
  if (std::string* r = a.RegArg(1)) *r += Markup(a.Value(2));
}

void TrimRegister(Arcade& a) {
  if (std::string* r = a.RegArg(1)) *r = std::string(Trim(*r));
}

// "regtxt=", "regtxt+": a text gathered over the following lines, up to an apostrophe.
void GatherText(Arcade& a) {
  std::string* r = a.RegArg(1);
  if (!r) return;
  std::string result = a.CommandWord == "regtxt+" ? *r : std::string();
  std::string piece(Trim(a.Value(2)));
  if (StartsWith(piece, "'")) piece = std::string(Trim(std::string_view(piece).substr(1)));
  while (piece.find('\'') == std::string::npos) {
    piece = Markup(piece);
    if (piece.size() > 1 && piece[0] == '#') {
      int32_t n;
      if (ParseInt(std::string_view(piece).substr(1), n))
        if (std::string* v = a.Reg(n)) piece = *v;
    }
    result += piece;
    result += ' ';
    ++a.state.line;
    const std::string* next = a.LineText(a.state.line);
    piece = next ? std::string(Trim(*next)) : std::string("'");
  }
  result += piece.substr(0, piece.find('\''));
  // The register may have moved if a gathered piece named it: look it up again.
  if ((r = a.RegArg(1))) *r = std::move(result);
}

// "reg+", "add", "reg-", "sub", "inc", "dec", "reg*", "mul", "reg/", "int".
void Arithmetic(Arcade& a) {
  std::string* r = a.RegArg(1);
  if (!r) return;
  const std::string& w = a.CommandWord;
  int64_t value = IntOr(*r, 0);
  if (w == "inc" || w == "dec") {
    value += w == "inc" ? 1 : -1;
  } else if (w == "reg+" || w == "add" || w == "reg-" || w == "sub") {
    int64_t amount = IntOr(a.Value(2), 0);
    value += w == "reg+" || w == "add" ? amount : -amount;
  } else {
    int64_t factor = IntOr(a.Value(2), 1);
    if (w == "reg*" || w == "mul") {
      value *= factor;
    } else {
      if (factor == 0) throw ScriptFailure("Divis\xE3o por zero");
      value /= factor;  // in 64 bits, so INT_MIN / -1 wraps instead of trapping
    }
  }
  *r = IntText(Wrap(value));
}

// "reg:", "div": division as a real.
void RealDivide(Arcade& a) {
  std::string* r = a.RegArg(1);
  if (!r) return;
  int32_t divisor = IntOr(a.Value(2), 1);
  if (divisor == 0) throw ScriptFailure("Divis\xE3o por zero");
  *r = GeneralRealText(static_cast<double>(IntOr(*r, 0)) / divisor);
}

// "reg?", "rand": a random integer from 0 to n added.
void Random(Arcade& a) {
  std::string* r = a.RegArg(1);
  if (!r) return;
  int32_t maximum = IntOr(a.Value(2), 0);
  std::uniform_int_distribution<int64_t> pick(std::min<int64_t>(0, maximum),
                                              std::max<int64_t>(0, maximum));
  *r = IntText(Wrap(IntOr(*r, 0) + pick(a.main.random)));
}

// "defreg", "regnome=": the register's name; the arguments are taken as written.
void NameRegister(Arcade& a) {
  int32_t n = IntOr(a.Args[1], 0);
  if (n < 0 || n > a.game.RegisterCount || static_cast<size_t>(n) >= a.game.RegisterNames.size())
    return;
  a.game.RegisterNames[static_cast<size_t>(n)] = a.Args[2].empty() ? "reg" + a.Args[1] : a.Args[2];
  a.main.RegisterNamesChanged();
}

// "param=": register, "prm", "prx" or "pry".
void Param(Arcade& a) {
  std::string* r = a.RegArg(1);
  if (!r) return;
  const std::string which = a.Value(2);
  if (which == "prm") *r = a.game.Params.Prm;
  if (which == "prx") *r = a.game.Params.Prx;
  if (which == "pry") *r = a.game.Params.Pry;
}

}  // namespace

void RegisterArcadeRegisterCommands(ArcadeTable& t) {
  t.Register({"reg=", {"reg="}, SetRegister, "rv"});
  t.Register({"dup", {"dup", "copy", "swap", "trocar"}, CopyBlock, "rrv"});
  t.Register({"reg$", {"reg$", "concat"}, Concat, "rv"});
  t.Register({"trim", {"trim"}, TrimRegister, "r"});
  t.Register({"regtxt=", {"regtxt=", "regtxt+"}, GatherText, "rv"});
  t.Register({"reg+",
              {"reg-", "sub", "dec", "reg+", "add", "inc", "reg*", "mul", "reg/", "int"},
              Arithmetic,
              "rv"});
  t.Register({"reg:", {"reg:", "div"}, RealDivide, "rv"});
  t.Register({"reg?", {"reg?", "rand"}, Random, "rv"});
  t.Register({"defreg", {"defreg", "defreg=", "regnome=", "regname="}, NameRegister, "rv"});
  t.Register({"param=", {"param="}, Param, "rv"});
}

}  // namespace varneth
