// The drawing report of one grant with 2,000 orders among 100,000 archived
// orders (BuildCerpani: its two queries, the whole-grant match and the
// written file), beside the floor of its order SELECT alone read into a
// recordset. Target: under 1 s. Run after scripts/db-start.sh.
#include "bench/BenchDatabase.h"
#include "bench/CoreBenchMain.h"
#include "documents/DrawingReport.h"
#include "platform/db/Connection.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Databases {
    QString work;
    QString granty;
};

const int kOrders = tv::bench::sized(100000, 5000);

// 100,000 orders; every 50th is charged to "G7" (2,000), others to grants
// such as "G70" and "G7, G71" too, so that the narrowing LIKE is not enough.
const Databases &databases()
{
    static const Databases dbs = [] {
        Databases d{tv::test::uniqueDatabaseName("bench_draw"), tv::test::uniqueDatabaseName("bench_draw_plan")};
        tv::bench::createBenchDatabase(d.work, {"workdb.sql"});
        tv::bench::createBenchDatabase(d.granty, {"tarvido_granty.sql"});
        tv::db::Connection(tv::test::testConnectionString(d.granty))
            .execute("INSERT INTO GrantyPlan (_grant, Castka1, Castka2) VALUES ('G7', '5 000 000,00', 'Novák')");
        tv::db::Connection(tv::test::testConnectionString(d.work))
            .execute(QString("INSERT INTO ArchObj (Cis_obj, Dat_obj, `GRANT`, Typ, Firma, Pobocka, LineRec1, Poc1, LineRec2, "
                     "Poc2, LineRec3, Poc3, Poc10, Castka) "
                     "SELECT CONCAT(seq, '/24'), '2024-01-01' + INTERVAL seq MINUTE, "
                     "CASE WHEN seq % 50 = 0 THEN 'G7' WHEN seq % 50 = 1 THEN 'G70' WHEN seq % 50 = 2 THEN 'G71, G70' "
                     "ELSE CONCAT('G', seq % 97) END, '1', 'Sigma-Aldrich s.r.o.', 'Katalog 2024', "
                     "CONCAT('Aceton p.a. ', seq, '#150,50#l'), '2', 'Ethanol 96 %#12,50#l', '0,5', "
                     "'Pipety#1 000,00#ks', '10 ks', '1 234,50', '1 200,00#1 250,50#Novák' FROM seq_1_to_%1")
                         .arg(kOrders));
        return d;
    }();
    return dbs;
}

void BM_DrawingReport(benchmark::State &state)
{
    const Databases &d = databases();
    QTemporaryDir dir;
    const QString file = dir.filePath("Čerpání-G7.html");
    for (auto _ : state) {
        if (!tv::documents::BuildCerpani(file, "G7", tv::test::testConnectionString(d.granty),
                                         tv::test::testConnectionString(d.work)))
            state.SkipWithError("no report");
    }
    state.counters["bytes"] = double(QFile(file).size());
}
BENCHMARK(BM_DrawingReport)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_FloorOrderSelect(benchmark::State &state)
{
    QString columns = "`Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Pobocka`, `Poc10`, `Typ`, `Castka`, `file_html_text`";
    for (int k = 1; k <= 8; ++k)
        columns += QString(", `LineRec%1`, `Poc%1`").arg(k);
    tv::db::Connection conn(tv::test::testConnectionString(databases().work));
    for (auto _ : state) {
        tv::db::Recordset rs = conn.openRecordset(
            "SELECT " + columns + " FROM `ArchObj` WHERE `GRANT` LIKE ? ESCAPE '!' ORDER BY `Cis_obj`, `nom`", {"%G7%"});
        benchmark::DoNotOptimize(rs.recordCount());
    }
}
BENCHMARK(BM_FloorOrderSelect)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
