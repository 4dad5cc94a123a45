// Executing one script line: trimming, comments and labels, text blocks, cutting and dispatch.
#include "engine/interpreter.h"

#include <charconv>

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
  // Each game session gets its own sequence, unless the platform fixes the seed.
  random.seed(SystemOf(platform).RandomSeed());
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
  restartLine_ = true;
}

std::optional<int32_t> Interpreter::LabelLine(std::string_view label) {
  const int32_t index = game.CurrentLine;
  if (index < 0 || static_cast<size_t>(index) >= lineCache_.size())
    return game.ScriptLines.FindLabel(label);
  CachedLine& asking = lineCache_[static_cast<size_t>(index)];
  const uint64_t version = game.ScriptLines.Version();
  if (asking.labelVersion != version || !SameText(asking.label, label)) {
    asking.labelLine = game.ScriptLines.FindLabel(label);
    asking.label.assign(label);
    asking.labelVersion = version;
  }
  return asking.labelLine;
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

// The cache slot of a line index; indices beyond the cache share one slot.
Interpreter::CachedLine& Interpreter::SlotOf(int32_t index) {
  if (index < 0 || index >= kCachedLines) return scratchCut_;
  if (static_cast<size_t>(index) >= lineCache_.size()) lineCache_.resize(index + 1);
  return lineCache_[static_cast<size_t>(index)];
}

// The cut form of a line, from the cache slot of the current line when it holds the same text.
// Checking the text itself keeps the cache right whatever replaced the lines; a line of
// ScriptLines is known to be the same while their version is.
inline Interpreter::CachedLine& Interpreter::CutOf(std::string_view line, uint64_t version) {
  const int32_t index = game.CurrentLine;
  if (version != kNoVersion && index >= 0 && static_cast<size_t>(index) < lineCache_.size()) {
    CachedLine& cached = lineCache_[static_cast<size_t>(index)];
    if (cached.linesVersion == version && cached.generation == dispatcher_.Generation())
      return cached;
  }
  return Recut(line, version);
}

Interpreter::CachedLine& Interpreter::Recut(std::string_view line, uint64_t version) {
  CachedLine& cached = SlotOf(game.CurrentLine);
  if (&cached == &scratchCut_) version = kNoVersion;  // shared by many indices
  if (version == kNoVersion || cached.linesVersion != version) {
    if (!cached.valid || cached.source != line) {
      cached.source.assign(line);
      cached.valid = true;
      CutScriptLine(line, cached.cut);
      cached.handler = nullptr;
      cached.generation = kNoVersion;
    }
    cached.linesVersion = version;
  }
  // The handler is looked up again whenever the keyword table changed; other lines have none.
  if (cached.generation != dispatcher_.Generation()) {
    if (cached.cut.kind == CutLine::kCommand) cached.handler = dispatcher_.Find(cached.cut.word);
    cached.generation = dispatcher_.Generation();
  }
  return cached;
}

void Interpreter::ExecuteLine() { Execute(false); }

void Interpreter::ExecuteScriptLine() { Execute(true); }

void Interpreter::StartLineTrace(bool scriptLine) {
  StartTrace(TraceText, game.CurrentLine);
  if (!sourcedSink_) return;
  // The side runner's lines come through RestOfLine; a run nested in one has ScriptLines again.
  const bool sideLine = !scriptLine && sideScript_;
  const std::string& script = sideLine ? *sideScript_ : game.CurrentScript;
  traceLine_ = scriptLine || sideLine ? game.CurrentLine : -1;
  if (traceScript_ != script) traceScript_ = script;
}

void Interpreter::SendSourcedTrace(std::string_view text, bool lineTrace) {
  if (lineTrace)
    sourcedSink_(text, TraceSource{traceScript_, traceLine_});
  else
    sourcedSink_(text, TraceSource{game.CurrentScript, -1});
}

void Interpreter::Execute(bool fromScript) {
  // A text block's following line is one of ScriptLines too, though it comes through RestOfLine.
  bool scriptLine = fromScript;
  for (;;) {
    if (lineLimit_ > 0 && ++linesExecuted_ > lineLimit_)
      throw ScriptFailure("Limite de linhas executadas atingido");
    if (tracing_) StartLineTrace(scriptLine);
    const CachedLine& cached = fromScript
                                   ? CutOf(game.ScriptLines[static_cast<size_t>(game.CurrentLine)],
                                           game.ScriptLines.Version())
                                   : CutOf(RestOfLine, kNoVersion);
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
        if (TextBlock()) {
          fromScript = false;  // the block put its next line into RestOfLine
          continue;
        }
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
    for (; i <= cut.argCount; ++i) {
      const ArgPiece& piece = cut.args[i];
      if (piece.reference)
        ResolveArg(piece, wholeLine, Args[i]);
      else
        Args[i] = piece.text;
    }
    for (; i <= 9; ++i) Args[i].clear();
    if (tracing_) {
      TraceText += CommandWord;
      TraceText += ' ';
    }
    if (handler) handler(*this);
    if (restartLine_) {
      restartLine_ = false;
      // The handler may have replaced the lines after its jump: a line now past them runs
      // nothing.
      if (static_cast<size_t>(game.CurrentLine) >= game.ScriptLines.size()) return;
      fromScript = scriptLine = true;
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
