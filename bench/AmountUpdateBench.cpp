// Update of the imported amounts against the private server: class rows,
// amounts, tree and Castka3 over 2,000,000 postings, 30,000 memImport rows
// and 1,000 plans, committed. Beside it, the floors: the server's own client
// reading the postings raw, and a GROUP BY by grant and account prefix.
#include "bench/BenchDatabase.h"
#include "BenchClient.h"
#include "bench/CoreBenchMain.h"

#include "import/ImportProgress.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

using namespace tv::import;
using tv::db::Connection;

namespace {

const QString &database()
{
    static const QString db = [] {
        const QString db = tv::test::uniqueDatabaseName(QStringLiteral("tvamt_bench"));
        tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
        tv::test::runScript(db, QStringLiteral(
            "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
            "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_999;\n"
            // 30 accounts per grant: classes, two and three digits, full accounts, lists.
            "INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
            "SELECT 100000 + seq % 1000, ELT(1 + (seq DIV 1000) % 6, '5', CONCAT('5', (seq DIV 1000) % 10), "
            "CONCAT('5', LPAD((seq DIV 1000) % 100, 2, '0')), CONCAT('5', LPAD(seq DIV 1000, 5, '0')), "
            "CONCAT('5', (seq DIV 1000) % 10, ',3', (seq DIV 1000) % 10), ''), '  Účet', '0,00' "
            "FROM seq_0_to_29999;\n"
            "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
            "SELECT DATE('2024-01-01') + INTERVAL seq % 366 DAY, CONCAT('  D', seq DIV 2), 'Položka', "
            "IF(seq % 2, '0,00', CONCAT(FORMAT(seq % 99731, 0, 'cs_CZ'), ',', LPAD(seq % 100, 2, '0'), '  ')), "
            "IF(seq % 2, CONCAT('3', LPAD(seq % 89, 3, '0')), CONCAT('5', LPAD(seq % 997, 5, '0'))), "
            "100000 + (seq DIV 2) % 1000, 'Účet', IF(seq % 2, 'DAL', 'MD') FROM seq_0_to_1999999;\n"));
        return db;
    }();
    return db;
}

void BM_AmountUpdate(benchmark::State &state)
{
    const QString cs = tv::test::testConnectionString(database());
    for (auto _ : state) {
        Connection c(cs);
        ImportProgress progress;
        tv::db::Transaction tx(c);
        const PostingsScan scan = scanPostings(c, progress);
        AddMissingClassRows(c, scan);
        const qint64 rows = UpdateImportAmounts(c, scan, progress);
        BuildGrantTree(c, progress);
        const int plans = SetCastka3FromTree(c);
        tx.commit();
        if (rows < 30000 || plans != 1000)
            state.SkipWithError("unexpected counts");
    }
}
BENCHMARK(BM_AmountUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ClientReadFloor(benchmark::State &state)
{
    tv::bench::clientFloorLoop(state, database(),
                               QStringLiteral("SELECT `Grant`, Ucet, Castka, `MD/DAL` FROM ImportUctyCastky"));
}
BENCHMARK(BM_ClientReadFloor)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GroupByPrefix(benchmark::State &state)
{
    tv::bench::clientFloorLoop(
        state, database(),
        QStringLiteral("SELECT `Grant`, LEFT(Ucet, 3), "
                       "SUM(IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(REPLACE(Castka, ' ', ''), ',', '.') "
                       "AS DECIMAL(18,2))) FROM ImportUctyCastky GROUP BY `Grant`, LEFT(Ucet, 3)"));
}
BENCHMARK(BM_GroupByPrefix)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
