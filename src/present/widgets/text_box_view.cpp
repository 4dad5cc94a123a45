// The text box's widgets in one window: the panel moSbx, the background picture moFnd, the text
// picture moImg, the track moLb0 and the thumb moLb1, with their mouse, wheel and page keys.
#include "present/widgets/text_box_view.h"

#include <QApplication>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "present/screen/display.h"
#include "present/widgets/game_view.h"
#include "present/widgets/qt_text_painter.h"
#include "present/widgets/screen_scale.h"
#include "present/widgets/surface_input.h"

namespace varneth {

namespace {

// Larger pages are shown from their bitmap: a long text at twice the density would take
// gigabytes.
constexpr int64_t kMaxSharpPixels = int64_t{32} << 20;

// The page bitmap's memory seen as an image, without a copy.
QImage ImageOf(const Bitmap& page) {
  // Built over a const buffer, the image shares the bitmap's memory: Qt copies on any write, and
  // the image is valid only while the bitmap's pixels stay where they are.
  return QImage(reinterpret_cast<const uchar*>(page.Data()), page.Width(), page.Height(),
                page.BytesPerLine(), QImage::Format_ARGB32);
}

// The image with its pixels of `key` (compared without alpha) made clear.
void ClearColour(QImage& image, uint32_t key) {
  // For example, key 0xFF00FF00 becomes 0x00FF00, and a pixel 0x8000FF00 matches it and becomes 0,
  // fully clear.
  key &= 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((row[x] & 0xFFFFFF) == key) row[x] = 0;
  }
}

// The painter's image carries a device pixel ratio, so the step's rectangle is given in page
// pixels and Qt scales it to the denser image.
void ReplayStep(QPainter& painter, const PageStep& step) {
  QRect rect(step.rect.left, step.rect.top, step.rect.width, step.rect.height);
  switch (step.kind) {
    case PageStep::Kind::kFill:
    case PageStep::Kind::kLine:
      // As on the bitmap, the colour replaces what was there, its alpha included.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.fillRect(rect, QColor::fromRgba(step.colour));
      break;
    case PageStep::Kind::kText:
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      DrawTextAt(painter, step.rect.left, step.rect.top, step.font, step.text);
      break;
    case PageStep::Kind::kPicture: {
      if (!step.picture || step.picture->IsEmpty()) break;
      QImage source = ImageOf(*step.picture);
      if (step.transparent) {
        // The source shares the picture's memory: the copy keeps the magenta clearing off the
        // picture itself.
        source = source.copy();
        for (int y = 0; y < source.height(); ++y) {
          auto* row = reinterpret_cast<QRgb*>(source.scanLine(y));
          for (int x = 0; x < source.width(); ++x)
            if (IsMagenta(row[x])) row[x] = 0;
        }
      }
      // Transparent pictures blend over what is there, so their cleared pixels let it show; opaque
      // ones replace it, alpha included.
      painter.setCompositionMode(step.transparent ? QPainter::CompositionMode_SourceOver
                                                  : QPainter::CompositionMode_Source);
      painter.drawImage(QRectF(rect), source);
      break;
    }
  }
}

}  // namespace

