// Placement of the balloon and its bubble, and the closing distance.
#include "tipmora/BalloonPlacement.h"

#include <algorithm>
#include <cmath>

namespace tipmora {

namespace {
// Rounds to the nearest whole number, with halves going to the even one in the default rounding
// mode: 2.5 gives 2, 3.5 gives 4.
int half(double v) { return int(std::nearbyint(v)); }
} // namespace

QRect BubbleAtPress(int x, int y, int buttonHeight)
{
    return QRect(QPoint(x, y - buttonHeight), BubbleSize);
}

// The balloon starts a third of the bubble's width from its left edge and overlaps its top
// quarter. An invalid screen switches the limits off.
QRect PlaceBalloon(const QRect &bubble, const QSize &balloon, const QRect &screen)
{
    int left = bubble.left() + half(bubble.width() / 3.0);
    int top = bubble.top() - balloon.height() + half(bubble.height() / 4.0);
    if (screen.isValid()) {
        // The outer max wins for a balloon wider than the screen: with a screen from 0 to 1000 and
        // a width of 1200, min gives -200 and max brings it back to 0.
        left = std::max(std::min(left, screen.left() + screen.width() - balloon.width()), screen.left());
        top = std::max(std::min(top, screen.top() + screen.height() - balloon.height()), screen.top());
    }
    return QRect(QPoint(left, top), balloon);
}

QRect BubbleBesideBalloon(const QRect &balloon, const QSize &bubble)
{
    return QRect(QPoint(balloon.left() - half(bubble.width() / 2.0) + 40,
                        balloon.top() + balloon.height() - 50),
                 bubble);
}

// A cursor exactly CloseMargin outside still counts as inside.
bool CursorLeftBalloon(const QRect &balloon, const QPoint &cursor)
{
    const int x0 = balloon.left();
    const int y0 = balloon.top();
    return cursor.x() > x0 + balloon.width() + CloseMargin
        || cursor.y() > y0 + balloon.height() + CloseMargin
        || cursor.x() < x0 - CloseMargin
        || cursor.y() < y0 - CloseMargin;
}

} // namespace tipmora
