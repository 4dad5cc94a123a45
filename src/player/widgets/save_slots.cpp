// The player's save slots and undo: ten slots on disk, each with a thumbnail of the screen and
// the date, and the snapshots taken before each run the player starts, kept in memory for undo.
#include "player/widgets/save_slots.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "engine/script_files.h"
#include "engine/text.h"
#include "platform/files.h"
#include "platform/qt/readable_colors.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/ui_language.h"
#include "player/widgets/player.h"
#include "player/widgets/screen_image.h"
#include "present/map/map.h"
#include "present/screen/scene_setup_file.h"

namespace varneth {
namespace {

constexpr int kThumbnailWidth = 240;

// A game name as a folder name: one that could climb out of the saves folder gets a plain one.
QString GameFolderName(const std::string& gameName) {
  if (gameName.empty() || gameName == "." || gameName == ".." ||
      gameName.find('/') != std::string::npos || gameName.find('\0') != std::string::npos)
    return QStringLiteral("game");
  return QFile::decodeName(QByteArray::fromStdString(gameName));
}

QString SlotLine(int slot, const SlotSummary& summary) {
  QString head = QStringLiteral("%1. ").arg(slot);
  if (!summary.used) return head + SaveSlots::tr("empty");
  // The date in the language of the player's own texts.
  return head + QLocale().toString(summary.date.toLocalTime(), QLocale::ShortFormat) +
         QStringLiteral("\n") + summary.location;
}

}  // namespace

SaveSlots::SaveSlots(Player& player) : player_(player) {
  setParent(&player.Menu());
  chooseSlot = [this](bool saving) { return ChooseSlotFromList(saving); };
  PlayerMenu& menu = player.Menu();
  menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "&Save\u2026"),
           {QKeySequence(Qt::ControlModifier | Qt::Key_S)}, [this](bool) { SaveChosen(); });
  menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "&Load\u2026"),
           {QKeySequence(Qt::ControlModifier | Qt::Key_O)}, [this](bool) { LoadChosen(); });
  menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "&Undo"),
           {QKeySequence(Qt::ControlModifier | Qt::Key_Z)}, [this](bool) {
             WhenIdle([this, input = inputSerial_] {
               if (undo_.Empty() && player_.Game().GameLoaded)
                 ShowNotice(QCoreApplication::translate("SaveSlots", "Nothing to undo"));
               else
                 Undo(input);
             });
           });
  std::weak_ptr<bool> alive = alive_;
  player.Interp().steps.Add(RunPoint::kRunStart, "undo snapshot", [this, alive](Interpreter&) {
    if (!alive.expired()) BeforeRun();
  });
  qApp->installEventFilter(this);
  // The input that started a run is over once the loop waits again: a timer's run after it is
  // not the player's.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { inputPending_ = false; });
}

SaveSlots::~SaveSlots() {
  if (qApp) qApp->removeEventFilter(this);
}

SaveSlots* SaveSlots::Of(Player& player) {
  for (QObject* child : player.Menu().children())
    if (auto* found = dynamic_cast<SaveSlots*>(child)) return found;
  return nullptr;
}

QString SaveSlots::SlotFolder(int slot) const {
  // Without a home folder there is no place for slots, and never the root of the file system.
  const std::string data = DataFolder();
  if (data.empty()) return {};
  return QFile::decodeName(QByteArray::fromStdString(data)) + "/saves/" +
         GameFolderName(player_.Game().GameName) + "/slots/" + QString::number(slot);
}

SlotSummary SaveSlots::Summary(int slot) const {
  const QString folder = SlotFolder(slot);
  return folder.isEmpty() ? SlotSummary{} : ReadSlotSummary(folder);
}

WindowGeometry SaveSlots::Window() const {
  MainWindow& main = player_.Main();
  return {main.x(), main.y(), main.Abok0()->width(), main.Abok0()->height()};
}

std::vector<std::string> SaveSlots::MapFiles() const {
  const MapState& map = MapOf(player_.Interp());
  std::vector<std::string> names(map.savedNames.begin(), map.savedNames.end());
  if (!map.savedNames.count(map.saveName)) names.push_back(map.saveName);
  return names;
}

