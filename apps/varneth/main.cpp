// varneth: the player. It shows a game's opening picture; a click loads the game and runs its
// "start" script. The program ends when the window closes, a script closes it ("encerrar"), or
// on SIGINT or SIGTERM, and always through one shutdown that writes the game back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/interpreter.h"
#include "online/client.h"
#include "platform/files.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_program_consent.h"
#include "platform/qt/qt_shell.h"
#include "platform/qt/qt_sound.h"
#include "platform/qt/qt_system.h"
#include "platform/qt/ui_language.h"
#include "platform/terminal_text.h"
#include "player/game_finder.h"
#include "player/widgets/language_menu.h"
#include "player/widgets/launcher.h"
#include "player/widgets/player.h"
#include "player/widgets/player_menu.h"
#include "player/widgets/program_memory.h"
#include "present/widgets/caret_rest.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "shell/shell_commands.h"

namespace {

using namespace varneth;

constexpr char kUsage[] = QT_TRANSLATE_NOOP(
    "varneth",
    "Usage: varneth [--trace FILE] [--skip-opening] [--service URL] [--service-ca FILE] [GAME]\n"
    "  Plays a game. GAME is the game's settings file (a path to NAME.ini), or the game's folder\n"
    "  when it holds exactly one \".ini\" file. Without GAME the settings file is the one named\n"
    "  after the program in the program's folder, so a copy of the player (or a link to it)\n"
    "  named \"demo\" beside \"demo.ini\" plays that game. When there is no such file either, a\n"
    "  launcher window lists the games in $XDG_DATA_HOME/varneth/games/ (by default\n"
    "  ~/.local/share/varneth/games/), adds new ones there and plays the one chosen.\n"
    "  A game whose folder cannot be written keeps its settings and saved state in\n"
    "  $XDG_DATA_HOME/varneth/saves/GAME/ instead.\n"
    "  --trace FILE  write every trace line to FILE as it is produced\n"
    "  --skip-opening  load the game at once, as a click on the opening picture does\n"
    "  --service URL  the online service's root address (http or https); without it the\n"
    "                variable VARNETH_SERVICE_ROOT, else http://localhost:8080/\n"
    "  --service-ca FILE  trust the certificate authority in FILE (PEM) for an https service\n"
    "                whose certificate the system does not know; without it the variable\n"
    "                VARNETH_SERVICE_CA. Certificates are always verified.\n"
    "  Before a game runs a program, or opens a file or an address with its program, the\n"
    "  player asks: \"Allow once\", \"Always for this game\" (kept in the player's own\n"
    "  configuration) or \"Deny\" (the game then finds that the program could not start).\n"
    "  --version     print the version and exit\n"
    "  --help, -h    print this text and exit\n"
    "  Qt's own options (for example -platform offscreen) are accepted as well.\n"
    "  Exit status: 0 when the game (or the launcher) closes, even when a file could not be\n"
    "  written at the end (that is reported on standard error); 2 when the command line is\n"
    "  wrong, no display is found, or the game cannot be loaded.\n");

constexpr char kVersion[] = "Varneth " VARNETH_BUILD_VERSION " (language 3.0b)\n";

// A message of the player, in the user's language.
std::string Tr(const char* source, std::initializer_list<std::string_view> args = {}) {
  return UiText("varneth", source, args);
}

int CommandLineError(const std::string& message) {
  std::fprintf(
      stderr, "varneth: %s\n%s\n", MessageForTerminal(message).c_str(),
      MessageForTerminal(Tr(QT_TRANSLATE_NOOP("varneth", "Try 'varneth --help'."))).c_str());
  return 2;
}

// Qt ends the program with an abort when its window system cannot be reached. The usual cause is
// a session without any display (a server, a container, ssh without forwarding), caught here so
// that the player can say so. A platform chosen by hand (QT_QPA_PLATFORM, -platform) is trusted.
bool HasDisplay(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--trace" || arg == "--service" || arg == "--service-ca") ++i;
    if (arg == "-platform" || arg == "--platform") return true;
  }
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// --help and --version are answered before Qt starts, so they work without a display.
bool AnswersAtOnce(int argc, char** argv, int& status) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--trace" || arg == "--service" || arg == "--service-ca") {
      ++i;  // its value is a file name or an address, whatever it looks like
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(MessageForTerminal(Tr(kUsage)).c_str(), stdout);
      status = 0;
      return true;
    } else if (arg == "--version") {
      std::fputs(kVersion, stdout);
      status = 0;
      return true;
    }
  }
  return false;
}

