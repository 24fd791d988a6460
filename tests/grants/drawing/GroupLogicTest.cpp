// Group rows kept in step with definitions, recalculation, selection model
// and keys, and the HTML list of the selection.
#include "core/GrantBalances.h"
#include "grants/drawing/GroupRecalc.h"
#include "grants/drawing/GroupSelection.h"
#include "grants/drawing/SelectedListHtml.h"
#include "tests/support/Windows1250Text.h"

#include <gtest/gtest.h>

using namespace tv::grants;
using tv::core::Castka;
using tv::core::grantBalance;

namespace {
// The grant is always "12". Balance and percent default to "0,00", so a test that leaves them out
// starts from stale stored figures, and a right balance or percent other than zero can only come
// from the recalculation.
GroupRow row(qint64 id, const char *ucet, const char *nazev, const char *plan, const char *cerpani,
             const char *zustatek = "0,00", const char *procent = "0,00")
{
    return GroupRow{id, "12", ucet, nazev, plan, cerpani, zustatek, procent};
}
// Returns a pointer into r.rows, so it holds only while r lives and its list is unchanged. It is
// null when no row has exactly this account list, and the tests that dereference it at once rely
// on the row being there.
const GroupRow *findRow(const GroupRecalcResult &r, const QString &ucet)
{
    for (const auto &x : r.rows)
        if (x.ucet == ucet)
            return &x;
    return nullptr;
}
} // namespace

TEST(GroupRecalc, AddsMissingRowsOnce)
{
    // The definitions come unsorted, one name has blanks around it and one account list is empty.
    // All three must give a row, the name trimmed and the empty list sorted first.
    const QList<GroupDefinition> defs = {{"518", "Služby"}, {"501", " Materiál "}, {"", "Prázdná"}};
    auto r = recalcGroupRows("12", defs, {}, {});
    ASSERT_EQ(r.rows.size(), 3);
    EXPECT_EQ(r.rows[0].ucet, "");       // sorted by Ucet
    EXPECT_EQ(r.rows[1].nazev, QString::fromUtf8("Materiál"));
    EXPECT_EQ(*r.rows[1].plan, "0,00");
    EXPECT_EQ(*r.rows[1].procent, "0,00");
    // Stored rows found again: nothing added, nothing changed.
    QList<GroupRow> stored = r.rows;
    // A row just added carries id 0. The ids 1 to 3 given here stand for the storing, so that the
    // second pass sees the rows as stored ones.
    for (int i = 0; i < stored.size(); ++i)
        stored[i].id = i + 1;
    r = recalcGroupRows("12", defs, stored, {});
    EXPECT_EQ(r.rows.size(), 3);
    EXPECT_TRUE(r.changed.isEmpty());
    EXPECT_TRUE(r.deleted.isEmpty());
}

TEST(GroupRecalc, BalanceAndPercentFromNewDrawing)
{
    const QList<GroupDefinition> defs = {{"501", "A"}, {"502", "B"}, {"503", "C"}};
    // The stored balance 750,00 does not fit the plan and drawing beside it. The expected 600,00
    // is plan less new drawing (1 000,00 - 400,00); correcting the stored balance by the drawing
    // would give 350,00.
    const QList<GroupRow> rows = {row(1, "501", "A", "1 000,00", "0,00", "750,00"),
                                  row(2, "502", "B", "0,00", "0,00"),
                                  row(3, "503", "C", "1 000,00", "0,00")};
    const auto drawing = [](const QString &ucet) {
        if (ucet == "501") return Castka::fromHundredths(40000);
        if (ucet == "502") return Castka::fromHundredths(25000);
        return Castka();
    };
    const auto r = recalcGroupRows("12", defs, rows, drawing);
    EXPECT_EQ(*findRow(r, "501")->cerpani, "400,00");
    EXPECT_EQ(*findRow(r, "501")->zustatek, "600,00");
    EXPECT_EQ(*findRow(r, "501")->procent, "60,00");
    EXPECT_EQ(*findRow(r, "502")->zustatek, "-250,00");
    // A plan of zero has no percentage to work out, so it stays 0,00 although the group is
    // overdrawn by 250,00.
    EXPECT_EQ(*findRow(r, "502")->procent, "0,00");
    EXPECT_EQ(*findRow(r, "503")->cerpani, "0,00"); // no posting of the group
    EXPECT_EQ(*findRow(r, "503")->procent, "100,00");
    // Row 3 counts as changed though its drawing stayed 0,00, because its balance goes from 0,00
    // to 1 000,00 and its percent to 100,00.
    EXPECT_EQ(r.changed, (QList<qint64>{1, 2, 3}));
}

