// The order archive's four state choices over 100,000 orders of this year
// (run after scripts/db-start.sh), each with a 20 KB HTML body. Before each
// state's benchmark every order is put into that state: "Výřizování" placed
// without a price, "Dodáno" delivered without one, "Vyfakturována" delivered,
// placed and priced (a few amounts with thousands groups, a few with "Kč"
// that the program reads itself), "Zaúčtována" priced, booked and marked;
// every 101st order belongs to a list of grants and stays out of the
// totals. Choosing the state counts and totals its orders and shows their
// last page: < 1 s each.
// Each round times the choice beside its floor, the server's own client
// running the least that gives the same count, totals and page: one sum
// over the kept state's index and the page's 29 rows read through it; the
// one that goes first turns from round to round. Every round's count,
// totals and page are checked against the server's reading of the raw
// columns by the state's own clause.
#include "bench/ArchiveBenchSupport.h"
#include "bench/BenchClient.h"
#include "bench/BenchFloor.h"
#include "bench/WidgetBenchMain.h"
#include "core/Castka.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <benchmark/benchmark.h>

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
        done = true;
        tv::bench::createArchiveOrders(stateDb(), QStringLiteral("NULL"), QStringLiteral("NULL"));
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
    QStringList page;
};

Expected expected(int index)
{
    tv::db::Connection c(tv::test::testConnectionString(stateDb()));
    const QString where =
        QStringLiteral("`Dat_obj` >= '%1-01-01' AND `Dat_obj` <= '%1-12-31 23:59:59' AND %2").arg(year(), rawClause(index));
    Expected e;
    tv::db::Recordset sums = c.openRecordset(
        QStringLiteral("SELECT COUNT(*), "
                       "CAST(SUM(IF(LOCATE(',', `GRANT`) = 0 AND LOCATE('#', `Castka`) > 0, CAST(REPLACE(REPLACE("
                       "SUBSTRING_INDEX(`Castka`, '#', 1), ' ', ''), ',', '.') AS DECIMAL(20, 2)), 0)) AS CHAR), "
                       "CAST(SUM(IF(LOCATE(',', `GRANT`) = 0, CAST(REPLACE(REPLACE(IF(LOCATE('#', `Castka`) > 0, "
                       "SUBSTRING_INDEX(SUBSTRING_INDEX(`Castka`, '#', 2), '#', -1), ''), ' ', ''), ',', '.') "
                       "AS DECIMAL(20, 2)), 0)) AS CHAR) FROM ArchObj WHERE ")
        + where);
    e.count = sums.value(0).toInt();
    e.actual = tv::core::Castka::parse(sums.value(1).toString()).text();
    e.booked = tv::core::Castka::parse(sums.value(2).toString()).text();
    tv::db::Recordset page = c.openRecordset(
        QStringLiteral("SELECT `Cis_obj` FROM ArchObj WHERE %1 ORDER BY `Cis_obj` DESC, `nom` DESC LIMIT 29").arg(where));
    for (; !page.eof(); page.moveNext())
        e.page.prepend(page.value(0).toString());
    return e;
}

// The least the server's client runs for the same count, totals and page.
QString floorSql(int index)
{
    const QString where = QStringLiteral("`list_colour` = %1 AND `list_clause` = 1 AND `obj_year` = %2").arg(index).arg(year());
    return QStringLiteral("SELECT COUNT(*), SUM(`list_actual`), SUM(`list_booked`) FROM `ArchObj` WHERE %1;\n"
                          "SELECT `nom`, `Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Castka`, `coml`, `Dat_vyriz`, `objWF`, "
                          "`Cis_global`, `objZauct`, `Typ` FROM `ArchObj` WHERE %1 ORDER BY `Cis_obj` DESC, `nom` DESC "
                          "LIMIT 29")
        .arg(where);
}

// Empty when the window shows what `e` says, else what differs.
QString differences(tv::orders::frmArchObj &w, const Expected &e)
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
    if (shown != e.page)
        out += QStringLiteral("the page shows %1 .. %2, not %3 .. %4")
                   .arg(shown.value(0), shown.value(shown.size() - 1), e.page.value(0), e.page.value(e.page.size() - 1));
    return out;
}

// The choice of state `index` (range(0)) beside its floor.
void BM_StateChoice(benchmark::State &state)
{
    const int index = int(state.range(0));
    prepare();
    setState(index);
    const Expected e = expected(index);
    if (e.count != kOrders || e.page.size() != 29) {
        state.SkipWithError("the orders were not put into the state");
        return;
    }
    tv::orders::frmArchObj w;
    w.load();
    QComboBox *states = w.combo(QStringLiteral("Combo2"));
    const QString sql = floorSql(index);
    tv::bench::SideBySide rounds;
    try {
        tv::bench::ServerClient client(stateDb());
        bool jobFirst = true;
        for (auto _ : state) {
            double job = 0, floor = 0;
            const auto runJob = [&] {
                job = tv::bench::secondsOf([&] {
                    states->setCurrentIndex(index);
                    w.Combo2_Click();
                });
            };
            const auto runFloor = [&] { floor = tv::bench::secondsOf([&] { client.run(sql); }); };
            if (jobFirst) {
                runJob();
                runFloor();
            } else {
                runFloor();
                runJob();
            }
            jobFirst = !jobFirst;
            state.SetIterationTime(job);
            rounds.add(job, floor);
            if (const QString wrong = differences(w, e); !wrong.isEmpty()) {
                state.SkipWithError(wrong.toUtf8().constData());
                return;
            }
        }
    } catch (const std::exception &ex) {
        state.SkipWithError(ex.what());
        return;
    }
    rounds.report(state);
}
BENCHMARK(BM_StateChoice)
    ->ArgName("state")
    ->DenseRange(1, 4)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(6)
    ->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive-state");
}
