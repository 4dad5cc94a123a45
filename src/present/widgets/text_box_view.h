// The text box's widgets in one window: the panel moSbx, the background picture moFnd, the text
// picture moImg, the track moLb0 and the thumb moLb1, with their mouse, wheel and page keys.
#pragma once

#include <QObject>
#include <QScrollArea>
#include <QWidget>

#include "engine/interpreter.h"
#include "present/text/text_box.h"
#include "present/widgets/picture_view.h"

namespace varneth {

// The text picture: a bitmap drawn as it is, its clear pixels showing what lies behind.
class TextPicture : public QWidget {
 public:
  explicit TextPicture(QWidget* parent) : QWidget(parent) {}
  void SetSource(const Bitmap* source) { source_ = source; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const Bitmap* source_ = nullptr;
};

class TextBoxView : public QObject {
 public:
  // The box lies on `parent` (the picture screen or the Monitor's canvas). `sbox2`, in the main
  // window, is the model-3 scroll box whose own wheel handler comes first.
  TextBoxView(QWidget* parent, Interpreter& in, BoxWindow window, QScrollArea* sbox2 = nullptr);
  ~TextBoxView() override;

  // Follows the box's state: place, page, scroll position and scroll bar.
  void Refresh();

  QWidget* Panel() { return panel_; }
  QWidget* Page() { return page_; }
  QWidget* Thumb() { return thumb_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool PageMouse(QEvent* event);
  bool ThumbMouse(QEvent* event);
  bool Wheel(QObject* watched, QEvent* event);
  // The scroll moved: the widgets follow, and in the main window the register field too.
  void Scrolled();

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
  uint64_t shownGeneration_ = ~uint64_t{0};
  Bitmap seeThrough_;  // the page with its transparent colour made clear, over the background
};

}  // namespace varneth
