// Where the balloon goes against the screen, and when the cursor has left it.
#include "tipmora/BalloonPlacement.h"
#include "tipmora/vlonHelpGlb.h"

#include <gtest/gtest.h>

using namespace tipmora;

TEST(BalloonPlacement, AgainstTheScreenEdges)
{
    const QRect screen(0, 0, 12000, 9000); // 800 x 600 pixels
    const QSize balloon(4350, 690);
    struct Row { const char *what; QPoint press; QRect screen; QSize balloon; QPoint expected; };
    // With a button height of 300 the bubble's top is 300 above the press, and the balloon
    // overlaps it by 50: a press at 4500 gives 4200 - 690 + 50 = 3560. A result off the screen is
    // moved back to the edge, and a balloon larger than the screen keeps its top left corner
    // visible. An empty screen rectangle switches the correction off, so y stays at -640.
    const Row rows[] = {
        {"middle: formula", {6000, 4500}, screen, balloon, {6000 + 73, 4200 - 690 + 50}},
        {"no screen: formula", {6000, 300}, QRect(), balloon, {6073, 0 - 690 + 50}},
        {"near the top", {6000, 600}, screen, balloon, {6073, 0}},
        {"near the right edge", {11000, 4500}, screen, balloon, {12000 - 4350, 3560}},
        {"top right corner", {11900, 100}, screen, balloon, {7650, 0}},
        {"below the bottom", {6000, 9900}, screen, balloon, {6073, 9000 - 690}},
        {"left of a second screen", {11900, 4500}, QRect(12000, 0, 12000, 9000), balloon, {12000, 3560}},
        {"taller and wider than the screen", {500, 500}, QRect(0, 0, 3000, 500), balloon, {0, 0}},
        {"tall balloon near the top", {6000, 2000}, screen, QSize(4350, 3165), {6073, 0}},
    };
    for (const Row &r : rows) {
        const QRect bubble = BubbleAtPress(r.press.x(), r.press.y(), 300);
        const QRect placed = PlaceBalloon(bubble, r.balloon, r.screen);
        EXPECT_EQ(placed.topLeft(), r.expected) << r.what;
        EXPECT_EQ(placed.size(), r.balloon) << r.what;
    }
}

TEST(BalloonPlacement, BubbleStaysAtTheLowerLeftCorner)
{
    EXPECT_EQ(BubbleAtPress(1000, 2000, 360), QRect(1000, 1640, 220, 200));
    // The bubble reaches 70 past the balloon's left edge and 50 into its bottom: the corner is at
    // 1430, 2140.
    EXPECT_EQ(BubbleBesideBalloon(QRect(1500, 1500, 4350, 690)), QRect(1500 - 110 + 40, 1500 + 690 - 50, 220, 200));
}

TEST(BalloonPlacement, CursorDistanceThatCloses)
{
    // Balloon at (100, 100) pixels, 290 x 46 pixels; the cursor in pixels.
    const QRect balloon(1500, 1500, 4350, 690);
    struct Row { const char *what; QPoint cursor; bool closes; };
    const Row rows[] = {
        {"inside", {200, 120}, false},
        {"23 px right of the right edge", {390 + 23, 120}, false},
        {"24 px right of the right edge", {390 + 24, 120}, true},
        {"23 px left of the left edge", {100 - 23, 120}, false},
        {"24 px left of the left edge", {100 - 24, 120}, true},
        {"23 px above the top", {200, 100 - 23}, false},
        {"24 px above the top", {200, 100 - 24}, true},
        {"23 px below the bottom", {200, 146 + 23}, false},
        {"24 px below the bottom", {200, 146 + 24}, true},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CursorLeftBalloon(balloon, r.cursor * TwipsPerPixel), r.closes) << r.what;
}
