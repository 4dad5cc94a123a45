// varneth-tool's run through the player's window, rendered offscreen: screenshots, clicks and
// keys.
#include "window_run.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "online/client.h"
#include "platform/headless_event_loop.h"
#include "platform/headless_sound.h"
#include "platform/stderr_dialogs.h"
#include "player/widgets/player.h"
#include "present/widgets/key_input.h"
#include "shell/game_loader.h"
#include "shell/settings.h"
#include "time_limit.h"
#include "tool_output.h"
#include "windows/floating.h"
#include "windows/widgets/screen_image.h"

namespace varneth {
namespace {

// A press and release at a point of the window, given to the widget under it, after the pointer
// moved there, as a mouse would. A window that takes no input ("visible= stop") gets nothing,
// but the pointer still moves.
void Click(QWidget& window, QPoint at) {
  QWidget* target = window.childAt(at);
  if (!target) target = &window;
  QPointF local = target->mapFrom(&window, at);
  QPointF global = window.mapToGlobal(at);
  QCursor::setPos(global.toPoint());
  if (!target->isEnabled()) return;
  QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &move);
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// A key pressed and released on a widget, with the text it types; `whileHeld` runs in between.
void PressKey(QWidget& target, int key, const QString& text = QString(),
              const std::function<void()>& whileHeld = {}) {
  if (!target.isEnabled()) return;  // a window that takes no input
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &press);
  if (whileHeld) whileHeld();
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &release);
}

// The arcade window when it is shown over the game, and its rectangle relative to `window`.
bool ArcadeOver(Player& player, QWidget& window, QRect& rect) {
  ArcadeWindow& arcade = player.ArcadeView();
  if (!arcade.isVisible()) return false;
  rect = QRect(arcade.pos() - window.pos(), arcade.size());
  return true;
}

// The window that shows the game: the Monitor in model "4", else the main window.
QWidget& ShownWindow(Player& player) {
  if (player.Screen().layout.monitorVisible) return player.Monitor();
  return player.Main();
}

// A click at a point of the shown window; a floating window over that point takes it.
void ClickShown(Player& player, QPoint at) {
  QWidget& shown = ShownWindow(player);
  QPoint global = shown.geometry().topLeft() + at;
  if (QWidget* floating = FloatingWindowAt(player.Windows(), global))
    return Click(*floating, global - floating->geometry().topLeft());
  Click(shown, at);
}

// The chat panel of window 1 while it is shown, else null.
ChatPanel* ShownChat(Player& player) {
  FloatingWindowWidget& window = player.Floating().Window(0);
  ChatPanel* chat = window.Chat();
  return chat && window.isVisible() && chat->isVisible() ? chat : nullptr;
}

// The text typed into the input line character by character, then Enter: into the arcade's input
// box or the chat's typing field when they are shown, into the Monitor's input field when it is
// open, else into the command input line.
void Type(Player& player, const std::string& text) {
  QString typed = QString::fromLocal8Bit(text.c_str());
  QWidget* field = player.Main().Input();
  if (!ShownWindow(player).isEnabled()) return;  // "visible= stop": the keyboard is ignored
  if (player.ArcadeView().isVisible() && player.ArcadeView().InputReg()->isVisible()) {
    QLineEdit* box = player.ArcadeView().InputReg();
    box->setFocus();
    box->insert(typed);
    PressKey(*box, Qt::Key_Return, QStringLiteral("\r"));
    return;
  }
  if (ChatPanel* chat = ShownChat(player)) {
    QPlainTextEdit* frase = chat->Frase();
    frase->setFocus();
    frase->insertPlainText(typed);
    PressKey(*frase, Qt::Key_Return, QStringLiteral("\r"));
    return;
  }
  if (player.Screen().layout.monitorVisible && player.Monitor().Inpt4()->isVisible()) {
    field = player.Monitor().Inpt4();
    field->setFocus();
    player.Monitor().TypeText(typed);
  } else {
    field->setFocus();
    player.Keys().TypeText(typed);
  }
  PressKey(*field, Qt::Key_Return, QStringLiteral("\r"));
}

// A key pressed where the keyboard focus of the window is; `whileHeld` runs before it is let go.
bool Key(Player& player, const std::string& name, const std::function<void()>& whileHeld = {}) {
  int key = QtKeyOfName(name);
  if (key == 0) return false;
  QWidget& window = ShownWindow(player);
  QWidget* target = window.focusWidget();
  if (!target && &window == &player.Main() && player.Main().Input()->isVisible())
    target = player.Main().Input();
  PressKey(target ? *target : window, key, QString(), whileHeld);
  return true;
}

}  // namespace