struct Options {
  std::string tracePath;  // empty: no trace
  bool skipOpening = false;
  std::string game;       // empty: the game named after the program
  std::string service;    // the online service's root; empty: the environment's or the default
  std::string serviceCa;  // the service's CA file; empty: the environment's or none
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  bool haveGame = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--trace") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = Tr(QT_TRANSLATE_NOOP("varneth", "--trace needs a file name"));
        return false;
      }
      options.tracePath = argv[++i];
    } else if (arg == "--service") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = Tr(QT_TRANSLATE_NOOP("varneth", "--service needs the service's address"));
        return false;
      }
      options.service = argv[++i];
    } else if (arg == "--service-ca") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = Tr(QT_TRANSLATE_NOOP("varneth", "--service-ca needs a file of certificates"));
        return false;
      }
      options.serviceCa = argv[++i];
      if (std::FILE* file = std::fopen(options.serviceCa.c_str(), "rb")) {
        std::fclose(file);
      } else {
        error =
            Tr(QT_TRANSLATE_NOOP("varneth", "--service-ca: cannot read %1"), {options.serviceCa});
        return false;
      }
    } else if (arg == "--skip-opening") {
      options.skipOpening = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      error = Tr(QT_TRANSLATE_NOOP("varneth", "unknown option %1"), {arg});
      return false;
    } else if (haveGame) {
      error = Tr(QT_TRANSLATE_NOOP("varneth", "more than one game given"));
      return false;
    } else {
      options.game = arg;
      haveGame = true;
    }
  }
  return true;
}

// Where the settings file lies (a folder, "" for the current one) and the name it is read by.
struct GameLocation {
  std::string programDir;
  std::string baseName;
};

// The game of the command line: a settings file, or a folder holding exactly one. Without one,
// the program's own name and folder as it was started (not resolved through links: a link
// named after a game plays that game).
bool LocateGame(const std::string& game, const char* argv0, GameLocation& location,
                std::string& error) {
  if (game.empty()) {
    std::string self = argv0 ? argv0 : "varneth";
    location.programDir = FolderOf(self);
    location.baseName = self.substr(location.programDir.size());
    return true;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(game, ec)) {
    // A name that ends in a separator, or names nothing and is not a settings file, meant a
    // folder.
    if (game.back() == '/' ||
        (!IsSettingsFileName(game) &&
         !std::filesystem::exists(std::filesystem::symlink_status(game, ec)))) {
      error = Tr(QT_TRANSLATE_NOOP("varneth", "there is no game folder %1"), {game});
      return false;
    }
    location.programDir = FolderOf(game);
    location.baseName = BaseNameWithoutExtension(game);
    return true;
  }
  const SettingsFiles settingsFiles = SettingsFilesIn(game);
  const std::vector<std::string>& found = settingsFiles.names;
  if (!settingsFiles.readable) {
    error = Tr(QT_TRANSLATE_NOOP("varneth", "cannot read the folder %1"), {game});
    return false;
  }
  if (found.size() != 1) {
    error = found.empty()
                ? Tr(QT_TRANSLATE_NOOP("varneth", "%1 holds no settings file (NAME.ini)"), {game})
                : Tr(QT_TRANSLATE_NOOP(
                         "varneth", "%1 holds more than one settings file; name the one to play"),
                     {game});
    return false;
  }
  location.programDir = game.back() == '/' ? game : game + "/";
  location.baseName = BaseNameWithoutExtension(found[0]);
  return true;
}

