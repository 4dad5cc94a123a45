// varneth-tool: the headless front-end for game authors and for tests.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "arcade/arcade_table.h"
#include "engine/interpreter.h"
#include "engine/script_files.h"
#include "engine/text.h"
#include "lsp_main.h"
#include "online/client.h"
#include "platform/files.h"
#include "platform/game_sandbox.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_sound.h"
#include "platform/stderr_dialogs.h"
#include "platform/terminal_text.h"
#include "player/game_finder.h"
#include "replay.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "time_limit.h"
#include "tool_output.h"
#include "tools/keyword_descriptions.h"
#include "tools/lint.h"
#include "window_run.h"
#include "wiring/wiring.h"

namespace {

using namespace varneth;

constexpr char kUsage[] = QT_TRANSLATE_NOOP(
    "varneth-tool",
    "Usage:\n"
    "  varneth-tool run [--trace] [--for MS] [--max-time MS] [--screenshot FILE.png]\n"
    "                   [--service URL] [--service-ca FILE] [--allow-programs]\n"
    "                   [--screenshot-screen FILE.png] [--screen WxH]\n"
    "                   [--click X,Y]... [--type TEXT]... [--key NAME]... [--hold NAME,MS]...\n"
    "                   GAME.ini [SCRIPT]\n"
    "      Loads the game as the player does when its opening picture is clicked (settings and\n"
    "      state files), runs SCRIPT (default \"start\") as a fresh run, lets the event loop\n"
    "      run, then shuts down as the player does: settings and state files are written.\n"
    "      --trace   print every trace line on standard output as it is produced\n"
    "      --for MS  keep the event loop running for MS milliseconds of game time (timers\n"
    "                and queued events fire; the tool does not really wait); by default the\n"
    "                loop stops as soon as no event is pending. MS counts from the end of\n"
    "                the lines of SCRIPT's run (and of each --click, --type and --key), and\n"
    "                game time ends there whatever follows: delayed runs that recall each\n"
    "                other for ever, timers, waits\n"
    "      --max-time MS  end game time MS milliseconds after the start of SCRIPT (and of\n"
    "                each --click, --type and --key), even inside the run's own lines: for a\n"
    "                script that pauses in an endless loop\n"
    "      --screenshot FILE.png  write the main window, as the player would show it after the\n"
    "                run (and the clicks), to FILE.png; rendered offscreen, no display needed\n"
    "      --screenshot-screen FILE.png  write the whole screen (1920x1080 offscreen unless\n"
    "                --screen says otherwise) to FILE.png: every visible window in its\n"
    "                stacking order (the backdrop, the main window, the floating windows, the\n"
    "                one raised last above the others, the Monitor), each within its outline\n"
    "      --screen WxH  the size of the offscreen screen of the window's runs (--screenshot,\n"
    "                --screenshot-screen, --click, --type, --key, --hold); 1920x1080 by default\n"
    "      --click X,Y  moves the pointer to X,Y of the window and presses and releases the\n"
    "                left button there after the run; may be given several times, each\n"
    "                followed by the event loop; a floating window over that point gets the\n"
    "                click; a window that takes no input (\"visible= stop\") gets nothing\n"
    "      --type TEXT  types TEXT into the input line and presses Enter, after the run;\n"
    "                while the chat is shown, into its typing field\n"
    "      --key NAME  presses and releases the key NAME (\"Enter\", \"Up\", \"F1\", \"A\", ...)\n"
    "                after the run; --click, --type, --key and --hold are performed in their\n"
    "                order\n"
    "      --hold NAME,MS  presses the key NAME, lets MS milliseconds of game time pass (the\n"
    "                visor pans while an arrow is held), then releases it\n"
    "      --service URL  the online service's root address; without it the variable\n"
    "                VARNETH_SERVICE_ROOT, else http://localhost:8080/\n"
    "      --service-ca FILE  trust the certificate authority in FILE (PEM) for an https\n"
    "                service whose certificate the system does not know; without it the\n"
    "                variable VARNETH_SERVICE_CA. Certificates are always verified\n"
    "      --allow-programs  let the game run programs and open files and addresses with\n"
    "                their programs (\"executar\", \"executar#\", links to addresses);\n"
    "                without it they act as programs that could not be started, and\n"
    "                standard error names each one\n"
    "  varneth-tool scramble FILE.scp\n"
    "      Writes FILE.scx, the scrambled form of the script, beside it.\n"
    "  varneth-tool descramble FILE.scx\n"
    "      Writes FILE.scp, the plain form of the scrambled script, beside it.\n"
    "  varneth-tool keywords [--arcade] [--signatures]\n"
    "      Lists every command keyword the player knows, one command family a line.\n"
    "      --arcade  the keywords of the arcade's scripts (run by \"zonplay=\") instead,\n"
    "                which form a table of their own\n"
    "      --signatures  one keyword a line instead, a tab, and the arguments it reads: a\n"
    "                letter a slot (r register, n register given as a value, v value,\n"
    "                s script, l label, p picture, t text or picture, f other file,\n"
    "                c command word, * any further arguments); nothing for none\n"
    "  varneth-tool keywords [--arcade] --where\n"
    "      One command family a line: its keywords, a tab, and the source file that\n"
    "      registers it (its home in the player's source tree).\n"
    "  varneth-tool keywords --describe\n"
    "      One command family a line: its keywords, a tab, and what it does, where the\n"
    "      table has a description for it.\n"
    "  varneth-tool lint GAME\n"
    "      Reads every script of the game (GAME is its folder or its NAME.ini) without\n"
    "      running it and reports, one a line as FILE:LINE: error: MESSAGE (or warning:),\n"
    "      sorted by file and line: unknown commands with the nearest keywords, too many\n"
    "      arguments, jumps to labels that do not exist, scripts, pictures and sounds that\n"
    "      are named but missing (a name that matches only in another case is a warning),\n"
    "      labels that nothing jumps to (warnings) and lines that do not decode as\n"
    "      Windows-1252. Texts (text blocks, \"regtxt=\" and the language texts) are not\n"
    "      read as commands; names and labels held in registers are not checked. Scripts\n"
    "      named by \"zonplay=\" are checked against the arcade's keywords. Exits with 1\n"
    "      when it found an error, 0 otherwise (warnings alone), 2 when GAME cannot be read.\n"
    "  varneth-tool lsp\n"
    "      A language server for editors (Language Server Protocol over standard input and\n"
    "      output): the lint's findings as you type, completion, hover, go to definition,\n"
    "      references and rename of labels, and the outline of a script. See\n"
    "      docs/editors.md. Exits with 0 after the editor's \"shutdown\" and \"exit\", 1\n"
    "      otherwise.\n"
    "  varneth-tool replay [--update] [--service URL] [--service-ca FILE] [--allow-programs]\n"
    "                      WALK [GAME]\n"
    "      Replays the walkthrough WALK (recorded by the player: its menu's \"Start\n"
    "      recording\") on a copy of the game, in the player's window rendered offscreen:\n"
    "      each click, typed phrase and key at the game time at which it was recorded, the\n"
    "      game's time passing without waiting. The game starts from the state files that\n"
    "      the walkthrough holds. GAME (a NAME.ini or its folder) defaults to the game that\n"
    "      the walkthrough names, else the walkthrough's folder. The trace is compared line\n"
    "      by line with the one recorded: exits with 0 when they are the same, with 1 at the\n"
    "      first difference, reported on standard output (the input, the script and line,\n"
    "      what was expected, what came, and the lines around it), and with 2 when the\n"
    "      walkthrough (WALK:LINE: what is wrong) or the game cannot be read. The other\n"
    "      options are run's.\n"
    "      --update  write the replay's trace into WALK as the expected one (exit 0)\n"
    "  varneth-tool --help | -h\n"
    "      Prints this text.\n"
    "  varneth-tool --version\n"
    "      Prints the version of the tool and of the language it speaks.\n"
    "Exit status: 0 when the command did its work (for run: the run ended, even when a failure\n"
    "ended it or a file could not be written at shutdown; both are reported on standard error);\n"
    "1 when lint found an error or replay a difference; 2 when the command line is wrong (then\n"
    "this text goes to standard error), a game or a walkthrough cannot be loaded or read, a file\n"
    "cannot be read or written by scramble or descramble, a key named by --key or --hold does\n"
    "not exist (checked before the game runs), or the screenshot cannot be written.\n");

// True when `path` names a file that this process can open for reading.
bool ReadableFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  std::fclose(file);
  std::error_code ec;
  return !std::filesystem::is_directory(path, ec);
}

