// Register commands: assignment, copying, text and integer arithmetic, names and loading. The
// bodies that the arcade shares are in register_bodies.h; the main engine's rules for them here.
#include "engine/registers.h"

#include <climits>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/register_bodies.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "platform/game_sandbox.h"

namespace varneth {
namespace {

namespace bodies = register_bodies;

// The main engine's rules for the shared register commands: every step traced, a register above
// RegisterCount refused with a message, a negative one or one outside the list a failure of the
// run.
struct MainRules {
  static constexpr bool kCapitalParams = true;

  explicit MainRules(Interpreter& in) : in(in), random(in.random) {}
  Interpreter& in;
  std::mt19937_64& random;

  std::string_view Word() const { return in.CommandWord; }
  const std::string& Arg(int slot) const { return in.Args[slot]; }
  std::string Value(int slot) const { return in.ExpandRegValue(in.Args[slot]); }
  std::string_view ValueView(int slot) const { return in.RegValueView(in.Args[slot]); }
  int64_t RegNumber(int slot) const { return RegisterNumber(in, slot); }
  bool InRange(int64_t n, std::string_view message) { return RegisterInRange(in, n, message); }
  std::string& At(int64_t n) { return RegisterAt(in.game, n); }
  bool IntOf(int64_t n, int32_t& value) const {
    return in.RegisterInt(static_cast<size_t>(n), value);
  }
  void SetInt(int64_t n, int32_t value) { in.SetRegisterInt(static_cast<size_t>(n), value); }
  const ScriptParams& Params() const { return in.game.Params; }

  bool Tracing() const { return in.Tracing(); }
  void Trace(std::string_view text) { in.Trace(text); }
  void TraceNumber(int64_t n) {
    if (in.Tracing()) in.Trace(IntText(n));
  }

  // "reg:" reads a real divisor; anything else divides by 1.
  double Divisor(int slot) const {
    double divisor;
    return ParseReal(Value(slot), divisor) ? divisor : 1;
  }
  // "reg$" ends the run on a register number that is none, once the range test has passed.
  void CheckRegisterText(int slot) const {
    int32_t n;
    if (!ParseInt(in.ExpandRegNumber(in.Args[slot]), n))
      throw ScriptFailure("N\xFAmero de registrador inv\xE1lido: " + in.Args[slot]);
  }
  std::string MarkupOf(const std::string& text) const { return in.ExpandAllMarkup(text); }

  // "regtxt=" reads the script's following lines; a piece "#" and a number is that register's
  // value (empty outside the list), then its "~" and "^" are expanded.
  std::string GatherFirst(int slot) const { return Value(slot); }
  std::string GatherPiece(std::string piece) const {
    if (StartsWith(piece, "#")) {
      const auto& registers = in.game.Registers;
      int32_t r;
      bool ok = ParseInt(std::string_view(piece).substr(1), r) && r >= 0 &&
                static_cast<size_t>(r) < registers.size();
      piece = ok ? registers[static_cast<size_t>(r)] : std::string();
    }
    return in.ExpandMarkup('^', in.ExpandMarkup('~', piece));
  }
  std::string GatherNextLine() {
    GameState& game = in.game;
    ++game.CurrentLine;
    if (game.CurrentLine < 0 || static_cast<size_t>(game.CurrentLine) >= game.ScriptLines.size())
      return "'";
    return std::string(Trim(game.ScriptLines[static_cast<size_t>(game.CurrentLine)]));
  }

  // "swap" takes its count as written, "dup" expanded; a register outside the list on the way
  // ends the run with the registers copied before it changed.
  int64_t BlockCount(bool swap) const { return IntOr(swap ? in.Args[3] : Value(3), 1); }
  std::string* BlockRegister(int64_t n) { return &RegisterAt(in.game, n); }

