// The live trace window with the script lines beside its lines, and the menu entry that opens it.
#include "player/widgets/trace_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "engine/failure.h"
#include "engine/registers.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/readable_colors.h"
#include "platform/qt/text_codec.h"
#include "player/editor_command.h"
#include "player/widgets/player_menu.h"

namespace varneth {
namespace {

// Opens a file at a line in the user's editor ($VISUAL, else $EDITOR), started on its own and
// without a shell, so the player never waits for it; without either, the desktop's default
// application for the file (which knows no line).
bool OpenInEditor(const std::string& path, int line) {
  QByteArray editor = qgetenv("VISUAL");
  // A VISUAL made only of blanks counts as unset, so EDITOR is tried next.
  if (editor.trimmed().isEmpty()) editor = qgetenv("EDITOR");
  const QString file = QFile::decodeName(QByteArray::fromStdString(path));
  if (editor.trimmed().isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
  // The editor setting is split into a command with the file and line placed in it: the first word
  // is the program, the rest its arguments. An empty result means it could not be split, and the
  // answer is false, with no fallback to the desktop.
  const std::vector<std::string> command = EditorCommand(editor.toStdString(), path, line);
  if (command.empty()) return false;
  QStringList arguments;
  // Each argument is decoded with the file system's encoding, as the path was, so the bytes of an
  // odd file name reach the editor unchanged.
  for (size_t i = 1; i < command.size(); ++i)
    arguments.append(QFile::decodeName(QByteArray::fromStdString(command[i])));
  // The process is not waited for or kept. The answer only says whether it could be started.
  return QProcess::startDetached(QFile::decodeName(QByteArray::fromStdString(command[0])),
                                 arguments);
}

}  // namespace

int RegisterModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  if (parent.isValid()) return 0;
  // There is one row per register value, clamped because Qt counts rows in int.
  return static_cast<int>(std::min<size_t>(game_.Registers.size(), INT_MAX));
}

int RegisterModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant RegisterModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  const size_t row = static_cast<size_t>(index.row());
  // Names and values are bounds-checked apart, so a name list shorter than the values gives empty
  // name cells, not a crash.
  if (index.column() == 0)
    return row < game_.RegisterNames.size() ? FromCp1252(game_.RegisterNames[row]) : QString();
  return row < game_.Registers.size() ? FromCp1252(game_.Registers[row]) : QString();
}

QVariant RegisterModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  // The vertical header shows the row number itself: row 0 shows 0.
  if (orientation == Qt::Vertical) return section;
  return section == 0 ? QCoreApplication::translate("TraceWindow", "Name")
                      : QCoreApplication::translate("TraceWindow", "Value");
}

Qt::ItemFlags RegisterModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only the value column, and only while editable_ is set, which ShowPausedState ties to the game
  // being held.
  if (editable_ && index.column() == 1) flags |= Qt::ItemIsEditable;
  return flags;
}

bool RegisterModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!editable_ || role != Qt::EditRole || index.column() != 1) return false;
  try {
    // RegisterAt throws when the row is past the game's registers. The registers may have shrunk
    // since the last refresh.
    RegisterAt(game_, index.row()) = ToCp1252(value.toString());
  } catch (const ScriptFailure&) {
    Refresh();  // the game has fewer registers than shown
    return false;
  }
  // Only the edited cell is repainted.
  emit dataChanged(index, index);
  return true;
}