constexpr char kVersion[] = "varneth-tool " VARNETH_BUILD_VERSION " (language 3.0b)\n";

// Parses the run options and the one or two positional arguments, then either hands everything to
// the window runner or runs the game headless. An option that takes a value matches only when
// another argument follows it; otherwise it falls through to the unknown-option branch, so a
// trailing "--for" is reported as "unknown option --for". A value of -1 in forMs and maxMs means
// the option was not given.
int Run(const std::vector<std::string>& args) {
  bool trace = false;
  int64_t forMs = -1, maxMs = -1;
  std::string screenshot, screenScreenshot, service, serviceCa;
  int screenWidth = kDefaultScreenWidth, screenHeight = kDefaultScreenHeight;
  bool allowPrograms = false;
  std::vector<WindowAction> actions;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--trace") {
      trace = true;
    } else if (args[i] == "--for" && i + 1 < args.size()) {
      char* end = nullptr;
      // The end pointer must reach the terminator, so "250" is accepted and "250ms" stops at 'm'
      // and is refused; negative counts are refused too.
      forMs = std::strtoll(args[++i].c_str(), &end, 10);
      if (*end != '\0' || forMs < 0)
        return Fail(
            ToolText(QT_TRANSLATE_NOOP("varneth-tool", "--for takes a number of milliseconds")));
    } else if (args[i] == "--max-time" && i + 1 < args.size()) {
      char* end = nullptr;
      // Parsed and checked the same way as --for: the whole argument must be a number, and it must
      // not be negative.
      maxMs = std::strtoll(args[++i].c_str(), &end, 10);
      if (*end != '\0' || maxMs < 0)
        return Fail(ToolText(
            QT_TRANSLATE_NOOP("varneth-tool", "--max-time takes a number of milliseconds")));
    } else if (args[i] == "--service" && i + 1 < args.size()) {
      service = args[++i];
      if (service.empty())
        return Fail(
            ToolText(QT_TRANSLATE_NOOP("varneth-tool", "--service takes the service's address")));
    } else if (args[i] == "--service-ca" && i + 1 < args.size()) {
      serviceCa = args[++i];
      // The file is checked here so that an unreadable certificate file stops the tool before any
      // game is loaded.
      if (!ReadableFile(serviceCa))
        return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "--service-ca: cannot read %1"),
                             {serviceCa}));
    } else if (args[i] == "--allow-programs") {
      allowPrograms = true;
    } else if (args[i] == "--screenshot" && i + 1 < args.size()) {
      screenshot = args[++i];
    } else if (args[i] == "--screenshot-screen" && i + 1 < args.size()) {
      screenScreenshot = args[++i];
    } else if (args[i] == "--screen" && i + 1 < args.size()) {
      char extra = 0;
      // sscanf returns 2 only when nothing follows the height, because the trailing %c would match
      // a third item: "800x600" gives 2, and "800x600px" gives 3 and is refused. Each side is then
      // bounded by the screen limits.
      if (std::sscanf(args[++i].c_str(), "%dx%d%c", &screenWidth, &screenHeight, &extra) != 2 ||
          screenWidth < kMinScreenSide || screenHeight < kMinScreenSide ||
          screenWidth > kMaxScreenSide || screenHeight > kMaxScreenSide)
        return Fail(ToolText(
            QT_TRANSLATE_NOOP("varneth-tool", "--screen takes WxH, each side from %1 to %2"),
            {std::to_string(kMinScreenSide), std::to_string(kMaxScreenSide)}));
    } else if (args[i] == "--click" && i + 1 < args.size()) {
      int x = 0, y = 0;
      char extra = 0;
      // The same trailing %c check as --screen: "10,20" is accepted and "10,20,30" is refused.
      if (std::sscanf(args[++i].c_str(), "%d,%d%c", &x, &y, &extra) != 2)
        return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "--click takes X,Y")));
      // Clicks, typed text, keys and holds go into one list in command-line order, which is the
      // order in which they are performed after the run.
      actions.push_back({WindowAction::Kind::kClick, x, y, {}});
    } else if ((args[i] == "--type" || args[i] == "--key") && i + 1 < args.size()) {
      WindowAction::Kind kind =
          args[i] == "--type" ? WindowAction::Kind::kType : WindowAction::Kind::kKey;
      // The text is kept as given: a phrase for --type, a key name for --key.
      actions.push_back({kind, 0, 0, args[++i]});
    } else if (args[i] == "--hold" && i + 1 < args.size()) {
      const std::string& value = args[++i];
      // The last comma splits the argument, so a name that itself contains a comma still parses:
      // ",,100" gives the name "," and 100 ms.
      size_t comma = value.rfind(',');
      char* end = nullptr;
      // Without a comma, ms stays -1 and end stays null. The check below tests comma first, so end
      // is never dereferenced in that case.
      long long ms =
          comma == std::string::npos ? -1 : std::strtoll(value.c_str() + comma + 1, &end, 10);
      // A comma in first place would leave an empty name, so it is refused. The cap of 1<<30 keeps
      // the milliseconds within an int for the cast below.
      if (comma == std::string::npos || comma == 0 || *end != '\0' || ms < 0 || ms > (1 << 30))
        return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "--hold takes NAME,MS")));
      // A hold reuses the action's first number field for its milliseconds and its text for the
      // key name.
      actions.push_back(
          {WindowAction::Kind::kHold, static_cast<int>(ms), 0, value.substr(0, comma)});
    } else if (args[i].starts_with("--")) {
      return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "unknown option %1"), {args[i]}));
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.empty() || positional.size() > 2)
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "run needs GAME.ini [SCRIPT]")));
  const std::string& ini = positional[0];
  std::error_code ec;
  // A folder is refused here with a hint, because run needs the settings file itself to find the
  // game's folder and base name.
  if (std::filesystem::is_directory(ini, ec))
    return Fail(ToolText(
        QT_TRANSLATE_NOOP("varneth-tool",
                          "%1 is a folder; name the game's settings file in it (NAME.ini)"),
        {ini}));
  const std::string script = positional.size() == 2 ? positional[1] : "start";
  // Any screenshot or window action needs the offscreen window. --screen alone does not switch to
  // it and has no effect on a headless run.
  if (!screenshot.empty() || !screenScreenshot.empty() || !actions.empty()) {
#if VARNETH_TOOL_WINDOW
    return RunInWindow({ini, script, trace, forMs, maxMs, screenshot, screenScreenshot, actions,
                        service, screenWidth, screenHeight, serviceCa, allowPrograms});
#else
    return Fail(ToolText(QT_TRANSLATE_NOOP(
        "varneth-tool", "--screenshot, --click, --type, --key and --hold need a build with Qt")));
#endif
  }

  HeadlessEventLoop loop;
  PosixShell posixShell;
  // Program launches go through ConsentShell, which is given the decision made from
  // --allow-programs.
  ConsentShell shell(posixShell, ToolProgramDecision(allowPrograms));
  StderrDialogs dialogs;
  // The headless sound device is tied to the loop, so sound timing follows the loop's game time
  // and not real time.
  HeadlessSoundDevice sound(loop);
  WiredGame wired({loop, shell, dialogs, &sound});
  GameState& game = wired.state;
  Interpreter& interpreter = wired.interpreter;
  if (trace) {
    // Trace lines are printed as they are produced, before any load messages that follow.
    interpreter.SetTraceSink(PrintTraceLine);
  }
  // Empty strings are passed when --service or --service-ca was not given.
  online::SetServiceRoot(interpreter, service);
  online::SetServiceCa(interpreter, serviceCa);
  // Warnings about the connection are the tool's own messages.
  online::ClientOf(interpreter).notice = [](const UiMessage& message) { Fail(ToolText(message)); };
  try {
    LoadGameHeadless(wired, FolderOf(ini), BaseNameWithoutExtension(ini));
  } catch (const LoadError& e) {
    return Fail(ToolText(e.Message()));
  }
  // The bounds are started before the script runs, so --max-time counts from the start of SCRIPT,
  // even inside the run's own lines.
  GameTimeBounds bounds(interpreter, loop, forMs, maxMs);
  bounds.Start();
  interpreter.RunScript(script, -1);
  // The loop is skipped when the script already asked to quit. With forMs at -1, the loop runs
  // until no event is pending.
  if (!loop.QuitRequested()) loop.Run(forMs);
  // Standard output is flushed before shutdown, so the trace lines come before the shutdown errors
  // when both streams go to one place.
  std::fflush(stdout);
  // Each file that could not be written at shutdown is reported, yet the run still exits with 0,
  // as the usage text states.
  for (const std::string& path : ShutdownRunningGame(interpreter, GeometryFromSettings(game)))
    Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {path}));
  return 0;
}

