// Update of the imported amounts against the private server: class rows,
// amounts, tree and Castka3 over 1,000,000 postings with 25, 100 and 1,000
// accounts per grant, 30,000 memImport rows and 1,000 plans, committed, its
// amounts checked against the server's sums of the same postings and its
// balances against the tree. Beside the job, round by round, its floor: the
// server's own client reading the same postings raw plus writing the rows
// the job wrote in one plain transaction (target: at most 2x). Parts of the
// job alone, and the client's read and GROUP BY of the postings, for the
// break-down.
#include "bench/BenchDatabase.h"
#include "bench/BenchClient.h"
#include "bench/BenchFloor.h"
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

// Back to where the job starts in every round: the amounts as an account
// list's import leaves them, no class rows of the job, no balances.
void resetForJob(const QString &cs)
{
    Connection c(cs);
    tv::db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM memImport WHERE Nazev LIKE '* %'"));
    c.execute(QStringLiteral("UPDATE memImport SET Castka = '0,00'"));
    c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
    t.commit();
}

// The rows of a query as SQL value lists "(...)" for the server's client.
QList<QByteArray> valueLists(Connection &c, const QString &sql)
{
    QList<QByteArray> rows;
    tv::db::RowStream rs(c, sql);
    while (rs.next()) {
        QByteArray row = "(";
        for (int i = 0; i < rs.fieldCount(); ++i) {
            if (i)
                row += ", ";
            row += tv::bench::sqlLiteral(rs.bytes(i).toByteArray(), rs.isNull(i));
        }
        rows.append(row + ')');
    }
    return rows;
}

// "INSERT INTO <head> VALUES" statements of 1,000 rows each (with `tail`).
QByteArray inserts(const QByteArray &head, const QList<QByteArray> &rows, const QByteArray &tail = {})
{
    QByteArray out;
    for (qsizetype first = 0; first < rows.size(); first += 1000) {
        out += "INSERT INTO " + head + " VALUES ";
        for (qsizetype i = first; i < std::min(rows.size(), first + 1000); ++i)
            out += (i == first ? "" : ", ") + rows[i];
        out += tail + ";\n";
    }
    return out;
}

// What the job wrote, as a plain script for the server's client: one
// transaction that empties the tree, adds the class rows, sets the changed
// amounts and balances by key and fills the tree with the same rows.
QByteArray plainWriteOfTheJob(const QString &cs)
{
    Connection c(cs);
    QByteArray script = "START TRANSACTION;\n";
    for (const char *t : {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3", "GrantySeznam"})
        script += QByteArray("DELETE FROM ") + t + ";\n";
    script += inserts("memImport (`Grant`, Ucet, Nazev, Castka)",
                      valueLists(c, QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport "
                                                   "WHERE Nazev LIKE '* %' ORDER BY id")));
    script += inserts("memImport (id, Castka)",
                      valueLists(c, QStringLiteral("SELECT id, Castka FROM memImport "
                                                   "WHERE Nazev NOT LIKE '* %' AND Castka <> '0,00' ORDER BY id")),
                      " ON DUPLICATE KEY UPDATE Castka = VALUES(Castka)");
    script += inserts("GrantyPlan (id, Castka3)",
                      valueLists(c, QStringLiteral("SELECT id, Castka3 FROM GrantyPlan WHERE Castka3 <> '' ORDER BY id")),
                      " ON DUPLICATE KEY UPDATE Castka3 = VALUES(Castka3)");
    script += inserts("GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent)",
                      valueLists(c, QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka, Castka_import, "
                                                   "Castka_zustatek, Procent FROM GrantTabl_Main ORDER BY id")));
    for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
        script += inserts(QByteArray(t) + " (`Grant`, Ucet, Nazev, Castka)",
                          valueLists(c, QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM %1 ORDER BY id")
                                            .arg(QString::fromLatin1(t))));
    return script + "COMMIT";
}

// The plans whose Castka3 is not their plan less their level-1 drawing.
int wrongBalances(Connection &c)
{
    std::map<QString, qint64> drawn;
    {
        tv::db::RowStream rs(c, QStringLiteral("SELECT TRIM(`Grant`), Castka_import FROM GrantTabl_Main"));
        while (rs.next())
            drawn[rs.text(0)] += postingAmount(rs.text(1)).value_or(tv::core::Castka()).hundredths();
    }
    int wrong = 0;
    tv::db::RowStream rs(c, QStringLiteral("SELECT TRIM(_grant), Castka1, Castka3 FROM GrantyPlan"));
    while (rs.next()) {
        const auto plan = postingAmount(rs.text(1));
        const auto balance = postingAmount(rs.text(2));
        if (!plan || !balance || balance->hundredths() != plan->hundredths() - drawn[rs.text(0)])
            ++wrong;
    }
    return wrong;
}

// The whole job (class rows, amounts, tree, balances) in one transaction,
// round by round beside its floor: the client reading the postings the job
// reads (`mariadb --batch --quick`) plus the client writing the rows the job
// wrote, in one plain transaction. Target: at most 2x.
void BM_AmountUpdate(benchmark::State &state)
{
    const QString db = database(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::SideBySide rounds;
    qint64 peak = 0;
    try {
        tv::bench::ServerClient client(db);
        for (auto _ : state) {
            resetForJob(cs);
            malloc_trim(0);
            tv::bench::resetPeakResident();
            const qint64 before = tv::bench::residentBytes();
            qint64 rows = 0;
            int plans = 0;
            const double job = tv::bench::secondsOf([&] {
                Connection c(cs);
                ImportProgress progress;
                tv::db::Transaction tx(c);
                updateImportedAmounts(c, progress);
                rows = BuildGrantTree(c, progress).rows;
                plans = SetCastka3FromTree(c);
                tx.commit();
            });
            peak = std::max(peak, tv::bench::peakResidentBytes() - before);
            if (rows < 30000 || plans != 1000) {
                state.SkipWithError("unexpected counts");
                break;
            }
            const QByteArray write = plainWriteOfTheJob(cs);
            resetForJob(cs);
            const double floor = tv::bench::secondsOf([&] {
                client.run(QStringLiteral("SELECT id, `Grant`, Ucet, Castka, `MD/DAL` FROM ImportUctyCastky"));
                client.run(QString::fromUtf8(write));
            });
            state.SetIterationTime(job);
            rounds.add(job, floor);
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    Connection c(cs);
    if (const int wrong = wrongAmounts(c))
        state.SkipWithError(QStringLiteral("%1 amounts differ from the server's sums").arg(wrong).toUtf8().constData());
    else if (const int wrongPlans = wrongBalances(c))
        state.SkipWithError(QStringLiteral("%1 balances differ from the tree").arg(wrongPlans).toUtf8().constData());
    rounds.report(state);
    state.counters["peak_MB"] = double(peak) / 1e6;
}
BENCHMARK(BM_AmountUpdate)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The tree build alone, in a transaction of its own.
void BM_TreeBuild(benchmark::State &state)
{
    const QString cs = tv::test::testConnectionString(database(int(state.range(0))));
    for (auto _ : state) {
        Connection c(cs);
        ImportProgress progress;
        tv::db::Transaction tx(c);
        if (BuildGrantTree(c, progress).rows < 30000) {
            state.SkipWithError("unexpected counts");
            break;
        }
        tx.commit();
    }
}
BENCHMARK(BM_TreeBuild)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
