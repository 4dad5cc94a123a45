// The arcade window TForm17 with Qt: placing it, painting Tela, the pointer, keys and InputReg.
#include "arcade/widgets/arcade_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>

#include "arcade/arcade_input.h"
#include "platform/qt/text_codec.h"
#include "platform/qt/window_stacking.h"

namespace varneth {
namespace {

QFont QtFont(const FontSpec& f) {
  QFont font(FromCp1252(f.name));
  font.setPixelSize(std::clamp(f.size, 1, 2000));
  font.setBold(f.bold);
  font.setItalic(f.italic);
  font.setUnderline(f.underline);
  return font;
}

QColor QtColor(uint32_t argb) { return QColor::fromRgb(argb | 0xFF000000u); }

}  // namespace

// The picture: the arcade's visible picture, and the pointer on it.
class ArcadeTela : public QWidget {
 public:
  explicit ArcadeTela(ArcadeWindow& window) : QWidget(&window), window_(window) {
    setMouseTracking(true);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Bitmap& b = window_.arcade_.state.tela;
    if (b.IsEmpty()) return;
    QImage image(reinterpret_cast<const uchar*>(b.Data()), b.Width(), b.Height(), b.BytesPerLine(),
                 QImage::Format_RGB32);
    QPainter(this).drawImage(0, 0, image);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    int32_t cursor = ArcadePointerMoved(window_.arcade_, p.x(), p.y());
    setCursor(cursor != 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (window_.dragging_ && (e->buttons() & Qt::LeftButton)) {
      // The point grabbed stays under the pointer. Reckoned in the window's own pixels, it holds
      // when a view shows the window scaled too.
      window_.move(window_.pos() + p - window_.dragFrom_);
      window_.arcade_.state.window.left = window_.x();
      window_.arcade_.state.window.top = window_.y();
    }
  }
  void mousePressEvent(QMouseEvent* e) override {
    QPoint p = e->position().toPoint();
    const char* button = e->button() == Qt::RightButton    ? "btrg"
                         : e->button() == Qt::MiddleButton ? "btmd"
                                                           : "btlf";
    window_.dragging_ = true;
    window_.dragFrom_ = p;
    ArcadePointerMoved(window_.arcade_, p.x(), p.y());
    ArcadePointerPressed(window_.arcade_, p.x(), p.y(), button);
  }
  void mouseReleaseEvent(QMouseEvent*) override {
    window_.dragging_ = false;
    ArcadePointerReleased(window_.arcade_);
  }

 private:
  ArcadeWindow& window_;
};

ArcadeWindow::ArcadeWindow(Arcade& arcade, QWidget* mainWindow, QWidget* screenArea)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      arcade_(arcade),
      mainWindow_(mainWindow),
      screenArea_(screenArea) {
  setObjectName(QStringLiteral("TForm17"));
  setFocusPolicy(Qt::StrongFocus);
  tela_ = new ArcadeTela(*this);
  tela_->setObjectName(QStringLiteral("Tela"));
  inputReg_ = new QLineEdit(this);
  inputReg_->setObjectName(QStringLiteral("InputReg"));
  inputReg_->setFrame(false);
  inputReg_->hide();
  inputReg_->installEventFilter(this);
  resize(kArcadeWidth, kArcadeHeight);
  tela_->setGeometry(0, 0, kArcadeWidth, kArcadeHeight);
  arcade_.SetHost(this);
}

ArcadeWindow::~ArcadeWindow() { arcade_.SetHost(nullptr); }

QWidget* ArcadeWindow::Tela() { return tela_; }

Rect ArcadeWindow::MainWindow(const GameState&) const {
  if (!mainWindow_) return {0, 0, 0, 0};
  return {mainWindow_->x(), mainWindow_->y(), mainWindow_->width(), mainWindow_->height()};
}

Rect ArcadeWindow::ScreenArea(const GameState& game) const {
  if (!screenArea_) return ArcadeHost::ScreenArea(game);
  return {screenArea_->x(), screenArea_->y(), screenArea_->width(), screenArea_->height()};
}

Rect ArcadeWindow::Screen() const {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return ArcadeHost::Screen();
  QRect r = screen->geometry();
  return {r.x(), r.y(), r.width(), r.height()};
}

void ArcadeWindow::WindowChanged(const ArcadeState& state) {
  if (!state.shown) {
    if (!isVisible()) return;
    const bool hadFocus = isActiveWindow();
    hide();
    // The keys go back to the game's window, which had them before the arcade opened: to the
    // widget there that last had them (also when both windows are shown inside the fullscreen
    // view, where activating a window does nothing).
    if (hadFocus && mainWindow_) {
      mainWindow_->activateWindow();
      if (QWidget* last = mainWindow_->focusWidget())
        last->setFocus(Qt::ActiveWindowFocusReason);
      else
        mainWindow_->setFocus(Qt::ActiveWindowFocusReason);
    }
    return;
  }
  setGeometry(state.window.left, state.window.top, state.window.width, state.window.height);
  tela_->setGeometry(0, 0, state.tela.Width(), state.tela.Height());
  const bool opening = !isVisible();
  show();
  RaiseWindow(*this);
  // The arcade takes the keys when it opens: they steer its game, and must not also walk the
  // player through the exits of the main window's location meanwhile.
  // Inside the fullscreen view only the focus moves the keys. An open input box takes them.
  if (opening) {
    activateWindow();
    QWidget* keys = inputReg_->isVisible() ? static_cast<QWidget*>(inputReg_) : this;
    keys->setFocus(Qt::ActiveWindowFocusReason);
  }
  tela_->update();
}

void ArcadeWindow::PictureChanged(const ArcadeState& state) {
  if (tela_->width() != state.tela.Width() || tela_->height() != state.tela.Height())
    tela_->setGeometry(0, 0, state.tela.Width(), state.tela.Height());
  tela_->update();
}

void ArcadeWindow::InputChanged(const ArcadeState& state) {
  const ArcadeInput& in = state.input;
  inputReg_->setFont(QtFont(in.style.font));
  inputReg_->setFrame(in.style.border);
  inputReg_->setStyleSheet(
      QStringLiteral("QLineEdit { background: %1; color: %2; }")
          .arg(QtColor(in.style.background).name(), QtColor(in.style.font.color).name()));
  if (!in.visible) {
    // The keys it had go back to the arcade itself, which reads them for its game.
    const bool hadKeys = inputReg_->hasFocus();
    inputReg_->hide();
    if (hadKeys) setFocus(Qt::OtherFocusReason);
    return;
  }
  inputReg_->setGeometry(in.rect.left, in.rect.top, in.rect.width, in.rect.height);
  inputReg_->setText(FromCp1252(in.text));
  inputReg_->show();
  inputReg_->raise();
  inputReg_->setFocus();
}

bool ArcadeWindow::Pointer(int32_t& x, int32_t& y) const {
  // The pointer in the window's own pixels, through a view that may show it scaled, then from
  // the window's place: on the desktop that is the pointer's place on the screen.
  QPointF local = mapFromGlobal(QPointF(QCursor::pos()));
  constexpr double kHair = 1e-6;
  x = pos().x() + static_cast<int32_t>(std::floor(local.x() + kHair));
  y = pos().y() + static_cast<int32_t>(std::floor(local.y() + kHair));
  return true;
}

TextExtent ArcadeWindow::Measure(const FontSpec& font, std::string_view text) {
  QFontMetrics metrics(QtFont(font));
  return {metrics.horizontalAdvance(FromCp1252(text)), metrics.height()};
}

void ArcadeWindow::Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
                        std::string_view text) {
  if (target.IsEmpty()) return;
  QImage image(reinterpret_cast<uchar*>(target.Data()), target.Width(), target.Height(),
               target.BytesPerLine(), QImage::Format_ARGB32);
  QPainter painter(&image);
  QFont f = QtFont(font);
  painter.setFont(f);
  painter.setPen(QtColor(font.color));
  QFontMetrics metrics(f);
  painter.drawText(QPoint(x, y + metrics.ascent()), FromCp1252(text));
}

void ArcadeWindow::keyPressEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && onKeyDown) onKeyDown(event->key());
}

void ArcadeWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!event->isAutoRepeat() && onKeyUp) onKeyUp(event->key());
}

bool ArcadeWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == inputReg_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      ArcadeInputEntered(arcade_, ToCp1252(inputReg_->text()));
      return true;  // the key is used up
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace varneth
