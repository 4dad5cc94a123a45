// The text box's widgets in one window: the panel moSbx, the background picture moFnd, the text
// picture moImg, the track moLb0 and the thumb moLb1, with their mouse, wheel and page keys.
#pragma once

#include <QImage>
#include <QObject>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include "engine/interpreter.h"
#include "present/text/text_box.h"
#include "present/widgets/picture_view.h"

namespace varneth {

// The page drawn again from its steps at `ratio` device pixels per page pixel: an image of the
// page's size times the ratio, with that device pixel ratio; a null image when that would be
// too large.
QImage ReplayPage(const TextBox& box, double ratio);

// The text picture: the box's page, its clear pixels showing what lies behind. On a screen with
// more than one device pixel per pixel the page is drawn again from its steps at that density, so
// that its text stays sharp; the page bitmap stays what the game and the screenshots see.
class TextPicture : public QWidget {
 public:
  explicit TextPicture(QWidget* parent) : QWidget(parent) {}
  // `seeThrough`: pixels of exactly the colour `key` (without alpha) are made clear.
  void SetPage(const TextBox* box, bool seeThrough, uint32_t key);
  // What the widget shows at `ratio` device pixels per page pixel; it may share the page's
  // memory, so it is valid until the page changes.
  QImage Rendered(double ratio);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TextBox* box_ = nullptr;
  bool seeThrough_ = false;
  uint32_t key_ = 0;
  // The last image made rather than shared, and what it was made from.
  QImage made_;
  uint64_t madeGeneration_ = ~uint64_t{0};
  double madeRatio_ = 0;
  bool madeSeeThrough_ = false;
  uint32_t madeKey_ = 0;
};

class TextBoxView : public QObject {
 public:
  // The box lies on `parent` (the picture screen or the Monitor's canvas). `sbox2`, in the main
  // window, is the model-3 scroll box whose own wheel handler comes first.
  TextBoxView(QWidget* parent, Interpreter& in, BoxWindow window, QScrollArea* sbox2 = nullptr);
  ~TextBoxView() override;

  // Follows the box's state: place, page, scroll position and scroll bar. The page jumps to its
  // place, unless it is already gliding there.
  void Refresh();
  // With smooth scrolling the wheel and the page keys make the page glide to its new place over
  // about 120 ms; the game's scroll state changes at once either way. Off by default, so that
  // offscreen runs see every position at once.
  void SetSmoothScrolling(bool on);

  QWidget* Panel() { return panel_; }
  TextPicture* Page() { return page_; }
  QWidget* Thumb() { return thumb_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PageMouse(QEvent* event);
  bool ThumbMouse(QEvent* event);
  bool Wheel(QObject* watched, QEvent* event);
  void Refresh(bool glide);
  // The scroll moved: the widgets follow, and in the main window the register field too.
  // `glide`: by the wheel or a page key, which smooth scrolling animates.
  void Scrolled(bool glide);
  // The page to its place for the scroll offset, gliding when asked and switched on.
  void PlacePageWidget(bool glide);

  Interpreter& in_;
  BoxWindow window_;
  QScrollArea* sbox2_;
  QWidget* panel_;
  PictureView* background_;
  TextPicture* page_;
  QWidget* track_;
  QWidget* thumb_;
  BoxDrag pageDrag_, thumbDrag_;
  const QEvent* lastKey_ = nullptr;
  bool smooth_ = false;
  QVariantAnimation* glide_;
  uint64_t shownLayouts_ = ~uint64_t{0};
};

}  // namespace varneth