// Replaces the extension of the last path component, or appends one when there is none.
// "dir/a.scp" gives "dir/a.scx"; "dir.v2/file" has its only dot before the slash, so it gives
// "dir.v2/file.scx".
std::string WithExtension(const std::string& path, const std::string& ext) {
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
  return path.substr(0, dot) + ext;
}

int Scramble(const std::string& path, bool scramble) {
  // Loose files of the author's, in no game: no bound.
  const GameSandbox files;
  // The whole file is read as raw bytes; it is not read line by line.
  std::string bytes;
  if (!files.Read(path, bytes))
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot read %1"), {path}));
  std::string out;
  std::string target;
  if (scramble) {
    // Scrambling takes the plain lines and writes FILE.scx beside the source file.
    out = ScrambleLines(SplitLines(bytes));
    target = WithExtension(path, ".scx");
  } else {
    // The pop_back below takes one character from every decoded line, so it counts on each line
    // carrying the blank that decoding adds.
    Lines lines = DescrambleText(bytes);
    // Decoding adds one blank to every line; the plain file gets the lines as they were written.
    for (std::string& line : lines) line.pop_back();
    // The plain file gets CRLF line ends, including after its last line.
    for (const std::string& line : lines) out += line + "\r\n";
    target = WithExtension(path, ".scp");
  }
  if (!files.Write(target, out))
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot write %1"), {target}));
  return 0;
}

