// The list reports: the postings list printed from the postings viewer (a
// new List.htm, compared with its golden file), the appended blocks of the
// grant register's list, and the rules of the report header.
#include "tests/documents/DocumentsFixture.h"

#include "documents/AllGroupsReport.h"
#include "documents/BuildObjLJ.h"
#include "documents/HtmlDocument.h"
#include "documents/GrantListReport.h"
#include "documents/GroupReport.h"
#include "documents/ListReport.h"
#include "documents/TransactionsList.h"
#include "import/ui/frmImportPohyb.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/Windows1250Text.h"

#include <QPushButton>
#include <QTest>

using namespace tv::documents;

namespace {

// Gives each test a database of its own making with four postings: three of grant 12 and one of
// grant 123. The last is there to show up if a grant were matched by the beginning of its number.
class ListReportsTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        // Overriding SetUp() replaces the one of the base class, so it has to be called here,
        // before the rest builds on it.
        DocumentsFixture::SetUp();
        granty_ = createTestDatabase("docs_granty", {"tarvido_granty.sql"});
        tv::db::Connection c(granty_);
        // 502 first, 501 twice: the report orders by account and keeps the
        // order within one.
        c.execute("INSERT INTO ImportUctyCastky (Datum, Doklad, Text, Castka, Ucet, `Grant`, `MD/DAL`) VALUES "
                  "('2024-02-01', '  77', 'Nákup <skla>', '250,00', '502', '12', 'MD'),"
                  "('2024-02-03', '  78', 'Dobropis', '1 234,50', '501', '12', 'DAL'),"
                  "('2024-02-02', '  79', 'Chemikálie', '2 000,00', '501', '12', 'dal'),"
                  "('2024-02-04', '  80', 'Jiný grant', '9,00', '501', '123', 'MD')");
    }
    // What createTestDatabase() returned. The connection above and the viewer's connectionString
    // both take it as it is.
    QString granty_;
};

TEST_F(ListReportsTest, ViewerPrintsItsPostingsAndStaysOpen)
{
    tv::ui::RecordingUiService rec;
    // Routes the viewer's calls to rec for this scope, so they can be read back afterwards. rec is
    // declared first and therefore outlives it.
    tv::ui::ScopedUiService scoped(rec);
    tv::import::frmImportPohyb viewer;
    viewer.connectionString = granty_;
    viewer.TypeViewForm = 2;
    viewer.SelIndex = 3;
    viewer.GrantActiv = "12";
    viewer.NazevActiv = "Materiál";
    viewer.NazevActivGrant = "Grant & spol.";
    viewer.CastkaSelect = "10 000,00";
    viewer.Zustatek = "9 015,50";
    viewer.ProcentAll = "12,5";
    viewer.SkupUctu = "501,502";
    viewer.RozpPoskytn = "20 000,00";
    ASSERT_TRUE(viewer.load());
    viewer.show();
    // Posting 80 is also on account 501, so the accounts alone would let it in. Only the grant
    // keeps the count at 3.
    ASSERT_EQ(viewer.postings().recordCount(), 3);
    // Leaves the viewer on a row other than the first. If printing moved the viewer's own cursor,
    // the position checked at the end would no longer be 3.
    viewer.postings().moveLast();
    // Any value but zero will do: it makes the reset to 0 after printing visible.
    tv::core::globals().CerpaniVyber = 5;

    auto *print = viewer.findChild<QPushButton *>("cmdPrint");
    ASSERT_NE(print, nullptr);
    QTest::mouseClick(print, Qt::LeftButton);

    // Has to hold before rec.last() is read, which needs a recorded call.
    ASSERT_EQ(rec.callsOf(tv::ui::UiCallKind::ShowHtml).size(), 1);
    EXPECT_EQ(rec.last().prompt, tempFolder() + "/List.htm");
    expectGolden(tempFolder() + "/List.htm", "list_postings.html");
    EXPECT_EQ(tv::core::globals().CerpaniVyber, 0.0) << "the viewer resets the shared total";
    EXPECT_EQ(viewer.postings().absolutePosition(), 3) << "the viewer's row stays";
    EXPECT_TRUE(viewer.isVisible());
}

