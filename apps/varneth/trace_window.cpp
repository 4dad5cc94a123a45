// The live trace window, the relay that shares the interpreter's trace sink with the trace file,
// and the menu entry that opens the window.
#include "trace_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "engine/failure.h"
#include "engine/registers.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/readable_colors.h"
#include "platform/qt/text_codec.h"
#include "player_menu.h"

namespace varneth {

// Each setter replaces one of the three listeners, where an empty sink removes it, and then
// reinstalls the interpreter's sink so that it matches the listeners now present.
void TraceRelay::SetFileSink(TraceSink sink) {
  file_ = std::move(sink);
  Install();
}

void TraceRelay::SetWindowSink(TraceSink sink) {
  window_ = std::move(sink);
  Install();
}

void TraceRelay::SetRecordSink(TraceSink sink) {
  record_ = std::move(sink);
  Install();
}

void TraceRelay::Install() {
  // No listener, no sink: the interpreter then skips building trace lines altogether.
  if (!file_ && !window_ && !record_) {
    in_.SetTraceSink(nullptr);
    return;
  }
  // The sink captures `this`, so the interpreter must drop it before the relay goes; TraceViewer's
  // destructor clears it for that reason.
  in_.SetTraceSink([this](std::string_view line) {
    // This is a count and not a flag because the window's sink can pause inside this call and run
    // an event loop, during which queued handlers may deliver more lines. The Done guard undoes
    // the increment even if a sink throws, so Delivering() is true only while some call is still
    // on the stack.
    ++delivering_;
    struct Done {
      int& count;
      ~Done() { --count; }
    } done{delivering_};
    // The file first: it holds the line even when the window pauses the run on it.
    if (file_) file_(line);
    if (record_) record_(line);
    if (window_) window_(line);
  });
}

int RegisterModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  // Qt counts rows in int, so a larger register vector is clamped to INT_MAX.
  return static_cast<int>(std::min<size_t>(game_.Registers.size(), INT_MAX));
}

int RegisterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

// Column 0 holds the name and column 1 the value, both read as CP1252. If the name vector is
// shorter than the register vector, the name cell is empty.
QVariant RegisterModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const size_t row = static_cast<size_t>(index.row());
  if (index.column() == 0)
    return row < game_.RegisterNames.size() ? FromCp1252(game_.RegisterNames[row]) : QString();
  return row < game_.Registers.size() ? FromCp1252(game_.Registers[row]) : QString();
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // The vertical header shows the row number, which is the register's index.
  if (orientation == Qt::Vertical) return section;
  return section == 0 ? QCoreApplication::translate("TraceWindow", "Name")
                      : QCoreApplication::translate("TraceWindow", "Value");
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the value column can be edited, and only while the window has set the model editable,
  // which happens when the game is actually paused.
  if (editable_ && index.column() == 1) flags |= Qt::ItemIsEditable;
  return flags;
}

