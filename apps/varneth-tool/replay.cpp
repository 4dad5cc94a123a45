// varneth-tool replay: a walkthrough's inputs performed again at their game times in the player's
// window, on a copy of the game, and the trace compared line by line with the recorded one.
#include "replay.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "online/client.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_sound.h"
#include "platform/qt/text_codec.h"
#include "platform/stderr_dialogs.h"
#include "platform/terminal_text.h"
#include "player/walkthrough.h"
#include "player/widgets/player.h"
#include "present/widgets/key_input.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "tool_output.h"
#include "window_run.h"
#include "windows/floating.h"

namespace varneth {
namespace {

namespace fs = std::filesystem;

// A walkthrough is read whole; past this it is no walkthrough a person recorded.
constexpr std::uintmax_t kMaxWalkBytes = 256u << 20;
// The game is copied, so that a replay never changes it; a folder beyond these is not a game's.
constexpr std::uintmax_t kMaxGameBytes = 1024u << 20;
constexpr size_t kMaxGameFiles = 20000;
// A walkthrough that ends without "close" or "end" (the game closed itself) is followed this
// long after its last input, for a game that never stops.
constexpr int64_t kTailMs = 60'000;
// Lines shown before and after the first difference.
constexpr size_t kContextLines = 3;

const char* WalkErrorText(WalkError::Kind kind) {
  switch (kind) {
    case WalkError::Kind::kNotWalkthrough:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "not a walkthrough: its first line must be \"varneth walkthrough "
                               "1\"");
    case WalkError::Kind::kUnknownLine:
      return QT_TRANSLATE_NOOP("varneth-tool", "a line that a walkthrough does not know");
    case WalkError::Kind::kBadTime:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "\"at\" needs a game time in milliseconds, from 0 to 604800000");
    case WalkError::Kind::kTimeGoesBack:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "this input comes before the one above it; times never go back");
    case WalkError::Kind::kUnknownInput:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "unknown input: a walkthrough knows start, click X,Y, type TEXT, "
                               "key NAME, close and end");
    case WalkError::Kind::kBadPoint:
      return QT_TRANSLATE_NOOP("varneth-tool", "a click needs X,Y, each from -65535 to 65535");
    case WalkError::Kind::kNoKeyName:
      return QT_TRANSLATE_NOOP("varneth-tool", "\"key\" needs the name of one key");
    case WalkError::Kind::kBadStateName:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "a state file is a plain file name ending in .rgs, .nrg, .obz or "
                               ".obx");
    case WalkError::Kind::kStateAfterStart:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "\"game\" and \"state\" come before the first input");
    case WalkError::Kind::kDuplicateGame:
      return QT_TRANSLATE_NOOP("varneth-tool", "the game is named twice");
    case WalkError::Kind::kStrayTraceLine:
      return QT_TRANSLATE_NOOP("varneth-tool",
                               "a trace line (\"|\") that belongs to no input or state file");
    case WalkError::Kind::kFirstNotStart:
      return QT_TRANSLATE_NOOP("varneth-tool", "the first input must be \"at 0 start\"");
    case WalkError::Kind::kStartAgain:
      return QT_TRANSLATE_NOOP("varneth-tool", "\"start\" comes once, as the first input");
    case WalkError::Kind::kAfterEnd:
      return QT_TRANSLATE_NOOP("varneth-tool", "nothing comes after \"close\" or \"end\"");
    case WalkError::Kind::kNoStart:
      return QT_TRANSLATE_NOOP("varneth-tool", "the walkthrough has no input (\"at 0 start\")");
  }
  return "";
}

// "WALK:LINE: MESSAGE" on standard error; status 2.
int FailAt(const std::string& walk, int32_t line, const std::string& message) {
  return Fail(walk + ":" + std::to_string(line) + ": " + message);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > kMaxWalkBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return bytes.str();
}

// The settings file of GAME: itself, or the one settings file in the folder it names.
std::optional<std::string> SettingsFileOf(const std::string& game) {
  std::error_code ec;
  if (!fs::is_directory(game, ec)) {
    if (!fs::is_regular_file(game, ec)) return std::nullopt;
    return game;
  }
  std::string found;
  for (fs::directory_iterator it(game, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".ini") != 0 ||
        !it->is_regular_file(typeError))
      continue;
    if (!found.empty()) return std::nullopt;  // which of them is the game's?
    found = it->path().string();
  }
  if (ec || found.empty()) return std::nullopt;
  return found;
}

