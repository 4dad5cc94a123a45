// Register commands: assignment, copying, text and integer arithmetic, names and loading.
#include "engine/registers.h"

#include <climits>

#include "engine/commands.h"
#include "engine/failure.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "platform/files.h"

namespace varneth {
namespace {

int32_t IntValue(const std::string& text) { return IntOr(text, 0); }

// Integer arithmetic wraps around as 32-bit registers do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

void TraceNumber(Interpreter& in, int64_t n) {
  if (in.Tracing()) in.Trace(IntText(n));
}

// "reg=": N, value
void SetRegister(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  std::string_view value = in.RegValueView(in.Args[2]);
  if (in.Tracing()) {
    in.Trace(",");
    in.Trace(value);
  }
  // The value may be a view of this very register: assign copes with that, and reuses the
  // register's storage.
  RegisterAt(in.game, n).assign(value);
}

// "dup", "copy" and "swap", "trocar": blocks of registers, checked only at their first numbers.
void CopyBlock(Interpreter& in) {
  bool swap = in.CommandWord == "swap" || in.CommandWord == "trocar";
  int64_t n = RegisterNumber(in, 1), m = RegisterNumber(in, 2);
  TraceNumber(in, n);
  in.Trace(",");
  TraceNumber(in, m);
  if (!RegisterInRange(in, n, " <--- registrador 1 fora de faixa")) return;
  if (!RegisterInRange(in, m, " <--- registrador 2 fora de faixa")) return;
  int32_t count = IntOr(swap ? in.Args[3] : in.ExpandRegValue(in.Args[3]), 1);
  for (int32_t i = 0; i < count; ++i, ++n, ++m) {
    if (swap)
      std::swap(RegisterAt(in.game, n), RegisterAt(in.game, m));
    else
      RegisterAt(in.game, n) = RegisterAt(in.game, m);
  }
}

// "reg$", "concat": appends text, with its markup expanded.
void Concat(Interpreter& in) {
  int32_t n;
  bool valid = ParseInt(in.ExpandRegNumber(in.Args[1]), n);
  if (!valid) n = 0;
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  if (!valid) throw ScriptFailure("N\xFAmero de registrador inv\xE1lido: " + in.Args[1]);
  std::string text = in.ExpandAllMarkup(in.ExpandRegValue(in.Args[2]));
  in.Trace("," + text);
  RegisterAt(in.game, n) += text;
}

// "trim"
void TrimRegister(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  std::string& r = RegisterAt(in.game, n);
  r = std::string(Trim(r));
}

// "regtxt=", "regtxt+": a text gathered from this line and the following ones, up to the one
// holding an apostrophe; the gathered lines are not executed.
void GatherText(Interpreter& in) {
  GameState& game = in.game;
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  std::string piece = in.ExpandRegValue(in.Args[2]);
  if (StartsWith(piece, "'")) piece.erase(0, 1);
  piece = std::string(Trim(piece));
  std::string result = in.CommandWord == "regtxt+" ? RegisterAt(game, n) : std::string();
  while (piece.find('\'') == std::string::npos) {
    if (StartsWith(piece, "#")) {
      int32_t r;
      bool ok = ParseInt(std::string_view(piece).substr(1), r) && r >= 0 &&
                static_cast<size_t>(r) < game.Registers.size();
      piece = ok ? game.Registers[static_cast<size_t>(r)] : std::string();
    }
    result += in.ExpandMarkup('^', in.ExpandMarkup('~', piece));
    result += ' ';
    ++game.CurrentLine;
    if (game.CurrentLine < 0 || static_cast<size_t>(game.CurrentLine) >= game.ScriptLines.size())
      piece = "'";
    else
      piece = std::string(Trim(game.ScriptLines[static_cast<size_t>(game.CurrentLine)]));
  }
  piece.erase(piece.find('\''));
  result += piece;
  in.Trace("," + piece.substr(0, 5) + "...");
  RegisterAt(game, n) = std::move(result);
}

// "reg+", "reg-", "reg*", "reg/", "inc", "dec": integer arithmetic on a register.
void Arithmetic(Interpreter& in) {
  const std::string_view word = in.CommandWord;
  // "inc" and "dec" are the only words of three letters.
  const bool unary = word.size() == 3;
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  int32_t operand = 1;
  if (!unary) {
    bool multiplicative = word == "reg*" || word == "reg/";
    operand = IntOr(in.ExpandRegValue(in.Args[2]), multiplicative ? 1 : 0);
    in.Trace(",");
    TraceNumber(in, operand);
  }
  RegisterAt(in.game, n);  // a register outside the list ends the run
  int32_t current;
  if (!in.RegisterInt(static_cast<size_t>(n), current)) current = 0;
  int64_t value = current;
  const char op = unary ? (word[0] == 'i' ? '+' : '-') : word[3];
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
  in.SetRegisterInt(static_cast<size_t>(n), Wrap(value));
}

// "reg:": division as a real.
void RealDivide(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  double divisor;
  if (!ParseReal(in.ExpandRegValue(in.Args[2]), divisor)) divisor = 1;
  in.Trace("," + GeneralRealText(divisor));
  if (divisor == 0) throw ScriptFailure("Divis\xE3o por zero");
  std::string& r = RegisterAt(in.game, n);
  r = GeneralRealText(IntValue(r) / divisor);
}

// "reg?": adds a random integer from 0 to the maximum. A negative maximum draws from the maximum
// up to 0, the same span on the other side, rather than failing or always giving 0.
void Random(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  int32_t maximum = IntOr(in.ExpandRegValue(in.Args[2]), 0);
  in.Trace(",");
  TraceNumber(in, maximum);
  int64_t low = std::min<int64_t>(0, maximum), high = std::max<int64_t>(0, maximum);
  std::uniform_int_distribution<int64_t> pick(low, high);
  std::string& r = RegisterAt(in.game, n);
  r = IntText(Wrap(IntValue(r) + pick(in.random)));
}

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

// "param=": a script parameter into a register.
void Param(Interpreter& in) {
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
  if (!RegisterInRange(in, n)) return;
  std::string name = in.ExpandRegValue(in.Args[2]);
  in.Trace("," + name);
  const ScriptParams& p = in.game.Params;
  const std::string* value = nullptr;
  if (name == "prm" || name == "Prm") value = &p.Prm;
  if (name == "prx" || name == "Prx") value = &p.Prx;
  if (name == "pry" || name == "Pry") value = &p.Pry;
  if (!value) {
    in.Trace(" <--- par\xE2metro desconhecido");
    return;
  }
  RegisterAt(in.game, n) = *value;
}

// "getvar=", "getvar": a value of the engine's state into a register.
void GetVar(Interpreter& in) {
  const GameState& game = in.game;
  int32_t n = RegisterNumber(in, 1);
  TraceNumber(in, n);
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
  if (!WriteGameLines(path, game.RegisterNames))
    throw ScriptFailure("N\xE3o consegui gravar " + path);
}

// "defreg" and its aliases: names a register and saves the names at once.
void NameRegister(Interpreter& in) {
  const std::string& written = in.Args[1];
  std::string name = in.Args[2].empty() ? "reg" + written : in.Args[2];
  in.Trace(written + "," + name);
  int32_t n = IntOr(written, 0);
  GameState& game = in.game;
  if (n < 0 || static_cast<size_t>(n) >= game.RegisterNames.size())
    throw ScriptFailure("Registrador fora da lista de nomes: " + written);
  game.RegisterNames[static_cast<size_t>(n)] = name;
  in.RegisterNamesChanged();
  SaveRegisterNames(game);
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
    if (!ReadGameLines(path, game.Registers))
      throw ScriptFailure("Arquivo n\xE3o encontrado: " + path);
    return;
  }
  if (!Contains(file, ".rgs")) file += ".rgs";
  // Only register files of the game itself: a name leading out of its folder, or cut short by a
  // NUL, would copy any file into the registers and from there into the saved state.
  if (!GameFileIn(game.GameDir, file)) return in.Trace(kOutsideGameFolder);
  std::vector<std::string> lines;
  if (!ReadGameLines(game.GameDir + file, lines)) {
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

void GatherRegisterText(Interpreter& in) { GatherText(in); }

bool RegisterInRange(Interpreter& in, int64_t n, std::string_view message) {
  if (n <= in.game.RegisterCount) return true;
  in.Trace(message);
  return false;
}

void RegisterRegisterCommands(Dispatcher& d) {
  d.Register({"reg=", {"reg="}, SetRegister, "rv"});
  d.Register({"dup", {"dup", "copy", "swap", "trocar"}, CopyBlock, "rrv"});
  d.Register({"reg$", {"reg$", "concat"}, Concat, "rv"});
  d.Register({"trim", {"trim"}, TrimRegister, "r"});
  d.Register({"regtxt=", {"regtxt=", "regtxt+"}, GatherText, "rv"});
  d.Register({"reg+",
              {"reg+", "inc", "reg-", "dec", "reg*", "reg/"},
              Arithmetic,
              "rv",
              {{"inc", "r"}, {"dec", "r"}}});
  d.Register({"reg:", {"reg:"}, RealDivide, "rv"});
  d.Register({"reg?", {"reg?"}, Random, "rv"});
  d.Register({"regind=", {"regind=", "regind+"}, Indirect, "nn"});
  d.Register({"param=", {"param="}, Param, "rv"});
  d.Register({"getvar=", {"getvar=", "getvar"}, GetVar, "rv"});
  d.Register({"defreg",
              {"defreg", "defreg=", "regnome=", "regname=", "regnome", "regname"},
              NameRegister,
              "rv"});
  d.Register({"clearnomeregs", {"clearnomeregs"}, ClearNames, ""});
  d.Register({"loadregs", {"loadregs"}, LoadRegs, "fnvv"});
}

}  // namespace varneth