bool RegisterModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!editable_ || role != Qt::EditRole || index.column() != 1) return false;
  try {
    // The edited text is stored back as CP1252 bytes, so the game sees it the next time it reads
    // the register.
    RegisterAt(game_, index.row()) = ToCp1252(value.toString());
  } catch (const ScriptFailure&) {
    Refresh();  // the game has fewer registers than shown
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

// rows_ is the row count the views last saw. When the count changes, the model is reset so that
// views drop rows that no longer exist. For example, going from 100 to 250 registers resets the
// model, while staying at 250 signals a change over the cells (0,0) to (249,1). An unchanged count
// of zero signals nothing.
void RegisterModel::Refresh() {
  const int rows = rowCount();
  if (rows != rows_) {
    beginResetModel();
    rows_ = rows;
    endResetModel();
  } else if (rows > 0) {
    emit dataChanged(index(0, 0), index(rows - 1, 1));
  }
}

TraceWindow::TraceWindow(Interpreter& in, std::function<void()> onClosed)
    : in_(in), onClosed_(std::move(onClosed)), model_(in.game) {
  setObjectName(QStringLiteral("TraceWindow"));
  // Closing this window never counts toward quitting the application when the last window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  MakeReadable(*this);
  resize(900, 600);

  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("TracePosition"));
  position_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lines_ = new QPlainTextEdit(this);
  lines_->setObjectName(QStringLiteral("TraceLines"));
  lines_->setReadOnly(true);
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The oldest lines drop off the top once kKeptLines blocks are held.
  lines_->setMaximumBlockCount(kKeptLines);
  lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("TraceSearch"));
  search_->setClearButtonEnabled(true);
  searchLabel_ = new QLabel(this);
  searchLabel_->setBuddy(search_);
  previous_ = new QPushButton(this);
  next_ = new QPushButton(this);
  found_ = new QLabel(this);
  pause_ = new QPushButton(this);
  pause_->setObjectName(QStringLiteral("TracePause"));
  pause_->setCheckable(true);
  step_ = new QPushButton(this);
  step_->setObjectName(QStringLiteral("TraceStep"));
  // Step stays disabled until the game has actually stopped, not merely been asked to stop.
  step_->setEnabled(false);

  registers_ = new QTableView(this);
  registers_->setObjectName(QStringLiteral("TraceRegisters"));
  registers_->setModel(&model_);
  registers_->verticalHeader()->setDefaultSectionSize(registers_->fontMetrics().height() + 4);
  registers_->horizontalHeader()->setStretchLastSection(true);
  registers_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);

  auto* bar = new QHBoxLayout;
  bar->addWidget(searchLabel_);
  bar->addWidget(search_, 1);
  bar->addWidget(previous_);
  bar->addWidget(next_);
  bar->addWidget(found_);
  bar->addStretch();
  bar->addWidget(pause_);
  bar->addWidget(step_);
  auto* split = new QSplitter(this);
  split->addWidget(lines_);
  split->addWidget(registers_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  auto* column = new QVBoxLayout(this);
  column->addLayout(bar);
  column->addWidget(position_);
  column->addWidget(split, 1);

  // Enter and Next both search forward from the cursor.
  connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text(), false); });
  connect(next_, &QPushButton::clicked, this, [this] { Find(search_->text(), false); });
  connect(previous_, &QPushButton::clicked, this, [this] { Find(search_->text(), true); });
  // From the search along the bar, then the lines and the registers; Escape closes the window.
  setTabOrder(search_, previous_);
  setTabOrder(previous_, next_);
  setTabOrder(next_, pause_);
  setTabOrder(pause_, step_);
  setTabOrder(step_, lines_);
  setTabOrder(lines_, registers_);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { close(); });
  connect(pause_, &QPushButton::clicked, this, [this](bool on) { SetPaused(on); });
  connect(step_, &QPushButton::clicked, this, [this] { Step(); });

  // Lines are shown in batches: a fast loop costs a queue entry a line, not a repaint.
  batch_.setSingleShot(true);
  // Receive starts the timer only when it is not already running, so the first line of a burst
  // waits at most 100 ms and later lines do not push the flush back.
  batch_.setInterval(100);
  connect(&batch_, &QTimer::timeout, this, [this] { Flush(); });
  // Retranslate needs the widgets to exist because it sets their texts. The Refresh call brings
  // rows_ to the current register count.
  Retranslate();
  model_.Refresh();
}

void TraceWindow::Retranslate() {
  setWindowTitle(tr("Trace"));
  setAccessibleName(tr("Trace"));
  setAccessibleDescription(
      tr("Every line the game runs, as it runs, with a search, a pause and the registers"));
  searchLabel_->setText(tr("&Find:"));
  search_->setAccessibleName(tr("Find"));
  search_->setAccessibleDescription(
      tr("Text to look for in the trace lines; Enter finds the next"));
  previous_->setText(tr("P&revious"));
  previous_->setAccessibleDescription(tr("Finds the text in an earlier line"));
  next_->setText(tr("&Next"));
  next_->setAccessibleDescription(tr("Finds the text in a later line"));
  found_->setAccessibleName(tr("Search result"));
  step_->setText(tr("&Step"));
  step_->setAccessibleDescription(tr("Runs one more line of the paused game"));
  lines_->setAccessibleName(tr("Trace lines"));
  lines_->setAccessibleDescription(tr("The lines the game has run, the newest last"));
  position_->setAccessibleName(tr("Current line"));
  registers_->setAccessibleName(tr("Registers"));
  registers_->setAccessibleDescription(
      tr("The game's registers by number, name and value; values can be edited while paused"));
  // The header labels come from headerData's translate calls, so the view is told to fetch them
  // again.
  model_.headerDataChanged(Qt::Horizontal, 0, 1);
  ShowPausedState();
  // found_ holds either nothing or "not found", so a non-empty text is set again in the new
  // language.
  if (!found_->text().isEmpty()) found_->setText(tr("not found"));
}

void TraceWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QWidget::changeEvent(event);
}

TraceWindow::~TraceWindow() { qApp->removeEventFilter(this); }

void TraceWindow::Receive(std::string_view line) {
  if (closed_) return;
  // A script line's trace starts with its number, right-aligned in four places, and ": ".
  const bool numbered = line.size() >= 6 && line[4] == ':' && line[3] >= '0' && line[3] <= '9';
  lastLine_ = numbered ? in_.game.CurrentLine : -1;
  pending_.emplace_back(line);
  // A run that never lets the window draw keeps only what the window would keep.
  if (pending_.size() > static_cast<size_t>(kKeptLines)) pending_.pop_front();
  if (!batch_.isActive()) batch_.start();
  // This pause happens inside the interpreter's call to the trace sink, so the game stops just
  // after tracing this line.
  if (pauseRequested_) Pause();
}

// Turning pause on while the game runs only requests it, and the next received line stops the
// game. Turning it off clears both flags, which ends the loop in Pause.
void TraceWindow::SetPaused(bool on) {
  if (on) {
    if (!paused_) pauseRequested_ = true;
  } else {
    pauseRequested_ = false;
    paused_ = false;
  }
  ShowPausedState();
}

// Clearing paused_ ends Pause's loop so the interpreter runs on, and the renewed request stops it
// again at the next traced line.
void TraceWindow::Step() {
  if (!paused_) return;
  paused_ = false;
  pauseRequested_ = true;
}

void TraceWindow::Pause() {
  pauseRequested_ = false;
  paused_ = true;
  Flush();
  ShowPausedState();
  // The game's timers and its windows' input wait; this window stays live. Handlers already
  // queued may still run, and their lines go by without stopping.
  TimerHold hold;
  // While this filter is installed, input to the game's windows is swallowed; see eventFilter.
  qApp->installEventFilter(this);
  EventLoop& loop = in_.platform.loop;
  // The loop ends on Continue or Step, on closing the window, or when the game's event loop is
  // asked to quit. WaitForMoreEvents blocks between events instead of spinning.
  while (paused_ && !closed_ && !loop.QuitRequested())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  qApp->removeEventFilter(this);
  paused_ = false;
  // A closed window is not updated, but paused_ is still cleared so the game runs on.
  if (!closed_) ShowPausedState();
}

void TraceWindow::ShowPausedState() {
  // The button shows a requested pause as paused, while Step and register editing wait for a real
  // stop, when the registers cannot change underneath the view.
  const bool paused = paused_ || pauseRequested_;
  pause_->setChecked(paused);
  pause_->setText(paused ? tr("&Continue") : tr("&Pause"));
  pause_->setAccessibleDescription(paused ? tr("Lets the game run on")
                                          : tr("Stops the game at its next line"));
  step_->setEnabled(paused_);
  model_.SetEditable(paused_);
  model_.Refresh();
  ShowPosition();
}

void TraceWindow::ShowPosition() {
  const GameState& game = in_.game;
  QString text = tr("Script %1").arg(FromCp1252(game.CurrentScript));
  if (lastLine_ >= 0) {
    text = tr("Script %1, line %2").arg(FromCp1252(game.CurrentScript)).arg(lastLine_);
    if (static_cast<size_t>(lastLine_) < game.ScriptLines.size())
      text += QStringLiteral(": ") +
              FromCp1252(game.ScriptLines[static_cast<size_t>(lastLine_)]).left(200);
  }
  if (paused_) text = tr("%1   (paused)").arg(text);
  position_->setText(text);
}

