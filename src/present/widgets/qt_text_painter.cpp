// Text measured and written on bitmaps with Qt's fonts.
#include "present/widgets/qt_text_painter.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/qt/text_codec.h"
#include "present/widgets/game_view.h"

namespace varneth {

TextExtent QtTextPainter::Measure(const FontSpec& font, std::string_view text) {
  QFontMetrics metrics(WidgetFont(font));
  return {metrics.horizontalAdvance(FromCp1252(text)), metrics.height()};
}

void QtTextPainter::Draw(Bitmap& target, int32_t x, int32_t y, const FontSpec& font,
                         std::string_view text) {
  if (target.IsEmpty()) return;
  // The bitmap's memory is an ARGB32 image: the text is written straight into it.
  QImage image(reinterpret_cast<uchar*>(target.Data()), target.Width(), target.Height(),
               target.BytesPerLine(), QImage::Format_ARGB32);
  QPainter painter(&image);
  DrawTextAt(painter, x, y, font, text);
}

void DrawTextAt(QPainter& painter, int32_t x, int32_t y, const FontSpec& font,
                std::string_view text) {
  QFont qfont = WidgetFont(font);
  painter.setFont(qfont);
  painter.setPen(QColor(static_cast<QRgb>(font.color)));
  QFontMetrics metrics(qfont);
  painter.drawText(x, y + metrics.ascent(), FromCp1252(text));
}

}  // namespace varneth
