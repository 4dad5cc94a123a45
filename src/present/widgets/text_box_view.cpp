// The text box's widgets in one window: the panel moSbx, the background picture moFnd, the text
// picture moImg, the track moLb0 and the thumb moLb1, with their mouse, wheel and page keys.
#include "present/widgets/text_box_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "present/screen/display.h"
#include "present/widgets/game_view.h"
#include "present/widgets/surface_input.h"

namespace varneth {

void TextPicture::paintEvent(QPaintEvent*) {
  if (!source_ || source_->IsEmpty()) return;
  QPainter painter(this);
  QImage image(reinterpret_cast<const uchar*>(source_->Data()), source_->Width(), source_->Height(),
               source_->BytesPerLine(), QImage::Format_ARGB32);
  painter.drawImage(0, 0, image);
}

TextBoxView::TextBoxView(QWidget* parent, Interpreter& in, BoxWindow window, QScrollArea* sbox2)
    : in_(in), window_(window), sbox2_(sbox2) {
  panel_ = new QWidget(parent);
  panel_->setObjectName("moSbx");
  panel_->hide();
  background_ = new PictureView(panel_);
  background_->setObjectName("moFnd");
  background_->SetStretched(true);
  background_->hide();
  page_ = new TextPicture(panel_);
  page_->setObjectName("moImg");
  page_->setMouseTracking(true);
  track_ = new QWidget(panel_);
  track_->setObjectName("moLb0");
  thumb_ = new QWidget(panel_);
  thumb_->setObjectName("moLb1");
  page_->installEventFilter(this);
  thumb_->installEventFilter(this);
  qApp->installEventFilter(this);
}

TextBoxView::~TextBoxView() { qApp->removeEventFilter(this); }

void TextBoxView::Refresh() {
  TextBox& b = TextBoxOf(in_);
  bool shown = BoxShown(in_, window_);
  panel_->setVisible(shown);
  if (!shown) return;
  Place(panel_, b.panel);
  SetBackground(panel_, b.panel.color);

  background_->setGeometry(0, 0, b.panel.width, b.panel.height);
  background_->SetSource(&b.background);
  background_->setVisible(b.backgroundVisible);
  background_->lower();

  if (shownGeneration_ != b.generation) {
    shownGeneration_ = b.generation;
    if (b.backgroundVisible) {
      // The background shows wherever the page has the transparent colour.
      seeThrough_ = b.page;
      uint32_t key = b.transparentColour & 0xFFFFFF;
      for (int32_t y = 0; y < seeThrough_.Height(); ++y)
        for (int32_t x = 0; x < seeThrough_.Width(); ++x)
          if ((seeThrough_.Pixel(x, y) & 0xFFFFFF) == key) seeThrough_.SetPixel(x, y, 0);
    } else {
      seeThrough_ = Bitmap();
    }
  }
  page_->SetSource(b.backgroundVisible ? &seeThrough_ : &b.page);
  page_->setGeometry(0, -b.scroll.offset, b.page.Width(), b.page.Height());
  page_->setFont(WidgetFont(b.pageFont));

  ApplyArea(track_, b.track);
  Area thumb = b.thumb;
  thumb.top = b.scroll.thumbPos;
  ApplyArea(thumb_, thumb);
  track_->raise();
  thumb_->raise();
  page_->update();
}

void TextBoxView::Scrolled() {
  Refresh();
  if (window_ == BoxWindow::kMain && TextBoxOf(in_).inputInBox) DisplayOf(in_).LayoutChanged();
}

bool TextBoxView::PageMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint at = mouse->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseMove: {
      uint64_t generation = TextBoxOf(in_).generation;
      int32_t cursor = BoxPageMoved(in_, pageDrag_, at.x(), at.y());
      page_->setCursor(CursorOfNumber(cursor));
      if (pageDrag_.on || generation != TextBoxOf(in_).generation) Refresh();
      return true;
    }
    case QEvent::MouseButtonPress:
      page_->setCursor(CursorOfNumber(BoxPagePressed(in_, pageDrag_, at.x(), at.y())));
      return true;
    case QEvent::MouseButtonRelease:
      page_->setCursor(Qt::ArrowCursor);
      BoxPageReleased(in_, pageDrag_, at.x(), at.y());
      Refresh();
      return true;
    default:
      return false;
  }
}

bool TextBoxView::ThumbMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  int32_t y = mouse->position().toPoint().y();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      BoxThumbPressed(thumbDrag_, y);
      return true;
    case QEvent::MouseMove:
      if (thumbDrag_.on) {
        BoxThumbMoved(in_, thumbDrag_, y);
        Scrolled();
      }
      return true;
    case QEvent::MouseButtonRelease:
      thumbDrag_.on = false;
      return true;
    default:
      return false;
  }
}

bool TextBoxView::Wheel(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != panel_->window()) return false;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (sbox2_ && (widget == sbox2_ || sbox2_->isAncestorOf(widget))) {
    // The model-3 scroll box scrolls itself by the wheel's own delta while the pointer is on it.
    QPoint at = sbox2_->mapFromGlobal(wheel->globalPosition().toPoint());
    if (sbox2_->isVisible() && at.x() >= 0 && at.y() >= 0 && at.x() <= sbox2_->width() &&
        at.y() <= sbox2_->height()) {
      QScrollBar* bar = sbox2_->verticalScrollBar();
      bar->setValue(bar->value() - wheel->angleDelta().y());
      return true;
    }
  }
  if (!BoxShown(in_, window_) || !panel_->isVisible()) return false;
  BoxWheel(in_, wheel->angleDelta().y());
  Scrolled();
  return true;
}

bool TextBoxView::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type == QEvent::Wheel) return Wheel(watched, event);
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    int k = key->key();
    // Page Up and Page Down scroll the box; the key still goes on to the game's key handling.
    // A key that no widget accepts comes again for each parent: it scrolls once.
    bool again = event == lastKey_;
    lastKey_ = event;
    if (!again && (k == Qt::Key_PageUp || k == Qt::Key_PageDown) && widget &&
        widget->window() == panel_->window() && BoxShown(in_, window_) && panel_->isVisible()) {
      BoxPageKey(in_, k == Qt::Key_PageDown ? 1 : -1);
      Scrolled();
    }
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  if (watched == page_) return PageMouse(event);
  if (watched == thumb_) return ThumbMouse(event);
  return false;
}

}  // namespace varneth
