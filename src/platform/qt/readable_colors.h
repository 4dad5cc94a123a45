// Colours of the program's own windows that everyone can read: each text at least 4.5:1 against
// its background (the WCAG 2 ratio for normal text), whatever palette the desktop gives.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace varneth {

// The contrast ratio of two opaque colours, from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// `palette` with every text colour of the active and inactive groups (window text, text,
// button text, placeholder, tooltip) moved away from its background until the pair reaches
// 4.5:1, and the selection's background moved away from its text likewise. Pairs that read well
// already keep their colours; disabled texts keep theirs, as they need not be read.
QPalette ReadablePalette(QPalette palette);

// Gives `widget` (and the children that inherit its palette) the readable palette.
void MakeReadable(QWidget& widget);

}  // namespace varneth
