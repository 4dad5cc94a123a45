// Arcade register commands: the main engine's bodies (engine/register_bodies.h) under the
// arcade's rules: no trace, and a register out of reach makes the command do nothing.
#include <algorithm>
#include <random>

#include "arcade/arcade.h"
#include "engine/interpreter.h"
#include "engine/register_bodies.h"
#include "engine/text.h"

namespace varneth {
namespace {

namespace bodies = register_bodies;

// "~" becomes a blank and "^" a comma; the section sign stays.
std::string Markup(std::string text) {
  for (char& c : text) {
    if (c == '~') c = ' ';
    if (c == '^') c = ',';
  }
  return text;
}

struct ArcadeRules {
  static constexpr bool kCapitalParams = false;

  explicit ArcadeRules(Arcade& a) : a(a), random(a.main.random) {}
  Arcade& a;
  std::mt19937_64& random;

  std::string_view Word() const { return a.CommandWord; }
  const std::string& Arg(int slot) const { return a.Args[slot]; }
  std::string Value(int slot) const { return a.Value(slot); }
  std::string_view ValueView(int slot) const { return a.main.RegValueView(a.Args[slot]); }
  int64_t RegNumber(int slot) const { return a.main.RegNumberOf(a.Args[slot]); }
  bool InRange(int64_t n, std::string_view) { return a.Reg(n) != nullptr; }
  std::string& At(int64_t n) { return a.game.Registers[static_cast<size_t>(n)]; }
  bool IntOf(int64_t n, int32_t& value) const {
    return a.main.RegisterInt(static_cast<size_t>(n), value);
  }
  void SetInt(int64_t n, int32_t value) { a.main.SetRegisterInt(static_cast<size_t>(n), value); }
  const ScriptParams& Params() const { return a.game.Params; }

  // No trace.
  bool Tracing() const { return false; }
  void Trace(std::string_view) {}
  void TraceNumber(int64_t) {}

  // The divisor of "reg:" is an integer; anything else divides by 1.
  double Divisor(int slot) const { return IntOr(Value(slot), 1); }
  // A register number that is none is register 0.
  void CheckRegisterText(int) const {}
  std::string MarkupOf(std::string text) const { return Markup(std::move(text)); }

  // "regtxt=" reads the arcade's following lines; a piece's "~" and "^" are expanded first, then
  // a piece "#" and a register number in reach is that register's value.
  std::string GatherFirst(int slot) const { return std::string(Trim(Value(slot))); }
  std::string GatherPiece(std::string piece) {
    piece = Markup(std::move(piece));
    if (piece.size() > 1 && piece[0] == '#') {
      int32_t n;
      if (ParseInt(std::string_view(piece).substr(1), n))
        if (std::string* v = a.Reg(n)) piece = *v;
    }
    return piece;
  }
  std::string GatherNextLine() {
    ++a.state.line;
    const std::string* next = a.LineText(a.state.line);
    return next ? std::string(Trim(*next)) : std::string("'");
  }

  // A block stops at the first register out of reach; its count is kept to the registers there
  // are, since more cannot do anything more.
  int64_t BlockCount(bool) const {
    return std::clamp<int64_t>(IntOr(Value(3), 1), 0, a.game.Registers.size());
  }
  std::string* BlockRegister(int64_t n) { return a.Reg(n); }

  // "defreg": a register out of reach keeps its name; the names are not saved here.
  void NameRegister(int32_t n, const std::string&, std::string name) {
    if (n < 0 || n > a.game.RegisterCount || static_cast<size_t>(n) >= a.game.RegisterNames.size())
      return;
    a.game.RegisterNames[static_cast<size_t>(n)] = std::move(name);
    a.main.RegisterNamesChanged();
  }
};

// A shared body run under the arcade's rules.
template <void (*Body)(ArcadeRules&)>
void InArcade(Arcade& a) {
  ArcadeRules rules(a);
  Body(rules);
}

}  // namespace

void RegisterArcadeRegisterCommands(ArcadeTable& t) {
  t.Register({"reg=", {"reg="}, InArcade<bodies::SetRegister>, "rv"});
  t.Register({"dup", {"dup", "copy", "swap", "trocar"}, InArcade<bodies::CopyBlock>, "rrv"});
  t.Register({"reg$", {"reg$", "concat"}, InArcade<bodies::Concat>, "rv"});
  t.Register({"trim", {"trim"}, InArcade<bodies::TrimRegister>, "r"});
  t.Register({"regtxt=", {"regtxt=", "regtxt+"}, InArcade<bodies::GatherText>, "rv"});
  t.Register({"reg+",
              {"reg-", "sub", "dec", "reg+", "add", "inc", "reg*", "mul", "reg/", "int"},
              InArcade<bodies::Arithmetic>,
              "rv"});
  t.Register({"reg:", {"reg:", "div"}, InArcade<bodies::RealDivide>, "rv"});
  t.Register({"reg?", {"reg?", "rand"}, InArcade<bodies::Random>, "rv"});
  t.Register({"defreg",
              {"defreg", "defreg=", "regnome=", "regname="},
              InArcade<bodies::NameRegister>,
              "rv"});
  t.Register({"param=", {"param="}, InArcade<bodies::Param>, "rv"});
}

}  // namespace varneth