TEST(GroupRecalc, ChangedAccountListCarriesPlan)
{
    // The definition's list changed from 501 to 501,502.
    const QList<GroupDefinition> defs = {{"501,502", "A"}, {"502", "B"}};
    // Row 3 is tied to the new list "501,502" by its name A alone. Row 1's account text only
    // resembles that list and its name X fits no definition, so it goes and its plan of 5,00 with
    // it.
    const QList<GroupRow> rows = {row(1, "501,502x", "X", "5,00", "0,00"),
                                  row(2, "502", "B", "10,00", "0,00"),
                                  row(3, "501", "A", "1 000,00", "250,00", "750,00", "75,00")};
    const auto r = recalcGroupRows("12", defs, rows, {});
    EXPECT_EQ(r.deleted, (QList<qint64>{1, 3}));
    const GroupRow *moved = findRow(r, "501,502");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->id, 0); // a new row, to be added
    EXPECT_EQ(*moved->plan, "1 000,00");
    // With no drawing function given, the old row's drawing is carried along with its plan instead
    // of being reset to zero.
    EXPECT_EQ(*moved->cerpani, "250,00");
    EXPECT_EQ(*moved->zustatek, "750,00");
    EXPECT_EQ(r.rows.size(), 2);
}

TEST(GroupRecalc, DeletedDefinitionRemovesRow)
{
    const auto r = recalcGroupRows("12", {{"501", "A"}}, {row(1, "501", "A", "1,00", "0,00"),
                                                          row(2, "601", "Gone", "9,00", "0,00")}, {});
    // No remaining definition is named "Gone", so the plan of 9,00 has nowhere to move and is
    // dropped with the row.
    EXPECT_EQ(r.deleted, QList<qint64>{2});
    EXPECT_EQ(r.rows.size(), 1);
}

TEST(GroupRecalc, OnlyAPlanTheRecalculationMovedIsMarkedForWriting)
{
    // Row 2's definition is gone; its plan moves onto row 1 of the same name.
    const auto r = recalcGroupRows("12", {{"501", "A"}, {"502", "B"}},
                                   {row(1, "501", "A", "1,00", "0,00"), row(2, "601", "A", "9,00", "0,00"),
                                    row(3, "502", "B", "4,00", "0,00")},
                                   [](const QString &) { return Castka::fromHundredths(100); });
    // The moved plan replaces row 1's own 1,00; the two are not added up to 10,00.
    EXPECT_EQ(*findRow(r, "501")->plan, "9,00");
    EXPECT_EQ(r.changed, (QList<qint64>{1, 3}));
    // Row 3 is in changed only for its drawing of 1,00 and the figures that follow from it. Its
    // plan is still 4,00, so it must stay out of planChanged.
    EXPECT_EQ(r.planChanged, QList<qint64>{1});
}

TEST(GroupRecalc, RowsWhoseGrantDiffersInCaseOrTrailingBlanksAreTheGrantsOwn)
{
    // As the server matched them to grant "Ab": no row is added beside
    // them, and the plan of the row whose definition is gone moves.
    QList<GroupRow> rows = {row(1, "501", "A", "5,00", "0,00"), row(2, "601", "a ", "9,00", "0,00")};
    // Both grants overwrite the helper's "12". Row 2's name "a " also differs from the
    // definition's "A" in case and a trailing blank, and must still match for its plan to move.
    rows[0].grant = "Ab ";
    rows[1].grant = "aB";
    const auto r = recalcGroupRows("Ab", {{"501", "A"}}, rows, {});
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].id, 1);
    EXPECT_EQ(*r.rows[0].plan, "9,00");
    EXPECT_EQ(r.deleted, QList<qint64>{2});
    EXPECT_EQ(r.planChanged, QList<qint64>{1});
}