// True when the settings file of `location` is there (in any case, as game files are found).
bool HasSettingsFile(const GameLocation& location) {
  struct stat st;
  std::string path = ResolveGameFile(location.programDir + location.baseName + ".ini");
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Turns SIGINT and SIGTERM into a close request. The handler only writes a byte into a pipe; the
// event loop reads it and quits, so the program ends along its normal path. Each handler serves
// once: a second signal ends, the hard way, a program that no longer pumps events. A signal that
// was ignored when the program started (SIGINT in a background job) stays ignored.
class QuitOnSignals {
 public:
  explicit QuitOnSignals(EventLoop& loop) {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    writeFd_ = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &loop] {
      char bytes[16];
      while (::read(fds_[0], bytes, sizeof bytes) > 0) {
      }
      loop.Quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    for (Handled& h : handled_) {
      ::sigaction(h.signal, nullptr, &h.previous);
      h.installed =
          h.previous.sa_handler != SIG_IGN && ::sigaction(h.signal, &action, nullptr) == 0;
    }
  }

  ~QuitOnSignals() {
    if (fds_[0] < 0) return;
    for (Handled& h : handled_)
      if (h.installed) ::sigaction(h.signal, &h.previous, nullptr);
    notifier_.reset();
    writeFd_ = -1;
    ::close(fds_[0]);
    ::close(fds_[1]);
  }

  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

 private:
  struct Handled {
    int signal;
    struct sigaction previous = {};
    bool installed = false;
  };

  static void OnSignal(int) {
    int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(writeFd_, &byte, 1);
    errno = savedErrno;
  }

  static inline volatile sig_atomic_t writeFd_ = -1;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
  Handled handled_[2] = {{SIGINT}, {SIGTERM}};
};

// A load failure: on standard error for the command line, and in a box for the player.
int ReportLoadError(Dialogs& dialogs, const LoadError& e) {
  const std::string message = UiText(e.Message());
  std::fprintf(stderr, "varneth: %s\n", MessageForTerminal(message).c_str());
  dialogs.ShowError(message);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int status = 0;
  if (AnswersAtOnce(argc, argv, status)) return status;
  if (!HasDisplay(argc, argv)) {
    const std::string message = Tr(QT_TRANSLATE_NOOP(
        "varneth",
        "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); varneth-tool runs "
        "games without one"));
    std::fprintf(stderr, "varneth: %s\n", MessageForTerminal(message).c_str());
    return 2;
  }

  PreferXWayland(argc, argv);
  // QApplication takes its own options out of argv.
  QApplication app(argc, argv);
  // The player's own texts in the language chosen in its menu, the desktop's by default.
  ApplyUiLanguage(UiLanguageFromCode(PlayerPreferences().User(kLanguagePreference).toString()));
  Options options;
  GameLocation location;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) return CommandLineError(error);
  if (!LocateGame(options.game, argc > 0 ? argv[0] : nullptr, location, error)) {
    // A game folder that is missing or holds no game: on the terminal, and in a box for a
    // player who started the program from a desktop.
    int status = CommandLineError(error);
    QtDialogs(nullptr, true).ShowError(error);
    return status;
  }
  if (options.game.empty() && !HasSettingsFile(location)) {
    // No game named, and none named after the program: the player chooses one.
    Launcher launcher(GamesFolder());
    launcher.show();
    if (launcher.exec() != QDialog::Accepted || launcher.Chosen().empty()) return 0;
    location.programDir = FolderOf(launcher.Chosen());
    location.baseName = BaseNameWithoutExtension(launcher.Chosen());
  }

  app.setQuitOnLastWindowClosed(false);  // closing runs through the loop's end and Shutdown
  QtEventLoop loop;
  QtShell desktopShell;
  // The game's programs go through the player's question; it is asked once the player exists.
  std::unique_ptr<ProgramConsent> consent;
  ConsentShell shell(desktopShell, [&consent](const ProgramRequest& request) {
    return consent && consent->Allows(request);
  });
  QtDialogs dialogs(nullptr, true);
  QtSoundDevice sound;  // made before the player, so it outlives the player's music
  QtSystemServices system;
  Player player(Platform{loop, shell, dialogs, &sound, &system});
  QtConsentAsker consentAsker(&player.Main());
  PreferencesConsentMemory consentMemory(player.Preferences());
  consent = std::make_unique<ProgramConsent>(consentAsker, consentMemory);
  player.SetSmoothScrolling(true);
  online::SetServiceRoot(player.Interp(), options.service);
  online::SetServiceCa(player.Interp(), options.serviceCa);
  try {
    player.Start(location.programDir, location.baseName);
  } catch (const LoadError& e) {
    return ReportLoadError(dialogs, e);
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> traceFile(nullptr, std::fclose);
  if (!options.tracePath.empty()) {
    traceFile.reset(std::fopen(options.tracePath.c_str(), "wb"));
    if (!traceFile)
      return CommandLineError(
          Tr(QT_TRANSLATE_NOOP("varneth", "cannot write the trace file %1"), {options.tracePath}));
    player.Traces().Relay().SetFileSink([file = traceFile.get()](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), file);
      std::fputc('\n', file);
      // Flushed at once, so the trace is complete up to the line where a program hangs or dies.
      std::fflush(file);
    });
  }

  QuitOnSignals quitOnSignals(loop);
  CaretRest caretRest;  // an idle game costs next to nothing
  if (options.skipOpening) loop.Post([&player] { player.OpeningReleased(false); });
  loop.Run(-1);
  for (const std::string& path : player.Shutdown())
    std::fprintf(
        stderr, "varneth: %s\n",
        MessageForTerminal(Tr(QT_TRANSLATE_NOOP("varneth", "could not write %1"), {path})).c_str());
  return player.LoadFailed() ? 2 : 0;
}