TEST_F(ListReportsTest, AppendedBlocksAddToTheFileAndToTheDrawnTotal)
{
    const QString path = tempFolder() + "/List.htm";
    // A short file with a known text stands in for an earlier report, so the checks below can tell
    // appending from writing anew.
    QFile head(path);
    ASSERT_TRUE(head.open(QIODevice::WriteOnly));
    head.write("HEAD\r\n");
    head.close();
    // One builder serves both calls. The first turns its TypeViewForm from 1 to 0, and with that
    // left so, the second block has no label row.
    BuildObjLJ builder;
    builder.TypeViewForm = 1;
    const QList<ListPosting> rows{{"01.02.2024", "1", "a", "100,00", "501", "MD"}};
    GeneratorList(builder, "12~A~100,00~0,00~100~100,00~B~501~", rows, 0, true);
    EXPECT_EQ(builder.TypeViewForm, 0);
    GeneratorList(builder, "12~C~50,50~0,00~100~50,50~B~502~", {}, 0, true);
    // 100,00 and 50,50 make 150,50. The second call has no postings at all, so its amount can only
    // come from the selection string.
    EXPECT_DOUBLE_EQ(tv::core::globals().CerpaniVyber, 150.5);
    expectGolden(path, "list_appended.html");

    // The report is written in Windows-1250 and has to be decoded before Czech words such as
    // "účet" can be found in it.
    const QString text = tv::test::fromWindows1250(readFile(path));
    EXPECT_TRUE(text.startsWith("HEAD\r\n<body bgcolor=#FFFFFF topmargin=0>\r\n")) << "no head of its own";
    EXPECT_EQ(text.count(">Tarvido</em>"), 1) << "the label row on the first block only";
    EXPECT_EQ(text.count("Celkem za účet, Kč"), 1) << "an empty selection has no postings";
    EXPECT_EQ(text.count("Datum</u>"), 1) << "nor column headings";
    EXPECT_TRUE(text.endsWith("\r\n \r\n \r\n")) << "the table stays open for the caller";
    EXPECT_FALSE(text.contains("</HTML>"));
}

TEST(ListReportRules, FontSizeRemainingPercentAndHeaderName)
{
    EXPECT_EQ(listFontSize("4"), "2");
    EXPECT_EQ(listFontSize("0"), "-1");
    EXPECT_EQ(listFontSize(""), "-1");

    struct P { const char *percent, *rest; };
    // An empty percent counts as zero, and one above 100 gives a negative rest: 100 less 100,5 is
    // "-0,5". Zeros at the end are dropped, so 100 less 33,30 is "66,7".
    for (const P &c : {P{"25", "75"}, P{"12,5", "87,5"}, P{"33,30", "66,7"}, P{"", "100"}, P{"100", "0"},
                       P{"100,5", "-0,5"}, P{"150", "-50"}})
        EXPECT_EQ(remainingPercent(c.percent), QString(c.rest)) << c.percent;

    BuildObjLJ builder;
    // The second and seventh fields hold the same name, and the cell for the name is then left
    // empty.
    const QString same = generatorList(builder, "7~Stejný~~~~~Stejný~~", {}, 0, true, "2").text();
    EXPECT_TRUE(same.contains("<td width=200 colspan=2></td>")) << "a selection named as its grant";
    EXPECT_FALSE(same.contains("Celkem, Kč"));
    const QString three = generatorList(builder, "7~A~1,00~~~~B~~", {}, 3, true, "2").text();
    EXPECT_TRUE(three.contains("Celkem, Kč : &nbsp;&nbsp;")) << "SelIndex 3 adds the totals row";
}

} // namespace

