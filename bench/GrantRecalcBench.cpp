// Recalculation of all grants against the private server (run after
// scripts/db-start.sh): 1,000 grants with 20 account groups each over
// 1,000,000 postings, every group row rewritten in each run. Target < 5 s.
// Beside it, the floor: one SQL GROUP BY over the same postings.
#include "grants/drawing/DrawingStore.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

using namespace tv::db;

namespace {

const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvdraw_bench"));
        tv::test::createDatabase(db, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(db, QStringLiteral(
            "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
            "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_999;\n"
            "INSERT INTO SkupUctu (Ucet, Nazev) "
            "SELECT CONCAT('5', LPAD(seq, 2, '0'), ',6', LPAD(seq, 2, '0')), CONCAT('Skupina ', seq) "
            "FROM seq_0_to_19;\n"
            "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) "
            "SELECT 100000 + seq % 1000, CONCAT('5', seq DIV 1000), CONCAT(seq % 997, ',50') "
            "FROM seq_0_to_4999;\n"
            "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
            "SELECT DATE('2024-01-01') + INTERVAL seq % 365 DAY, seq, 'Položka', "
            "CONCAT(seq % 9973, ',', LPAD(seq % 100, 2, '0')), "
            "CONCAT(IF(seq % 2, '5', '6'), LPAD((seq DIV 1000) % 25, 2, '0'), seq % 10), "
            "100000 + seq % 1000, 'Účet', IF(seq % 7 = 0, 'DAL', 'MD') FROM seq_0_to_999999;\n"));
        std::atexit([] {
            try {
                tv::test::dropDatabase(tv::test::uniqueDatabaseName(QStringLiteral("tvdraw_bench")));
            } catch (...) {
            }
        });
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

void BM_RecalcAllGrants(benchmark::State &state)
{
    const QString cs = benchConnection();
    {
        Connection c(cs);
        tv::grants::recalcAllGrants(c, QStringLiteral("0")); // creates the 20,000 group rows
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            Connection c(cs);
            c.execute(QStringLiteral("UPDATE SkupUctuGrant SET Castka_cerpani = '0,00'"));
            c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
        }
        state.ResumeTiming();
        Connection c(cs);
        const auto stats = tv::grants::recalcAllGrants(c, QStringLiteral("0"));
        if (stats.grants != 1000 || stats.rowsWritten != 20000)
            state.SkipWithError("unexpected counts");
    }
}
BENCHMARK(BM_RecalcAllGrants)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupByFloor(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        Recordset rs = c.openRecordset(QStringLiteral(
            "SELECT `Grant`, `Ucet`, `MD/DAL`, "
            "SUM(CAST(REPLACE(REPLACE(`Castka`, ' ', ''), ',', '.') AS DECIMAL(18,2))) "
            "FROM ImportUctyCastky GROUP BY `Grant`, `Ucet`, `MD/DAL`"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_GroupByFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
