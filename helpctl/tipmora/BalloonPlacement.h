// Where the balloon and its small bubble go on the screen, and when the
// cursor has left the balloon. All values in twips, screen coordinates.
#pragma once

#include "tipmora/TipmoraExport.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace tipmora {

// Size of the small bubble: 200 high, a tenth of that plus 200 wide.
inline constexpr QSize BubbleSize{220, 200};
// The cursor may stray this far from the balloon before it closes.
inline constexpr int CloseMargin = 350;

// The bubble's rectangle for a press at (x, y): its left edge at x, its top
// at y less the height of the help button.
TIPMORA_EXPORT QRect BubbleAtPress(int x, int y, int buttonHeight);

// The balloon against the bubble: left = bubble left + bubble width / 3,
// top = bubble top - balloon height + bubble height / 4; then moved back
// inside screen where it would leave it (the left and top edges win when
// the balloon is larger than the screen).
TIPMORA_EXPORT QRect PlaceBalloon(const QRect &bubble, const QSize &balloon, const QRect &screen);

// The bubble kept at the balloon's lower left corner.
TIPMORA_EXPORT QRect BubbleBesideBalloon(const QRect &balloon, const QSize &bubble = BubbleSize);

// True when the cursor is more than CloseMargin outside the balloon.
TIPMORA_EXPORT bool CursorLeftBalloon(const QRect &balloon, const QPoint &cursor);

} // namespace tipmora