// Copies the game's folder into `to`, within the bounds above; false when it cannot.
bool CopyGameFolder(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return false;
  std::uintmax_t bytes = 0;
  size_t files = 0;
  fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, ec);
  for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    const fs::path relative = it->path().lexically_relative(from);
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      fs::create_directories(to / relative, ec);
    } else if (it->is_regular_file(typeError)) {
      bytes += it->file_size(typeError);
      if (++files > kMaxGameFiles || bytes > kMaxGameBytes) return false;
      fs::copy_file(it->path(), to / relative, fs::copy_options::overwrite_existing, ec);
    }
  }
  return !ec;
}

bool WriteStateFile(const fs::path& folder, const WalkStateFile& file) {
  std::error_code ec;
  const fs::path path = folder / file.name;
  if (!file.present) {
    fs::remove(path, ec);
    return !ec;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : file.lines) out << line << "\r\n";
  out.flush();
  return static_cast<bool>(out);
}

// The walkthrough written again with `traces`, beside it and then in its place.
bool WriteUpdated(const std::string& path, const std::string& bytes) {
  const std::string staged = path + ".new";
  {
    std::ofstream out(staged, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    if (!out) return false;
  }
  std::error_code ec;
  fs::rename(staged, path, ec);
  if (ec) fs::remove(staged, ec);
  return !ec;
}

void PrintMessage(const std::string& text) {
  std::fputs((MessageForTerminal(text) + "\n").c_str(), stdout);
}

// Where the expected line of a difference stands in the walkthrough, or would stand.
int32_t ExpectedFileLine(const WalkInput& input, size_t index) {
  if (index < input.traceFileLines.size()) return input.traceFileLines[index];
  if (!input.traceFileLines.empty()) return input.traceFileLines.back() + 1;
  return input.fileLine + 1;
}

// The first difference, as a unified diff: the lines before it, then what the walkthrough
// expected and what the replay gave from there.
void ReportDifference(const std::string& walkPath, const Walkthrough& walk,
                      const std::vector<std::vector<ReplayedLine>>& replayed,
                      const WalkDifference& d) {
  const WalkInput& input = walk.inputs[d.input];
  PrintMessage(ToolText(QT_TRANSLATE_NOOP("varneth-tool",
                                          "%1:%2: the trace differs after the input at line %3 "
                                          "(%4)"),
                        {walkPath, std::to_string(ExpectedFileLine(input, d.index)),
                         std::to_string(input.fileLine), WalkInputLine(input)}));
  if (d.input >= replayed.size()) {
    PrintMessage(ToolText(QT_TRANSLATE_NOOP(
        "varneth-tool", "the game ended before this input: the replay performed none of it")));
    return;
  }
  const std::vector<ReplayedLine>& actual = replayed[d.input];
  // The script and line of the replay there, or of its last line before it.
  const ReplayedLine* where = d.actual ? &*d.actual : nullptr;
  if (!where && d.index > 0 && d.index - 1 < actual.size()) where = &actual[d.index - 1];
  if (where && !where->script.empty())
    PrintMessage(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "script %1, line %2"),
                          {where->script + ".scp", std::to_string(where->line)}));
  PrintMessage(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "expected:")));
  PrintTraceLine("  " + (d.expected
                             ? *d.expected
                             : ToolText(QT_TRANSLATE_NOOP("varneth-tool",
                                                          "(the recorded trace of this input "
                                                          "ends here)"))));
  PrintMessage(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "actual:")));
  PrintTraceLine("  " + (d.actual
                             ? WalkTraceLine(d.actual->text)
                             : ToolText(QT_TRANSLATE_NOOP("varneth-tool",
                                                          "(the replay's trace of this input ends "
                                                          "here)"))));
  PrintMessage(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "around it (- recorded, + replayed):")));
  const std::vector<std::string>& expected = input.trace;
  for (size_t i = d.index > kContextLines ? d.index - kContextLines : 0; i < d.index; ++i)
    PrintTraceLine("  " + expected[i]);
  for (size_t i = d.index; i < std::min(expected.size(), d.index + kContextLines); ++i)
    PrintTraceLine("- " + expected[i]);
  for (size_t i = d.index; i < std::min(actual.size(), d.index + kContextLines); ++i)
    PrintTraceLine("+ " + WalkTraceLine(actual[i].text));
}

}  // namespace