void UseOffscreenScreen(const QTemporaryDir& screenFolder, int width, int height) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if ((platform.isEmpty() || platform == "offscreen") && screenFolder.isValid()) {
    QFile config(screenFolder.filePath(QStringLiteral("screen.json")));
    const QByteArray json = QStringLiteral(
                                "{\"screens\": [{\"name\": \"tool\", \"x\": 0, \"y\": 0, "
                                "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                "\"logicalBaseDpi\": 96, \"dpr\": 1.0}]}")
                                .arg(width)
                                .arg(height)
                                .toLatin1();
    if (config.open(QIODevice::WriteOnly) && config.write(json) == json.size() && config.flush())
      qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    else
      qputenv("QT_QPA_PLATFORM", "offscreen");
  }
}

bool PerformWindowAction(Player& player, HeadlessEventLoop& loop, const WindowAction& action) {
  switch (action.kind) {
    case WindowAction::Kind::kClick: {
      // A click inside the arcade window's place goes to its picture (it stays on top of
      // everything), one over a floating window to that window.
      QRect arcade;
      QPoint at(action.x, action.y);
      if (ArcadeOver(player, ShownWindow(player), arcade) && arcade.contains(at))
        Click(player.ArcadeView(), at - arcade.topLeft());
      else
        ClickShown(player, at);
      return true;
    }
    case WindowAction::Kind::kType:
      Type(player, action.text);
      return true;
    case WindowAction::Kind::kKey:
      return Key(player, action.text);
    case WindowAction::Kind::kHold:
      // Game time passes with the key down, as when a player holds an arrow to pan.
      return Key(player, action.text, [&] {
        QApplication::processEvents();
        if (!loop.QuitRequested()) loop.Run(action.x);
      });
  }
  return true;
}

int RunInWindow(const WindowRun& run) {
  // Every key is known before anything runs or is written.
  for (const WindowAction& action : run.actions)
    if ((action.kind == WindowAction::Kind::kKey || action.kind == WindowAction::Kind::kHold) &&
        QtKeyOfName(action.text) == 0)
      return Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "no key is named %1"), {action.text}));
  // The offscreen screen, as large as asked: the game's window and its backdrop fit on it.
  QTemporaryDir screenFolder;
  UseOffscreenScreen(screenFolder, run.screenWidth, run.screenHeight);
  int argc = 1;
  char name[] = "varneth-tool";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  HeadlessEventLoop loop;
  PosixShell posixShell;
  ConsentShell shell(posixShell, ToolProgramDecision(run.allowPrograms));
  StderrDialogs dialogs;
  HeadlessSoundDevice sound(loop);
  Player player(Platform{loop, shell, dialogs, &sound});
  online::SetServiceRoot(player.Interp(), run.service);
  online::SetServiceCa(player.Interp(), run.serviceCa);
  // Warnings about the connection are the tool's own messages.
  online::ClientOf(player.Interp()).notice = [](const UiMessage& message) {
    Fail(ToolText(message));
  };
  // The tool is the active application: the floating windows' timers tick in its game time.
  FloatingOf(player.Interp()).applicationActive = nullptr;
  if (run.trace) {
    player.Interp().SetTraceSink(PrintTraceLine);
  }
  try {
    player.Start(FolderOf(run.ini), BaseNameWithoutExtension(run.ini));
  } catch (const LoadError& e) {
    return Fail(ToolText(e.Message()));
  }
  // The run and each action get their own span of game time.
  GameTimeBounds bounds(player.Interp(), loop, run.forMs, run.maxMs);
  bounds.Start();
  if (!player.LoadGameAndRun(run.script)) return 2;
  auto settle = [&] {
    QApplication::processEvents();
    if (!loop.QuitRequested()) loop.Run(run.forMs);
    QApplication::processEvents();
  };
  settle();
  int status = 0;
  for (const WindowAction& action : run.actions) {
    if (loop.QuitRequested()) break;
    bounds.Start();
    if (!PerformWindowAction(player, loop, action))
      status =
          Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "no key is named %1"), {action.text}));
    settle();
  }
  if (!run.screenshot.empty()) {
    QImage shot = ShownWindow(player).grab().toImage();
    QRect arcade;
    if (ArcadeOver(player, ShownWindow(player), arcade)) {
      QPainter painter(&shot);
      painter.drawImage(arcade.topLeft(), player.ArcadeView().grab().toImage());
    }
    if (!shot.save(QString::fromLocal8Bit(run.screenshot.c_str()), "PNG"))
      status =
          Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {run.screenshot}));
  }
  if (!run.screenScreenshot.empty() &&
      !ScreenImage(player.Windows())
           .save(QString::fromLocal8Bit(run.screenScreenshot.c_str()), "PNG"))
    status = Fail(
        ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {run.screenScreenshot}));
  std::fflush(stdout);
  for (const std::string& path : player.Shutdown())
    Fail(ToolText(QT_TRANSLATE_NOOP("varneth-tool", "could not write %1"), {path}));
  return status;
}

}  // namespace varneth
