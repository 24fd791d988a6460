// Row layout of the help balloon (twips), with a fixed label measure:
// one designed line (195) per text, two for a text holding "WRAP".
#include "tipmora/BalloonLayout.h"

#include <gtest/gtest.h>

using namespace tipmora;

namespace {
// Ignores the width and the bold flag, so the expected positions do not depend on the fonts of the
// machine that runs the tests.
int fakeMeasure(const QString &text, int, bool)
{
    return text.contains(QLatin1String("WRAP")) ? 390 : 195;
}

// Runs the same two steps for every case: the "~" lists are split into rows first, then the rows
// are laid out.
BalloonLayout layout(const QString &keys, const QString &descs, const QString &picts = {},
                     const QString &freeText = {}, bool descOnly = false)
{
    return LayoutBalloon(SplitHelpRows(keys, descs, picts), freeText, descOnly, fakeMeasure);
}

// Ten entries: the first five and the ninth are empty, and "Ctrl+A" stands at index 5.
const QString GrantKeys = QStringLiteral("~~~~~Ctrl+A~Shift+Up/Dn~DblClick~~Click");
const QString TenDescs = QStringLiteral("d0~d1~d2~d3~d4~d5~d6~d7~d8~d9");
} // namespace

TEST(BalloonLayout, GrantRegisterRows)
{
    const BalloonLayout l = layout(GrantKeys, TenDescs, QStringLiteral("0~0~0~0~0~0~0~0~0~0"));
    ASSERT_EQ(l.rows.size(), 10);
    for (int i = 0; i < 10; ++i) {
        const RowLayout &row = l.rows.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(row.descText, QStringLiteral("- d%1").arg(i));
        EXPECT_TRUE(row.descVisible);
        EXPECT_TRUE(row.keyVisible);
        // An empty key beside a description is still an ordinary row; it becomes a heading only
        // when the description is missing as well.
        EXPECT_FALSE(row.keyHeading);
        EXPECT_EQ(row.picture, 0);
        EXPECT_EQ(row.key.top(), 360 + i * 195);
        EXPECT_EQ(row.desc.top(), row.key.top());
        EXPECT_EQ(row.key.width(), 1095);
        EXPECT_EQ(row.keyText.isEmpty(), i <= 4 || i == 8);
    }
    EXPECT_EQ(l.rows.at(5).keyText, QStringLiteral("Ctrl+A"));
    EXPECT_EQ(l.width, 4350);
    // Rows follow each other at 195, but the window grows by 275 for each further row: 690 + 9 *
    // 275 = 3165.
    EXPECT_EQ(l.height, 690 + 9 * 275);
}

TEST(BalloonLayout, RowCases)
{
    struct Row {
        const char *what;
        BalloonLayout l;
        int rows;
        int height;
    };
    // The longer of the two lists sets the number of rows, and a free text adds one unless both
    // lists are empty, when it is the only row. A wrapped description adds 2 * 195 + 50 + 80 = 520
    // instead of 275, so that case ends at 690 + 520 + 275 = 1485.
    const Row rows[] = {
        {"one row", layout("K", "D"), 1, 690},
        {"seven keys, six descriptions", layout("1~2~3~4~5~6~7", "a~b~c~d~e~f"), 7, 690 + 6 * 275},
        {"wrapped description", layout("K1~K2~K3", "a~WRAP~c"), 3, 690 + (2 * 195 + 50 + 80) + 275},
        {"only a free text", layout("", "", "", "Volny text"), 1, 690},
        {"empty row in the middle", layout("a~~b", "x~~y"), 3, 690 + 2 * 275},
        {"description-only with free text", layout("a~b", "x~", "", "Volny", true), 3, 690 + 2 * 275},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(r.l.rows.size(), r.rows) << r.what;
        EXPECT_EQ(r.l.height, r.height) << r.what;
    }
}

