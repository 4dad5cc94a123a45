// The live trace window: the trace as it runs with each script line's own text beside it, a
// search, a pause between two lines, the current script and line, and the registers (editable
// while paused). While it is closed nothing of it exists and no trace sink listens, so the
// interpreter builds no trace at all.
#pragma once

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/interpreter.h"
#include "player/script_source.h"
#include "player/trace_relay.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace varneth {

class PlayerMenu;

// The registers by number, with their names and values, read straight from the game's storage;
// a value typed in goes to the same storage a script writes.
class RegisterModel : public QAbstractTableModel {
 public:
  explicit RegisterModel(GameState& game) : game_(game) {}
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  void SetEditable(bool on) { editable_ = on; }
  // The game may have changed values, names or the number of registers.
  void Refresh();

 private:
  GameState& game_;
  int rows_ = -1;
  bool editable_ = false;
};

class TraceWindow : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(TraceWindow)

 public:
  // The lines kept in the window; older ones scroll away.
  static constexpr int kKeptLines = 100'000;

  TraceWindow(Interpreter& in, std::function<void()> onClosed);
  ~TraceWindow() override;

  // The sink: queues the line, shown with the next batch; pauses here when a pause is asked for.
  void Receive(std::string_view line, const TraceSource& source);
  // Asks the run to stop at its next trace line; while paused, lets it go on.
  void SetPaused(bool on);
  // Lets the run go on for one line, then pauses again.
  void Step();
  bool Paused() const { return hold_.Held(); }
  // The window is shown again after a close that has not taken it down yet.
  void Reopened() { closed_ = false; }
  // Finds the text after (or before) the selection, going round the end; false when absent.
  bool Find(const QString& text, bool backward);
  // Shows the queued lines now.
  void Flush();
  // Shows one of the player's own warnings among the lines, after those already received.
  void ShowNotice(const QString& text);

  QPlainTextEdit* Lines() const { return lines_; }
  // Beside each of the lines, the script line it came from ("start.scp:2  reg= 1,5"), or nothing.
  QPlainTextEdit* Sources() const { return sources_; }
  // Opens the script line beside line `row` of the lines (from 0); false when it has none or
  // the editor could not be started.
  bool OpenSource(int row);
  // How a script line is opened: the user's editor by default.
  std::function<bool(const std::string& path, int line)> openSource;
  QLineEdit* Search() const { return search_; }
  QLabel* Position() const { return position_; }
  QTableView* Registers() const { return registers_; }
  RegisterModel& RegisterValues() { return model_; }
  QPushButton* PauseButton() const { return pause_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Puts the window's own texts in the current language.
  void Retranslate();
  // Holds the run where it is, the window responsive, until resumed or closed.
  void Pause();
  // Where a line of the lines came from; null path for none.
  struct SourceRef {
    std::shared_ptr<const std::string> path;
    int32_t number = 0;
  };
  struct PendingLine {
    std::string text;
    std::string script;
    int32_t line;
  };
  // The text beside a pending line, and where it leads.
  QString SourceText(const PendingLine& pending, SourceRef& ref);
  void AppendSources(const QStringList& texts, std::deque<SourceRef> refs);
  void ShowPosition();
  void ShowPausedState();

  Interpreter& in_;
  std::function<void()> onClosed_;
  std::deque<PendingLine> pending_;
  QTimer batch_;
  // Where the run stands and whether it is held there.
  TracePause hold_;
  bool closed_ = false;
  ScriptSources scripts_;
  // One for each block of the sources, oldest first.
  std::deque<SourceRef> sourceRefs_;
  RegisterModel model_;
  QPlainTextEdit* lines_;
  QPlainTextEdit* sources_;
  QLineEdit* search_;
  QLabel* searchLabel_;
  QPushButton* previous_;
  QPushButton* next_;
  QLabel* position_;
  QLabel* found_;
  QPushButton* pause_;
  QPushButton* step_;
  QTableView* registers_;
};

// Opens the trace window from the player's menu (Ctrl+F12), builds it only then, and takes it
// down with its sink when it closes.
class TraceViewer : public QObject {
 public:
  explicit TraceViewer(Interpreter& in);
  ~TraceViewer() override;
  TraceRelay& Relay() { return relay_; }
  void Open();
  // The open window, or null.
  TraceWindow* Window() const { return window_.get(); }
  void AddMenuEntry(PlayerMenu& menu);
  // A warning of the player about this run (an unsafe connection, say): shown in the window now
  // when it is open, and at the top whenever it opens later.
  void AddNotice(const QString& text);

 private:
  void Closed();
  void Release();
  Interpreter& in_;
  TraceRelay relay_;
  std::unique_ptr<TraceWindow> window_;
  QStringList notices_;  // a few per run at most
};

}  // namespace varneth
