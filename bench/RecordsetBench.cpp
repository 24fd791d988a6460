// Recordset speed against the private server (scripts/bench.sh): open
// 100,000 rows x 10 text columns, a two-term filter, a two-key sort.
// Targets: open at most 1.5x the floor of the same run (the server's own
// client reading the same query), filter < 50 ms, sort < 100 ms. The open also
// measures the resident memory the opened recordset takes beside the size of
// its text (at most 3x). The filter's count and the sort's order are checked
// against the server's own answer to the same question.
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/CoreBenchMain.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

using namespace tv::db;

namespace {

const int kRows = tv::bench::sized(100000, 20000);

QString benchDatabase()
{
    return tv::test::uniqueDatabaseName(QStringLiteral("tvdb_bench"));
}

// Creates the table once per process; dropped at exit.
const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = benchDatabase();
        tv::bench::createBenchDatabase(db);
        tv::test::runScript(db, QStringLiteral(
            "CREATE TABLE big (id INT AUTO_INCREMENT PRIMARY KEY, c1 VARCHAR(20), c2 VARCHAR(20), "
            "c3 VARCHAR(40), c4 VARCHAR(20), c5 VARCHAR(20), c6 VARCHAR(20), c7 VARCHAR(20), "
            "c8 VARCHAR(20), c9 VARCHAR(20), c10 VARCHAR(40));\n"
            "INSERT INTO big (c1, c2, c3, c4, c5, c6, c7, c8, c9, c10) "
            "SELECT CONCAT('G', seq % 500), CONCAT(500 + seq % 40, seq % 1000), CONCAT('Položka číslo ', seq), "
            "FORMAT(seq / 7, 2, 'cs_CZ'), '0,00', CONCAT('W', seq % 3), '', ' ', "
            "DATE_FORMAT(DATE('2024-01-01') + INTERVAL seq % 365 DAY, '%d.%m.%Y'), "
            "CONCAT('Dodavatel ', seq % 977) FROM seq_1_to_%1;\n").arg(kRows));
        return tv::test::testConnectionString(db);
    }();
    return cs;
}

const QString kSelect = QStringLiteral("SELECT c1, c2, c3, c4, c5, c6, c7, c8, c9, c10 FROM big");

void BM_OpenRecordset(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        Recordset rs = c.openRecordset(kSelect);
        if (rs.recordCount() != kRows)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rs);
    }
}
BENCHMARK(BM_OpenRecordset)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

// The resident memory an opened recordset takes, beside the UTF-8 size of its text.
void BM_OpenRecordsetMemory(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        malloc_trim(0);
        const qint64 before = tv::bench::residentBytes();
        Recordset rs = c.openRecordset(kSelect);
        malloc_trim(0); // what the driver and the load freed goes back
        const qint64 after = tv::bench::residentBytes();
        state.PauseTiming();
        qint64 text = 0;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            for (int f = 0; f < rs.fieldCount(); ++f)
                text += rs.value(f).toString().toUtf8().size();
        state.counters["resident_MB"] = double(after - before) / 1e6;
        state.counters["text_MB"] = double(text) / 1e6;
        const double ratio = double(after - before) / double(text);
        state.counters["ratio"] = ratio;
        if (ratio > 3.0)
            state.SkipWithError("the recordset takes more than 3x its text");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenRecordsetMemory)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(tv::bench::onceInCheckRun);

// Floor: the server's command-line client reads the same query.
void BM_ClientReadFloor(benchmark::State &state)
{
    benchConnection();
    tv::bench::clientFloorLoop(state, benchDatabase(), kSelect);
}
BENCHMARK(BM_ClientReadFloor)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(tv::bench::onceInCheckRun);

void BM_FilterTwoTerms(benchmark::State &state)
{
    Connection c(benchConnection());
    Recordset rs = c.openRecordset(kSelect);
    for (auto _ : state) {
        rs.setFilter(QStringLiteral("c1 = 'g17' AND c2 LIKE '51%'"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.counters["rows"] = rs.recordCount();
    // The same question to the server (its collation ignores case, as the filter does).
    const int expected = c.scalar(QStringLiteral("SELECT COUNT(*) FROM big WHERE c1 = 'g17' AND c2 LIKE '51%'")).toInt();
    if (expected == 0 || rs.recordCount() != expected)
        state.SkipWithError("the filter's count differs from the server's");
}
BENCHMARK(BM_FilterTwoTerms)->Unit(benchmark::kMillisecond)->Apply(tv::bench::onceInCheckRun);

void BM_SortTwoKeys(benchmark::State &state)
{
    Connection c(benchConnection());
    Recordset rs = c.openRecordset(kSelect);
    for (auto _ : state) {
        rs.setSort(QStringLiteral("c10, c3 DESC"));
        benchmark::DoNotOptimize(rs.recordCount());
    }
    // The order the server gives the same keys (c3 is unique, so the order
    // is one): the rows' c3 in turn.
    const Recordset server = c.openRecordset(QStringLiteral("SELECT c3 FROM big ORDER BY c10, c3 DESC"));
    bool same = server.recordCount() == rs.recordCount();
    int i = 0;
    for (rs.moveFirst(); same && !rs.eof(); rs.moveNext(), ++i)
        same = rs.value(QStringLiteral("c3")) == server.valueAt(i, 0);
    if (!same)
        state.SkipWithError("the sort's order differs from the server's");
}
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
