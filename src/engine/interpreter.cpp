// Executing one script line: trimming, comments and labels, text blocks, cutting and dispatch.
#include "engine/interpreter.h"

#include <charconv>
#include <chrono>

#include "engine/failure.h"
#include "engine/registers.h"
#include "engine/script_files.h"
#include "engine/text.h"

namespace varneth {
namespace {

// The line number of the trace: right-aligned in four characters, only the last four digits.
// Written straight into the reused trace buffer: it runs before every traced line.
void StartTrace(std::string& trace, int32_t line) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, line).ptr;
  const char* start = end - digits > 4 ? end - 4 : digits;
  trace.assign(4 - static_cast<size_t>(end - start), ' ');
  trace.append(start, end);
  trace += ": ";
}

}  // namespace

Interpreter::Interpreter(GameState& game, Platform& platform) : game(game), platform(platform) {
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

// The argument of a cut piece: a "#" reference becomes the register's value. The message
// commands' reference reaches every register, the last one too, and fails outside the list;
// the others reach registers below RegisterCount and otherwise keep the text after "#".
void Interpreter::ResolveArg(const ArgPiece& piece, bool wholeLine, std::string& arg) {
  if (!piece.reference) {
    arg = piece.text;
  } else if (wholeLine) {
    arg = RegisterAt(game, piece.number);
  } else if (piece.number >= 0 && piece.number < game.RegisterCount &&
             static_cast<size_t>(piece.number) < game.Registers.size()) {
    arg = game.Registers[static_cast<size_t>(piece.number)];
  } else {
    arg = piece.afterHash;
  }
}

// The cut form of a line, from the cache slot of the current line when it holds the same text.
// Checking the text itself keeps the cache right whatever replaced the lines.
Interpreter::CachedLine& Interpreter::CutOf(const std::string& line) {
  const int32_t index = game.CurrentLine;
  CachedLine* cached = &scratchCut_;
  if (index >= 0 && index < kCachedLines) {
    if (static_cast<size_t>(index) >= lineCache_.size()) lineCache_.resize(index + 1);
    cached = &lineCache_[static_cast<size_t>(index)];
  }
  if (!cached->valid || cached->source != line) {
    cached->source = line;
    cached->valid = true;
    cached->generation = ~uint64_t{0};
    CutScriptLine(line, cached->cut);
  }
  if (cached->cut.kind == CutLine::kCommand && cached->generation != dispatcher_.Generation()) {
    cached->handler = dispatcher_.Find(cached->cut.word);
    cached->generation = dispatcher_.Generation();
  }
  return *cached;
}

void Interpreter::ExecuteLine() {
  for (;;) {
    if (lineLimit_ > 0 && ++linesExecuted_ > lineLimit_)
      throw ScriptFailure("Limite de linhas executadas atingido");
    if (tracing_) StartTrace(TraceText, game.CurrentLine);
    const CachedLine& cached = CutOf(RestOfLine);
    const CutLine& cut = cached.cut;
    switch (cut.kind) {
      case CutLine::kEmpty:
        RestOfLine.clear();
        return;
      case CutLine::kComment:
        Trace(cut.text);
        return;
      case CutLine::kLabel:
        if (tracing_) {
          TraceText += cut.text;
          TraceText += " <-";
          TraceText += LabelReferences(game.ScriptLines, cut.text);
        }
        return;
      case CutLine::kBlock:
        CommandWord.clear();
        RestOfLine = cut.text;
        if (TextBlock()) continue;
        return;
      case CutLine::kCommand:
        break;
    }

    // Everything the command needs is copied out now: a nested run may reuse the cache slot.
    CommandWord = cut.word;
    if (cut.leftover.empty())
      RestOfLine.clear();
    else
      RestOfLine = cut.leftover;
    const bool wholeLine = cut.wholeLine;
    const CommandHandler handler = cached.handler;
    int i = 1;
    for (; i <= cut.argCount; ++i) ResolveArg(cut.args[i], wholeLine, Args[i]);
    for (; i <= 9; ++i) Args[i].clear();
    if (tracing_) {
      TraceText += CommandWord;
      TraceText += ' ';
    }
    if (handler) handler(*this);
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
    if (textBlocks.piece)
      text += textBlocks.piece(*this, piece);
    else
      text += piece;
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
  if (textBlocks.show) textBlocks.show(*this, text);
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

}  // namespace varneth
