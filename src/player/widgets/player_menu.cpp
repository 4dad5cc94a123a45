/*
 * Keeps the player's preferences in one QSettings store and builds the player's own menu. User
 * preferences live under "player/" and game preferences under "games/<group>/", with the group set
 * by SetGame, and every write is synced at once. The menu records each entry's action with all of
 * its keys. An application-wide event filter watches key presses, and when one opens the menu or
 * matches an entry, it queues Open or Trigger to run after the press has gone on to its usual
 * receivers.
 */
#include "player/widgets/player_menu.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>

#include "platform/qt/readable_colors.h"

namespace varneth {

// When `settings` is null, the fallback store uses "varneth" as both organisation and application
// name.
PlayerPreferences::PlayerPreferences(std::unique_ptr<QSettings> settings)
    : settings_(settings ? std::move(settings)
                         : std::make_unique<QSettings>(QStringLiteral("varneth"),
                                                       QStringLiteral("varneth"))) {}

void PlayerPreferences::SetGame(const QString& gameFolder) {
  // A folder path holds "/" and other characters that QSettings reads as groups: a short
  // digest names the game's group instead.
  gameGroup_ = QString::fromLatin1(
      QCryptographicHash::hash(gameFolder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

QVariant PlayerPreferences::User(const QString& key, const QVariant& fallback) const {
  return settings_->value(QStringLiteral("player/") + key, fallback);
}

void PlayerPreferences::SetUser(const QString& key, const QVariant& value) {
  settings_->setValue(QStringLiteral("player/") + key, value);
  // sync writes the change to storage now rather than whenever QSettings would.
  settings_->sync();
}

QString PlayerPreferences::GameKey(const QString& key) const {
  // Before SetGame is called the group is "none": key "volume" gives "games/none/volume", and
  // afterwards "games/<16 hex digits>/volume".
  return QStringLiteral("games/") + (gameGroup_.isEmpty() ? QStringLiteral("none") : gameGroup_) +
         QLatin1Char('/') + key;
}

QVariant PlayerPreferences::Game(const QString& key, const QVariant& fallback) const {
  return settings_->value(GameKey(key), fallback);
}

void PlayerPreferences::SetGame(const QString& key, const QVariant& value) {
  settings_->setValue(GameKey(key), value);
  settings_->sync();
}

QKeySequence KeyOfPress(int key, Qt::KeyboardModifiers modifiers) {
  // Only these four modifiers are kept, so a press carrying the keypad flag with Ctrl and M still
  // gives Ctrl+M and matches that entry.
  const Qt::KeyboardModifiers kept =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::MetaModifier);
  return QKeySequence(QKeyCombination(kept, static_cast<Qt::Key>(key)));
}

PlayerMenu::PlayerMenu() {
  menu_.setObjectName(QStringLiteral("PlayerMenu"));
  MakeReadable(menu_);
  Retranslate();
  qApp->installEventFilter(this);
}

PlayerMenu::~PlayerMenu() {
  if (qApp) qApp->removeEventFilter(this);
}

QAction* PlayerMenu::Add(const QString& text, const std::vector<QKeySequence>& keys,
                         std::function<void(bool)> triggered, bool checkable, bool checked) {
  QAction* action = menu_.addAction(text);
  action->setCheckable(checkable);
  action->setChecked(checked);
  // Only the first key is shown as the action's shortcut, but Trigger and the filter match every
  // key in the list.
  if (!keys.empty()) action->setShortcut(keys.front());
  // The menu shows the key; the watcher below answers it, so that the game sees it first.
  action->setShortcutContext(Qt::WidgetShortcut);
  // With `action` as the context, the connection ends when the action is destroyed.
  QObject::connect(action, &QAction::triggered, action,
                   [triggered = std::move(triggered)](bool on) { triggered(on); });
  entries_.push_back({action, keys});
  return action;
}

QAction* PlayerMenu::Add(const char* source, const std::vector<QKeySequence>& keys,
                         std::function<void(bool)> triggered, bool checkable, bool checked) {
  // The text starts empty; Translate then sets it and records it for later language changes.
  QAction* action = Add(QString(), keys, std::move(triggered), checkable, checked);
  Translate(action, source);
  return action;
}

QMenu* PlayerMenu::AddSubmenu(const char* source) {
  QMenu* submenu = menu_.addMenu(QString());
  Translate(submenu->menuAction(), source);
  return submenu;
}

// Only the pointer `source` is stored, so it must stay valid for as long as the menu lives.
void PlayerMenu::Translate(QAction* action, const char* source) {
  action->setText(QCoreApplication::translate("PlayerMenu", source));
  translated_.push_back({action, source});
}

void PlayerMenu::Retranslate() {
  menu_.setAccessibleName(QCoreApplication::translate("PlayerMenu", "Player menu"));
  menu_.setAccessibleDescription(QCoreApplication::translate(
      "PlayerMenu", "The player's own commands around the game; Escape closes it"));
  for (const Translated& t : translated_)
    t.action->setText(QCoreApplication::translate("PlayerMenu", t.source));
}

void PlayerMenu::AddSeparator() { menu_.addSeparator(); }

void PlayerMenu::Open() { menu_.popup(QCursor::pos()); }

bool PlayerMenu::Trigger(const QKeySequence& key) {
  // The first enabled entry holding the key runs; disabled entries are skipped, so a later entry
  // with the same key can still run.
  for (const Entry& e : entries_)
    for (const QKeySequence& k : e.keys)
      if (k == key && e.action->isEnabled()) {
        e.action->trigger();
        return true;
      }
  return false;
}

bool PlayerMenu::eventFilter(QObject* watched, QEvent* event) {
  // The filter sees LanguageChange for every object, but only the menu's own event triggers a
  // retranslation.
  if (event->type() == QEvent::LanguageChange && watched == &menu_) {
    Retranslate();
    return false;
  }
  if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Only the key's first delivery: Qt offers the same event again to each parent it
  // propagates to. That is the focus widget, or the window itself when nothing has the focus.
  QWidget* first = QApplication::focusWidget();
  if (first ? widget != first : widget->window() != widget) return false;
  // Presses inside the open menu are left to the menu.
  if (widget->window() == &menu_) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Holding a key down runs its entry once, not once per repeat.
  if (key->isAutoRepeat()) return false;
  const QKeySequence sequence = KeyOfPress(key->key(), key->modifiers());
  const bool opensMenu = key->key() == Qt::Key_Menu ||
                         sequence == QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_M));
  const bool ours = opensMenu || std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
                      return std::find(e.keys.begin(), e.keys.end(), sequence) != e.keys.end();
                    });
  if (!ours) return false;
  // The game's key handling runs now, with the event; the player's entry runs right after it.
  QTimer::singleShot(0, this, [this, sequence, opensMenu] {
    if (opensMenu)
      Open();
    else
      Trigger(sequence);
  });
  // The press is never consumed, so the game always receives it.
  return false;
}

}  // namespace varneth
