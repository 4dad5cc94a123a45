// Recording a walkthrough from the player's menu: the inputs with their game time and the trace.
#include "player/widgets/walk_recorder.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "engine/key_names.h"
#include "platform/files.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/ui_language.h"
#include "platform/terminal_text.h"
#include "player/widgets/player.h"
#include "player/widgets/player_menu.h"
#include "player/widgets/save_slots.h"
#include "shell/state_snapshot.h"

namespace varneth {
namespace {

// A press and release further apart than this is a drag (the window, the map, a scroll bar):
// nothing that a click replays.
constexpr int kDragPixels = 4;

bool IsTextField(const QWidget* widget) {
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
         qobject_cast<const QTextEdit*>(widget);
}

QString FieldText(const QWidget* widget) {
  if (auto* line = qobject_cast<const QLineEdit*>(widget)) return line->text();
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) return plain->toPlainText();
  if (auto* rich = qobject_cast<const QTextEdit*>(widget)) return rich->toPlainText();
  return {};
}

// While a text field has the keyboard, most keys edit its text; these still reach the game as
// keys (the exits, the function keys, the pages of a text box).
bool KeyActsWhileTyping(int32_t virtualKey) {
  return (virtualKey >= 33 && virtualKey <= 34) || (virtualKey >= 37 && virtualKey <= 40) ||
         (virtualKey >= 112 && virtualKey <= 123) || virtualKey == 27;
}

// A game's name as a part of a file name: anything but letters, digits, "-" and "_" becomes "_".
QString FileNamePart(const std::string& name) {
  QString part;
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    part += plain ? QChar::fromLatin1(c) : QLatin1Char('_');
  }
  return part.isEmpty() ? QStringLiteral("game") : part;
}

WalkInput InputOf(WalkInput::Kind kind) {
  WalkInput input;
  input.kind = kind;
  return input;
}

}  // namespace

WalkRecorder::WalkRecorder(Player& player) : player_(player) {
  setParent(&player.Menu());
  PlayerMenu& menu = player.Menu();
  start_ = menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "Start re&cording"), {},
                    [this](bool) { StartRecording(); });
  stop_ = menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "Sto&p recording"), {},
                   [this](bool) { StopRecording(); });
  UpdateMenu();
  std::weak_ptr<bool> alive = alive_;
  player.onGameLoaded = [this, alive, before = std::move(player.onGameLoaded)] {
    if (before) before();
    if (!alive.expired()) GameLoaded();
  };
  qApp->installEventFilter(this);
}

WalkRecorder::~WalkRecorder() {
  if (qApp) qApp->removeEventFilter(this);
  // The program is ending: the trace relay and the windows may be gone, so the file is only
  // closed, with everything up to the shutdown in it.
  if (file_) std::fclose(file_);
  if (armed_ && !begun_) QFile::remove(path_);
}

WalkRecorder* WalkRecorder::Of(Player& player) {
  for (QObject* child : player.Menu().children())
    if (auto* found = dynamic_cast<WalkRecorder*>(child)) return found;
  return nullptr;
}

int64_t WalkRecorder::Now() const { return player_.Interp().platform.loop.NowMs(); }

QWidget& WalkRecorder::ShownWindow() const {
  if (player_.Screen().layout.monitorVisible) return player_.Monitor();
  return player_.Main();
}

bool WalkRecorder::IsGameWindow(const QWidget* window) const {
  if (window == &player_.Main() || window == &player_.Monitor() || window == &player_.ArcadeView())
    return true;
  for (int i = 0; i < kFloatingWindowCount; ++i)
    if (window == &player_.Floating().Window(i)) return true;
  return false;
}

QString WalkRecorder::NewPath() const {
  const std::string data = DataFolder();
  if (data.empty()) return {};
  const GameState& game = player_.Game();
  const QString folder = QFile::decodeName(QByteArray::fromStdString(data)) + "/walkthroughs";
  const QString stem =
      folder + "/" + FileNamePart(game.GameName.empty() ? game.ExeBaseName : game.GameName) + "-" +
      QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString path = stem + ".walk";
  for (int n = 2; QFile::exists(path) && n < 100; ++n)
    path = stem + "-" + QString::number(n) + ".walk";
  return path;
}