// A changed row count resets the model, so views drop their selection and rows. The same count
// only repaints every cell: 5 rows give dataChanged from (0,0) to (4,1). With 0 rows nothing is
// emitted.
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
    : in_(in), onClosed_(std::move(onClosed)), scripts_(in.game), model_(in.game) {
  setObjectName(QStringLiteral("TraceWindow"));
  // Closing this window does not quit the application, even when it is the last one shown.
  setAttribute(Qt::WA_QuitOnClose, false);
  MakeReadable(*this);
  resize(1200, 600);
  // The default opener, which can be replaced, as openSource is a public member.
  openSource = [](const std::string& path, int line) { return OpenInEditor(path, line); };

  position_ = new QLabel(this);
  position_->setObjectName(QStringLiteral("TracePosition"));
  position_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lines_ = new QPlainTextEdit(this);
  lines_->setObjectName(QStringLiteral("TraceLines"));
  lines_->setReadOnly(true);
  lines_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Older blocks fall off the top. sources_ keeps the same limit, and sourceRefs_ is trimmed to
  // it, so block n of either pane is row n everywhere.
  lines_->setMaximumBlockCount(kKeptLines);
  lines_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // A block for each block of the lines, scrolled with them.
  sources_ = new QPlainTextEdit(this);
  sources_->setObjectName(QStringLiteral("TraceSources"));
  sources_->setReadOnly(true);
  sources_->setLineWrapMode(QPlainTextEdit::NoWrap);
  sources_->setMaximumBlockCount(kKeptLines);
  sources_->setFont(lines_->font());
  // The lines' scroll bar drives both panes, so the sources need none of their own.
  sources_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Both panes always show a horizontal bar, so their viewports have the same height and rows stay
  // side by side.
  sources_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The panes are linked both ways. A scroll bar emits valueChanged only on a change, so the two
  // links do not feed each other for ever.
  connect(lines_->verticalScrollBar(), &QScrollBar::valueChanged, sources_->verticalScrollBar(),
          &QScrollBar::setValue);
  connect(sources_->verticalScrollBar(), &QScrollBar::valueChanged, lines_->verticalScrollBar(),
          &QScrollBar::setValue);
  // Double clicks in either pane reach eventFilter, which opens the script line.
  lines_->viewport()->installEventFilter(this);
  sources_->viewport()->installEventFilter(this);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("TraceSearch"));
  search_->setClearButtonEnabled(true);
  searchLabel_ = new QLabel(this);
  // The label's mnemonic (&Find) moves the focus to the search box.
  searchLabel_->setBuddy(search_);
  previous_ = new QPushButton(this);
  next_ = new QPushButton(this);
  found_ = new QLabel(this);
  pause_ = new QPushButton(this);
  pause_->setObjectName(QStringLiteral("TracePause"));
  pause_->setCheckable(true);
  step_ = new QPushButton(this);
  step_->setObjectName(QStringLiteral("TraceStep"));
  // Stepping only makes sense once the game is held, which ShowPausedState enables.
  step_->setEnabled(false);

  registers_ = new QTableView(this);
  registers_->setObjectName(QStringLiteral("TraceRegisters"));
  registers_->setModel(&model_);
  registers_->verticalHeader()->setDefaultSectionSize(registers_->fontMetrics().height() + 4);
  registers_->horizontalHeader()->setStretchLastSection(true);
  // Typing starts an edit, but the model refuses it unless flags() allows the cell.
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
  split->addWidget(sources_);
  split->addWidget(registers_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 3);
  split->setStretchFactor(2, 2);
  auto* column = new QVBoxLayout(this);
  column->addLayout(bar);
  column->addWidget(position_);
  column->addWidget(split, 1);

  connect(search_, &QLineEdit::returnPressed, this, [this] { Find(search_->text(), false); });
  connect(next_, &QPushButton::clicked, this, [this] { Find(search_->text(), false); });
  connect(previous_, &QPushButton::clicked, this, [this] { Find(search_->text(), true); });
  // From the search along the bar, then the lines and the registers; Escape closes the window.
  setTabOrder(search_, previous_);
  setTabOrder(previous_, next_);
  setTabOrder(next_, pause_);
  setTabOrder(pause_, step_);
  setTabOrder(step_, lines_);
  setTabOrder(lines_, sources_);
  setTabOrder(sources_, registers_);
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, [this] { close(); });
  // The button is checkable, so the click carries the new pause state.
  connect(pause_, &QPushButton::clicked, this, [this](bool on) { SetPaused(on); });
  connect(step_, &QPushButton::clicked, this, [this] { Step(); });

  // Lines are shown in batches: a fast loop costs a queue entry a line, not a repaint.
  batch_.setSingleShot(true);
  // Receive starts the timer only when it is idle. The first line of a burst sets the deadline,
  // and everything arriving within 100 ms is shown in one Flush.
  batch_.setInterval(100);
  connect(&batch_, &QTimer::timeout, this, [this] { Flush(); });
  Retranslate();
  // The registers are shown at once, before any trace line.
  model_.Refresh();
}

