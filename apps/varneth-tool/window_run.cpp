// varneth-tool's run through the player's window, rendered offscreen: screenshots and clicks.
#include "window_run.h"

#include <QApplication>
#include <QMouseEvent>
#include <cstdio>

#include "platform/headless_event_loop.h"
#include "platform/headless_sound.h"
#include "platform/stderr_dialogs.h"
#include "player.h"
#include "shell/game_loader.h"
#include "shell/settings.h"

namespace varneth {
namespace {

// A press and release at a point of the window, given to the widget under it, after a move
// there, as a mouse would.
void Click(QWidget& window, QPoint at) {
  QWidget* target = window.childAt(at);
  if (!target) target = &window;
  QPointF local = target->mapFrom(&window, at);
  QPointF global = window.mapToGlobal(at);
  QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

}  // namespace

int RunInWindow(const WindowRun& run) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "varneth-tool";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  HeadlessEventLoop loop;
  PosixShell shell;
  StderrDialogs dialogs;
  HeadlessSoundDevice sound(loop);
  Player player(Platform{loop, shell, dialogs, &sound});
  if (run.trace) {
    player.Interp().SetTraceSink([](std::string_view line) {
      std::fwrite(line.data(), 1, line.size(), stdout);
      std::fputc('\n', stdout);
    });
  }
  try {
    player.Start(FolderOf(run.ini), BaseNameWithoutExtension(run.ini));
  } catch (const LoadError& e) {
    std::fprintf(stderr, "varneth-tool: %s\n", e.what());
    return 2;
  }
  if (!player.LoadGameAndRun(run.script)) return 2;
  auto settle = [&] {
    QApplication::processEvents();
    if (!loop.QuitRequested()) loop.Run(run.forMs);
    QApplication::processEvents();
  };
  settle();
  for (auto [x, y] : run.clicks) {
    if (loop.QuitRequested()) break;
    Click(player.Main(), QPoint(x, y));
    settle();
  }
  int status = 0;
  if (!run.screenshot.empty() &&
      !player.Main().grab().toImage().save(QString::fromLocal8Bit(run.screenshot.c_str()), "PNG")) {
    std::fprintf(stderr, "varneth-tool: could not write %s\n", run.screenshot.c_str());
    status = 2;
  }
  std::fflush(stdout);
  for (const std::string& path : player.Shutdown())
    std::fprintf(stderr, "varneth-tool: could not write %s\n", path.c_str());
  return status;
}

}  // namespace varneth
