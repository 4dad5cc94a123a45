// The player's own menu and keys, beside the game: what the player offers around any game
// (fullscreen, save slots, undo, reading aloud, the trace window). None of it changes what the
// game sees: every key still reaches the game's own key handling first.
#pragma once

#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace varneth {

// Preferences kept by the player, never in the game's files: per user, and per game (by the
// game's folder, so that two games of the same name keep theirs apart).
class PlayerPreferences {
 public:
  // `settings` null: the desktop's usual place for the program's own configuration.
  explicit PlayerPreferences(std::unique_ptr<QSettings> settings = nullptr);
  void SetGame(const QString& gameFolder);

  QVariant User(const QString& key, const QVariant& fallback = {}) const;
  void SetUser(const QString& key, const QVariant& value);
  QVariant Game(const QString& key, const QVariant& fallback = {}) const;
  void SetGame(const QString& key, const QVariant& value);

 private:
  QString GameKey(const QString& key) const;
  std::unique_ptr<QSettings> settings_;
  QString gameGroup_;
};

// The menu opens with the context-menu key or Ctrl+M over any of the player's windows. Each
// comfort adds its entries; an entry with a key also answers that key in the player's windows,
// after the game has seen the key (the watcher never swallows one).
class PlayerMenu : public QObject {
 public:
  PlayerMenu();
  ~PlayerMenu() override;

  // Adds an entry; `keys` (possibly empty) also trigger it. Checkable entries show a tick and
  // pass the new state to `triggered`.
  QAction* Add(const QString& text, const std::vector<QKeySequence>& keys,
               std::function<void(bool checked)> triggered, bool checkable = false,
               bool checked = false);
  // The same with the player's own text `source`, marked with QT_TRANSLATE_NOOP("PlayerMenu",
  // ...): shown in the language chosen now, and again in the next one when it changes.
  QAction* Add(const char* source, const std::vector<QKeySequence>& keys,
               std::function<void(bool checked)> triggered, bool checkable = false,
               bool checked = false);
  // A submenu named by `source` (marked as above), retranslated as the entries are.
  QMenu* AddSubmenu(const char* source);
  // Gives `action` the text `source` (marked as above) and keeps it translated.
  void Translate(QAction* action, const char* source);
  void AddSeparator();
  QMenu& Menu() { return menu_; }
  // Opens the menu at the pointer.
  void Open();
  // Runs the entry whose key this is, if any: true when one ran.
  bool Trigger(const QKeySequence& key);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QAction* action;
    std::vector<QKeySequence> keys;
  };
  struct Translated {
    QAction* action;
    const char* source;
  };
  void Retranslate();
  QMenu menu_;
  std::vector<Entry> entries_;
  std::vector<Translated> translated_;
};

// The key sequence of a key press, modifiers included, as the menu's keys are written.
QKeySequence KeyOfPress(int key, Qt::KeyboardModifiers modifiers);

}  // namespace varneth