// Called once at construction and again on each language change.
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
  sources_->setAccessibleName(tr("Script lines"));
  sources_->setAccessibleDescription(
      tr("Beside each trace line, the script's own line; a double click opens it in your editor"));
  position_->setAccessibleName(tr("Current line"));
  registers_->setAccessibleName(tr("Registers"));
  registers_->setAccessibleDescription(
      tr("The game's registers by number, name and value; values can be edited while paused"));
  // The views re-read the header texts in the new language.
  model_.headerDataChanged(Qt::Horizontal, 0, 1);
  // The pause button's text depends on the state, so ShowPausedState sets it.
  ShowPausedState();
  // Only a shown "not found" is translated again; an empty result stays empty.
  if (!found_->text().isEmpty()) found_->setText(tr("not found"));
}

void TraceWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) Retranslate();
  QWidget::changeEvent(event);
}

// Removing a filter that is not installed does nothing, so this holds whether or not a pause ever
// ran.
TraceWindow::~TraceWindow() { qApp->removeEventFilter(this); }

void TraceWindow::Receive(std::string_view line, const TraceSource& source) {
  // Once the window is closed, nothing more is queued.
  if (closed_) return;
  pending_.push_back({std::string(line), std::string(source.script), source.line});
  // A run that never lets the window draw keeps only what the window would keep.
  if (pending_.size() > static_cast<size_t>(kKeptLines)) pending_.pop_front();
  if (!batch_.isActive()) batch_.start();
  // When the hold decides to stop at this line, Pause blocks here, inside the trace call, so the
  // game's line waits until it is released.
  if (hold_.Arrive(source)) Pause();
}

void TraceWindow::SetPaused(bool on) {
  // The argument is the button's checked state.
  hold_.SetPaused(on);
  ShowPausedState();
}

void TraceWindow::Step() { hold_.Step(); }

void TraceWindow::Pause() {
  // The line that stopped the game is shown before waiting.
  Flush();
  ShowPausedState();
  // The game's timers and its windows' input wait; this window stays live. Handlers already
  // queued may still run, and their lines go by without stopping.
  TimerHold hold;
  // While paused, every object's input passes through eventFilter, which keeps only this window's.
  qApp->installEventFilter(this);
  EventLoop& loop = in_.platform.loop;
  // The nested loop sleeps until events come. It ends when the hold is released, the window is
  // closed or the application asks to quit.
  while (hold_.Held() && !closed_ && !loop.QuitRequested())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  qApp->removeEventFilter(this);
  hold_.Resumed();
  // After a close, the widgets are left as they were.
  if (!closed_) ShowPausedState();
}

void TraceWindow::ShowPausedState() {
  // Pausing is what the button shows: a pause asked for, perhaps not reached yet. Stepping and
  // editing need Held, a game actually stopped.
  const bool paused = hold_.Pausing();
  pause_->setChecked(paused);
  pause_->setText(paused ? tr("&Continue") : tr("&Pause"));
  pause_->setAccessibleDescription(paused ? tr("Lets the game run on")
                                          : tr("Stops the game at its next line"));
  step_->setEnabled(hold_.Held());
  model_.SetEditable(hold_.Held());
  // The model is refreshed so the views pick up the new edit flags.
  model_.Refresh();
  ShowPosition();
}

void TraceWindow::ShowPosition() {
  const GameState& game = in_.game;
  // Before any trace line, the script loaded.
  const std::string& script = hold_.Script().empty() ? game.CurrentScript : hold_.Script();
  const int32_t line = hold_.Line();
  QString text = tr("Script %1").arg(FromCp1252(script));
  // A negative line means there is no line yet: only the script's name is shown.
  if (line >= 0) {
    text = tr("Script %1, line %2").arg(FromCp1252(script)).arg(line);
    // The running script's lines come from memory; any other script is read through scripts_.
    // Either text is cut at 200 characters.
    if (script == game.CurrentScript && static_cast<size_t>(line) < game.ScriptLines.size())
      text +=
          QStringLiteral(": ") + FromCp1252(game.ScriptLines[static_cast<size_t>(line)]).left(200);
    else if (std::optional<ScriptSourceLine> source = scripts_.Line(script, line))
      text += QStringLiteral(": ") + FromCp1252(source->text).left(200);
  }
  if (hold_.Held()) text = tr("%1   (paused)").arg(text);
  position_->setText(text);
}

