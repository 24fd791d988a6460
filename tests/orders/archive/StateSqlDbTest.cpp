// The state the server keeps for the list against the program's own rules,
// on the real server: over a table of awkward column values, each state's
// list with and without a year, and the count and totals of a state's
// matches beside the page fill's totals of the same orders.
#include "orders/archive/OrderList.h"
#include "orders/archive/PageFill.h"
#include "orders/archive/StateSql.h"
#include "tests/orders/archive/ArchiveTestDb.h"
#include "tests/orders/archive/StoredStateCheck.h"

#include <QDate>
#include <QSet>

using namespace tv::orders;
using tv::db::Connection;

namespace {

const QVariant null;

class StateSqlTest : public tv::test::ArchiveDbTest {
protected:
    void insert(const QStringList &columns, const QList<QVariantList> &rows)
    {
        Connection c(work_);
        tv::test::insertOrders(c, {columns, rows});
    }
};

} // namespace

TEST_F(StateSqlTest, KeptStateAndStateListsFollowTheRules)
{
    const int year = QDate::currentDate().year();
    Connection c(work_);
    tv::test::insertOrders(c, tv::test::awkwardOrders(year));
    const QStringList wrong = tv::test::wrongStoredStates(c);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join("\n").toStdString();

    // Each state's list, with the year and with a typed one, holds exactly
    // the orders the rules list: those of the state's colour that meet the
    // clause, and not those of the colour that miss it.
    OrderListReader reader(c);
    for (int index = 1; index <= 4; ++index)
        for (const bool withYear : {true, false}) {
            SCOPED_TRACE(QString("state %1, %2").arg(index).arg(withYear ? "the year" : "a typed year").toStdString());
            ListFilter f;
            f.stateIndex = index;
            f.year = withYear ? QString::number(year) : "20x6";
            const QSet<qint64> expected = tv::test::listedByRules(c, index, withYear ? std::optional(year) : std::nullopt);
            const int count = reader.count(f);
            QSet<qint64> listed;
            for (const ListRow &r : reader.read(f, 0, count + 1))
                listed.insert(r.nom);
            EXPECT_EQ(count, expected.size());
            EXPECT_EQ(listed, expected);
            EXPECT_EQ(reader.summary(f).count, expected.size());
        }
    // The table reaches both sides of each state: listed, and of the colour
    // but not listed with the year.
    for (int index = 1; index <= 4; ++index) {
        const QSet<qint64> ofColour = tv::test::listedByRules(c, index, std::nullopt);
        const QSet<qint64> listed = tv::test::listedByRules(c, index, year);
        EXPECT_FALSE(listed.isEmpty()) << index;
        EXPECT_LT(listed.size(), ofColour.size()) << index;
    }
}

TEST_F(StateSqlTest, SummaryCountsAndTotalsAsThePageFill)
{
    // Amount fields read plainly by the server and others the program reads
    // (text after the number, exponents, tabs, more than two decimals or 15
    // digits), beside grants with and without a list.
    const QVariant castka[] = {
        null, "", "1 234,56#2,50#", "12 Kč#3", "abc#x", "#", "5", "1,005#0,125", "-7,5#+3", " ,5 #- ,25",
        "1e3#2e-1", "\t5#\n6", "99 999 999 999 999,99#0", "1234567890123456#1", "5,#,5", "-#-", "+,#+",
        "0,005#0,015", "1.5#2.5", "\u0663#\uFF11", "10,00#2,50#Lab", "  3,10 # 4 # x", "0,00##",
        "99 999 999 999 999 999,00##"}; // beyond the range: left out, counted
    const QVariant grants[] = {null, "12", "12,13", " 12 ", ","};
    QList<QVariantList> rows;
    int n = 0;
    for (const QVariant &c : castka)
        for (const QVariant &g : grants)
            rows.append({QString("%1/S").arg(++n, 4, 10, QChar('0')), c, g});
    insert({"Cis_obj", "Castka", "`GRANT`"}, rows);

    Connection c(work_);
    OrderListReader reader(c);
    ListFilter all; // every order: a typed year with "- Vše -"
    all.year = "x";
    all.yearSelected = false;
    const int count = reader.count(all);
    ASSERT_EQ(count, rows.size());
    const GridPage page = layOutPage(reader.read(all, 0, count), 0, 2, {});
    const ListSummary s = summariseList(c, listCondition(all));
    EXPECT_EQ(s.count, count);
    // Left out, of each of the three grants without ",": the amount beyond
    // the range and the four texts without an amount ("abc", "-", "+,", "\u0663").
    EXPECT_EQ(page.totalActual.leftOut(), 15);
    EXPECT_EQ(page.totalBooked.leftOut(), 12); // "x", "-", "+", "\uFF11"
    EXPECT_EQ(s.actual.text(), page.totalActual.text());
    EXPECT_EQ(s.booked.text(), page.totalBooked.text());
    EXPECT_NE(page.totalActual.sum(), tv::core::Castka());
    EXPECT_NE(page.totalBooked.sum(), tv::core::Castka());

    // A condition that selects nothing: no orders, zero totals.
    const ListSummary none = summariseList(c, {"`nom` < 0", {}});
    EXPECT_EQ(none.count, 0);
    EXPECT_TRUE(none.actual.sum().isZero());
    EXPECT_TRUE(none.booked.sum().isZero());
}

TEST_F(StateSqlTest, StateChoiceCountsPagesAndTotalsItsOwnOrders)
{
    // "Zaúčtována": 40 booked orders (one of a grant list); 30 with a booking
    // mark but no global number (white); one booked without a mark.
    QList<QVariantList> rows;
    for (int i = 1; i <= 40; ++i)
        rows.append({QString("B%1").arg(i, 4, 10, QChar('0')), "05.03.2026", "G", "10,00#2,50#", i == 7 ? "1,2" : "12"});
    for (int i = 1; i <= 30; ++i)
        rows.append({QString("C%1").arg(i, 4, 10, QChar('0')), "05.03.2026", "", "10,00#2,50#", "12"});
    rows.append({"E0001", " ", "G", "10,00#2,50#", "12"});
    for (QVariantList &r : rows)
        r.append(QDate::currentDate().toString("yyyy-MM-dd 12:00:00"));
    insert({"Cis_obj", "objZauct", "Cis_global", "Castka", "`GRANT`", "Dat_obj"}, rows);
    Connection c(work_);
    OrderListReader reader(c);
    ListFilter booked;
    booked.stateIndex = 4;
    booked.year = QString::number(QDate::currentDate().year());
    const ListSummary s = reader.summary(booked);
    EXPECT_EQ(s.count, 40);
    EXPECT_EQ(reader.count(booked), 40);
    EXPECT_EQ(s.actual.text(), "390,00"); // without the order of a grant list
    EXPECT_EQ(s.booked.text(), "97,50");
    // The last page: the window of the list pages, all of the state.
    const PageWindow w = pageWindow(s.count, 0);
    const QList<ListRow> page = reader.read(booked, w.offset, w.limit, s.count);
    ASSERT_EQ(page.size(), 29);
    EXPECT_EQ(page.first().cisObj, "B0012");
    EXPECT_EQ(page.last().cisObj, "B0040");
    for (const ListRow &r : page)
        EXPECT_EQ(ColorRowsByState(r.state), RowColour::Silver) << r.cisObj.toStdString();
}