TEST(GrantBalance, PlanLessLevelOneDrawing)
{
    // 1 000,00 - 250,50 - 100 = 649,50. An amount without decimals is read as whole units, and an
    // empty text counts as zero, as does a missing value below.
    EXPECT_EQ(grantBalance("1 000,00", {"250,50", "100", ""}), "649,50");
    EXPECT_EQ(grantBalance("1 000,00", {std::nullopt}), "1 000,00");
    // No level-1 accounts: the balance is the plan.
    EXPECT_EQ(grantBalance("1 000,00", {}), "1 000,00");
}

namespace {
// SelEntry takes the name before the account list, GroupRow the other way round. Both are texts,
// so a swap would compile unnoticed.
SelEntry entry(qint64 id, const char *ucet, const char *nazev = "G")
{
    return SelEntry{id, "12", nazev, ucet, "100,00", "40,00", "60,00", "60,00"};
}
} // namespace

TEST(GroupSelection, Keys)
{
    // In shift, 1 is Shift and 2 is Ctrl, so 3 is both together. Holding Shift sends key 16 by
    // itself first, and that must not toggle a row before the real key arrives.
    struct Case { int key, shift; bool all, toggle, enter, close; };
    const Case cases[] = {
        {65, 2, true, false, false, false},   // Ctrl+A
        {65, 3, false, false, false, false},  // Ctrl+Shift+A
        {40, 1, false, true, false, false},   // Shift+Down
        {16, 1, false, false, false, false},  // the Shift key alone
        {40, 3, false, false, false, false},  // Ctrl+Shift+Down
        {13, 0, false, false, true, false},
        {13, 1, false, true, true, false},    // Shift+Enter does both
        {27, 0, false, false, false, true},
        {121, 0, false, false, false, true},  // F10
    };
    for (const auto &c : cases) {
        const auto a = classifyGroupKey(c.key, c.shift);
        EXPECT_EQ(a.selectAll, c.all) << c.key << "/" << c.shift;
        EXPECT_EQ(a.toggle, c.toggle) << c.key << "/" << c.shift;
        EXPECT_EQ(a.enter, c.enter) << c.key << "/" << c.shift;
        EXPECT_EQ(a.close, c.close) << c.key << "/" << c.shift;
    }
}

TEST(GroupSelection, NoDuplicatesAndLimit)
{
    GroupSelection s;
    EXPECT_TRUE(s.add(entry(1, "501")));
    EXPECT_FALSE(s.add(entry(1, "501"))); // selected twice: added once
    QList<SelEntry> many;
    // All 120 entries share the account "5", so only the row id can tell duplicates apart.
    for (int i = 1; i <= 120; ++i)
        many.append(entry(i, "5"));
    // The selection holds at most 100 entries. One is taken, so rows 2 to 100 fit and rows 101 to
    // 120 are left out.
    EXPECT_EQ(s.addAll(many), 99); // row 1 was there already
    EXPECT_EQ(s.count(), 100);
    EXPECT_EQ(s.entries().last().rowId, 100);
    GroupSelection t;
    for (int i = 200; i < 230; ++i)
        t.add(entry(i, "6"));
    EXPECT_EQ(t.addAll(many), 70); // the first 70 rows in order
    EXPECT_EQ(GroupSelection().addAll({}), 0);
}

TEST(GroupSelection, ToggleAndAccountList)
{
    GroupSelection s;
    EXPECT_TRUE(s.toggle(entry(1, "311")));
    EXPECT_TRUE(s.toggle(entry(2, "501,502")));
    EXPECT_TRUE(s.toggle(entry(3, "5010")));
    // selUcty ends each entry's list with a comma, while accountList below has none at the end.
    EXPECT_EQ(s.selUcty(), "311,501,502,5010,");
    // The whole entry must go and nothing else: "501" is also the start of "5010", which has to
    // survive the removal.
    EXPECT_FALSE(s.toggle(entry(2, "501,502"))); // off again
    EXPECT_EQ(s.accountList(), "311,5010");
    EXPECT_EQ(s.count(), 2);
    s.clear();
    EXPECT_EQ(s.accountList(), "");
}

TEST(SelectedList, FontSize)
{
    EXPECT_EQ(listFontSize("4"), "2");
    EXPECT_EQ(listFontSize("0"), "-1");
    EXPECT_EQ(listFontSize(""), "-1");
    // The text is a valid floating-point number but fits no integer, so it has to be caught before
    // any conversion to one.
    EXPECT_EQ(listFontSize("1e300"), "-1"); // beyond any font: the default
}