void TraceWindow::Flush() {
  // The timer is stopped so that a Flush called from Pause, Find or ShowNotice is not repeated by
  // the timer.
  batch_.stop();
  model_.Refresh();
  ShowPosition();
  // The registers and position refresh even when no line is waiting.
  if (pending_.empty()) return;
  // The scripts are read again for each batch: an author may have just saved one.
  scripts_.Forget();
  // The whole batch becomes one append on each pane, not one per line.
  QString text;
  QStringList sources;
  std::deque<SourceRef> refs;
  for (size_t i = 0; i < pending_.size(); ++i) {
    if (i > 0) text += QLatin1Char('\n');
    const QString line = FromCp1252(pending_[i].text);
    text += line;
    SourceRef ref;
    sources.append(SourceText(pending_[i], ref));
    refs.push_back(ref);
    // A line break inside a trace line makes more blocks of the lines: as many empty ones here.
    for (QChar c : line)
      if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
        sources.append(QString());
        refs.emplace_back();
      }
  }
  pending_.clear();
  lines_->appendPlainText(text);
  // The sources get exactly as many blocks as the lines just did, with one ref each.
  AppendSources(sources, std::move(refs));
}

QString TraceWindow::SourceText(const PendingLine& pending, SourceRef& ref) {
  std::optional<ScriptSourceLine> source = scripts_.Line(pending.script, pending.line);
  // With no script line found, the row shows nothing, and its empty ref cannot be opened.
  if (!source) return QString();
  // One shared copy of a path for all the lines of its script.
  if (!sourceRefs_.empty() && sourceRefs_.back().path && *sourceRefs_.back().path == source->path)
    ref.path = sourceRefs_.back().path;
  else
    ref.path = std::make_shared<const std::string>(source->path);
  ref.number = source->number;
  QString file = QFile::decodeName(QByteArray::fromStdString(source->path));
  // With no slash, lastIndexOf gives -1, so the whole name is kept. For instance
  // "games/a/start.txt" becomes "start.txt".
  file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
  // The script's text on one line, whatever bytes it holds.
  QString line = FromCp1252(source->text);
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  // For instance "start.txt:12  text", numbered by the source's own line number.
  return QStringLiteral("%1:%2  %3").arg(file).arg(source->number).arg(line);
}

void TraceWindow::AppendSources(const QStringList& texts, std::deque<SourceRef> refs) {
  sources_->appendPlainText(texts.join(QLatin1Char('\n')));
  for (SourceRef& ref : refs) {
    // Keep the next path shared with the one before.
    if (ref.path && !sourceRefs_.empty() && sourceRefs_.back().path &&
        *sourceRefs_.back().path == *ref.path)
      ref.path = sourceRefs_.back().path;
    // Refs are kept in row order, one per block of the sources.
    sourceRefs_.push_back(std::move(ref));
  }
  while (sourceRefs_.size() > static_cast<size_t>(kKeptLines)) sourceRefs_.pop_front();
  // Both sides scroll together; the sources follow the lines to their end.
  sources_->verticalScrollBar()->setValue(lines_->verticalScrollBar()->value());
}

// The row is a block number from either pane, valid for both. Out of range, an empty ref or no
// opener all give false.
bool TraceWindow::OpenSource(int row) {
  if (row < 0 || static_cast<size_t>(row) >= sourceRefs_.size()) return false;
  const SourceRef& ref = sourceRefs_[static_cast<size_t>(row)];
  if (!ref.path || !openSource) return false;
  if (openSource(*ref.path, ref.number)) return true;
  // The failure is written into the trace itself, under the newest lines.
  ShowNotice(tr("Could not open %1 in an editor")
                 .arg(QFile::decodeName(QByteArray::fromStdString(*ref.path))));
  return false;
}

