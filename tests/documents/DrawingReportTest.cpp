// The drawing report of a grant against the private server: whole-grant
// matching in the orders' grant lists, exact line amounts and sums, the
// plan entry, the golden file, and the archive's command entry.
#include "tests/documents/DocumentsFixture.h"

#include "documents/DrawingReport.h"
#include "documents/HtmlDocument.h"
#include "documents/Quantity.h"
#include "documents/ui/DocumentCommands.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/Windows1250Text.h"

using namespace tv::documents;

namespace {

// The fixture adds two things to the base: a plan database with entries for grants 12 and 123, and
// five orders whose grant lists either hold grant 12 or merely resemble it. A report is built from
// both databases, so the tests hand over granty_ for the plan and work_ for the orders.
class DrawingReportTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        // The base goes first because it creates the working database that work() opens below and
        // stores the orders folder in the settings.
        DocumentsFixture::SetUp();
        granty_ = createTestDatabase("docs_plan", {"tarvido_granty.sql"});
        tv::db::Connection(granty_).execute(
            "INSERT INTO GrantyPlan (_grant, Castka1, Castka2) VALUES ('12', '1 000,00', 'Novák <PI>'), "
            "('123', '5,00', 'Jiný')");
        // Orders 2/24, 1/24 and 5/24 list grant 12, the last one with blanks round it and an item
        // text of blanks alone. Orders 3/24 (1234) and 4/24 (0123,123) contain the digits 12 but
        // not the grant. They carry amounts of their own, so a wrong match would also upset the
        // sums.
        work().execute(
            "INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, Poc2, "
            "LineRec3, Poc3, Poc10, Castka, file_html_text) VALUES "
            "('2/24', '2024-01-02 08:00:00', '12', '1', 'Sigma', 'Katalog', 'Aceton#150,50#l', '0,5', "
            "'Ethanol#12,50#l', '4 ks', 'Pipety#1 000,00#ks', '', '1 234,50', '100,00#1 200,00#x', NULL),"
            "('1/24', '2024-01-01 00:00:00', '123, 12', '2', '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "'', '#50,50', '<p>Servis <b>přístroje</b></p>'),"
            "('3/24', '2024-01-03 00:00:00', '1234', '1', 'X', 'X', 'Cizí#9,00', '1', NULL, NULL, NULL, NULL, "
            "'9', '9#9', NULL),"
            "('4/24', '2024-01-04 00:00:00', '0123,123', '1', 'Y', '', 'Jiný grant#1,00', '1', NULL, NULL, NULL, "
            "NULL, '', '#1', NULL),"
            "('5/24', '2024-01-05 00:00:00', ' 12 ', '1', 'Z', '', '  ', '1', NULL, NULL, NULL, NULL, "
            "'7,00', '7#7', NULL)");
    }
    // Connection string of the plan database, filled in SetUp and passed to the report beside
    // work_.
    QString granty_;
};

TEST_F(DrawingReportTest, GrantOrdersLinesAndTotals)
{
    const QString path = drawingReportPath("12");
    EXPECT_EQ(path, folder() + "/Čerpání-12.html");
    ASSERT_TRUE(BuildCerpani(path, "12", granty_, work_));
    expectGolden(path, "drawing_12.html");
    // The report is written in Windows-1250, so it is decoded before Czech text is looked for in
    // it.
    const QString text = tv::test::fromWindows1250(readFile(path));
    EXPECT_FALSE(text.contains("3/24")) << "grant 1234 is not grant 12";
    EXPECT_FALSE(text.contains("4/24")) << "nor 0123,123";
    EXPECT_FALSE(text.contains(">5/24<")) << "an order without any item text writes nothing";
    EXPECT_TRUE(text.contains(">75,25</td>")) << "0,5 x 150,50";
    EXPECT_TRUE(text.contains(">50,00</td>")) << "4 ks x 12,50";
    EXPECT_TRUE(text.contains(">0,00</td>")) << "an empty quantity";
    EXPECT_TRUE(text.contains("<strong>1&nbsp;234,50</td>")) << "shown as stored";
    // The booked sum comes from the second "#" part of Castka: 1 200,00 of order 2/24 and 50,50 of
    // order 1/24 make 1 250,50. The 7 of order 5/24, which writes no row, is not in it.
    EXPECT_TRUE(text.contains("Z ů s t a t e k: </td>\r\n      <td class=cell_hidd_first2 align=right><font size=2>"
                              "<strong>-250,50</td>"))
        << "1 000,00 less the booked 1 250,50";
    EXPECT_EQ(text.count("class=cell_top align=right"), 2) << "one first row per order";
    // These are the Ethanol and Pipety rows of order 2/24; its Aceton row is counted above as the
    // first one.
    EXPECT_EQ(text.count("class=cellb align=right"), 2) << "the later rows of the store order";

    EXPECT_FALSE(BuildCerpani(folder() + "/none.html", "77", granty_, work_)) << "no orders: no file";
    EXPECT_FALSE(QFile::exists(folder() + "/none.html"));
}

