// "~"-list helpers of the help balloon.
#include "tipmora/BalloonLayout.h"
#include "tipmora/vlonHelpGlb.h"

#include <gtest/gtest.h>

using namespace tipmora;

// An item count is the number of separators plus one, except that text made only of blanks has no
// items. So "a~b~" has two separators and counts 3, while " ~ " is not blank as a whole and counts
// 2.
TEST(HelpLists, CountHelpItems)
{
    struct Row { const char *what; QString text; QString sep; int expected; };
    const Row rows[] = {
        {"empty", "", "~", 0},
        {"blanks only", "   ", "~", 0},
        {"one item", "Ctrl+A", "~", 1},
        {"blank item counts", " ~ ", "~", 2},
        {"trailing separator adds an empty item", "a~b~", "~", 3},
        {"separators only", "~~~", "~", 4},
        {"grant register keys", "~~~~~Ctrl+A~Shift+Up/Dn~DblClick~~Click", "~", 10},
        {"longer separator without overlap", "a~~~b", "~~", 2},
        {"empty separator", "abc", "", 1},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CountHelpItems(r.text, r.sep), r.expected) << r.what;
}

// The index starts at 0, and one outside the list gives an empty string, just as an empty item
// does. A caller cannot tell the two apart from the result, so loops need their bound from
// CountHelpItems.
TEST(HelpLists, GetHelpItem)
{
    struct Row { const char *what; QString text; int index; int sep; QString expected; };
    const Row rows[] = {
        {"first", "a~b~c", 0, '~', "a"},
        {"middle", "a~b~c", 1, '~', "b"},
        {"last", "a~b~c", 2, '~', "c"},
        {"past the end", "a~b~c", 3, '~', ""},
        {"negative index", "a~b", -1, '~', ""},
        {"empty item", "a~~c", 1, '~', ""},
        {"not trimmed", " a ~ b ", 1, '~', " b "},
        {"code 0 means #", "x#y", 1, 0, "y"},
        {"other separator left alone", "a#b~c", 0, '~', "a#b"},
        {"empty text", "", 0, '~', ""},
    };
    for (const Row &r : rows)
        EXPECT_EQ(GetHelpItem(r.text, r.index, r.sep), r.expected) << r.what;
}

// A first line is counted whatever the height, and a second from 195 + 50 = 245 on. The height is
// rounded first: 244.5 goes to the even 244 and stays at one line, where rounding up would reach
// 245 and give two.
TEST(HelpLists, CountTextLines)
{
    struct Row { const char *what; double height; int expected; };
    const Row rows[] = {
        {"zero height", 0, 1},
        {"one designed line", 195, 1},
        {"just below two steps", 244, 1},
        {"exactly one step", 245, 2},
        {"two lines", 390, 2},
        {"three lines", 585, 3},
        {"rounded half to even", 244.5, 1},
        {"negative", -10, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(CountTextLines(r.height, 50, 195), r.expected) << r.what;
    EXPECT_EQ(CountTextLines(500, 0, 0), 1) << "a step that is not positive ends";
}

// The longer of the keys and descriptions sets the number of rows, and the shorter list is filled
// with empty strings. Pictures never add a row: with one key, "1~2~3" uses only its first item. A
// key of blanks counts as no item, yet its text still lands in the first row untrimmed.
TEST(HelpLists, SplitRowsOfUnequalLists)
{
    struct Row { const char *what; QString keys, descs, picts; QList<HelpRow> expected; };
    const Row rows[] = {
        {"all empty", "", "", "", {}},
        {"pictures alone give no rows", "", "", "1~2", {}},
        {"more descriptions than keys", "K1~K2", "D1~D2~D3", "~0~0",
         {{"K1", "D1", ""}, {"K2", "D2", "0"}, {"", "D3", "0"}}},
        {"more keys than descriptions", "K1~K2~K3", "D1", "",
         {{"K1", "D1", ""}, {"K2", "", ""}, {"K3", "", ""}}},
        {"trailing separator", "K1~", "D1", "", {{"K1", "D1", ""}, {"", "", ""}}},
        {"blank keys count as none", "   ", "D1~D2", "",
         {{"   ", "D1", ""}, {"", "D2", ""}}},
        {"more pictures than rows", "K1", "D1", "1~2~3", {{"K1", "D1", "1"}}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(SplitHelpRows(r.keys, r.descs, r.picts), r.expected) << r.what;
}

// Only 1 to 4 come back as they are; other numbers, plain text and a value too large for a double
// give 0. A fraction is cut, not rounded, with either a point or a comma, so "2.9" and "2,9" both
// give 2.
TEST(HelpLists, PictureNumber)
{
    struct Row { QString pict; int expected; };
    const Row rows[] = {{"", 0}, {"0", 0}, {"1", 1}, {"4", 4}, {"5", 0}, {"-1", 0},
                        {"2.9", 2}, {"2,9", 2}, {" 3 ", 3}, {"x", 0}, {"1e400", 0}};
    for (const Row &r : rows)
        EXPECT_EQ(PictureNumber(r.pict), r.expected) << r.pict.toStdString();
}

TEST(HelpLists, ExplodeRectsGrowFromTheCentre)
{
    // The list index is one behind the step, so at(99) is step 100 of 200. The last rectangle must
    // equal the target exactly, with no rounding left over.
    const QList<QRect> rects = ExplodeRects(QRect(100, 50, 290, 46), 200);
    ASSERT_EQ(rects.size(), 200);
    // Step 1: 1.45 -> 1 wide, 0.23 -> 0 high, centred (halves to even).
    EXPECT_EQ(rects.first(), QRect(244, 73, 1, 0));
    // Step 100: half size: 145 x 23 at (100 + 72.5 -> 172, 50 + 11.5 -> 62).
    EXPECT_EQ(rects.at(99), QRect(172, 62, 145, 23));
    EXPECT_EQ(rects.last(), QRect(100, 50, 290, 46));
    // Zero steps give an empty list, so a caller has to check before it takes first() or last().
    EXPECT_TRUE(ExplodeRects(QRect(0, 0, 10, 10), 0).isEmpty());
}