TEST(SelectedList, DocumentTextAndCodePage)
{
    SelectedListInput in;
    in.fontSize = "2";
    in.investigator = QString::fromUtf8("Dvořák <a>");
    // The totals are 1 500,00 planned, 750,00 drawn and 750,00 left. The percent comes from these
    // totals, 750 / 1 500 = 50,00, not from the mean of the entries' 75,00 and 0,00, which would
    // be 37,50.
    in.entries = {SelEntry{1, "12", QString::fromUtf8("Materiál"), "501", "1 000,00", "250,00", "750,00", "75,00"},
                  SelEntry{2, "12", QString::fromUtf8("Služby"), "518", "500,00", "500,00", "0,00", "0,00"}};
    QStringList asked;
    in.postings = [&](const QString &grant, const QString &ucet) {
        asked << grant + "/" + ucet;
        return QList<ListPosting>{{"01.02.2024", "  77", QString::fromUtf8("Nákup"), "250,00", ucet, "MD"}};
    };
    const QString html = selectedListHtml(in);
    // The postings are asked for once per entry, in selection order. This is compared before
    // selectedListBytes gets the same callback, which may add to the list.
    EXPECT_EQ(asked, (QStringList{"12/501", "12/518"}));
    EXPECT_TRUE(html.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n"
                                "<HTML><HEAD><TITLE>Tarvido</TITLE>\r\n"));
    EXPECT_TRUE(html.contains("<META content=\"text/html; charset=windows-1250\" http-equiv=Content-Type>\r\n"));
    EXPECT_EQ(html.count("</center></div><div align=center><center>"), 2); // one spacer per block
    EXPECT_EQ(html.count(">Tarvido</em>"), 1);                               // label on the first block only
    EXPECT_TRUE(html.contains(QString::fromUtf8("<strong>Rozpočet za výběr, Kč : </strong><em><strong>\r\n1 500,00\r\n")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<strong>Čerpání za výběr, Kč : </strong><em><strong>\r\n750,00\r\n")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("<strong>Zůstatek za výběr, Kč : </strong><em><strong>\r\n750,00\r\n")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("Zůstatek za výběr, %  </strong><em><strong>\r\n50,00\r\n")));
    EXPECT_TRUE(html.contains("<font size=2><strong>GRANT -</strong><em><strong>\r\n12\r\n"));
    EXPECT_TRUE(html.contains(QString::fromUtf8("Dvořák &lt;a&gt;"))); // data escaped
    EXPECT_TRUE(html.endsWith("</table></body></html>\r\n"));

    const QByteArray bytes = selectedListBytes(in);
    // Single bytes are compared here; in UTF-8 each of these letters would take two. The hex
    // escapes end properly only because the letters after them, l and k, are no hex digits.
    EXPECT_TRUE(bytes.contains("Materi\xE1l"));          // á in windows-1250
    EXPECT_TRUE(bytes.contains("Dvo\xF8\xE1k"));          // ř á
    EXPECT_EQ(tv::test::fromWindows1250(bytes), html);
}

TEST(SelectedList, ZeroPlanAndSkippedEntry)
{
    SelectedListInput in;
    in.fontSize = "-1";
    // Entry 1 has no plan and no drawing but a balance of 5,00, so it is listed. Entry 2 has
    // nothing but zeros and gets no block. No postings callback is set, so the list must also work
    // without one.
    in.entries = {SelEntry{1, "7", "", "501", "0,00", "0,00", "5,00", "0,00"},
                  SelEntry{2, "8", "B", "502", "0,00", "0,00", "0,00", "0,00"}};
    const QString html = selectedListHtml(in);
    EXPECT_EQ(html.count("</center></div><div align=center><center>"), 1);
    EXPECT_TRUE(html.contains("GRANT -</strong><em><strong>\r\n7\r\n")); // entry 1's grant
    // The total adds up the entries' stored balances; plan less drawing would give 0,00 here.
    EXPECT_TRUE(html.contains(QString::fromUtf8("Zůstatek za výběr, Kč : </strong><em><strong>\r\n5,00\r\n")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("Zůstatek za výběr, %  </strong><em><strong>\r\n0,00\r\n")));
}
