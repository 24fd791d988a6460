// Painting shared by the balloon and its bubble: pale yellow, a rounded
// outline, and a rounded window shape that cuts the corners away.
#pragma once

#include <QColor>
#include <QRegion>
#include <QSize>

class QWidget;

namespace tipmora {

inline const QColor BalloonBackColor{255, 255, 128};

// Clears to the back colour and draws the rounded outline in the
// widget's text colour.
void PaintRoundedWindow(QWidget *window);

// The rounded shape of a window of the given size (corner ellipse 30 x 30
// pixels, less for a window smaller than that).
QRegion RoundedShape(const QSize &size);

// The system's colours of window text and of menu text.
QColor SystemWindowTextColor();
QColor SystemMenuTextColor();

// Frameless, pale yellow top-level window flags and palette (text in the
// system's window-text colour).
void SetUpBalloonWindow(QWidget *window);

} // namespace tipmora