bool SaveSlots::SaveToSlot(int slot) {
  GameState& game = player_.Game();
  if (!game.GameLoaded || slot < 1 || slot > kSlotCount) return false;
  if (SlotFolder(slot).isEmpty()) {
    player_.Interp().platform.dialogs.ShowError(
        FillMessage(tr("There is nowhere to save: the home folder is missing"), {}));
    return false;
  }
  SlotContents contents{TakeStateSnapshot(game, Window(), MapFiles()), game.GameName,
                        QDateTime::currentDateTimeUtc(),
                        WriteSceneSetUp(*TakeSceneSetUp(player_.Interp()))};
  // The game's window as it stands on the screen, with whatever covers it; the backdrop around
  // it would leave the game a speck in the thumbnail.
  QImage screen = ScreenImage(player_);
  QWidget& shownWindow = player_.Screen().layout.monitorVisible
                             ? static_cast<QWidget&>(player_.Monitor())
                             : player_.Main();
  QRect shown = shownWindow.isVisible() ? shownWindow.geometry() : QRect();
  if (QScreen* primary = QGuiApplication::primaryScreen())
    shown.translate(-primary->virtualGeometry().topLeft());
  shown &= screen.rect();
  QImage thumbnail = shown.isEmpty() ? QImage() : screen.copy(shown);
  if (!thumbnail.isNull() && thumbnail.width() > kThumbnailWidth)
    thumbnail = thumbnail.scaledToWidth(kThumbnailWidth, Qt::SmoothTransformation);
  if (!WriteSlotFolder(SlotFolder(slot), contents, thumbnail)) {
    player_.Interp().platform.dialogs.ShowError(FillMessage(
        tr("Could not save in %1"), {QFile::encodeName(SlotFolder(slot)).toStdString()}));
    return false;
  }
  return true;
}

bool SaveSlots::LoadFromSlot(int slot) {
  GameState& game = player_.Game();
  if (!game.GameLoaded || slot < 1 || slot > kSlotCount) return false;
  const QString folder = SlotFolder(slot);
  std::optional<SlotContents> contents = folder.isEmpty() ? std::nullopt : ReadSlotFolder(folder);
  if (!contents || contents->gameName != game.GameName) {
    player_.Interp().platform.dialogs.ShowError(
        FillMessage(tr("Could not load the saved game %1"), {IntText(slot)}));
    return false;
  }
  // Loading a slot is a move like any other: undo goes back to where the player was.
  UndoStep before{TakeStateSnapshot(game, Window(), MapFiles()), TakeSceneSetUp(player_.Interp()),
                  inputSerial_};
  // The scene comes back as the game had set it up when the slot was saved; a slot without its
  // set-up keeps the one of this session.
  std::shared_ptr<const SceneSetUp> saved = ReadSceneSetUp(contents->setUp, *before.setUp);
  if (!Reload(contents->snapshot, saved ? *saved : *before.setUp)) return false;
  undo_.Push(std::move(before));
  return true;
}

bool SaveSlots::Undo() { return Undo(0); }

bool SaveSlots::Undo(uint64_t askedDuring) {
  if (undo_.Empty() || !player_.Game().GameLoaded) return false;
  const UndoStep* target = undo_.Target(askedDuring);
  if (!Reload(target->snapshot, *target->setUp)) return false;
  undo_.Pop();
  return true;
}

void SaveSlots::BeforeRun() {
  Interpreter& in = player_.Interp();
  if (!TakesUndoStep(inputPending_, reloading_, in.RunDepth(), in.game.GameLoaded)) return;
  inputPending_ = false;
  const UndoStep* previous = undo_.Last();
  undo_.Push(
      {TakeStateSnapshot(in.game, Window(), MapFiles(), previous ? &previous->snapshot : nullptr),
       TakeSceneSetUp(in, previous ? previous->setUp.get() : nullptr), inputSerial_});
}

bool SaveSlots::Reload(const StateSnapshot& snapshot, const SceneSetUp& setUp) {
  GameState& game = player_.Game();
  UiMessage failure = ReplaceStateFiles(game, snapshot);
  if (!failure.Empty()) {
    player_.Interp().platform.dialogs.ShowError(UiText(failure));
    return false;
  }
  reloading_ = true;
  // A fresh start at the saved place: its script sets the exits again, as after the opening.
  game.Exits = {};
  player_.LoadGameAndRun(ReloadScript(game, snapshot.location),
                         [&] { RestoreSceneSetUp(player_.Interp(), setUp); });
  reloading_ = false;
  inputPending_ = false;
  return true;
}

