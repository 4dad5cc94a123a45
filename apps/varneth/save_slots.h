// The player's save slots and undo: ten slots on disk, each with a thumbnail of the screen and
// the date, and the snapshots taken before each run the player starts, kept in memory for undo.
// None of it changes what the game sees: the snapshots are the bytes its own saves would write.
#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QImage>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "present/screen/scene_setup.h"
#include "shell/state_snapshot.h"

namespace varneth {

class Player;

// A slot as it is kept on disk: the snapshot's files, where the game stood and when.
struct SlotContents {
  StateSnapshot snapshot;
  std::string gameName;
  QDateTime date;
  // The game's set-up at that moment, as its file holds it; empty in slots of older players.
  std::string setUp;
};

// What the list of slots shows of a slot.
struct SlotSummary {
  bool used = false;
  QDateTime date;
  QString location;
  QImage thumbnail;
};

// A slot folder: "slot.txt" (what it holds), "files/" (the state files), "setup" (the game's
// set-up) and "thumbnail.png".
// The folder is written in full beside its place and then swapped in, so a slot is never half
// written. Returns false when it could not be written.
bool WriteSlotFolder(const QString& folder, const SlotContents& contents, const QImage& thumbnail);
// Reads a slot folder; nothing for an empty, damaged or foreign one. Slots are files on disk and
// may have been changed by anyone: every name and size is checked.
std::optional<SlotContents> ReadSlotFolder(const QString& folder);
SlotSummary ReadSlotSummary(const QString& folder);

class SaveSlots : public QObject {
  Q_DECLARE_TR_FUNCTIONS(SaveSlots)

 public:
  static constexpr int kSlotCount = 10;
  static constexpr size_t kUndoSteps = 20;

  // Made by InstallSaveSlots: a child of the player's menu, whose entries it adds.
  explicit SaveSlots(Player& player);
  ~SaveSlots() override;
  static SaveSlots* Of(Player& player);

  // $XDG_DATA_HOME/varneth/saves/<game>/slots/<n>/, n from 1 to 10.
  QString SlotFolder(int slot) const;
  SlotSummary Summary(int slot) const;

  // Each reports its failure to the player and returns false.
  bool SaveToSlot(int slot);
  bool LoadFromSlot(int slot);
  bool Undo();
  size_t UndoSteps() const { return undo_.size(); }
  // A short line over the foot of the game's window for a moment ("Nothing to undo").
  void ShowNotice(const QString& text);
  static constexpr int kNoticeMs = 2000;

  // Which slot to save into or load from, 1 to 10, or 0 for none: the list of slots by default.
  std::function<int(bool saving)> chooseSlot;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct UndoStep {
    StateSnapshot snapshot;
    std::shared_ptr<const SceneSetUp> setUp;  // what the game set up outside the state files
    uint64_t input;                           // the player's input during which it was taken
  };
  // The undo asked for during the input `askedDuring` (0: none).
  bool Undo(uint64_t askedDuring);
  int ChooseSlotFromList(bool saving);
  void SaveChosen();
  void LoadChosen();
  // Before every run that the player's input starts, the state as it was before it.
  void BeforeRun();
  WindowGeometry Window() const;
  std::vector<std::string> MapFiles() const;
  // Replaces the state files by the snapshot and starts the game again at its place, as after
  // the opening click, with the scene set up as `setUp` holds it.
  bool Reload(const StateSnapshot& snapshot, const SceneSetUp& setUp);
  // Slots and undo work between runs; a key pressed while a script runs waits for its end.
  bool WhenIdle(std::function<void()> action);

  Player& player_;
  std::deque<UndoStep> undo_;
  uint64_t inputSerial_ = 0;
  bool inputPending_ = false;  // an input arrived and no run has taken its snapshot yet
  bool reloading_ = false;
  QLabel* notice_ = nullptr;  // a child of the main window
  QTimer* noticeTimer_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Adds the slots and undo to the player: their entries in its menu with Ctrl+S, Ctrl+O, Ctrl+Z.
void InstallSaveSlots(Player& player);

}  // namespace varneth