  // "defreg": a register outside the names ends the run; the names are saved at once.
  void NameRegister(int32_t n, const std::string& written, std::string name);
};

// "regind=", "regind+": registers named by the values of the arguments.
void Indirect(Interpreter& in) {
  int32_t a = IntOr(in.ExpandRegValue(in.Args[1]), 0);
  int32_t b = IntOr(in.ExpandRegValue(in.Args[2]), 0);
  const std::string source = RegisterAt(in.game, b);
  if (in.CommandWord == "regind=")
    RegisterAt(in.game, a) = source;
  else
    RegisterAt(in.game, a) += source;
}

// "getvar=", "getvar": a value of the engine's state into a register.
void GetVar(Interpreter& in) {
  const GameState& game = in.game;
  int32_t n = RegisterNumber(in, 1);
  if (in.Tracing()) in.Trace(IntText(n));
  if (!RegisterInRange(in, n)) return;
  std::string name = in.ExpandRegValue(in.Args[2]);
  std::string value;
  if (name == "Modelo" || name == "Model") value = game.DisplayModelText();
  if (name == "Script") value = game.CurrentScript;
  if (name == "IniScp") value = game.InitialScript;
  if (name == "RetScp") value = game.ReturnScript;
  if (name == "Posic") value = game.CurrentLocation;
  if (name == "Objeto") value = game.CurrentObject;
  if (value.empty()) {
    in.Trace(" <--- vari\xE1vel desconhecida");
    return;
  }
  in.Trace("," + value);
  RegisterAt(in.game, n) = value;
}

void SaveRegisterNames(GameState& game) {
  std::string path = game.GameDir + game.GameName + ".nrg";
  if (!game.Files().WriteLines(path, game.RegisterNames))
    throw ScriptFailure("N\xE3o consegui gravar " + path);
}

void MainRules::NameRegister(int32_t n, const std::string& written, std::string name) {
  GameState& game = in.game;
  if (n < 0 || static_cast<size_t>(n) >= game.RegisterNames.size())
    throw ScriptFailure("Registrador fora da lista de nomes: " + written);
  game.RegisterNames[static_cast<size_t>(n)] = std::move(name);
  in.RegisterNamesChanged();
  SaveRegisterNames(game);
}

// A shared body run under the main engine's rules.
template <void (*Body)(MainRules&)>
void Main(Interpreter& in) {
  MainRules rules(in);
  Body(rules);
}

// "clearnomeregs": forgets every register name (the file keeps them until the next naming).
void ClearNames(Interpreter& in) {
  in.game.RegisterNames.assign(static_cast<size_t>(in.game.RegisterCount) + 1, std::string());
  in.RegisterNamesChanged();
}

// "loadregs": file, first register, start line, count; count + 1 lines are copied.
void LoadRegs(Interpreter& in) {
  GameState& game = in.game;
  std::string file = in.ExpandRegValue(in.Args[1]);
  std::string first = in.ExpandRegValue(in.Args[2]);
  std::string start = in.ExpandRegValue(in.Args[3]);
  std::string count = in.ExpandRegValue(in.Args[4]);
  in.Trace(file + "," + first + "," + start + "," + count);
  if (file.empty()) {
    std::string path = game.GameDir + game.GameName + ".rgs";
    if (!game.Files().ReadLines(path, game.Registers))
      throw ScriptFailure("Arquivo n\xE3o encontrado: " + path);
    return;
  }
  if (!Contains(file, ".rgs")) file += ".rgs";
  // Only register files of the game itself: a name leading out of its folder, or cut short by a
  // NUL, would copy any file into the registers and from there into the saved state.
  if (!game.Files().FileIn(game.GameDir, file)) return in.Trace(kOutsideGameFolder);
  std::vector<std::string> lines;
  if (!game.Files().ReadLines(game.GameDir + file, lines)) {
    in.Trace(" <--- arquivo n\xE3o existe");
    return;
  }
  int32_t firstReg, startLine, amount;
  if (first.empty()) return in.Trace(" <--- n\xE3o definiu registrador inicial");
  if (!ParseInt(first, firstReg)) return in.Trace(" <--- registrador inicial n\xE3o num\xE9rico");
  if (firstReg < 0 || firstReg > game.RegisterCount)
    return in.Trace(" <--- registrador fora da faixa");
  const int64_t total = static_cast<int64_t>(lines.size());
  if (!ParseInt(start, startLine)) return in.Trace(" <--- \xEDndice inicial n\xE3o num\xE9rico");
  if (startLine < 0 || startLine >= total)
    return in.Trace(" <--- \xEDndice maior que total de linhas");
  if (!ParseInt(count, amount)) return in.Trace(" <--- quantidade n\xE3o num\xE9rica");
  if (amount < 0 || amount > total) return in.Trace(" <--- quantidade maior que total de linhas");
  for (int64_t k = 0; k <= amount; ++k) {
    if (startLine + k >= total)
      throw ScriptFailure("Linha al\xE9m do fim de " + file + ": " + IntText(startLine + k));
    RegisterAt(game, firstReg + k) = lines[static_cast<size_t>(startLine + k)];
  }
}

}  // namespace

void GatherRegisterText(Interpreter& in) { Main<bodies::GatherText>(in); }

bool RegisterInRange(Interpreter& in, int64_t n, std::string_view message) {
  if (n <= in.game.RegisterCount) return true;
  in.Trace(message);
  return false;
}

void RegisterRegisterCommands(Dispatcher& d) {
  d.Register({"reg=", {"reg="}, Main<bodies::SetRegister>, "rv"});
  d.Register({"dup", {"dup", "copy", "swap", "trocar"}, Main<bodies::CopyBlock>, "rrv"});
  d.Register({"reg$", {"reg$", "concat"}, Main<bodies::Concat>, "rv"});
  d.Register({"trim", {"trim"}, Main<bodies::TrimRegister>, "r"});
  d.Register({"regtxt=", {"regtxt=", "regtxt+"}, Main<bodies::GatherText>, "rv"});
  d.Register({"reg+",
              {"reg+", "inc", "reg-", "dec", "reg*", "reg/"},
              Main<bodies::Arithmetic>,
              "rv",
              {{"inc", "r"}, {"dec", "r"}}});
  d.Register({"reg:", {"reg:"}, Main<bodies::RealDivide>, "rv"});
  d.Register({"reg?", {"reg?"}, Main<bodies::Random>, "rv"});
  d.Register({"regind=", {"regind=", "regind+"}, Indirect, "nn"});
  d.Register({"param=", {"param="}, Main<bodies::Param>, "rv"});
  d.Register({"getvar=", {"getvar=", "getvar"}, GetVar, "rv"});
  d.Register({"defreg",
              {"defreg", "defreg=", "regnome=", "regname=", "regnome", "regname"},
              Main<bodies::NameRegister>,
              "rv"});
  d.Register({"clearnomeregs", {"clearnomeregs"}, ClearNames, ""});
  d.Register({"loadregs", {"loadregs"}, LoadRegs, "fnvv"});
}

}  // namespace varneth
