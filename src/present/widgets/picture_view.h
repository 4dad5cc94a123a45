// A widget that shows a Bitmap, unscaled from its top-left corner or stretched to the widget.
#pragma once

#include <QWidget>

#include "present/bitmap.h"

namespace varneth {

class PictureView : public QWidget {
 public:
  explicit PictureView(QWidget* parent = nullptr);

  // The picture shown; callers change it and then call update().
  Bitmap& Picture() { return picture_; }
  const Bitmap& Picture() const { return picture_; }
  void SetStretched(bool stretched) { stretched_ = stretched; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Bitmap picture_;
  bool stretched_ = false;
};

}  // namespace varneth