void TraceWindow::ShowNotice(const QString& text) {
  // Queued lines go first, so the notice follows them.
  Flush();
  lines_->appendPlainText(text);
  QStringList empty;
  std::deque<SourceRef> refs;
  // Each line break in the notice gets an empty source row, plus one for its last line. "a\nb"
  // takes two blocks in each pane.
  for (QChar c : text)
    if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
      empty.append(QString());
      refs.emplace_back();
    }
  empty.append(QString());
  refs.emplace_back();
  AppendSources(empty, std::move(refs));
}

bool TraceWindow::Find(const QString& text, bool backward) {
  // Queued lines are shown first, so the search sees all of them.
  Flush();
  if (text.isEmpty()) return false;
  const QTextDocument::FindFlags flags =
      backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
  bool found = lines_->find(text, flags);
  if (!found) {
    // Round the end, as a search box does.
    QTextCursor cursor = lines_->textCursor();
    // Backward searches wrap from the end, forward ones from the start.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    lines_->setTextCursor(cursor);
    found = lines_->find(text, flags);
  }
  found_->setText(found ? QString() : tr("not found"));
  return found;
}

void TraceWindow::closeEvent(QCloseEvent* event) {
  // Set first, so that Receive stops queueing and the pause loop in Pause ends.
  closed_ = true;
  hold_.Cancel();
  pending_.clear();
  QWidget::closeEvent(event);
  // The owner is told last. TraceViewer defers the release, since this may run inside a pause.
  if (onClosed_) onClosed_();
}

bool TraceWindow::eventFilter(QObject* watched, QEvent* event) {
  // Installed on both viewports, and during a pause on the whole application.
  if (event->type() == QEvent::MouseButtonDblClick &&
      (watched == lines_->viewport() || watched == sources_->viewport())) {
    auto* edit = watched == lines_->viewport() ? lines_ : sources_;
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // The clicked block's number is the same row in either pane.
    OpenSource(edit->cursorForPosition(at).blockNumber());
    return false;  // the word under the pointer is selected as ever
  }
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
  // Input for any other widget is eaten; objects that are not widgets are let through.
  return watched->isWidgetType();
}

TraceViewer::TraceViewer(Interpreter& in) : in_(in), relay_(in) {}

TraceViewer::~TraceViewer() {
  // The window goes first, then the interpreter's sink is cleared.
  window_.reset();
  // The relay goes with this object: the interpreter must not keep calling into it.
  in_.SetTraceSink(nullptr);
}

void TraceViewer::Open() {
  if (!window_) {
    window_ = std::make_unique<TraceWindow>(in_, [this] { Closed(); });
    // The window pointer is captured bare. Release clears the sink before it destroys the window,
    // so the relay never calls a window that is gone.
    relay_.SetWindowSink(
        [window = window_.get()](std::string_view line, const TraceSource& source) {
          window->Receive(line, source);
        });
    // Notices collected while no window existed are replayed into the new one.
    for (const QString& notice : notices_) window_->ShowNotice(notice);
  }
  window_->Reopened();
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void TraceViewer::AddNotice(const QString& text) {
  // Notices are kept, so a window opened or made again later shows them too.
  notices_.append(text);
  if (window_) window_->ShowNotice(text);
}

void TraceViewer::Closed() {
  // The window may be closing inside its own pause, within a trace line: it goes once that ends.
  QTimer::singleShot(0, this, [this] { Release(); });
}

void TraceViewer::Release() {
  // A window reopened before this ran is kept as it is.
  if (!window_ || window_->isVisible()) return;  // opened again meanwhile
  // While the relay is still handing a line to the window, the release is retried every 10 ms.
  if (relay_.Delivering()) {
    QTimer::singleShot(10, this, [this] { Release(); });
    return;
  }
  relay_.SetWindowSink(nullptr);
  window_.reset();
}

void TraceViewer::AddMenuEntry(PlayerMenu& menu) {
  // Opened from the menu or with Ctrl+F12, and brought to the front if it is already open.
  menu.Add(QT_TRANSLATE_NOOP("PlayerMenu", "&Trace"), {QKeySequence(Qt::CTRL | Qt::Key_F12)},
           [this](bool) { Open(); });
}

}  // namespace varneth