void WalkRecorder::ShowNotice(const QString& text) {
  std::fprintf(stderr, "varneth: %s\n", MessageForTerminal(text.toStdString()).c_str());
  if (SaveSlots* saveSlots = SaveSlots::Of(player_)) saveSlots->ShowNotice(text);
}

void WalkRecorder::StartRecording() {
  if (file_) return;
  path_ = NewPath();
  if (path_.isEmpty()) {
    player_.Interp().platform.dialogs.ShowError(
        tr("There is nowhere to save the walkthrough: the home folder is missing").toStdString());
    return;
  }
  QDir().mkpath(QFileInfo(path_).path());
  file_ = std::fopen(QFile::encodeName(path_).constData(), "wb");
  if (!file_) {
    player_.Interp().platform.dialogs.ShowError(
        tr("Could not write the walkthrough %1").arg(path_).toStdString());
    return;
  }
  armed_ = true;
  UpdateMenu();
  if (!player_.Game().GameLoaded) {
    ShowNotice(tr("Recording into %1 when the game starts").arg(path_));
    return;
  }
  // The walkthrough starts with the game's start, from the state it has now: the state is
  // written, and the game loads again and runs its start script, as a replay will.
  WhenIdle([this] {
    if (!armed_ || !player_.Game().GameLoaded) return;
    GameState& game = player_.Game();
    MainWindow& main = player_.Main();
    const WindowGeometry window{main.x(), main.y(), main.Abok0()->width(), main.Abok0()->height()};
    const UiMessage failure = ReplaceStateFiles(game, TakeStateSnapshot(game, window, {}));
    if (!failure.Empty()) {
      player_.Interp().platform.dialogs.ShowError(UiText(failure));
      Finish(false);
      return;
    }
    game.Exits = {};
    player_.LoadGameAndRun("start");
  });
}

void WalkRecorder::StopRecording() {
  if (!file_) return;
  Finish(true);
}

void WalkRecorder::GameLoaded() {
  if (begun_) {
    // A saved game or an undo loads the game again: no replay could follow it.
    Finish(true);
    ShowNotice(
        tr("Recording stopped: the game was loaded again; the walkthrough is in %1").arg(path_));
    return;
  }
  if (!armed_ || !file_) return;
  GameState& game = player_.Game();
  MainWindow& main = player_.Main();
  const WindowGeometry window{main.x(), main.y(), main.Abok0()->width(), main.Abok0()->height()};
  Walkthrough head;
  std::error_code ec;
  const std::string settings = ResolveGameFile(game.ProgramDir + game.ExeBaseName + ".ini");
  head.game = std::filesystem::absolute(settings, ec).lexically_normal().string();
  if (ec) head.game = settings;
  // The state files as they are now, just loaded: the replay starts from them.
  for (const SnapshotFile& file : TakeStateSnapshot(game, window, {}).files) {
    if (!IsWalkStateName(file.name)) continue;
    WalkStateFile state{file.name, file.bytes != nullptr, {}};
    if (file.bytes) state.lines = SplitLines(*file.bytes);
    head.state.push_back(std::move(state));
  }
  const std::string text = WriteWalkthrough(
      head, {"Recorded by the player on " +
                 QDateTime::currentDateTime().toString(Qt::ISODate).toStdString() + ".",
             "Replay it with: varneth-tool replay FILE [GAME]"});
  std::fwrite(text.data(), 1, text.size(), file_);
  armed_ = false;
  begun_ = true;
  closed_ = false;
  startMs_ = Now();
  player_.Traces().Relay().SetRecordSink([this](std::string_view line) {
    if (!file_ || !begun_) return;
    const std::string recorded = "|" + WalkTraceLine(line) + "\n";
    std::fwrite(recorded.data(), 1, recorded.size(), file_);
  });
  Record(InputOf(WalkInput::Kind::kStart));
  UpdateMenu();
  ShowNotice(tr("Recording into %1").arg(path_));
}

void WalkRecorder::Record(WalkInput input) {
  if (!file_ || !begun_ || closed_) return;
  input.atMs = std::clamp<int64_t>(Now() - startMs_, 0, kMaxWalkTimeMs);
  if (input.kind == WalkInput::Kind::kStart) input.atMs = 0;
  // Times never go back, even when the clock is coarse.
  input.atMs = std::max(input.atMs, lastMs_);
  lastMs_ = input.atMs;
  if (input.kind == WalkInput::Kind::kClose) closed_ = true;
  const std::string line = WalkInputLine(input) + "\n";
  std::fwrite(line.data(), 1, line.size(), file_);
  // Whatever happens next, the file holds the play-through up to this input.
  std::fflush(file_);
}

