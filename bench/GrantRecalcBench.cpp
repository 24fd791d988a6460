// Recalculation of all grants against the private server (scripts/bench.sh):
// 1,000 grants with 20 account groups each over 1,000,000 postings, every
// group row rewritten in each run, and the streaming read of the postings'
// four columns the recalculation needs. Beside them, the floors of the same
// run: the server's own client reading those columns raw (targets: the
// stream at most 1.1x, the recalculation at most 1.5x, its peak memory at
// most 30 MB above what the process held before), and the client's GROUP BY
// of grant x 3-digit account prefix with the amount conversion.
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/CoreBenchMain.h"
#include "grants/drawing/DrawingStore.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>

using namespace tv::db;

namespace {

const QString kPostingColumns = QStringLiteral(
    "SELECT `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky`");

QString benchDatabase()
{
    return tv::test::uniqueDatabaseName(QStringLiteral("tvdraw_bench"));
}

const QString &benchConnection()
{
    static const QString cs = [] {
        const QString db = benchDatabase();
        tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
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
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Connection c(cs);
            c.execute(QStringLiteral("UPDATE SkupUctuGrant SET Castka_cerpani = '0,00'"));
            c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
        }
        malloc_trim(0);
        tv::bench::resetPeakResident();
        const qint64 before = tv::bench::residentBytes();
        state.ResumeTiming();
        Connection c(cs);
        const auto stats = tv::grants::recalcAllGrants(c, QStringLiteral("0"));
        if (stats.grants != 1000 || stats.rowsWritten != 20000)
            state.SkipWithError("unexpected counts");
        peak = std::max(peak, tv::bench::peakResidentBytes() - before);
    }
    state.counters["peak_MB"] = double(peak) / 1e6;
}
BENCHMARK(BM_RecalcAllGrants)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StreamPostings(benchmark::State &state)
{
    const QString cs = benchConnection();
    for (auto _ : state) {
        Connection c(cs);
        RowStream rs(c, kPostingColumns);
        qint64 bytes = 0;
        while (rs.next())
            for (int col = 0; col < 4; ++col)
                bytes += rs.bytes(col).size();
        benchmark::DoNotOptimize(bytes);
        if (rs.rowNumber() != 1000000)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_StreamPostings)->Unit(benchmark::kMillisecond)->Iterations(5);

void runClientFloor(benchmark::State &state, const QString &sql)
{
    benchConnection();
    tv::bench::clientFloorLoop(state, benchDatabase(), sql);
}

// Floor: the server's command-line client reads the same four columns raw.
void BM_ClientRawReadFloor(benchmark::State &state)
{
    runClientFloor(state, kPostingColumns);
}
BENCHMARK(BM_ClientRawReadFloor)->Unit(benchmark::kMillisecond)->Iterations(5);

// Floor: what the recalculation sums, summed by the server (grant x 3-digit
// account prefix, debit and credit apart, amounts converted from text).
void BM_ClientGroupByPrefixFloor(benchmark::State &state)
{
    runClientFloor(state, QStringLiteral(
        "SELECT `Grant`, LEFT(`Ucet`, 3), `MD/DAL`, "
        "SUM(CAST(REPLACE(REPLACE(`Castka`, ' ', ''), ',', '.') AS DECIMAL(18,2))) "
        "FROM `ImportUctyCastky` GROUP BY `Grant`, LEFT(`Ucet`, 3), `MD/DAL`"));
}
BENCHMARK(BM_ClientGroupByPrefixFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
