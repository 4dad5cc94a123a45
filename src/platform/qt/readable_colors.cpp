// Colours of the program's own windows that everyone can read.
#include "platform/qt/readable_colors.h"

#include <QWidget>
#include <cmath>

namespace varneth {
namespace {

// Every test below uses "<", so a pair at exactly 4.5 keeps its colours.
constexpr double kReadable = 4.5;

// Maps 0..255 to a linear 0..1. For example, 255 gives 1.0, 0 gives 0, and 128 gives 0.502, then
// ((0.502 + 0.055) / 1.055)^2.4 ≈ 0.216.
double Channel(double value) {
  value /= 255.0;
  return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// Relative luminance from 0 (black) to 1 (white). Alpha is ignored, so translucent colours go
// through Over first.
double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.red()) + 0.7152 * Channel(c.green()) + 0.0722 * Channel(c.blue());
}

// A translucent colour as it shows over `background`.
QColor Over(const QColor& colour, const QColor& background) {
  // Alpha 1 keeps `colour`, alpha 0 gives `background`, and the result is always opaque.
  const double a = colour.alphaF();
  auto mix = [a](int top, int bottom) {
    return static_cast<int>(std::lround(top * a + bottom * (1 - a)));
  };
  return QColor(mix(colour.red(), background.red()), mix(colour.green(), background.green()),
                mix(colour.blue(), background.blue()));
}

// `colour` moved step by step toward black or white, whichever lies further from `fixed`, until
// the two reach the readable ratio.
QColor AwayFrom(QColor colour, const QColor& fixed) {
  // A fixed colour of luminance above 0.18 pulls toward black. For example, grey 128 (0.216) goes
  // toward black.
  const QColor target = Luminance(fixed) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
  const QColor start = colour;
  // Each step moves 10% of the way from the original colour, so step 10 lands on black or white
  // itself. The loop stops at the first step that reads well, and after ten steps it returns
  // whatever it reached.
  for (int step = 1; step <= 10 && ContrastRatio(colour, fixed) < kReadable; ++step) {
    const double t = step / 10.0;
    colour =
        QColor(static_cast<int>(std::lround(start.red() + (target.red() - start.red()) * t)),
               static_cast<int>(std::lround(start.green() + (target.green() - start.green()) * t)),
               static_cast<int>(std::lround(start.blue() + (target.blue() - start.blue()) * t)));
  }
  return colour;
}

}  // namespace

// Symmetric in its arguments. For example, white and black give (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette ReadablePalette(QPalette palette) {
  struct Pair {
    QPalette::ColorRole text, background;
  };
  const Pair pairs[] = {{QPalette::WindowText, QPalette::Window},
                        {QPalette::Text, QPalette::Base},
                        {QPalette::ButtonText, QPalette::Button},
                        {QPalette::PlaceholderText, QPalette::Base},
                        {QPalette::ToolTipText, QPalette::ToolTipBase}};
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    for (const Pair& p : pairs) {
      const QColor background = palette.color(group, p.background);
      // A translucent text is judged as it shows over its background, and a replacement is written
      // back opaque.
      const QColor shown = Over(palette.color(group, p.text), background);
      if (ContrastRatio(shown, background) < kReadable)
        palette.setColor(group, p.text, AwayFrom(shown, background));
    }
    // The selection keeps its text; its background gives way.
    const QColor text = palette.color(group, QPalette::HighlightedText);
    const QColor highlight = palette.color(group, QPalette::Highlight);
    // Here the highlight is moved away from the fixed text colour, the reverse of the pairs above.
    if (ContrastRatio(text, highlight) < kReadable)
      palette.setColor(group, QPalette::Highlight, AwayFrom(highlight, text));
  }
  return palette;
}

void MakeReadable(QWidget& widget) { widget.setPalette(ReadablePalette(widget.palette())); }

}  // namespace varneth
