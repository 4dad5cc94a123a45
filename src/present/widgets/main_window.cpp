// The main window TForm1: borderless, with the window notebook Abok0, the opening picture and
// the game page's areas.
#include "present/widgets/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

#include "platform/qt/text_codec.h"

namespace varneth {
namespace {

// The page is created without a parent; the stacked widget it is added to takes ownership of it.
QWidget* NamedPage(const char* name) {
  auto* page = new QWidget;
  page->setObjectName(name);
  return page;
}

// Returns the pointer with the type it was given, so creating, naming and storing a widget fits in
// one expression.
template <class W>
W* Named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// Read-only and without scroll bars, so text beyond the memo's area is not reachable by bars.
QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* memo = Named(new QPlainTextEdit(parent), name);
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return memo;
}

}  // namespace

MainWindow::MainWindow() : QWidget(nullptr, Qt::FramelessWindowHint) {
  setObjectName("TForm1");
  abok0_ = new QStackedWidget(this);
  abok0_->setObjectName("Abok0");
  // Insertion order sets the page indices, which must stay in step with the Page enum: Default at
  // 0, Imagens at 1, Abertura at 2.
  QWidget* game = NamedPage("Default");
  BuildGamePage(game);
  abok0_->addWidget(game);
  abok0_->addWidget(NamedPage("Imagens"));
  QWidget* opening = NamedPage("Abertura");
  telAber_ = new PictureView(opening);
  telAber_->setObjectName("TelAber");
  telAber_->resize(900, 420);
  // The window filters the opening picture's mouse events, so that pressing it can drag the window
  // or start the game.
  telAber_->installEventFilter(this);
  abok0_->addWidget(opening);
  SetClientSize(900, 420);
}