QImage ReplayPage(const TextBox& box, double ratio) {
  const Bitmap& page = box.page;
  // The limit is 32 Mi device pixels (33,554,432). For example, an 800×600 page at ratio 2 needs
  // 1,920,000 pixels and is drawn, while 800×12000 at ratio 2 needs 38,400,000 and gives a null
  // image.
  if (page.IsEmpty() || ratio <= 0 ||
      double{1.0} * page.Width() * page.Height() * ratio * ratio > kMaxSharpPixels)
    return {};
  // The size is rounded up, so a page 801 wide at ratio 1.5 gets 1202 device pixels.
  QImage image(static_cast<int>(std::ceil(page.Width() * ratio)),
               static_cast<int>(std::ceil(page.Height() * ratio)),
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  // With this ratio the painter works in page pixels; the clip below stops steps at the page's own
  // edge, inside the rounded-up image.
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    // Pictures stretch to the nearest pixel, as on the bitmap.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setClipRect(QRect(0, 0, page.Width(), page.Height()));
    for (const PageStep& step : box.pageDrawing.steps) ReplayStep(painter, step);
  }
  // The image is drawn premultiplied, then converted to ARGB32, the layout that ClearColour
  // compares raw and that ImageOf produces.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// Nothing is repainted or dropped here: Rendered notices a changed flag or key by comparing them
// with those it last made from.
void TextPicture::SetPage(const TextBox* box, bool seeThrough, uint32_t key) {
  box_ = box;
  seeThrough_ = seeThrough;
  key_ = key & 0xFFFFFF;
}

// Rendered takes one of three paths. When not sharp and not see-through, the page memory is shared
// with no copy. When not sharp but see-through, a copy at ratio 1 has its key colour cleared. When
// sharp, the page is replayed at the ratio. Only the last two are cached, keyed by generation,
// ratio, flag and key.
QImage TextPicture::Rendered(double ratio) {
  if (!box_ || box_->page.IsEmpty()) return {};
  const Bitmap& page = box_->page;
  bool sharp = ratio > 1 && box_->pageDrawing.complete &&
               double{1.0} * page.Width() * page.Height() * ratio * ratio <= kMaxSharpPixels;
  if (!sharp && !seeThrough_) return ImageOf(page);
  // Ratio 1 here keeps the cache key steady: for example, a page too large at 1.25 or at 1.5
  // reuses the same image.
  if (!sharp) ratio = 1;
  if (made_.isNull() || madeGeneration_ != box_->generation || madeRatio_ != ratio ||
      madeSeeThrough_ != seeThrough_ || madeKey_ != key_) {
    // The copy is needed because ClearColour writes into made_, which would otherwise point at the
    // page's memory.
    made_ = sharp ? ReplayPage(*box_, ratio) : ImageOf(page).copy();
    if (seeThrough_) ClearColour(made_, key_);
    madeGeneration_ = box_->generation;
    madeRatio_ = ratio;
    madeSeeThrough_ = seeThrough_;
    madeKey_ = key_;
  }
  return made_;
}

void TextPicture::paintEvent(QPaintEvent*) {
  // DrawingRatio includes any view's scale; the image's own device pixel ratio makes it cover the
  // widget at its logical size.
  QImage image = Rendered(DrawingRatio(this));
  if (image.isNull()) return;
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), image);
}

TextBoxView::TextBoxView(QWidget* parent, Interpreter& in, BoxWindow window, QScrollArea* sbox2)
    : in_(in), window_(window), sbox2_(sbox2) {
  // All the widgets hang under panel_, which Qt's parent ownership ties to `parent`. The panel
  // stays hidden until Refresh finds the box shown.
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
  glide_ = new QVariantAnimation(this);
  glide_->setDuration(120);
  glide_->setEasingCurve(QEasingCurve::OutCubic);
  connect(glide_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& y) { page_->move(0, y.toInt()); });
  // The application-wide filter sees wheel and key events of every widget; Wheel and eventFilter
  // keep only those in the panel's window. The destructor removes the filter.
  qApp->installEventFilter(this);
}

TextBoxView::~TextBoxView() { qApp->removeEventFilter(this); }

void TextBoxView::SetSmoothScrolling(bool on) {
  smooth_ = on;
  // Switching smooth scrolling off during a glide jumps the page to its final place at once.
  if (!on && glide_->state() == QAbstractAnimation::Running) {
    glide_->stop();
    page_->move(0, -TextBoxOf(in_).scroll.offset);
  }
}

// The target is minus the offset: for example, an offset of 240 puts the page at y = -240. A glide
// starts only when asked, switched on, for the same layout, and not already there.
void TextBoxView::PlacePageWidget(bool glide) {
  const TextBox& b = TextBoxOf(in_);
  int target = -b.scroll.offset;
  // A new layout starts at its top at once.
  bool newPage = shownLayouts_ != b.layouts;
  shownLayouts_ = b.layouts;
  bool gliding = glide_->state() == QAbstractAnimation::Running;
  if (glide && smooth_ && !newPage && page_->y() != target) {
    glide_->stop();
    glide_->setStartValue(page_->y());
    glide_->setEndValue(target);
    glide_->start();
    return;
  }
  // A plain Refresh during a glide to the same place leaves the glide running, instead of cutting
  // it short with a jump.
  if (gliding && !newPage && glide_->endValue().toInt() == target) return;
  glide_->stop();
  page_->move(0, target);
}

void TextBoxView::Refresh() { Refresh(false); }

