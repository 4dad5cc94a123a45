// Recording a walkthrough from the player's menu: every input that starts a run (a click, a typed
// phrase, a key, the window's closing) with its game time, and the trace of the play-through,
// into a walkthrough file that varneth-tool replays.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "player/walkthrough.h"

class QAction;
class QEvent;
class QWidget;

namespace varneth {

class Player;

class WalkRecorder : public QObject {
  Q_DECLARE_TR_FUNCTIONS(WalkRecorder)

 public:
  // Made by InstallWalkRecorder: a child of the player's menu, whose entries it adds.
  explicit WalkRecorder(Player& player);
  // A recording still going when the program ends is finished as it stands: the trace of the
  // shutdown is in it.
  ~WalkRecorder() override;
  static WalkRecorder* Of(Player& player);

  // A walkthrough starts with the game's start: with a game running, its state is written and
  // the game starts again from its start script; on the opening picture, recording begins when
  // the game loads. A file that cannot be made is reported to the player.
  void StartRecording();
  // Ends the recording ("end"): the file is complete.
  void StopRecording();
  bool Recording() const { return begun_; }
  // Asked for, waiting for the game's load.
  bool Armed() const { return armed_; }
  // The file of the recording under way or of the last one.
  const QString& Path() const { return path_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The game has loaded and its start script is about to run.
  void GameLoaded();
  // Opens the file and writes the heading, the game and the state files.
  bool Begin();
  void Record(WalkInput input);
  void Finish(bool withEnd);
  void UpdateMenu();
  // On standard error and for a moment over the game.
  void ShowNotice(const QString& text);
  // $XDG_DATA_HOME/varneth/walkthroughs/GAME-DATE.walk.
  QString NewPath() const;
  // The window whose point a click is recorded in (the Monitor in display model "4"), and
  // whether `window` is one of the game's windows.
  QWidget& ShownWindow() const;
  bool IsGameWindow(const QWidget* window) const;
  // Waits until no run is in progress, then acts.
  void WhenIdle(std::function<void()> action);
  int64_t Now() const;

  Player& player_;
  std::FILE* file_ = nullptr;
  QString path_;
  bool armed_ = false;
  bool begun_ = false;
  bool closed_ = false;  // the window closed: nothing comes after that
  int64_t startMs_ = 0;
  int64_t lastMs_ = 0;
  QAction* start_ = nullptr;
  QAction* stop_ = nullptr;
  QPoint pressedAt_;
  bool pressed_ = false;
  // The key press seen last, to know its later deliveries to the parents.
  const QEvent* lastKeyEvent_ = nullptr;
  int lastKey_ = 0;
  uint64_t lastStamp_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Adds recording to the player: "Start recording" and "Stop recording" in its menu.
void InstallWalkRecorder(Player& player);

}  // namespace varneth