void MainWindow::BuildGamePage(QWidget* page) {
  // Imp covers the whole 900 by 420 page and is created first, so the widgets created after it
  // stack above it.
  imp_ = Named(new PictureView(page), "Imp");
  imp_->setGeometry(0, 0, 900, 420);

  abok1_ = Named(new QStackedWidget(page), "Abok1");
  abok1_->setGeometry(39, 36, 596, 323);
  // Abok1's indices follow insertion: page "1" is index 0, "0" is 1, "2" is 2, "Mapa" is 3, "3" is
  // 4 and "Down" is 5.
  QWidget* page1 = NamedPage("1");
  panTel_ = Named(new QWidget(page1), "PanTel");
  panTel_->setGeometry(0, 0, 596, 271);
  tela_ = Named(new PictureView(panTel_), "Tela");
  tela_->SetStretched(true);
  tela_->setGeometry(0, 0, 596, 271);
  tela_->setMouseTracking(true);
  sombra_ = Named(new QLabel(panTel_), "Sombra");
  legda_ = Named(new QLabel(panTel_), "Legda");
  for (QLabel* caption : {sombra_, legda_}) {
    // The captions are parked below the 271-high panel with zero size until they are placed. They
    // let the pointer through to Tela beneath them.
    caption->setGeometry(0, 1000, 0, 0);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  abok1_->addWidget(page1);

  QWidget* page0 = NamedPage("0");
  barraTop_ = Named(new QWidget(page0), "BarraTop");
  barraTop_->setAutoFillBackground(true);
  barraTop_->hide();
  msgMd0_ = Memo(page0, "MsgMd0");
  msgMd0_->setGeometry(5, 5, 586, 313);
  abok1_->addWidget(page0);

  QWidget* page2 = NamedPage("2");
  webB_ = Named(new HtmlBrowser(page2), "WebB");
  abok1_->addWidget(page2);

  QWidget* pageMap = NamedPage("Mapa");
  sbc1_ = Named(new QScrollArea(pageMap), "Sbc1");
  sbc1_->setFrameShape(QFrame::NoFrame);
  // Thin bars, as the map's visible area is reckoned with them.
  sbc1_->setStyleSheet(
      "QScrollBar:horizontal { height: 8px; } QScrollBar:vertical { width: 8px; }");
  // Created without a parent; setWidget hands it to the scroll area.
  mapJog_ = Named(new PictureView, "MapJog");
  mapJog_->setCursor(Qt::SizeAllCursor);
  sbc1_->setWidget(mapJog_);
  // The marker lies on the map picture, so that it scrolls with it.
  voce_ = Named(new PictureView(mapJog_), "Voce");
  voce_->SetSeeThrough(true);
  voce_->setCursor(Qt::DragMoveCursor);
  abok1_->addWidget(pageMap);

  QWidget* page3 = NamedPage("3");
  sbox2_ = Named(new QScrollArea(page3), "Sbox2");
  sbox2_->setFrameShape(QFrame::NoFrame);
  sbox2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tela3_ = Named(new PictureView, "Tela3");
  tela3_->setMouseTracking(true);
  sbox2_->setWidget(tela3_);
  abok1_->addWidget(page3);

  QWidget* pageDown = NamedPage("Down");
  // The literal is split so that the \xF5 escape does not take the following hex letter as part of
  // its value.
  auto* label2 = Named(new QLabel(FromCp1252("Atualiza\xE7\xF5"
                                             "es e download..."),
                                  pageDown),
                       "Label2");
  label2->setGeometry(20, 20, 400, 30);
  downloadBar_ = Named(new QProgressBar(pageDown), "BarraDown");
  downloadBar_->setGeometry(20, 60, 400, 20);
  // The bar counts in thousandths; ShowDownloadProgress uses the same scale.
  downloadBar_->setRange(0, 1000);
  downloadBar_->setValue(0);
  abok1_->addWidget(pageDown);

  msg_ = Memo(page, "Msg");
  msg_->setGeometry(45, 311, 586, 42);

  abok2_ = Named(new QStackedWidget(page), "Abok2");
  abok2_->setGeometry(675, 45, 210, 266);
  abok2_->setAutoFillBackground(true);
  telCmd_ = Named(new PictureView, "TelCmd");
  telCmd_->setMouseTracking(true);
  abok2_->addWidget(telCmd_);

  input_ = Named(new QLineEdit(page), "Input");
  input_->setGeometry(65, 382, 660, 30);
  input_->setFrame(false);
  input_->hide();
  inputReg_ = Named(new QPlainTextEdit(page), "InputReg");
  inputReg_->hide();

  btFim_ = Named(new PictureView(page), "btFim");
  lbFim_ = Named(new QLabel(QStringLiteral("Encerrar"), page), "lbFim");
}

void MainWindow::SetClientSize(int width, int height) {
  abok0_->setGeometry(0, 0, width, height);
  // A fixed size keeps the player from resizing the borderless window.
  setFixedSize(width, height);
}

// A proxy exists only while the window is embedded in a graphics scene.
bool MainWindow::Scaled() const { return graphicsProxyWidget() != nullptr; }

void MainWindow::CentreOnScreen() {
  // Available geometry leaves out the taskbar. Without a primary screen, the window stays where it
  // is.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area = screen->availableGeometry();
    move(area.center() - rect().center());
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched != telAber_) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      dragging_ = true;
      dragged_ = false;
      // dragStart_ follows each move for the window offset, while pressedAt_ stays fixed to
      // measure the total travel.
      dragStart_ = mouse->globalPosition().toPoint();
      pressedAt_ = dragStart_;
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      // When scaled, the window is not moved, but the travel is still measured, so a drag there is
      // still not a click.
      if (!Scaled()) move(pos() + (now - dragStart_));
      dragStart_ = now;
      // A hand that trembles still clicks; farther than the desktop's drag distance, the press
      // was to move the window.
      if ((now - pressedAt_).manhattanLength() >= QApplication::startDragDistance())
        dragged_ = true;
      return true;
    }
    case QEvent::MouseButtonRelease: {
      // A release without a press on the picture passes on.
      if (!dragging_) return false;
      dragging_ = false;
      if (dragged_) return true;  // a drag is not a click: the game does not start
      bool ctrl = static_cast<QMouseEvent*>(event)->modifiers() & Qt::ControlModifier;
      if (onOpeningReleased) onOpeningReleased(ctrl);
      return true;
    }
    default:
      return false;
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The program decides when it ends: the shutdown runs from the event loop's end.
  event->ignore();
  if (onCloseRequested) onCloseRequested();
}

void MainWindow::ShowDownloadProgress(uint64_t received, uint64_t total) {
  if (total == 0) {
    // A range of 0 to 0 makes the toolkit draw a busy bar.
    downloadBar_->setRange(0, 0);  // a busy bar: the size is not known
  } else {
    downloadBar_->setRange(0, 1000);
    // Received bytes are capped at the total. Multiplying before dividing keeps precision: 2500 of
    // 10000 gives 2500 * 1000 / 10000 = 250.
    downloadBar_->setValue(static_cast<int>(std::min<uint64_t>(received, total) * 1000 / total));
  }
  // No events run while a request waits, so the bar paints itself now.
  downloadBar_->repaint();
}

}  // namespace varneth