TEST_F(DrawingReportTest, GrantWithoutPlanEntryHasEmptyNameAndFunds)
{
    // This order has neither Castka nor a plan entry for X1, so both sides of the balance start
    // from nothing.
    work().execute("INSERT INTO ArchObj (Cis_obj, `GRANT`, Typ, LineRec1, Poc1) VALUES ('9/24', 'X1', '1', 'A#2', '1')");
    const QString path = folder() + "/x.html";
    ASSERT_TRUE(BuildCerpani(path, "X1", granty_, work_));
    const QString text = tv::test::fromWindows1250(readFile(path));
    EXPECT_TRUE(text.contains("Čerpání skupiny X1: \r\n"));
    EXPECT_TRUE(text.contains("Přidělené prostředky:  Kč\r\n"));
    EXPECT_TRUE(text.contains("<strong>0,00</td>")) << "balance of no funds and no booking";
}

TEST_F(DrawingReportTest, CommandWantsAGrantAndShowsTheFile)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    EXPECT_FALSE(ui::showDrawingReport("", granty_, work_));
    EXPECT_EQ(rec.last().prompt, "Není vybrány žádny GRANT. Za pomocí rolovacího seznamu Stav vyberte grant...");
    // Grant 123 stands first in the list of order 1/24 and last in that of 4/24, so there is a
    // report to show.
    EXPECT_TRUE(ui::showDrawingReport("123", granty_, work_));
    EXPECT_EQ(rec.last().kind, tv::ui::UiCallKind::ShowHtml);
    EXPECT_EQ(rec.last().prompt, folder() + "/Čerpání-123.html");
    // A slash cannot stand in a file name, so this grant must end in a message before any page is
    // shown.
    EXPECT_FALSE(ui::showDrawingReport("a/b", granty_, work_));
    EXPECT_TRUE(rec.last().prompt.contains("nelze vytvořit název souboru")) << rec.last().prompt.toStdString();
    // No database of this name was created, so the query fails; the command must turn that into a
    // message and return false rather than let the exception out.
    EXPECT_FALSE(ui::showDrawingReport("12", granty_, tv::test::testConnectionString("no_such_db_x")));
    EXPECT_EQ(rec.last().kind, tv::ui::UiCallKind::MsgBoxPos) << "the database failure as a message";
}

TEST(DrawingRules, GrantItemsTypesAndAmounts)
{
    struct G { const char *column, *grant; bool match; };
    // Items are compared as whole texts after their blanks are cut off: " 12 ,5" holds 12, while
    // "0123" is not 123 although the numbers are equal.
    for (const G &c : {G{"12", "12", true}, G{"123", "12", false}, G{"12, 123", "123", true}, G{"1234", "123", false},
                       G{" 12 ,5", "12", true}, G{"0123", "123", false}, G{"", "12", false}})
        EXPECT_EQ(orderOfGrant(c.column, c.grant), c.match) << c.column << " / " << c.grant;

    struct T { const char *typ; bool store; };
    // A blank type counts as a store order, and so does a list that starts with 1, such as "1,2".
    for (const T &c : {T{"", true}, T{" ", true}, T{"1", true}, T{"1,2", true}, T{"2", false}, T{"3", false}, T{"x", false}})
        EXPECT_EQ(storeOrderType(c.typ), c.store) << c.typ;

    struct A { const char *price, *quantity, *amount; };
    // Products are rounded to hundredths, and an exact half goes to the even one: 0,01 x 0,5 =
    // 0,005 gives 0,00, while 0,03 x 0,5 = 0,015 gives 0,02. Text after the number is ignored, so
    // "4 ks" counts as 4.
    for (const A &c : {A{"150,50", "0,5", "75,25"}, A{"150,50", "2", "301,00"}, A{"12,50", "4 ks", "50,00"},
                       A{"1 000,00", "", "0,00"}, A{"0,01", "0,5", "0,00"}, A{"0,03", "0,5", "0,02"},
                       A{"-10", "1,5", "-15,00"}})
        EXPECT_EQ(lineAmount(tv::core::Castka::parse(c.price), quantityMillionths(c.quantity)).text(), QString(c.amount))
            << c.price << " x " << c.quantity;

    // Nine thousand billion units at most: more would not fit as millionths.
    EXPECT_EQ(quantityMillionths("9 000 000 000 000,999999"), 9'000'000'000'000'999'999LL);
    // The bound is on the units and not on the 64-bit range: 9000000000001 units would still fit
    // as millionths, yet they are refused. The other two would overflow. Refusal is an
    // AmountError, never a wrapped number.
    for (const char *tooLarge : {"9000000000001", "16816112314688", "99999999999999,5"})
        EXPECT_THROW(quantityMillionths(tooLarge), tv::core::AmountError) << tooLarge;
}

} // namespace