// Each family's keywords, a tab, and the source file that registered it.
template <class Family>
int KeywordHomes(const std::vector<Family>& families) {
  // Keywords are joined with single spaces, then a tab and the family's home: keywords {"a","b"}
  // from "x.cpp" print as "a b\tx.cpp".
  for (const Family& family : families) {
    std::string line;
    for (const std::string& k : family.keywords) line += (line.empty() ? "" : " ") + k;
    std::printf("%s\t%s\n", line.c_str(), family.home.c_str());
  }
  return 0;
}

// The arcade's families, listed as the main table's are.
int ArcadeKeywords(bool signatures, bool where = false) {
  // The arcade table is separate from the interpreter's, so it is filled on its own without wiring
  // a game.
  ArcadeTable table;
  RegisterAllArcadeCommands(table);
  // --where takes precedence: the signatures flag is ignored once where is set.
  if (where) return KeywordHomes(table.Families());
  for (const ArcadeFamily& family : table.Families()) {
    std::string line;
    for (const std::string& k : family.keywords) {
      // With --signatures, every keyword of the family gets its own line carrying the family's
      // single signature. Otherwise the keywords are gathered into one line for the family.
      if (signatures)
        std::printf("%s\t%s\n", k.c_str(), family.signature.c_str());
      else
        line += (line.empty() ? "" : " ") + k;
    }
    if (!signatures) std::printf("%s\n", line.c_str());
  }
  return 0;
}

