// The ordered-items rows against the private server: one row per matching
// item line, sums of trimmed quantities, bound searches that take quotes and
// wildcards literally, and the whole-store form equal to the items one by one.
#include "tests/documents/DocumentsFixture.h"

#include "documents/HtmlDocument.h"
#include "documents/MultiMatcher.h"
#include "documents/OrderedItemsReport.h"
#include "documents/Quantity.h"
#include "tests/support/Windows1250Text.h"

#include <limits>

using namespace tv::documents;

namespace {

// Checks the HTML rows that list what was ordered of a searched item, built from orders kept in
// ArchObj. The fixture stores four orders; the tests search them with items of four fields parted
// by "~", singly or as a list, and read the returned text or the written file. A position counter
// goes in by reference and moves on only when an item gave rows, so calls sharing one counter
// depend on their order. The pattern matcher and the printing of quantities held in millionths are
// tested without the database.
class OrderedItemsReportTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        // An item line holds name, price and unit parted by "#", with its quantity in the Poc
        // column of the same number. Poc2 "1,5" and Poc3 " 1,5 l" must count alike despite the
        // blank and the unit. Orders 1/24 and 4/24 are text orders, one with a body and one with
        // an empty body. Changing any value here shifts the counts and sums below.
        work().execute(
            "INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, Poc2, "
            "LineRec3, Poc3, LineRec9, Dat_vyriz, objZauct, file_html_text) VALUES "
            "('2/24', '2024-01-02 08:00:00', 'A1,B2', '1', 'Sigma', 'Kat', 'Pipety#1 000,00#ks', '2', "
            "'ACETON p.a.#150,50#l', '1,5', 'Aceton čistý#10,00#l', ' 1,5 l', 'Jana', '05.01.2024', 'ano', NULL),"
            "('1/24', '2024-01-01 00:00:00', '12', '2', '', NULL, 'aceton 5 l', NULL, NULL, NULL, NULL, NULL, "
            "NULL, NULL, NULL, '<p>Dopis o acetonu</p>'),"
            "('3/24', '2024-01-03 00:00:00', '12', '1', 'X', '', 'Ethanol#12,50#l', '10 ks', 'O''Brien test#1#ks', '5', "
            "'Sůl 100%#2#kg', '1', NULL, NULL, NULL, NULL),"
            "('4/24', '2024-01-04 00:00:00', '12', '3', 'Y', '', 'Aceton', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL, '')");
    }
    QString rows(const QString &item, short &position) { return orderedItemRows(item, position, work_).text(); }
};

TEST_F(OrderedItemsReportTest, RowsPerMatchingLineAndTheirSum)
{
    short position = 1;
    const QString path = folder() + "/Souhrn.html";
    BuildObjednano(path, "aceton~~x~l", position, work_);
    EXPECT_EQ(position, 2);
    expectGolden(path, "ordered_aceton.html");
    const QString text = tv::test::fromWindows1250(readFile(path));
    EXPECT_EQ(text.count("Všeho objednáno"), 1);
    EXPECT_TRUE(text.contains("<b> 3</b> l")) << "1,5 + 1,5 summed exactly";
    EXPECT_FALSE(text.contains("Pipety")) << "only the matching lines";
    EXPECT_TRUE(text.contains("<p>Dopis o acetonu</p>")) << "a text order shows its body once";
    EXPECT_FALSE(text.contains("4/24")) << "a text order without a body gets no row";
    EXPECT_TRUE(text.contains(">A1, B2</td>"));
    // All rows of an item carry its number, here 1. Orders 2/24 and 1/24 open with the
    // top-bordered class; the second acetone line of 2/24 takes the other class, hence 2 and 1.
    EXPECT_EQ(text.count("class=cell_top><font size=1>1.</td>"), 2) << "first row of each order";
    EXPECT_EQ(text.count("class=cellb><font size=1>1.</td>"), 1);
}

TEST_F(OrderedItemsReportTest, SearchesAreLiteralAndPositionsCount)
{
    short position = 5;
    EXPECT_TRUE(rows("nic takového~~~ks", position).isEmpty());
    EXPECT_EQ(position, 5) << "no rows: the next item keeps the number";
    EXPECT_TRUE(rows("O'Brien~~~ks", position).contains("O&#39;Brien test"));
    EXPECT_EQ(position, 6);
    const QString percent = rows("100%~~~kg", position);
    EXPECT_TRUE(percent.contains("Sůl 100%"));
    // Ethanol stands in the same order, 3/24, so its absence also shows that lines are chosen one
    // by one, not by order.
    EXPECT_FALSE(percent.contains("Ethanol")) << "% is no wildcard";
    const QString byCatalogue = rows("  ~ethanol~~l", position);
    EXPECT_TRUE(byCatalogue.contains("Ethanol")) << "a blank name searches by the catalogue number";
    EXPECT_TRUE(byCatalogue.contains("<b> 10</b> l")) << "10 ks adds 10";
    EXPECT_TRUE(byCatalogue.contains(">125,00</td>")) << "12,50 x 10 ks";
    EXPECT_TRUE(rows(" ~ ~~l", position).isEmpty()) << "both terms blank";
    // From 5, three searches gave rows (6, 7, 8); the two without rows left the counter alone.
    EXPECT_EQ(position, 8);
    // Three fields instead of four are refused with an exception, not read as an item with a blank
    // unit.
    EXPECT_THROW(rows("a~b~c", position), DocumentError);
}

