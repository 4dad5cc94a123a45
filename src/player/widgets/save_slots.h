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
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "player/slot_folder.h"
#include "player/undo_ring.h"
#include "present/screen/scene_setup.h"
#include "shell/state_snapshot.h"

namespace varneth {

class Player;

class SaveSlots : public QObject {
  Q_DECLARE_TR_FUNCTIONS(SaveSlots)

 public:
  static constexpr int kSlotCount = 10;
  static constexpr size_t kUndoSteps = UndoRing::kSteps;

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
  size_t UndoSteps() const { return undo_.Size(); }
  // A short line over the foot of the game's window for a moment ("Nothing to undo").
  void ShowNotice(const QString& text);
  static constexpr int kNoticeMs = 2000;

  // Which slot to save into or load from, 1 to 10, or 0 for none: the list of slots by default.
  std::function<int(bool saving)> chooseSlot;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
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
  UndoRing undo_;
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