// A whole game is wired only to reach the interpreter's command table; no game is loaded and
// nothing runs.
int Keywords(bool signatures, bool describe = false, bool where = false) {
  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired({loop, shell, dialogs});
  if (where) return KeywordHomes(wired.interpreter.Commands().Families());
  for (const CommandFamily& family : wired.interpreter.Commands().Families()) {
    if (signatures) {
      for (const std::string& k : family.keywords)
        std::printf("%s\t%s\n", k.c_str(), Dispatcher::Signature(family, k).c_str());
      continue;
    }
    std::string line;
    for (const std::string& k : family.keywords) line += (line.empty() ? "" : " ") + k;
    // The tab and description are added only when the table has a description, so families without
    // one print just their keywords.
    if (describe && !KeywordDescription(family.name).empty())
      line += "\t" + std::string(KeywordDescription(family.name));
    std::printf("%s\n", line.c_str());
  }
  return 0;
}

// The game's folder and its settings file, from a folder or a NAME.ini; false when neither.
bool LintTarget(const std::string& game, std::string& folder, std::string& settings) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // For a folder, the settings path is set only when exactly one settings file is found; otherwise
  // it stays empty.
  if (fs::is_directory(game, ec)) {
    folder = game;
    // With several settings files the command dictionary is unknown: none is taken.
    const SettingsFiles found = SettingsFilesIn(game);
    if (found.names.size() == 1) settings = (fs::path(game) / found.names[0]).string();
    return true;
  }
  // Anything that is neither a folder nor a regular file, including a missing path, makes Lint
  // report "cannot read".
  if (!fs::is_regular_file(game, ec)) return false;
  // For a bare "NAME.ini" the folder may come back empty; Lint then lints "." but prints the file
  // names without a prefix.
  folder = FolderOf(game);
  settings = game;
  return true;
}