TEST(BalloonLayout, KeyWithoutDescriptionIsAHeadingLower)
{
    const BalloonLayout l = layout("1~2~3~4~5~6~7", "a~b~c~d~e~f");
    const RowLayout &heading = l.rows.at(6);
    EXPECT_TRUE(heading.keyHeading);
    EXPECT_FALSE(heading.descVisible);
    // With no description beside it the key takes the whole line: 1095 + 2925 + 105 = 4125.
    EXPECT_EQ(heading.key.width(), 1095 + 2925 + 105);
    // The heading stands 40 below its usual place: 360 + 1170 + 40 = 1570.
    EXPECT_EQ(heading.key.top(), 360 + 6 * 195 + 40);

    // Key and description both empty: an empty line, 40 lower.
    const BalloonLayout empty = layout("a~~b", "x~~y");
    EXPECT_TRUE(empty.rows.at(1).keyHeading);
    EXPECT_EQ(empty.rows.at(1).keyText, QString());
    EXPECT_EQ(empty.rows.at(1).key.top(), 360 + 195 + 40);

    // A free text alone is a heading at the first row's place.
    const BalloonLayout free = layout("", "", "", "Volny text");
    EXPECT_EQ(free.rows.at(0).keyText, QStringLiteral("Volny text"));
    EXPECT_TRUE(free.rows.at(0).keyHeading);
    // The extra 40 is not added in the first row.
    EXPECT_EQ(free.rows.at(0).key.top(), 360);
}

TEST(BalloonLayout, RowAfterWrappedDescriptionStartsBelowIt)
{
    const BalloonLayout l = layout("K1~K2~K3", "a~WRAP~c");
    EXPECT_EQ(l.rows.at(1).lines, 2);
    // Row 1 starts at 360 + 195 = 555 and is two lines high, so row 2 starts at 945.
    EXPECT_EQ(l.rows.at(2).key.top(), l.rows.at(1).desc.top() + 390);
    EXPECT_EQ(l.rows.at(2).desc.top(), l.rows.at(2).key.top());
}

TEST(BalloonLayout, DescriptionOnly)
{
    const BalloonLayout l = layout("a~b", "x~", "1~2", "Volny", true);
    ASSERT_EQ(l.rows.size(), 3);
    for (const RowLayout &row : l.rows) {
        EXPECT_FALSE(row.keyVisible);
        // The pictures "1" and "2" were given, but they are dropped together with the keys.
        EXPECT_EQ(row.picture, 0);
        EXPECT_EQ(row.desc.left(), 150);
        EXPECT_EQ(row.desc.width(), 4095);
    }
    // The description begins with a blank here, not with the "- " that sets it off from a key.
    EXPECT_EQ(l.rows.at(0).descText, QStringLiteral(" x"));
    EXPECT_FALSE(l.rows.at(1).descVisible) << "a row without description shows nothing";
    EXPECT_FALSE(l.rows.at(2).descVisible) << "the free text is hidden with the keys";
}

TEST(BalloonLayout, PicturesAndTallFonts)
{
    const BalloonLayout l = layout("a~b~c", "x~y~z", "~0~3");
    // A missing picture number and an explicit 0 both mean no picture.
    EXPECT_EQ(l.rows.at(0).picture, 0);
    EXPECT_EQ(l.rows.at(1).picture, 0);
    EXPECT_EQ(l.rows.at(2).picture, 3);
    EXPECT_EQ(l.rows.at(2).pict.top(), l.rows.at(2).key.top() - 60) << "picture stays with its row";

    // Lines taller than designed must not run past the bottom edge.
    // Key-only rows of 240 advance 280 each while the window grows 275.
    const BalloonLayout tall = LayoutBalloon(SplitHelpRows("a~b~c~d", "", {}), {}, false,
                                             [](const QString &, int, bool) { return 240; });
    EXPECT_EQ(tall.rows.last().key.top(), 360 + 3 * 280);
    // By the row count the window would be 690 + 3 * 275 = 1515 high, but the last line ends at
    // 360 + 840 + 240 = 1440 and needs 135 below it, so the height becomes 1575.
    EXPECT_EQ(tall.height, 360 + 3 * 280 + 240 + 135);
}