void WalkRecorder::Finish(bool withEnd) {
  if (!file_) return;
  if (withEnd && begun_ && !closed_) Record(InputOf(WalkInput::Kind::kEnd));
  const bool wasBegun = begun_;
  TraceRelay& relay = player_.Traces().Relay();
  // A line held by the paused trace window is being delivered: the sink stays, idle.
  begun_ = false;
  if (!relay.Delivering()) relay.SetRecordSink(nullptr);
  const bool written = std::fclose(file_) == 0;
  file_ = nullptr;
  armed_ = false;
  lastMs_ = 0;
  UpdateMenu();
  if (!wasBegun) {
    QFile::remove(path_);
  } else if (!written) {
    player_.Interp().platform.dialogs.ShowError(
        tr("Could not write the walkthrough %1").arg(path_).toStdString());
  } else {
    ShowNotice(tr("Walkthrough saved in %1").arg(path_));
  }
}

void WalkRecorder::UpdateMenu() {
  start_->setEnabled(!file_);
  stop_->setEnabled(file_ != nullptr);
}

void WalkRecorder::WhenIdle(std::function<void()> action) {
  if (player_.Interp().RunDepth() == 0) return action();
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(100, this, [this, alive, action = std::move(action)]() mutable {
    if (!alive.expired()) WhenIdle(std::move(action));
  });
}

bool WalkRecorder::eventFilter(QObject* watched, QEvent* event) {
  // Only what the window system delivers: the player's own synthetic events are no input.
  if (!begun_ || closed_ || !watched->isWidgetType() || !event->spontaneous()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !IsGameWindow(widget->window())) break;
      pressed_ = true;
      pressedAt_ = mouse->globalPosition().toPoint();
      break;
    }
    case QEvent::MouseButtonRelease: {
      // The release is recorded before the window sees it, since it starts the run; the copies
      // that Qt offers to the parents find the press taken.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton || !pressed_) break;
      pressed_ = false;
      const QPoint global = mouse->globalPosition().toPoint();
      if (!IsGameWindow(widget->window()) || (global - pressedAt_).manhattanLength() > kDragPixels)
        break;
      const QPoint at = global - ShownWindow().mapToGlobal(QPoint(0, 0));
      WalkInput click = InputOf(WalkInput::Kind::kClick);
      click.x = std::clamp(at.x(), -kMaxWalkCoordinate, kMaxWalkCoordinate);
      click.y = std::clamp(at.y(), -kMaxWalkCoordinate, kMaxWalkCoordinate);
      Record(std::move(click));
      break;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // Only the key's first delivery: Qt offers the same event again to each parent it
      // propagates to, before the key's release comes.
      if (event == lastKeyEvent_ && key->key() == lastKey_ && key->timestamp() == lastStamp_) break;
      lastKeyEvent_ = event;
      lastKey_ = key->key();
      lastStamp_ = key->timestamp();
      if (key->isAutoRepeat() || !IsGameWindow(widget->window())) break;
      // The player's own keys (Ctrl+S, Alt+Enter, ...) are not the game's.
      if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) break;
      const bool field = IsTextField(widget);
      if (field && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        WalkInput typed = InputOf(WalkInput::Kind::kType);
        typed.text = ToCp1252(FieldText(widget));
        Record(std::move(typed));
        break;
      }
      const int32_t code = VirtualKeyOf(key->key());
      if (code == 0 || (field && !KeyActsWhileTyping(code))) break;
      const std::string name = KeyName(code);
      if (QtKeyOfName(name) == 0) break;
      WalkInput pressed = InputOf(WalkInput::Kind::kKey);
      pressed.text = name;
      Record(std::move(pressed));
      break;
    }
    case QEvent::KeyRelease:
      lastKeyEvent_ = nullptr;
      break;
    case QEvent::Close:
      if (widget == &player_.Main() || widget == &player_.Monitor())
        Record(InputOf(WalkInput::Kind::kClose));
      break;
    default:
      break;
  }
  return false;
}

void InstallWalkRecorder(Player& player) { new WalkRecorder(player); }

}  // namespace varneth
