// Order archive speed against the private server (run after
// scripts/db-start.sh): 100,000 orders of this year, each with a 20 KB HTML
// body, 10,000 of them delivered. Opening the window (combos, count, last
// page with colours and totals, last order in the panel) < 1 s; a page
// change < 100 ms; the "Dodáno" choice with 10,000 matches < 1 s.
// Floor on the same run: the bare COUNT(*) plus the LIMIT 29 query.
#include "bench/ArchiveBenchSupport.h"
#include "bench/WidgetBenchMain.h"
#include "core/Globals.h"
#include "orders/archive/ui/frmArchObj.h"
#include "platform/db/Connection.h"
#include "platform/ui/FlexGrid.h"

#include <QComboBox>
#include <QDate>
#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const QString &workDb()
{
    static const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvarch_bench"));
    return db;
}

void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    tv::bench::createArchiveOrders(workDb(), QStringLiteral("IF(MOD(seq, 10) = 0, '0,00##', '100,00#0,00#')"),
                                   QStringLiteral("IF(MOD(seq, 10) = 0, '01.02.%1', '')"));
    tv::test::runScript(tv::test::testGrantyDatabase(),
                        QStringLiteral("INSERT INTO GrantyPlan (_grant, archiv) SELECT 100 + seq, '0' "
                                       "FROM seq_0_to_49;\n"));
    tv::core::Globals &g = tv::core::globals();
    g.CurrentDbName = workDb();
    g.UserType = g.UserTypeLogin = 2;
    g.UserFiltrGrant = QStringLiteral("0");
}

void BM_OpenArchive(benchmark::State &state)
{
    prepare();
    for (auto _ : state) {
        tv::orders::frmArchObj w;
        if (!w.load() || w.listCount() != 100000)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_OpenArchive)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PageChange(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    bool down = true;
    for (auto _ : state) {
        down ? w.cmdDown_Click() : w.cmdUp_Click();
        down = !down;
    }
}
BENCHMARK(BM_PageChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_StateDelivered(benchmark::State &state)
{
    prepare();
    tv::orders::frmArchObj w;
    w.load();
    tv::bench::stateChoiceLoop(state, w, 2, 10000); // "Dodáno"
}
BENCHMARK(BM_StateDelivered)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor: the bare count and the last page's 29 rows of the same columns.
void BM_CountAndPageFloor(benchmark::State &state)
{
    prepare();
    const int y = QDate::currentDate().year();
    const Params range{QStringLiteral("%1-01-01").arg(y), QStringLiteral("%1-01-01").arg(y + 1)};
    for (auto _ : state) {
        Connection c(tv::test::testConnectionString(workDb()));
        const int n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArchObj WHERE Dat_obj >= ? AND Dat_obj < ?"),
                               range).toInt();
        Recordset rs = c.openRecordset(
            QStringLiteral("SELECT nom, Cis_obj, Dat_obj, `GRANT`, Firma, Castka, coml, Dat_vyriz, objWF, "
                           "Cis_global, objZauct, Typ FROM ArchObj WHERE Dat_obj >= ? AND Dat_obj < ? "
                           "ORDER BY Cis_obj, nom LIMIT 29 OFFSET %1").arg(n - 29),
            range);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_CountAndPageFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same count and last page read from the end of the order, as the
// window reads pages of the second half.
void BM_CountAndPageFromEndFloor(benchmark::State &state)
{
    prepare();
    const int y = QDate::currentDate().year();
    const Params range{QStringLiteral("%1-01-01").arg(y), QStringLiteral("%1-01-01").arg(y + 1)};
    for (auto _ : state) {
        Connection c(tv::test::testConnectionString(workDb()));
        benchmark::DoNotOptimize(
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM ArchObj WHERE Dat_obj >= ? AND Dat_obj < ?"), range));
        Recordset rs = c.openRecordset(
            QStringLiteral("SELECT nom, Cis_obj, Dat_obj, `GRANT`, Firma, Castka, coml, Dat_vyriz, objWF, "
                           "Cis_global, objZauct, Typ FROM ArchObj WHERE Dat_obj >= ? AND Dat_obj < ? "
                           "ORDER BY Cis_obj DESC, nom DESC LIMIT 29"),
            range);
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_CountAndPageFromEndFloor)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, "archive");
}
