// A widget that shows a Bitmap, unscaled from its top-left corner or stretched to the widget.
#include "present/widgets/picture_view.h"

#include <QImage>
#include <QPainter>

namespace varneth {

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureView::SetSeeThrough(bool seeThrough) {
  seeThrough_ = seeThrough;
  setAttribute(Qt::WA_OpaquePaintEvent, !seeThrough);
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!seeThrough_) painter.fillRect(rect(), Qt::black);
  const Bitmap& picture = Shown();
  if (picture.IsEmpty()) return;
  // The bitmap's memory is an ARGB32 image as it stands: no copy.
  QImage image(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
               picture.BytesPerLine(), QImage::Format_ARGB32);
  if (stretched_)
    painter.drawImage(rect(), image);
  else
    painter.drawImage(0, 0, image);
}

}  // namespace varneth
