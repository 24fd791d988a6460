// Rows, colours, hiding and caption sorts of the budget plan register grid.
#include "grants/register/GrantListOrder.h"

#include <gtest/gtest.h>

using namespace tv::grants;

namespace {

// Arguments left out stay null QStrings, which the cases use for a NULL column. That differs from
// the blank " ", though both mean "not ended". Fields not set here keep GrantRow's own defaults.
GrantRow row(const QString &grant, const QString &ukonceni = {}, const QString &archiv = {})
{
    GrantRow r;
    r.grant = grant;
    r.ukonceni = ukonceni;
    r.archiv = archiv;
    return r;
}

QStringList grants(const QList<GrantRow> &rows)
{
    QStringList g;
    for (const auto &r : rows)
        g << r.grant;
    return g;
}

} // namespace

TEST(GrantRowColour, LaterRulesWin)
{
    struct Case { const char *what; GrantRow r; RegisterMode mode; RowColour expected; };
    // The order of precedence is what these cases pin down: an end date gives green, an archived
    // row turns grey even when it has ended, and single grant mode gives yellow over both.
    const Case cases[] = {
        {"current grant", row("1", " ", "0"), RegisterMode::Full, RowColour::White},
        {"NULL end date", row("1", QString(), QString()), RegisterMode::Full, RowColour::White},
        {"ended grant", row("1", "01.01.2010", "0"), RegisterMode::Full, RowColour::Green},
        {"archived grant", row("1", " ", "1"), RegisterMode::Full, RowColour::Grey},
        {"ended and archived", row("1", "01.01.2010", "1"), RegisterMode::ArchiveView, RowColour::Grey},
        {"archiv '1 ' is not exactly 1", row("1", "", "1 "), RegisterMode::Full, RowColour::White},
        {"single grant mode", row("1", "01.01.2010", "1"), RegisterMode::SingleGrant, RowColour::Yellow},
    };
    for (const auto &c : cases)
        EXPECT_EQ(grantRowColour(c.r, c.mode), c.expected) << c.what;
    EXPECT_EQ(rowColourRgb(RowColour::Grey), 0xC0C0C0u);
}

TEST(GrantRowsShown, HidingRules)
{
    // B is the only ended row and C the only archived one. D has NULL in both columns and must
    // survive both switches, so NULL counts as neither ended nor archived.
    const QList<GrantRow> rows{row("A", " ", "0"), row("B", "01.01.2010", "0"),
                               row("C", " ", "1"), row("D", QString(), QString())};
    EXPECT_EQ(grants(visibleGrantRows(rows, false, false)), QStringList({"A", "B", "C", "D"}));
    EXPECT_EQ(grants(visibleGrantRows(rows, true, false)), QStringList({"A", "B", "D"}));
    EXPECT_EQ(grants(visibleGrantRows(rows, false, true)), QStringList({"A", "C", "D"}));
    EXPECT_EQ(grants(visibleGrantRows(rows, true, true)), QStringList({"A", "D"}));
}

TEST(GrantSortClicks, DirectionAlternatesWhateverTheColumn)
{
    GrantSort s; // load-time sort "_Grant"
    EXPECT_EQ(s.text(), "_Grant");
    // The direction comes from the previous sort and not from the column. The load-time sort has
    // none, so the first click gives ASC. From there a click on another column gives DESC, and the
    // next one ASC again.
    auto a = sortAfterCaptionClick(s, ColGrant);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "_Grant ASC");
    auto b = sortAfterCaptionClick(*a, ColGrant);
    EXPECT_EQ(b->text(), "_Grant DESC");
    auto c = sortAfterCaptionClick(*a, ColCislo);
    EXPECT_EQ(c->text(), "cislo DESC");
    auto d = sortAfterCaptionClick(*c, ColCastka2);
    EXPECT_EQ(d->text(), "castka2 ASC");
    // These columns offer no caption sort: the result is empty, and the caller keeps the sort it
    // had.
    EXPECT_FALSE(sortAfterCaptionClick(s, ColNumber));
    EXPECT_FALSE(sortAfterCaptionClick(s, ColAgentura));
    EXPECT_FALSE(sortAfterCaptionClick(s, ColKey));
}

TEST(GrantSortClicks, AmountsAndDatesSortByValue)
{
    QList<GrantRow> rows(3);
    // The values are picked so that text order would fail. As text "1 000,00" < "10,00" < "9,00",
    // while by value 9 < 10 < 1000. Likewise "01.02.2011" comes before "31.12.2010" as text but is
    // the later date.
    rows[0].grant = "a"; rows[0].castka1 = "10,00"; rows[0].ukonceni = "01.02.2011";
    rows[1].grant = "b"; rows[1].castka1 = "9,00";  rows[1].ukonceni = "31.12.2010";
    rows[2].grant = "c"; rows[2].castka1 = "1 000,00"; rows[2].ukonceni = " ";

    sortGrantRows(rows, {ColCastka1, SortDirection::Asc});
    EXPECT_EQ(grants(rows), QStringList({"b", "a", "c"}));
    sortGrantRows(rows, {ColCastka1, SortDirection::Desc});
    EXPECT_EQ(grants(rows), QStringList({"c", "a", "b"}));
    sortGrantRows(rows, {ColUkonceni, SortDirection::Asc});
    EXPECT_EQ(grants(rows), QStringList({"c", "b", "a"})); // blank first, then by date
    sortGrantRows(rows, {ColGrant, SortDirection::Desc});
    EXPECT_EQ(grants(rows), QStringList({"c", "b", "a"}));
}

TEST(GrantGridLayout, CellsAndColumns)
{
    GrantRow r;
    // The cell text is made from the row: the number loses its outer blanks, a NULL amount becomes
    // an empty text and the key column shows the id.
    r.id = 42;
    r.grant = " 100 ";
    r.castka2 = QString(); // NULL
    EXPECT_EQ(grantCell(r, ColGrant), "100");
    EXPECT_EQ(grantCell(r, ColCastka2), "");
    EXPECT_EQ(grantCell(r, ColKey), "42");
    EXPECT_EQ(grantColumn(ColCastka2, false).widthTwips, 3250);
    EXPECT_EQ(grantColumn(ColCastka2, true).widthTwips, 3500);
    // A width of 0 keeps the column in the grid without showing it.
    EXPECT_EQ(grantColumn(ColAgentura, false).widthTwips, 0);
    EXPECT_STREQ(grantColumn(ColCislo, false).caption, "   Číslo projektu");
}
