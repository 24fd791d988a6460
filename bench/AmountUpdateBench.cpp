// Update of the imported amounts against the private server: class rows,
// amounts, tree and Castka3 over 1,000,000 postings with 25, 100 and 1,000
// accounts per grant, 30,000 memImport rows and 1,000 plans, committed, its
// amounts checked against the server's sums of the same postings. Beside it,
// the floors of the same rows: the server's own client reading the postings
// raw (the update reads on one connection, so this is also the floor at its
// own parallelism; target: at most 1.5x), and a GROUP BY by grant and
// account prefix.
#include "bench/BenchDatabase.h"
#include "BenchClient.h"
#include "bench/CoreBenchMain.h"

#include "import/ImportProgress.h"
#include "import/PostingsDrawing.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <map>

using namespace tv::import;
using tv::db::Connection;

namespace {

// The database with `accounts` accounts per grant (made once per process).
const QString &database(int accounts)
{
    static std::map<int, QString> made;
    QString &db = made[accounts];
    if (!db.isEmpty())
        return db;
    db = tv::test::uniqueDatabaseName(QStringLiteral("tvamt_bench%1_").arg(accounts));
    tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
    tv::test::runScript(db, QStringLiteral(
        "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
        "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_999;\n"
        // 30 accounts per grant: classes, two and three digits, full accounts, lists.
        "INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
        "SELECT 100000 + seq % 1000, ELT(1 + (seq DIV 1000) % 6, '5', CONCAT('5', (seq DIV 1000) % 10), "
        "CONCAT('5', LPAD((seq DIV 1000) % 100, 2, '0')), CONCAT('5', LPAD((seq DIV 1000) * 4000, 5, '0')), "
        "CONCAT('5', (seq DIV 1000) % 10, ',3', (seq DIV 1000) % 10), ''), '  Účet', '0,00' "
        "FROM seq_0_to_29999;\n"
        "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
        "SELECT DATE('2024-01-01') + INTERVAL seq % 366 DAY, CONCAT('  D', seq DIV 2), 'Položka', "
        "IF(seq % 5 = 1, '0,00', CONCAT(FORMAT(seq % 99731, 0, 'cs_CZ'), ',', LPAD(seq % 100, 2, '0'), '  ')), "
        "CONCAT('5', LPAD(MOD(2 * (seq DIV 2000) + seq % 2, %1) * (100000 DIV %1), 5, '0')), "
        "100000 + (seq DIV 2) % 1000, 'Účet', IF(seq % 2, 'DAL', 'MD') FROM seq_0_to_999999;\n")
        .arg(accounts));
    return db;
}

// The memImport amounts that differ from the server's sums of the postings
// (by grant and account) over the row's account list.
int wrongAmounts(Connection &c)
{
    std::map<QString, std::vector<std::pair<QString, qint64>>> byGrant;
    {
        tv::db::RowStream rs(c, QStringLiteral(
            "SELECT TRIM(`Grant`), `Ucet`, CAST(SUM(IF(`MD/DAL` = 'DAL', -1, 1) * "
            "CAST(REPLACE(REPLACE(`Castka`, ' ', ''), ',', '.') AS DECIMAL(18,2))) * 100 AS SIGNED) "
            "FROM `ImportUctyCastky` GROUP BY TRIM(`Grant`), `Ucet`"));
        while (rs.next())
            byGrant[rs.text(0)].emplace_back(rs.text(1), rs.value(2).toLongLong());
    }
    int wrong = 0;
    tv::db::RowStream rows(c, QStringLiteral("SELECT TRIM(`Grant`), `Ucet`, `Castka` FROM `memImport`"));
    while (rows.next()) {
        const QStringList items = rows.text(1).split(u',');
        qint64 expected = 0;
        for (const auto &[account, sum] : byGrant[rows.text(0)])
            if (std::any_of(items.cbegin(), items.cend(), [&account](const QString &i) {
                    return i.isEmpty() || (!i.trimmed().isEmpty() && account.startsWith(i.trimmed()));
                }))
                expected += sum;
        const auto stored = postingAmount(rows.text(2));
        if (!stored || stored->hundredths() != expected)
            ++wrong;
    }
    return wrong;
}

void BM_AmountUpdate(benchmark::State &state)
{
    const QString cs = tv::test::testConnectionString(database(int(state.range(0))));
    qint64 peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        tv::bench::resetPeakResident();
        const qint64 before = tv::bench::residentBytes();
        state.ResumeTiming();
        Connection c(cs);
        ImportProgress progress;
        tv::db::Transaction tx(c);
        const PostingsScan scan = scanPostings(c, progress);
        AddMissingClassRows(c, scan);
        const qint64 rows = UpdateImportAmounts(c, scan, progress);
        BuildGrantTree(c, progress);
        const int plans = SetCastka3FromTree(c);
        tx.commit();
        if (rows < 30000 || plans != 1000) {
            state.SkipWithError("unexpected counts");
            break;
        }
        peak = std::max(peak, tv::bench::peakResidentBytes() - before);
    }
    Connection c(tv::test::testConnectionString(database(int(state.range(0)))));
    if (const int wrong = wrongAmounts(c))
        state.SkipWithError(QStringLiteral("%1 amounts differ from the server's sums").arg(wrong).toUtf8().constData());
    state.counters["peak_MB"] = double(peak) / 1e6;
}
BENCHMARK(BM_AmountUpdate)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The update's read of the postings alone: counted, summed, classes named.
void BM_ScanPostings(benchmark::State &state)
{
    const QString cs = tv::test::testConnectionString(database(int(state.range(0))));
    for (auto _ : state) {
        Connection c(cs);
        ImportProgress progress;
        if (scanPostings(c, progress).count != 1000000) {
            state.SkipWithError("wrong row count");
            break;
        }
    }
}
BENCHMARK(BM_ScanPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The amounts alone from the postings read: the memImport rows locked, their amounts written.
void BM_UpdateAmountsOnly(benchmark::State &state)
{
    const QString cs = tv::test::testConnectionString(database(int(state.range(0))));
    Connection c(cs);
    ImportProgress progress;
    const PostingsScan scan = scanPostings(c, progress);
    for (auto _ : state) {
        state.PauseTiming();
        c.execute(QStringLiteral("UPDATE memImport SET Castka = '0,00'"));
        state.ResumeTiming();
        tv::db::Transaction tx(c);
        UpdateImportAmounts(c, scan, progress);
        tx.commit();
    }
}
BENCHMARK(BM_UpdateAmountsOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ClientReadFloor(benchmark::State &state)
{
    tv::bench::clientFloorLoop(state, database(int(state.range(0))),
                               QStringLiteral("SELECT `Grant`, Ucet, Castka, `MD/DAL` FROM ImportUctyCastky"));
}
BENCHMARK(BM_ClientReadFloor)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupByPrefix(benchmark::State &state)
{
    tv::bench::clientFloorLoop(
        state, database(int(state.range(0))),
        QStringLiteral("SELECT `Grant`, LEFT(Ucet, 3), "
                       "SUM(IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(REPLACE(Castka, ' ', ''), ',', '.') "
                       "AS DECIMAL(18,2))) FROM ImportUctyCastky GROUP BY `Grant`, LEFT(Ucet, 3)"));
}
BENCHMARK(BM_GroupByPrefix)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