int Lint(const std::string& game) {
  std::string folder, settings;
  if (!LintTarget(game, folder, settings))
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "cannot read %1"), {game}));
  // As in Keywords, the wiring supplies the command keywords; the arcade table supplies the
  // separate keywords that "zonplay=" scripts are checked against.
  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  WiredGame wired({loop, shell, dialogs});
  ArcadeTable arcade;
  RegisterAllArcadeCommands(arcade);
  std::vector<LintFinding> findings =
      LintGame(folder.empty() ? "." : folder, settings, KeywordsOf(wired.interpreter.Commands()),
               KeywordsOf(arcade));
  // The files are named as the command line named the game, so that an editor finds them.
  std::string prefix = folder;
  // "games/x" becomes "games/x/", while an empty folder stays empty, so the printed names match
  // how the game was named on the command line.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  int errors = 0;
  for (const LintFinding& f : findings) {
    // Findings go to standard output through the trace printer; the summary below goes to standard
    // error.
    PrintTraceLine(FormatFinding(f, prefix));
    errors += f.error ? 1 : 0;
  }
  std::fflush(stdout);
  // Every finding that is not an error is counted as a warning.
  const int warnings = static_cast<int>(findings.size()) - errors;
  // The singular form is used only for exactly one, so 0 gives "0 errors" and 1 gives "1 error".
  const std::string errorCount =
      errors == 1 ? ToolText(QT_TRANSLATE_NOOP("varneth-tool", "1 error"))
                  : ToolText(QT_TRANSLATE_NOOP("varneth-tool", "%1 errors"), {IntText(errors)});
  const std::string warningCount =
      warnings == 1
          ? ToolText(QT_TRANSLATE_NOOP("varneth-tool", "1 warning"))
          : ToolText(QT_TRANSLATE_NOOP("varneth-tool", "%1 warnings"), {IntText(warnings)});
  std::fprintf(stderr, "%s\n",
               MessageForTerminal(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "%1, %2"),
                                           {errorCount, warningCount}))
                   .c_str());
  // Warnings alone still exit with 0.
  return errors > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // With no arguments at all, the usage text is treated as an error and goes to standard error
  // with status 2. "--help" and "-h" print it to standard output with status 0.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(MessageForTerminal(ToolText(kUsage)).c_str(), args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  // --version counts only when it is the sole argument; "--version x" falls through to the usage
  // text with status 2.
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs(kVersion, stdout);
    return 0;
  }
  std::string verb = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (verb == "run") return Run(rest);
  // Scramble and descramble take exactly one path; any other count ends at the usage text.
  if ((verb == "scramble" || verb == "descramble") && rest.size() == 1)
    return Scramble(rest[0], verb == "scramble");
  if (verb == "lint" && rest.size() == 1) return Lint(rest[0]);
  // The single-flag forms of keywords are matched first; the mixed forms are sorted out below.
  if (verb == "keywords" && rest.empty()) return Keywords(false);
  if (verb == "keywords" && rest.size() == 1 && rest[0] == "--signatures") return Keywords(true);
  if (verb == "keywords" && rest.size() == 1 && rest[0] == "--describe")
    return Keywords(false, true);
  if (verb == "lsp" && rest.empty()) return RunLanguageServer();
  if (verb == "replay") {
#if VARNETH_TOOL_WINDOW
    // Replay parses its own arguments, so everything after the verb is passed through unchecked.
    return Replay(rest);
#else
    return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "replay needs a build with Qt")));
#endif
  }
  // This block handles the combinations of keywords flags. "--arcade --signatures" has two
  // entries, one more than 1 for --arcade, so it calls ArcadeKeywords(true). "--where" alone gives
  // Keywords(false, false, true). "--describe --arcade" matches neither branch and gets the usage
  // text.
  if (verb == "keywords" && !rest.empty() && rest.size() <= 2) {
    const bool arcade = std::find(rest.begin(), rest.end(), "--arcade") != rest.end();
    const bool signatures = std::find(rest.begin(), rest.end(), "--signatures") != rest.end();
    if (arcade && rest.size() == 1u + (signatures ? 1u : 0u)) return ArcadeKeywords(signatures);
    const bool where = std::find(rest.begin(), rest.end(), "--where") != rest.end();
    // --where with --signatures, or with any extra word, is refused: rest must hold only --where
    // and, optionally, --arcade.
    if (where && !signatures && rest.size() == 1u + (arcade ? 1u : 0u))
      return arcade ? ArcadeKeywords(false, true) : Keywords(false, false, true);
  }
  // Every verb or argument shape that matched nothing above ends here with status 2.
  std::fputs(MessageForTerminal(ToolText(kUsage)).c_str(), stderr);
  return 2;
}