int Replay(const std::vector<std::string>& args) {
  bool update = false;
  std::string service, serviceCa;
  bool allowPrograms = false;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--update") {
      update = true;
    } else if (args[i] == "--service" && i + 1 < args.size()) {
      service = args[++i];
    } else if (args[i] == "--service-ca" && i + 1 < args.size()) {
      serviceCa = args[++i];
    } else if (args[i] == "--allow-programs") {
      allowPrograms = true;
    } else if (args[i].starts_with("--")) {
      return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "unknown option %1"), {args[i]}));
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.empty() || positional.size() > 2)
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "replay needs WALK [GAME]")));
  const std::string& walkPath = positional[0];
  const std::optional<std::string> bytes = ReadWholeFile(walkPath);
  if (!bytes)
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot read %1"), {walkPath}));
  WalkError error;
  std::optional<Walkthrough> walk = ReadWalkthrough(*bytes, error);
  if (!walk) return FailAt(walkPath, error.line, ToolText(WalkErrorText(error.kind)));
  // Every key is known before anything runs.
  for (const WalkInput& input : walk->inputs)
    if (input.kind == WalkInput::Kind::kKey && QtKeyOfName(input.text) == 0)
      return FailAt(
          walkPath, input.fileLine,
          ToolText(QT_TRANSLATE_NOOP("varneth-tool", "no key is named %1"), {input.text}));

  // The game: as the command line names it, else as the walkthrough does (relative to its
  // folder), else the walkthrough's own folder.
  const fs::path walkFolder = fs::path(walkPath).parent_path();
  std::string game = positional.size() == 2 ? positional[1] : walk->game;
  if (positional.size() < 2) {
    if (game.empty())
      game = walkFolder.empty() ? "." : walkFolder.string();
    else if (fs::path(game).is_relative())
      game = (walkFolder / game).string();
  }
  const std::optional<std::string> settings = SettingsFileOf(game);
  if (!settings) {
    const std::string message =
        ToolText(QT_TRANSLATE_NOOP("varneth-tool",
                                   "cannot find the game %1 (a NAME.ini, or a folder holding one)"),
                 {game});
    // A game that the walkthrough names is a fault of its line.
    if (positional.size() < 2 && !walk->game.empty())
      return FailAt(walkPath, walk->gameFileLine, message);
    return Fail(message);
  }

  // A copy of the game with the walkthrough's state files, and folders of its own for what the
  // player keeps per user: the replay starts where the recording started, and changes nothing.
  QTemporaryDir scratch;
  if (!scratch.isValid())
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot make a temporary folder")));
  const fs::path root = QFile::encodeName(scratch.path()).toStdString();
  const std::string folder = FolderOf(*settings);
  const fs::path copy = root / "game";
  if (!CopyGameFolder(folder.empty() ? fs::path(".") : fs::path(folder), copy))
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot copy the game folder of %1"),
                         {*settings}));
  for (const WalkStateFile& file : walk->state)
    if (!WriteStateFile(copy, file))
      return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"),
                           {(copy / file.name).string()}));
  ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  ::setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);  // the scratch folder is the owner's alone

  QTemporaryDir screenFolder;
  UseOffscreenScreen(screenFolder, kDefaultScreenWidth, kDefaultScreenHeight);
  int argc = 1;
  char name[] = "varneth-tool";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  HeadlessEventLoop loop;
  PosixShell posixShell;
  ConsentShell shell(posixShell, ToolProgramDecision(allowPrograms));
  StderrDialogs dialogs;
  HeadlessSoundDevice sound(loop);
  Player player(Platform{loop, shell, dialogs, &sound});
  online::SetServiceRoot(player.Interp(), service);
  online::SetServiceCa(player.Interp(), serviceCa);
  // Warnings about the connection are the tool's own messages.
  online::ClientOf(player.Interp()).notice = [](const UiMessage& message) {
    Fail(ToolText(message));
  };
  FloatingOf(player.Interp()).applicationActive = nullptr;

  // The trace of each input performed, from the start's on; nothing before the game has loaded,
  // and nothing after "end", as the player records it.
  std::vector<std::vector<ReplayedLine>> replayed;
  bool collecting = false;
  GameState& state = player.Game();
  player.Interp().SetTraceSink([&](std::string_view line) {
    if (collecting && !replayed.empty())
      replayed.back().push_back({std::string(line), state.CurrentScript, state.CurrentLine + 1});
  });
  const std::vector<WalkInput>& inputs = walk->inputs;
  const WalkInput& last = inputs.back();
  const bool ends = last.kind == WalkInput::Kind::kClose || last.kind == WalkInput::Kind::kEnd;
  const int64_t endMs = ends ? last.atMs : std::min(last.atMs + kTailMs, kMaxWalkTimeMs);
  int64_t startMs = 0;
  bool loaded = false;
  // One input of the walkthrough, performed in the window; its trace goes under it.
  std::function<void(size_t)> perform = [&](size_t i) {
    const WalkInput& input = inputs[i];
    if (!collecting) return;
    replayed.emplace_back();
    switch (input.kind) {
      case WalkInput::Kind::kClick:
        PerformWindowAction(player, loop, {WindowAction::Kind::kClick, input.x, input.y, {}});
        break;
      case WalkInput::Kind::kType:
        // The tool types text in the local encoding; the walkthrough holds the game's bytes.
        PerformWindowAction(
            player, loop,
            {WindowAction::Kind::kType, 0, 0, FromCp1252(input.text).toLocal8Bit().toStdString()});
        break;
      case WalkInput::Kind::kKey:
        PerformWindowAction(player, loop, {WindowAction::Kind::kKey, 0, 0, input.text});
        break;
      case WalkInput::Kind::kClose:
        loop.Quit();
        break;
      case WalkInput::Kind::kEnd:
        collecting = false;
        loop.Quit();
        break;
      case WalkInput::Kind::kStart:
        break;
    }
    QApplication::processEvents();
  };
  player.onGameLoaded = [&, before = std::move(player.onGameLoaded)] {
    if (before) before();
    if (loaded) return;  // a game that loads itself again goes on in the same walk
    loaded = true;
    startMs = loop.NowMs();
    collecting = true;
    replayed.emplace_back();
    // Each input comes at its game time, even in the middle of a run that waits, as it came
    // to the player. A timer due at the same millisecond ticks first, as in a player that
    // waited until then: the input is posted again behind the ticks of that moment.
    loop.SetTimeLimit(startMs + endMs);
    for (size_t i = 1; i < inputs.size(); ++i)
      loop.PostAt(startMs + inputs[i].atMs, [&, i] { loop.Post([&, i] { perform(i); }); });
  };
  try {
    player.Start(copy.string() + "/", BaseNameWithoutExtension(*settings));
  } catch (const LoadError& e) {
    return Fail(e.what());
  }
  if (!player.LoadGameAndRun("start")) return 2;
  QApplication::processEvents();
  if (!loop.QuitRequested()) loop.Run(std::max<int64_t>(0, startMs + endMs - loop.NowMs()));
  QApplication::processEvents();
  // The shutdown's trace belongs to the last input, as in the player, unless the recording
  // stopped before it.
  for (const std::string& path : player.Shutdown())
    Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {path}));
  collecting = false;
  std::fflush(stdout);

  if (update) {
    std::vector<std::vector<std::string>> traces;
    for (const std::vector<ReplayedLine>& lines : replayed) {
      traces.emplace_back();
      for (const ReplayedLine& line : lines) traces.back().push_back(line.text);
    }
    if (!WriteUpdated(walkPath, ReplaceWalkTraces(*bytes, traces)))
      return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {walkPath}));
    if (replayed.size() < inputs.size())
      Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool",
                                      "%1:%2: the game ended before this input; it has no "
                                      "trace now"),
                    {walkPath, std::to_string(inputs[replayed.size()].fileLine)}),
           0);
    return 0;
  }
  std::optional<WalkDifference> difference = FirstWalkDifference(*walk, replayed);
  if (!difference) return 0;
  ReportDifference(walkPath, *walk, replayed, *difference);
  std::fflush(stdout);
  return 1;
}

}  // namespace varneth