bool SaveSlots::WhenIdle(std::function<void()> action) {
  if (player_.Interp().RunDepth() == 0) {
    action();
    return true;
  }
  std::weak_ptr<bool> alive = alive_;
  QTimer::singleShot(100, this, [this, alive, action = std::move(action)]() mutable {
    if (!alive.expired()) WhenIdle(std::move(action));
  });
  return false;
}

void SaveSlots::ShowNotice(const QString& text) {
  MainWindow& main = player_.Main();
  if (!notice_) {
    notice_ = new QLabel(&main);
    notice_->setObjectName(QStringLiteral("PlayerNotice"));
    notice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    notice_->setStyleSheet(
        QStringLiteral("QLabel { background: #202020; color: #ffffff; border: 1px solid #808080;"
                       " padding: 6px 12px; font-size: 14px; }"));
    noticeTimer_ = new QTimer(notice_);
    noticeTimer_->setSingleShot(true);
    connect(noticeTimer_, &QTimer::timeout, notice_, &QWidget::hide);
  }
  notice_->setText(text);
  notice_->adjustSize();
  // At the foot of the window, over the game, for a moment.
  notice_->move((main.width() - notice_->width()) / 2, main.height() - notice_->height() - 40);
  notice_->raise();
  notice_->show();
  noticeTimer_->start(kNoticeMs);
}

void SaveSlots::SaveChosen() {
  if (!player_.Game().GameLoaded) return;
  int slot = chooseSlot(true);
  if (slot >= 1) WhenIdle([this, slot] { SaveToSlot(slot); });
}

void SaveSlots::LoadChosen() {
  if (!player_.Game().GameLoaded) return;
  int slot = chooseSlot(false);
  if (slot >= 1) WhenIdle([this, slot] { LoadFromSlot(slot); });
}

int SaveSlots::ChooseSlotFromList(bool saving) {
  QDialog dialog(&player_.Main());
  dialog.setObjectName(QStringLiteral("SlotDialog"));
  MakeReadable(dialog);
  dialog.setWindowTitle(saving ? tr("Save") : tr("Load"));
  dialog.setAccessibleName(dialog.windowTitle());
  dialog.setAccessibleDescription(saving ? tr("Choose the slot to save the game in")
                                         : tr("Choose the saved game to load"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* list = new QListWidget(&dialog);
  list->setObjectName(QStringLiteral("SlotList"));
  list->setIconSize(QSize(kThumbnailWidth / 2, kThumbnailWidth / 4));
  list->setMinimumSize(420, 400);
  list->setAccessibleName(tr("Slots"));
  list->setAccessibleDescription(
      tr("Ten slots, each with the date and place of its saved game; Enter chooses one"));
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    SlotSummary summary = Summary(slot);
    auto* item = new QListWidgetItem(SlotLine(slot, summary), list);
    if (!summary.thumbnail.isNull()) item->setIcon(QIcon(QPixmap::fromImage(summary.thumbnail)));
    item->setData(Qt::UserRole, slot);
    // An empty slot has nothing to load.
    if (!saving && !summary.used) item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
  }
  layout->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  // Cancel keeps Qt's own text, translated with Qt's own translation.
  buttons->button(QDialogButtonBox::Ok)->setText(saving ? tr("&Save") : tr("&Load"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->flags() & Qt::ItemIsEnabled) {
      list->setCurrentRow(row);
      break;
    }
  const int answer = dialog.exec();
  // The keys go back to the game's window, even where no window manager gives them back.
  if (player_.Main().isVisible()) player_.Main().activateWindow();
  if (answer != QDialog::Accepted || !list->currentItem() ||
      !(list->currentItem()->flags() & Qt::ItemIsEnabled))
    return 0;
  return list->currentItem()->data(Qt::UserRole).toInt();
}

bool SaveSlots::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      break;
    default:
      return false;
  }
  if (!watched->isWidgetType()) return false;
  // A press begins an input; its release may be what starts the run.
  if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::KeyRelease)
    ++inputSerial_;
  // The player's own menu and dialogs start no run of the game.
  QWidget* window = static_cast<QWidget*>(watched)->window();
  if (qobject_cast<QMenu*>(window) || qobject_cast<QDialog*>(window)) return false;
  inputPending_ = true;
  return false;
}

void InstallSaveSlots(Player& player) { new SaveSlots(player); }

}  // namespace varneth
