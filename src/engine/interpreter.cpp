// Executing one script line: trimming, comments and labels, text blocks, cutting and dispatch.
#include "engine/interpreter.h"

#include <chrono>

#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

// The line number of the trace: right-aligned in four characters, only the last four digits.
void StartTrace(std::string& trace, int32_t line) {
  std::string number = IntText(line);
  if (number.size() > 4) number.erase(0, number.size() - 4);
  trace.assign(4 - number.size(), ' ');
  trace += number;
  trace += ": ";
}

// Cuts the text before the first comma off `rest`.
std::string CutAtComma(std::string& rest) {
  size_t comma = rest.find(',');
  std::string arg;
  if (comma == std::string::npos) {
    arg = std::move(rest);
    rest.clear();
  } else {
    arg.assign(rest, 0, comma);
    rest.erase(0, comma + 1);
  }
  return arg;
}

}  // namespace

Interpreter::Interpreter(GameState& game, Platform& platform, RunHooks& hooks)
    : game(game), platform(platform), hooks(hooks) {
  // Each game session gets its own sequence: the clock seeds the generator.
  std::seed_seq seed{
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
  random.seed(seed);
  runTimer_ = platform.loop.MakeTimer([this] { RunTimerTick(); });
  RegisterEngineCommands(dispatcher_);
}

void RegisterEngineCommands(Dispatcher& dispatcher) {
  RegisterRunCommands(dispatcher);
  RegisterRegisterCommands(dispatcher);
  RegisterFlowCommands(dispatcher);
  RegisterTimedCommands(dispatcher);
}

void Interpreter::RunLineNow(int32_t line) {
  game.CurrentLine = line;
  if (line < 0 || static_cast<size_t>(line) >= game.ScriptLines.size()) return;
  RestOfLine = game.ScriptLines[static_cast<size_t>(line)];
  restartLine_ = true;
}

std::string Interpreter::NextArg() {
  if (wholeLineArg_) {
    // The message commands take the whole rest as one text, commas included, and their register
    // reference reaches every register, the last one too.
    std::string arg = std::move(RestOfLine);
    RestOfLine.clear();
    if (StartsWith(arg, "#")) return RegisterAt(game, IntOr(std::string_view(arg).substr(1), 0));
    return arg;
  }
  std::string arg = CutAtComma(RestOfLine);
  if (StartsWith(arg, "#")) {
    int32_t n = IntOr(std::string_view(arg).substr(1), 0);
    if (n >= 0 && n < game.RegisterCount && static_cast<size_t>(n) < game.Registers.size())
      return game.Registers[static_cast<size_t>(n)];
    arg.erase(0, 1);
  }
  return arg;
}

void Interpreter::ExecuteLine() {
  for (;;) {
    std::string_view trimmed = Trim(RestOfLine);
    if (trimmed.size() != RestOfLine.size()) RestOfLine = std::string(trimmed);
    if (tracing_) StartTrace(TraceText, game.CurrentLine);
    if (RestOfLine.empty()) return;
    CommandWord.clear();

    char first = RestOfLine[0];
    if (first == ':' || first == '/' || first == ';') {
      Trace(RestOfLine);
      if (first == ':' && tracing_) {
        TraceText += " <-";
        TraceText += LabelReferences(game.ScriptLines, RestOfLine);
      }
      return;
    }
    if (first == '|') {
      RestOfLine = std::string(Trim(std::string_view(RestOfLine).substr(1)));
      if (RestOfLine.empty()) return;
      first = RestOfLine[0];
    }
    if (first == '\'') {
      if (TextBlock()) continue;
      return;
    }

    size_t blank = RestOfLine.find(' ');
    if (blank == std::string::npos) {
      CommandWord = std::move(RestOfLine);
      RestOfLine.clear();
    } else {
      CommandWord.assign(RestOfLine, 0, blank);
      RestOfLine.erase(0, blank + 1);
    }
    if (tracing_) {
      TraceText += CommandWord;
      TraceText += ' ';
    }
    wholeLineArg_ = CommandWord == "msg=" || CommandWord == "msg+";
    for (int i = 1; i <= 9; ++i) {
      if (RestOfLine.empty())
        Args[i].clear();
      else
        Args[i] = NextArg();
    }
    Dispatch();
    if (restartLine_) {
      restartLine_ = false;
      continue;
    }
    return;
  }
}

void Interpreter::Dispatch() {
  if (CommandHandler handler = dispatcher_.Find(CommandWord)) handler(*this);
}

// A text block gathers pieces up to the one holding the closing apostrophe and shows them as one
// text. Returns true when a line follows the block and must be executed now.
bool Interpreter::TextBlock() {
  auto& lines = game.ScriptLines;
  std::string piece = ExpandAllMarkup(std::string_view(RestOfLine).substr(1));
  std::string text;
  bool closed = true;
  while (piece.find('\'') == std::string::npos) {
    if (game.CurrentLine < 0 || static_cast<size_t>(game.CurrentLine) >= lines.size()) break;
    text += BlockPiece(piece);
    text += ' ';
    ++game.CurrentLine;
    if (static_cast<size_t>(game.CurrentLine) >= lines.size()) {
      // The script ended before a closing apostrophe: the block ends with what it gathered.
      piece.clear();
      closed = false;
      break;
    }
    piece = ExpandAllMarkup(Trim(lines[static_cast<size_t>(game.CurrentLine)]));
  }
  piece.erase(std::min(piece.find('\''), piece.size()));
  text += piece;
  hooks.ShowBlockText(text);
  Trace(piece);

  size_t next = static_cast<size_t>(game.CurrentLine) + 1;
  if (!closed || next >= lines.size()) {
    // Nothing follows: the executor sends this trace and its increment ends the run.
    if (!closed) game.CurrentLine = static_cast<int32_t>(lines.size()) - 1;
    return false;
  }
  SendTrace(TraceText);
  game.CurrentLine = static_cast<int32_t>(next);
  RestOfLine = lines[next];
  return true;
}

std::string Interpreter::BlockPiece(std::string_view piece) const {
  if (game.DisplayModel == "2" && StartsWith(piece, "#")) return BlockDirective(piece);
  return std::string(piece);
}

// The directives of blocks on generated pages: links, pictures and register values.
std::string Interpreter::BlockDirective(std::string_view piece) const {
  std::string_view body = piece.substr(1);
  size_t comma = body.find(',');
  std::string word(body.substr(0, comma));
  std::array<std::string, 10> p;
  if (comma == std::string_view::npos) {
    p[1] = std::string(piece);
  } else {
    std::string rest(body.substr(comma + 1));
    for (int i = 1; i <= 9 && !rest.empty(); ++i) p[i] = CutAtComma(rest);
  }
  const std::string& url = game.GameFolderUrl;
  auto picture = [&](const std::string& file, const std::string& w, const std::string& h,
                     const std::string& align) {
    std::string img = "<img src=" + url + file;
    if (!w.empty()) img += " width=" + w;
    if (!h.empty()) img += " height=" + h;
    if (!align.empty()) img += " align=" + align;
    return img + " border=0>";
  };
  auto registerValue = [&](std::string_view number) -> const std::string* {
    int32_t n;
    if (!ParseInt(number, n) || n < 0 || static_cast<size_t>(n) >= game.Registers.size())
      return nullptr;
    return &game.Registers[static_cast<size_t>(n)];
  };

  if (word == "lnk") return "<a href= " + url + "Scp=" + p[1] + ">" + p[2] + "</a>";
  if (word == "shp") return picture(p[1], p[2], p[3], p[4]);
  if (word == "fig")
    return "<a href= " + url + "Scp=" + p[2] + ">" + picture(p[1], p[3], p[4], p[5]) + "</a>";
  if (word == "url" || word == "web") return "<a href= " + p[1] + " target=_blank>" + p[2] + "</a>";
  if (word == "reg?") {
    const std::string* v = registerValue(p[1]);
    return v ? *v : std::string();
  }
  if (word == "reg$") {
    const std::string* v = registerValue(p[1]);
    double real;
    if (!v || !ParseReal(*v, real)) return {};
    return FormatGroupedReal(real);
  }
  if (word.empty()) return std::string(piece);
  const std::string* v = registerValue(word);
  return v ? *v : std::string();
}

}  // namespace varneth