// Stopping the timer lets the next Receive start a new batch. The model and the position are
// refreshed even when no lines are waiting, because Pause and Find rely on this. The batch is
// joined with newlines into a single append.
void TraceWindow::Flush() {
  batch_.stop();
  model_.Refresh();
  ShowPosition();
  if (pending_.empty()) return;
  QString text;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    text += FromCp1252(pending_[i]);
  }
  pending_.clear();
  lines_->appendPlainText(text);
}

// Flushing first keeps the notice after the lines already received.
void TraceWindow::ShowNotice(const QString& text) {
  Flush();
  lines_->appendPlainText(text);
}

// The search starts at the current cursor. On a miss, the cursor moves to the start (or, when
// searching backward, the end) and the search runs once more. An empty text returns false without
// changing found_.
bool TraceWindow::Find(const QString& text, bool backward) {
  Flush();
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  bool found = lines_->find(text, flags);
  if (!found) {
    // Round the end, as a search box does.
    QTextCursor cursor = lines_->textCursor();
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    lines_->setTextCursor(cursor);
    found = lines_->find(text, flags);
  }
  found_->setText(found ? QString() : tr("not found"));
  return found;
}

// Clearing the pause flags lets a pause in progress return, so closing the window while paused
// lets the game run on. closed_ makes Receive drop lines until the window is reopened.
void TraceWindow::closeEvent(QCloseEvent* event) {
  closed_ = true;
  pauseRequested_ = false;
  paused_ = false;
  pending_.clear();
  QWidget::closeEvent(event);
  if (onClosed_) onClosed_();
}

// Only input events are considered; every other event passes through untouched.
bool TraceWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      break;
    default:
      return false;
  }
  // Only while paused: the game's windows get no input, this window and its popups do.
  for (QObject* o = watched; o; o = o->parent())
    if (o == this) return false;
  // Input to any other widget is swallowed, while input to non-widget objects still reaches them.
  return watched->isWidgetType();
}

TraceViewer::TraceViewer(Interpreter& in) : in_(in), relay_(in) {}

TraceViewer::~TraceViewer() {
  window_.reset();
  // The relay goes with this object: the interpreter must not keep calling into it.
  in_.SetTraceSink(nullptr);
}

// The window is created on first use and again after Release. Each new window is hooked to the
// relay and replays every notice collected so far.
void TraceViewer::Open() {
  if (!window_) {
    window_ = std::make_unique<TraceWindow>(in_, [this] { Closed(); });
    // The lambda keeps a raw pointer to the window, so Release clears this sink before destroying
    // the window.
    relay_.SetWindowSink(
        [window = window_.get()](std::string_view line) { window->Receive(line); });
    for (const QString& notice : notices_) window_->ShowNotice(notice);
  }
  window_->Reopened();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

// Notices are kept so that a window created later still shows all of them.
void TraceViewer::AddNotice(const QString& text) {
  notices_.append(text);
  if (window_) window_->ShowNotice(text);
}

// Closed runs from closeEvent, so destroying the window there would pull it out from under its own
// call.
void TraceViewer::Closed() {
  // The window may be closing inside its own pause, within a trace line: it goes once that ends.
  QTimer::singleShot(0, this, [this] { Release(); });
}

void TraceViewer::Release() {
  if (!window_ || window_->isVisible()) return;  // opened again meanwhile
  // While a trace line is still being delivered, the window's Receive or Pause may be on the
  // stack, so the release is tried again every 10 ms.
  if (relay_.Delivering()) {
    QTimer::singleShot(10, this, [this] { Release(); });
    return;
  }
  // The sink is cleared first so that the relay never calls into a destroyed window.
  relay_.SetWindowSink(nullptr);
  window_.reset();
}

void TraceViewer::AddMenuEntry(PlayerMenu& menu) {
  // QT_TRANSLATE_NOOP only marks the label for translation in the "PlayerMenu" context.
  menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "&Trace"), {QKeySequence(Qt::CTRL | Qt::Key_F12)},
           [this](bool) { Open(); });
}

}  // namespace varneth
