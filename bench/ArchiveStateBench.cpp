// The order archive's four state choices over 100,000 orders of this year
// (run after scripts/db-start.sh), each with a 20 KB HTML body. Before each
// state's benchmark every order is put into that state: "Výřizování" placed
// without a price, "Dodáno" delivered without one, "Vyfakturována" delivered,
// placed and priced (a few amounts with thousands groups, a few with "Kč"
// that the program reads itself), "Zaúčtována" priced, booked and marked;
// every 101st order belongs to a list of grants and stays out of the
// totals. Choosing the state counts and totals its orders and shows their
// last page: < 1 s each; a page change within a state's list (which counts
// and totals it again) < 100 ms.
// Each round times the window beside its floor, the server's own client
// running the same statements the window runs for the list (its count and
// totals, the read of the amounts it parses itself where there are any, its
// page) with their values written in; the one that goes first turns from
// round to round. Every round's count, totals and page are checked against
// the server's reading of the raw columns by the state's own clause.
#include "bench/AmountText.h"
#include "bench/ArchiveBenchSupport.h"
#include "bench/BenchClient.h"
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const int kOrders = tv::bench::kArchiveOrders;

const QString &stateDb()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvarch_state_bench"));
    return db;
}

QString year()
{
    return QString::number(QDate::currentDate().year());
}