namespace {

TEST_F(ListReportsTest, GrantListAndGroupReportsMatchTheirGoldenFiles)
{
    using V = QVariant;
    // The grants stand in no order of number, and among their values are nulls, an empty string
    // and an "&", so the golden file also fixes how these are written.
    const QList<GrantListRow> grants{
        {V("123"), V("300,00"), V(), V("100,00"), V("Dvořák"), V("2")},
        {V("12"), V("100 000,00"), V("90 000,00"), V("25 000,00"), V("Novák & syn"), V("1")},
        {V("7"), V(""), V("1,00"), V(), V(), V("1")}};
    const QString list = tempFolder() + "/grants.htm";
    grantListReport(grants, "01.01.2024~31.03.2024~").writeTo(list);
    expectGolden(list, "list_grants.html");

    BuildObjLJ builder;
    builder.TypeViewForm = 1;
    // The owner's sums agree with the groups below: plans 400,00 + 600,00 = 1 000,00, drawn 200,00
    // + 50,00 = 250,00, and 750,00 left.
    GroupReportOwner owner{"12", "Novák", "501,502", {"1 000,00", "250,00", "750,00"}};
    const QList<GroupReportRow> groups{{V("Materiál"), V("400,00"), V("200,00"), V("200,00"), V("50,00")},
                                       {V("Služby <x>"), V("600,00"), V("50,00"), V("550,00"), V()}};
    const QString report = tempFolder() + "/groups.htm";
    groupReport(builder, owner, groups, "2").writeTo(report);
    expectGolden(report, "list_groups.html");
    EXPECT_EQ(builder.TypeViewForm, 0);
}

TEST(ListReportRules, RemainingPercentOfPlan)
{
    struct R { const char *plan, *drawn, *rest; };
    // The rest is rounded to one decimal and written with two: 200 of 300 left is 66,66… and gives
    // "66,70". The two ties go to the even digit, 99,95 to "100,00" and 99,85 to "99,80". A plan
    // that is zero or empty gives "0,00", as there is nothing to divide by.
    for (const R &c : {R{"100 000,00", "25 000,00", "75,00"}, R{"300", "100", "66,70"}, R{"0,00", "5", "0,00"},
                       R{"", "5", "0,00"}, R{"100", "0,05", "100,00"}, R{"100", "0,15", "99,80"}})
        EXPECT_EQ(remainingPercentOfPlan(c.plan, c.drawn), QString(c.rest)) << c.plan << "/" << c.drawn;
}

} // namespace

namespace {

TEST(ListReportRules, AllGroupsBlocksPerGrantMatchedWhole)
{
    using V = QVariant;
    // Each group has 1,50 drawn, so the three groups of grant 123 must add up to 4,50, while the
    // plans of grant 12, 1,00 and 2,50, make 3,50.
    auto group = [](const char *grant, const char *name, const char *plan) {
        return BudgetGroup{grant, V(name), V(plan), V("1,50"), V("0,50"), V()};
    };
    // The order differs from that of the groups below, so blocks must be matched by grant and not
    // by place. Grant A has no group and gets no block.
    const QList<BudgetGrant> grants{{V("123"), V("9,00"), V("Dlouhý")}, {V("12"), V(), V("Krátký")},
                                    {V("A"), V("1,00"), V("a")}};
    const QString two =
        allGroupsReport(grants, {group("12", "a1", "1,00"), group("12", "a2", "2,50"), group("X", "x", "1"),
                                 group("123", "b1", "1"), group("123", "b2", "1"), group("123", "b3", "1")},
                        "2")
            .text();
    EXPECT_EQ(two.count("GRANT -"), 2) << "grant X is not in the list";
    EXPECT_EQ(two.count("Celkem za skupinu"), 2);
    EXPECT_TRUE(two.contains("<em><strong>\r\n12\r\n")) << "12 is not taken for 123";
    EXPECT_TRUE(two.contains("Rozpočet : \r\nNull\r\n")) << "a NULL plan alone on its line";
    EXPECT_TRUE(two.contains("<strong>3,50</strong>")) << "plans of grant 12 summed exactly";
    EXPECT_TRUE(two.contains("<strong>4,50</strong>")) << "drawn of grant 123";
    EXPECT_TRUE(two.contains(">3.</font>"));
    // The rows are numbered anew for each grant. Counted through, the five rows of the two blocks
    // would reach 5.
    EXPECT_FALSE(two.contains(">4.</font>"));
    EXPECT_EQ(two.count("<BR>"), 1) << "after the first block only";

    QList<BudgetGroup> six;
    QList<BudgetGrant> sixGrants;
    for (int g = 1; g <= 6; ++g) {
        // group() takes a const char *, and the QByteArray it points into lives until the end of
        // this statement.
        six << group(QByteArray::number(g).constData(), "x", "1");
        sixGrants << BudgetGrant{V(QString::number(g)), V("1"), V("n")};
    }
    const QString many = allGroupsReport(sixGrants, six, "2").text();
    EXPECT_EQ(many.count("<BR>"), 6) << "five between the blocks and one more after the fourth";
    EXPECT_TRUE(many.endsWith("</table>\r\n</center></div>\r\n</body>\r\n</html>\r\n"));

    // No group belongs to a listed grant, so there are no blocks, yet the report is still written
    // with its label table.
    const QString none = allGroupsReport(grants, {group("Z", "z", "1")}, "2").text();
    EXPECT_EQ(none.count("GRANT -"), 0);
    EXPECT_EQ(none.count(">Tarvido</em>"), 1) << "the label table only";
}

} // namespace
