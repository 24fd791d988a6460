// The server's forms of the list's state rules against the program's own, on
// the real server: the colour condition of each state over a table of
// awkward column values, and the count and totals of a state's matches
// beside the page fill's totals of the same orders.
#include "orders/archive/OrderList.h"
#include "orders/archive/PageFill.h"
#include "orders/archive/StateSql.h"
#include "tests/orders/archive/ArchiveTestDb.h"

#include <QDate>
#include <QSet>

using namespace tv::orders;
using tv::db::Connection;

namespace {

const QVariant null;

// Castka texts around each part of the rule: blanks, tabs and line feeds,
// signs, decimal points, zeros, fields missing, text that is no number.
const QVariant kCastka[] = {
    null, "", " ", "0,00", "0,00##", "1 250,00#0,00#", "1 250,00#1 250,00#", "0,00#2,50#", "5", " 5 ", "0#5",
    "abc", "x5#5x", "-0,00#-0", "+0#+0,01", "0,0,5#0.0.5", ".5#,5", "- 5#+ 5", "+-5#-+5", "\t5#\t5", "\n0#\n3",
    "\r5#\r5", "1e5#0e5", "#", "##", "#7", "0 0 0 1#0 0 0", "00,00#000", "\u0663#\u0663", "\uFF11#\uFF11",
    "5#0#9", "0#0#9", ",#,", "-#-", "0.#.0", " #5", "5 #", "\t#\t", "0\t1#0\n1", "1#", "#1#"};

// Delivery date, dispatch mark and global number.
const struct {
    QVariant datVyriz, objWF, cisGlobal;
} kMarks[] = {
    {null, null, null},           {"01.02.2026", null, null}, {" ", "W", null},       {"", " ", "G"},
    {"\t", "\t", "  "},          {null, "W", "G"},           {"01.02.2026", "W", "G"}, {"", "W", ""},
};

std::optional<QString> optional(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

QString shown(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("NULL") : QStringLiteral("\"%1\"").arg(v.toString());
}

class StateSqlTest : public tv::test::ArchiveDbTest {
protected:
    // Inserts the rows in one statement; their keys in order.
    QList<qint64> insert(const QStringList &columns, const QList<QVariantList> &rows)
    {
        QStringList marks;
        tv::db::Params params;
        for (const QVariantList &r : rows) {
            marks << "(" + QStringList(r.size(), "?").join(", ") + ")";
            params << r;
        }
        Connection c(work_);
        c.execute("INSERT INTO ArchObj (" + columns.join(", ") + ") VALUES " + marks.join(", "), params);
        QList<qint64> noms;
        tv::db::Recordset rs = c.openRecordset("SELECT nom FROM ArchObj ORDER BY nom");
        for (; !rs.eof(); rs.moveNext())
            noms << rs.value(0).toLongLong();
        return noms;
    }
};

} // namespace

TEST_F(StateSqlTest, ColourConditionSelectsTheOrdersOfThatColour)
{
    QList<QVariantList> rows;
    QList<StateFields> fields;
    for (const QVariant &castka : kCastka)
        for (const auto &m : kMarks) {
            rows.append({castka, m.datVyriz, m.objWF, m.cisGlobal});
            fields.append({optional(castka), optional(m.datVyriz), optional(m.objWF), optional(m.cisGlobal)});
        }
    const QList<qint64> noms = insert({"Castka", "Dat_vyriz", "objWF", "Cis_global"}, rows);
    ASSERT_EQ(noms.size(), rows.size());
    Connection c(work_);
    int seen[5] = {};
    for (RowColour colour : {RowColour::Yellow, RowColour::LightGreen, RowColour::LightRed, RowColour::Silver}) {
        const ListCondition where = stateColourCondition(colour);
        QSet<qint64> selected;
        tv::db::Recordset rs = c.openRecordset("SELECT nom FROM ArchObj WHERE " + where.sql, where.params);
        for (; !rs.eof(); rs.moveNext())
            selected.insert(rs.value(0).toLongLong());
        for (int i = 0; i < noms.size(); ++i) {
            const bool program = ColorRowsByState(fields[i]) == colour;
            seen[int(colour) % 5] += program;
            EXPECT_EQ(selected.contains(noms[i]), program)
                << "colour " << int(colour) << ": Castka " << shown(rows[i][0]).toStdString() << ", Dat_vyriz "
                << shown(rows[i][1]).toStdString() << ", objWF " << shown(rows[i][2]).toStdString()
                << ", Cis_global " << shown(rows[i][3]).toStdString();
        }
    }
    // The table reaches every state.
    for (RowColour colour : {RowColour::Yellow, RowColour::LightGreen, RowColour::LightRed, RowColour::Silver})
        EXPECT_GT(seen[int(colour) % 5], 0) << int(colour);
    EXPECT_TRUE(stateColourCondition(RowColour::White).sql.isEmpty());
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