TEST_F(OrderedItemsReportTest, WholeStoreEqualsItemsOneByOne)
{
    // The list mixes items with rows, without rows, with both terms filled and with both blank, so
    // the numbering has to skip in the same places both ways.
    const QStringList items{"aceton~~x~l", "nic~~~ks", "Ethanol~100%~~l", "  ~ ~~", "ACETON P.A.~o'brien~~l", "l~~~l"};
    short one = 1;
    QString separate;
    for (const QString &item : items)
        separate += orderedItemRows(item, one, work_).text();
    short all = 1;
    EXPECT_EQ(orderedItemsRows(items, all, work_).text(), separate);
    EXPECT_EQ(all, one);

    const QString path = folder() + "/Souhrn.html";
    short position = 1;
    BuildObjednanoForStore(path, items, position, work_);
    EXPECT_EQ(tv::test::fromWindows1250(readFile(path)), separate) << "added to the store's file";
}

TEST(MultiMatcherTest, FindsEveryPatternInOnePass)
{
    // A pattern's id is its index in this list. The empty one (4) is never reported, and the
    // repeated "he" reports both 0 and 5.
    const MultiMatcher m({"he", "she", "his", "hers", "", "he", "ers"});
    auto found = [&](const QString &text) {
        QList<int> ids;
        m.scan(text, [&](int id) { ids << id; });
        // Sorted so that the expectations do not depend on the order in which the scan reports
        // overlapping patterns.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    // "she", "he", "hers" and "ers" overlap here, and each must be found although another match
    // covers the same letters.
    EXPECT_EQ(found("ushers"), (QList<int>{0, 1, 3, 5, 6}));
    EXPECT_EQ(found("hi"), QList<int>{});
    EXPECT_EQ(found("ahishe"), (QList<int>{0, 1, 2, 5}));
}

} // namespace

// "Všeho objednáno" prints the exact sum of the quantities with the decimals
// it has, after a decimal comma.
TEST_F(OrderedItemsReportTest, SumPrintsTheDecimalsItHas)
{
    const struct {
        const char *what;
        const char *item;
        QStringList quantities;
        const char *sum;
    } cases[] = {
        {"thousandths of a millilitre", "Pufr A", {"2,5", "1,25", "0,125"}, "<b> 3,875</b> ml"},
        {"a quarter alone", "Pufr B", {"0,25"}, "<b> 0,25</b> l"},
        {"halves to a whole", "Pufr C", {"1,5 l", "2,5"}, "<b> 4</b> l"},
        {"a negative correction", "Pufr D", {"1", "-2,75"}, "<b>-1,75</b> ks"},
        {"millionths", "Pufr E", {"0,000001", "12"}, "<b> 12,000001</b> g"},
    };
    // Numbers start at 11/24, clear of the fixture's 1/24 to 4/24. Each quantity becomes an order
    // of its own, so the sum runs across orders: 2,5 + 1,25 + 0,125 = 3,875.
    int n = 10;
    for (const auto &c : cases) {
        for (const QString &q : c.quantities)
            work().execute("INSERT INTO ArchObj (Cis_obj, Typ, LineRec1, Poc1) VALUES (?, '1', ?, ?)",
                           {QString("%1/24").arg(++n), QString::fromUtf8(c.item) + "#1,00#x", q});
        // The unit is the last word of the expected text, such as "ml". The stored lines have the
        // unit "x", so the printed one must come from the searched item.
        const QString unit = QString::fromUtf8(c.sum).section(' ', -1);
        short position = 1;
        const QString text = rows(QString::fromUtf8(c.item) + "~~~" + unit, position);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.sum))) << c.what << ": " << text.toStdString();
    }
}

TEST(QuantityText, ExactCzechDecimals)
{
    const struct {
        qint64 millionths;
        const char *text;
    } cases[] = {{0, "0"},          {4'000'000, "4"},      {3'875'000, "3,875"}, {250'000, "0,25"},
                 {-1'500'000, "-1,5"}, {1, "0,000001"},     {-999'999, "-0,999999"},
                 {std::numeric_limits<qint64>::min(), "-9223372036854,775808"}};
    // For -999999 the whole part is 0, so the minus sign cannot come from it. The smallest qint64
    // has no positive counterpart, so simply negating it would overflow.
    for (const auto &c : cases)
        EXPECT_EQ(quantityText(c.millionths), QString::fromLatin1(c.text)) << c.millionths;
}