void prepare()
{
    static bool done = false;
    if (!done) {
        tv::bench::createArchiveOrders(stateDb(), QStringLiteral("NULL"), QStringLiteral("NULL"));
        done = true; // only once made: a failure is the benchmark's, the next one tries anew
    }
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = stateDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

// The order's number before the "/".
const QString kSeq = QStringLiteral("CAST(SUBSTRING_INDEX(`Cis_obj`, '/', 1) AS UNSIGNED)");

// An actual price of the order: its number in hundredths, every 97th
// "1 000,00", every 997th "1 000,00 Kč".
const QString kPrice = QStringLiteral(
    "IF(%1 MOD 997 = 0, '1 000,00 Kč', IF(%1 MOD 97 = 0, '1 000,00', REPLACE(CAST(%1 / 100 AS DECIMAL(12, 2)), '.', ',')))")
                           .arg(kSeq);
// No price: "", "0,00" or "0,00##" in turn.
const QString kNoPrice = QStringLiteral("ELT(%1 MOD 3 + 1, '', '0,00', '0,00##')").arg(kSeq);

// Puts every order into state `index` (1..4).
void setState(int index)
{
    const QString delivered = QStringLiteral("'01.02.%1'").arg(year());
    struct Columns {
        QString castka, datVyriz, objWF, cisGlobal, objZauct;
    };
    const Columns c[] = {
        {kNoPrice, QStringLiteral("''"), QStringLiteral("CONCAT('OBJ-', %1)").arg(kSeq), "NULL", "NULL"},
        {kNoPrice, delivered, QStringLiteral("'W'"), "NULL", "NULL"},
        {QStringLiteral("CONCAT(%1, '#0,00#Příjemce')").arg(kPrice), delivered, QStringLiteral("'W'"), "NULL", "NULL"},
        {QStringLiteral("CONCAT(%1, '#', REPLACE(CAST(%2 / 200 AS DECIMAL(12, 2)), '.', ','), '#Příjemce')")
             .arg(kPrice, kSeq),
         delivered, QStringLiteral("'W'"), QStringLiteral("'mailem'"), QStringLiteral("CONCAT('Z-', %1)").arg(kSeq)},
    };
    const Columns &s = c[index - 1];
    tv::test::runScript(stateDb(),
                        QStringLiteral("UPDATE ArchObj SET `Castka` = %1, `Dat_vyriz` = %2, `objWF` = %3, "
                                       "`Cis_global` = %4, `objZauct` = %5, "
                                       "`GRANT` = IF(%6 MOD 101 = 0, '100, 101', 100 + %6 MOD 50);\n")
                            .arg(s.castka, s.datVyriz, s.objWF, s.cisGlobal, s.objZauct, kSeq));
}

// The state's clause as the list's filter writes it, on the raw columns
// (none of them NULL here but Cis_global and objZauct).
QString rawClause(int index)
{
    const QString noPrice = QStringLiteral("`Castka` IN ('', '0,00', '0,00##')");
    switch (index) {
    case 1: return QStringLiteral("%1 AND `objWF` <> '' AND `Dat_vyriz` = ''").arg(noPrice);
    case 2: return QStringLiteral("`Dat_vyriz` <> '' AND %1").arg(noPrice);
    case 3: return QStringLiteral("`Dat_vyriz` <> '' AND `objWF` <> '' AND NOT %1").arg(noPrice);
    default: return QStringLiteral("`objZauct` <> '' AND `Cis_global` <> ''");
    }
}

// What the window must show, read by the server from the raw columns: the
// count, the sums of the two Castka fields of the orders of one grant
// (field 0 where Castka holds "#"), and the last page's order numbers.
struct Expected {
    int count = 0;
    QString actual, booked;
    QStringList page, pageBefore; // the last page and the one before it
};

Expected expected(int index)
{
    tv::db::Connection c(tv::test::testConnectionString(stateDb()));
    const QString where =
        QStringLiteral("`Dat_obj` >= '%1-01-01' AND `Dat_obj` <= '%1-12-31 23:59:59' AND %2").arg(year(), rawClause(index));
    Expected e;
    // The sums in hundredths, written out by the benchmark.
    tv::db::Recordset sums = c.openRecordset(
        QStringLiteral("SELECT COUNT(*), "
                       "CAST(100 * SUM(IF(LOCATE(',', `GRANT`) = 0 AND LOCATE('#', `Castka`) > 0, CAST(REPLACE(REPLACE("
                       "SUBSTRING_INDEX(`Castka`, '#', 1), ' ', ''), ',', '.') AS DECIMAL(20, 2)), 0)) AS SIGNED), "
                       "CAST(100 * SUM(IF(LOCATE(',', `GRANT`) = 0, CAST(REPLACE(REPLACE(IF(LOCATE('#', `Castka`) > 0, "
                       "SUBSTRING_INDEX(SUBSTRING_INDEX(`Castka`, '#', 2), '#', -1), ''), ' ', ''), ',', '.') "
                       "AS DECIMAL(20, 2)), 0)) AS SIGNED) FROM ArchObj WHERE ")
        + where);
    e.count = sums.value(0).toInt();
    e.actual = tv::bench::amountText(sums.value(1).toLongLong());
    e.booked = tv::bench::amountText(sums.value(2).toLongLong());
    // The last page holds the last 29 orders, the one before it the 29 that
    // end 28 orders earlier.
    tv::db::Recordset page = c.openRecordset(
        QStringLiteral("SELECT `Cis_obj` FROM ArchObj WHERE %1 ORDER BY `Cis_obj` DESC, `nom` DESC LIMIT 57").arg(where));
    QStringList last;
    for (; !page.eof(); page.moveNext())
        last.prepend(page.value(0).toString());
    e.page = last.mid(last.size() - 29);
    e.pageBefore = last.mid(0, 29);
    return e;
}

// A statement with its bound values written in (numbers as they are, texts
// quoted), for the server's client.
QString literalSql(const tv::orders::ListCondition &s)
{
    QString sql;
    int next = 0;
    for (const QChar ch : s.sql) {
        if (ch != QLatin1Char('?')) {
            sql += ch;
            continue;
        }
        const QVariant v = s.params.value(next++);
        sql += v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                   ? v.toString()
                   : QString::fromUtf8(tv::bench::sqlLiteral(v.toString().toUtf8(), v.isNull()));
    }
    return sql;
}

// What the window runs to show page `page` (0 the last) of the list `f` of
// `count` orders: the count and totals, the read of the amounts left to the
// program when the server leaves any, and the page.
QString windowStatements(const tv::orders::ListFilter &f, int count, int page)
{
    const tv::orders::ListCondition where = tv::orders::listCondition(f);
    const tv::orders::ListCondition summary = tv::orders::summaryStatement(where);
    tv::db::Connection c(tv::test::testConnectionString(stateDb()));
    tv::db::Recordset rs = c.openRecordset(summary.sql, summary.params);
    QString sql = literalSql(summary) + QStringLiteral(";\n");
    if (rs.value(3).toLongLong() > 0)
        sql += literalSql(tv::orders::unreadAmountsStatement(where)) + QStringLiteral(";\n");
    const tv::orders::PageWindow w = tv::orders::pageWindow(count, page);
    return sql + literalSql(tv::orders::OrderListReader::pageStatement(f, w.offset, w.limit, count));
}

// Empty when the window shows what `e` says with `page` in the grid, else
// what differs.
QString differences(tv::orders::frmArchObj &w, const Expected &e, const QStringList &page)
{
    QStringList shown;
    for (int row = 1; row < w.grid().rows(); ++row)
        shown << w.grid().textMatrix(row, 1);
    QString out;
    if (w.listCount() != e.count)
        out += QStringLiteral("count %1, not %2; ").arg(w.listCount()).arg(e.count);
    if (w.label(QStringLiteral("Label20"))->text() != e.actual || w.label(QStringLiteral("Label21"))->text() != e.booked)
        out += QStringLiteral("totals %1 | %2, not %3 | %4; ")
                   .arg(w.label(QStringLiteral("Label20"))->text(), w.label(QStringLiteral("Label21"))->text(), e.actual,
                        e.booked);
    if (shown != page)
        out += QStringLiteral("the page shows %1 .. %2, not %3 .. %4")
                   .arg(shown.value(0), shown.value(shown.size() - 1), page.value(0), page.value(page.size() - 1));
    return out;
}

// The window put into state `index` with its list counted and its last page
// shown, or an error (empty when it was).
struct StateWindow {
    tv::orders::frmArchObj w;
    Expected e;
    QString error;

    explicit StateWindow(int index)
    {
        prepare();
        setState(index);
        e = expected(index);
        if (e.count != kOrders || e.page.size() != 29) {
            error = QStringLiteral("the orders were not put into the state");
            return;
        }
        w.load();
        choose(index);
        error = differences(w, e, e.page);
    }
    void choose(int index)
    {
        w.combo(QStringLiteral("Combo2"))->setCurrentIndex(index);
        w.Combo2_Click();
    }
};

// Rounds of the window's step `job(round)` beside the client running
// `floorSql(round)`, the first of the two turning each round (each round's
// ratio, their median and the load are printed); `check(round)` after each
// round gives what the window shows wrong ("" when right).
template <class Job, class Floor, class Check>
void pairedRounds(benchmark::State &state, Job job, Floor floorSql, Check check)
{
    tv::bench::Rounds rounds(state);
    double lowest = 1e9, highest = 0; // the window's fastest and slowest round
    rounds.measure([&] {
        tv::bench::ServerClient client(stateDb());
        for (auto _ : state) {
            const int round = rounds.rounds();
            double jobSeconds = 0;
            const bool ran = rounds.run(
                [&] {
                    jobSeconds = tv::bench::secondsOf([&] { job(round); });
                    return jobSeconds;
                },
                [&] { client.run(floorSql(round)); });
            if (!ran)
                return;
            lowest = std::min(lowest, jobSeconds);
            highest = std::max(highest, jobSeconds);
            if (const QString wrong = check(round); !wrong.isEmpty())
                throw std::runtime_error(wrong.toStdString());
        }
        state.counters["ms_lo"] = 1000 * lowest;
        state.counters["ms_hi"] = 1000 * highest;
    });
}

// Runs `body` on the window showing the orders in state range(0); a failure
// to make or fill it skips the benchmark with its message.
template <class Body>
void inStateWindow(benchmark::State &state, Body body)
{
    tv::bench::skipOnThrow(state, [&] {
        StateWindow s(int(state.range(0)));
        if (!s.error.isEmpty()) {
            state.SkipWithError(s.error.toUtf8().constData());
            return;
        }
        body(s);
    });
}

// The choice of state `index` (range(0)) beside its floor.
void BM_StateChoice(benchmark::State &state)
{
    inStateWindow(state, [&](StateWindow &s) {
        const int index = int(state.range(0));
        const QString sql = windowStatements(s.w.listFilter(), kOrders, 0);
        pairedRounds(
            state, [&](int) { s.choose(index); }, [&](int) { return sql; },
            [&](int) { return differences(s.w, s.e, s.e.page); });
    });
}
BENCHMARK(BM_StateChoice)
    ->ArgName("state")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(10)
    ->Apply(tv::bench::onceInCheckRun);

// A page change within the list of state `index` (range(0)): the page before
// the last and back in turn, beside its floor.
void BM_StatePageChange(benchmark::State &state)
{
    inStateWindow(state, [&](StateWindow &s) {
        const int pages = tv::orders::pageWindow(kOrders, 0).pages;
        const QString sql[2] = {windowStatements(s.w.listFilter(), kOrders, pages - 1),
                                windowStatements(s.w.listFilter(), kOrders, pages)};
        pairedRounds(
            state,
            [&](int round) {
                if (round % 2 == 0)
                    s.w.cmdDown_Click();
                else
                    s.w.cmdUp_Click();
            },
            [&](int round) { return sql[round % 2]; },
            [&](int round) { return differences(s.w, s.e, round % 2 == 0 ? s.e.pageBefore : s.e.page); });
    });
}
BENCHMARK(BM_StatePageChange)
    ->ArgName("state")
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive-state");
}