void TextBoxView::Refresh(bool glide) {
  TextBox& b = TextBoxOf(in_);
  bool shown = BoxShown(in_, window_);
  panel_->setVisible(shown);
  // A hidden box only hides its panel; its widgets keep their last state.
  if (!shown) return;
  Place(panel_, b.panel);
  SetBackground(panel_, b.panel.color);

  background_->setGeometry(0, 0, b.panel.width, b.panel.height);
  background_->SetSource(&b.background);
  // The background is lowered under the page, while the track and the thumb are raised above it
  // below, so the scroll bar stays on top.
  background_->setVisible(b.backgroundVisible);
  background_->lower();

  // The key colour is cleared only when a background picture is shown, so that the background
  // shows through the page.
  page_->SetPage(&b, b.backgroundVisible, b.transparentColour);
  page_->resize(b.page.Width(), b.page.Height());
  PlacePageWidget(glide);
  page_->setFont(WidgetFont(b.pageFont));

  ApplyArea(track_, b.track);
  Area thumb = b.thumb;
  // The thumb keeps its area's size and left side, but its top comes from the scroll state.
  thumb.top = b.scroll.thumbPos;
  ApplyArea(thumb_, thumb);
  track_->raise();
  thumb_->raise();
  page_->update();
}

void TextBoxView::Scrolled(bool glide) {
  Refresh(glide);
  if (window_ == BoxWindow::kMain && TextBoxOf(in_).inputInBox) DisplayOf(in_).LayoutChanged();
}

bool TextBoxView::PageMouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  QPoint at = mouse->position().toPoint();
  switch (event->type()) {
    case QEvent::MouseMove: {
      // On a move, the box is refreshed only during a drag or when BoxPageMoved changed the page,
      // seen by its generation.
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
      // The press only records where the drag starts; each move after it scrolls the box and
      // refreshes it at once, with no glide.
      BoxThumbPressed(thumbDrag_, y);
      return true;
    case QEvent::MouseMove:
      if (thumbDrag_.on) {
        BoxThumbMoved(in_, thumbDrag_, y);
        Scrolled(false);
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
  // Wheel events from other windows pass on untouched; those in this window are dropped while
  // input is stopped.
  if (!widget || widget->window() != panel_->window()) return false;
  if (MainInputStopped(in_)) return true;
  auto* wheel = static_cast<QWheelEvent*>(event);
  if (sbox2_ && (widget == sbox2_ || sbox2_->isAncestorOf(widget))) {
    // The model-3 scroll box scrolls itself by the wheel's own delta while the pointer is on it.
    QPoint at = sbox2_->mapFromGlobal(wheel->globalPosition().toPoint());
    // The edges count as inside. One wheel notch up, with an angleDelta of 120, lowers the bar's
    // value by 120.
    if (sbox2_->isVisible() && at.x() >= 0 && at.y() >= 0 && at.x() <= sbox2_->width() &&
        at.y() <= sbox2_->height()) {
      QScrollBar* bar = sbox2_->verticalScrollBar();
      bar->setValue(bar->value() - wheel->angleDelta().y());
      return true;
    }
  }
  // With the box hidden, the event goes on to its widget.
  if (!BoxShown(in_, window_) || !panel_->isVisible()) return false;
  BoxWheel(in_, wheel->angleDelta().y());
  Scrolled(true);
  return true;
}

bool TextBoxView::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  // This filter sees every event of the application, so each kind of event not handled here
  // returns early.
  if (type == QEvent::Wheel) return Wheel(watched, event);
  // A release ends a key: the window system builds every key event in the same place, so the
  // next press may well come at the same address.
  if (type == QEvent::KeyRelease) lastKey_ = nullptr;
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    int k = key->key();
    // Page Up and Page Down scroll the box; the key still goes on to the game's key handling.
    // A key that no widget accepts comes again for each parent: it scrolls once. The window
    // system's window sees the key before any widget: only widgets count.
    if (!widget || widget->window() != panel_->window()) return false;
    // A PageDown that no widget accepts reaches the filter again as the same event object for each
    // parent: `again` makes it scroll once.
    bool again = event == lastKey_;
    lastKey_ = event;
    if (MainInputStopped(in_)) return false;
    if (!again && (k == Qt::Key_PageUp || k == Qt::Key_PageDown) && BoxShown(in_, window_) &&
        panel_->isVisible()) {
      BoxPageKey(in_, k == Qt::Key_PageDown ? 1 : -1);
      Scrolled(true);
    }
    // Key presses are never consumed, so the game's own key handling still gets them.
    return false;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
      type != QEvent::MouseButtonRelease)
    return false;
  // While input is stopped, mouse events on the page and the thumb are dropped; those on other
  // widgets pass on.
  if ((watched == page_ || watched == thumb_) && MainInputStopped(in_)) return true;
  if (watched == page_) return PageMouse(event);
  if (watched == thumb_) return ThumbMouse(event);
  return false;
}

}  // namespace varneth
