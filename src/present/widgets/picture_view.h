// A widget that shows a Bitmap, unscaled from its top-left corner or stretched to the widget.
#pragma once

#include <QWidget>

#include "graphics/bitmap.h"

namespace varneth {

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture shown; callers change it and then call update().
  Bitmap& Picture() { return picture_; }
  const Bitmap& Picture() const { return picture_; }
  // Shows a bitmap that lives elsewhere (a display buffer's visible copy) instead of its own;
  // null goes back to its own. The bitmap must outlive the view or be unset first.
  void SetSource(const Bitmap* source) { source_ = source; }
  const Bitmap& Shown() const { return source_ ? *source_ : picture_; }
  void SetStretched(bool stretched) { stretched_ = stretched; }
  // Shows what lies behind it where the picture's alpha is 0 (the map's marker), instead of
  // black.
  void SetSeeThrough(bool seeThrough);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bitmap picture_;
  const Bitmap* source_ = nullptr;
  bool stretched_ = false;
  bool seeThrough_ = false;
};

}  // namespace varneth
