// Update of the imported amounts against the private server: class rows,
// amounts, tree and Castka3 over 1,000,000 and 2,000,000 postings with 25,
// 100 and 1,000 accounts per grant, 30,000 memImport rows (a third of the
// grants without their class row of class 5, and postings in classes 3 and
// 6 that no grant has a row for) and 1,000 plans
// (BM_AmountUpdate/<accounts>/<postings>), committed. Every figure the job
// stores (memImport's rows and amounts, every column of the tree, the plans'
// balances) is checked against the one the rules give from the rows the
// benchmark wrote (bench/AmountUpdateCheck.h), never against the program's
// own. Beside the job, round by round, its floors: the rows it reads read as
// it reads them, on as many connections at once (its own rows locked in one
// transaction, the postings in the same two key ranges, the tree beside
// them), and the rows the job wrote sent in that transaction, by the
// server's own client and (raw_) raw through Connector/C (target: at most
// 1.5x, each stage at most 2x of its own). Parts of the job alone, each beside its own floor, for the
// break-down; the whole job also prints where its time goes, stage by stage
// beside the same stage of its floors. Every job runs beside its floors in
// the same rounds (bench/BenchFloor.h).
#include "bench/AmountUpdateCheck.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchClient.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
#include "bench/JobReads.h"
#include "bench/PlainWrites.h"
#include "bench/PostingSumsCheck.h"
#include "bench/StageSplit.h"

#include "core/JobSteps.h"
#include "import/ImportGuard.h"
#include "import/ImportProgress.h"
#include "import/PostingsDrawing.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/MemoryUse.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace tv::import;
using tv::db::Connection;

namespace {

// 1,000 grants with 30 memImport rows each over 1,000,000 postings; 50
// grants over 20,000 postings in the check run.
const int kGrants = tv::bench::sized(1000, 50);
const int kPostings = tv::bench::sized(1000000, 20000);

// The postings of a benchmark whose second argument names them (a fiftieth
// in the check run).
int postingsOf(const benchmark::State &state)
{
    return tv::bench::sized(int(state.range(1)), int(state.range(1) / 50));
}

// The postings as the job reads them.
const QString kPostingsRead = QStringLiteral("SELECT id, `Grant`, Ucet, Castka, `MD/DAL` FROM ImportUctyCastky");

// The other rows the whole job must read before it writes, as it reads
// them on its own connection in its transaction: the guard's row and the
// account list locked, and the plans and level tables that the tree build
// matches it with locked (the plans through their unique key, in the one
// order of the jobs that lock them; the others by key).
const QString kGuardLocked = QStringLiteral("SELECT `id` FROM `import_guard` WHERE `rule` = 'tree' FOR UPDATE");
const QString kListLocked = QStringLiteral("SELECT id, `Grant`, Ucet, Castka, Nazev FROM memImport ORDER BY id FOR UPDATE");
const QStringList kTreeLocked{
    QStringLiteral("SELECT `id`, `_grant`, `Castka1`, `Poskytnute`, `Castka3` FROM `GrantyPlan` "
                   "FORCE INDEX (`ux_grant`) ORDER BY `_grant` FOR UPDATE"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent FROM GrantTabl_Main "
                   "ORDER BY id FOR UPDATE"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_1 ORDER BY id FOR UPDATE"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_2 ORDER BY id FOR UPDATE"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_3 ORDER BY id FOR UPDATE"),
};
// What the job writes last: the guard's count of the jobs that changed the
// postings or the tree.
const QString kGuardCounted = QStringLiteral("UPDATE `import_guard` SET `n` = `n` + 1 WHERE `rule` = 'tree'");

// The names of the postings that the class rows the job adds take, by key,
// 500 keys a statement (as the job asks for them).
QStringList classNameReads(const QList<qint64> &ids)
{
    QStringList reads;
    for (qsizetype first = 0; first < ids.size(); first += 500) {
        QStringList part;
        for (const qint64 id : ids.mid(first, 500))
            part << QString::number(id);
        reads << QStringLiteral("SELECT `id`, `NazevUctu` FROM `ImportUctyCastky` WHERE `id` IN (") + part.join(u',')
                     + u')';
    }
    return reads;
}

struct BenchDb {
    QString name;
    tv::bench::ExpectedUpdate expected; // worked out before any job ran
};

// The database with `accounts` accounts per grant over `postings` postings
// (made once per process).
const BenchDb &database(int accounts, int postings = kPostings)
{
    static std::map<std::pair<int, int>, BenchDb> made;
    const auto known = made.find({accounts, postings});
    if (known != made.end())
        return known->second;
    // Kept only once it is whole: a failure here is the benchmark's, and a
    // later one makes it anew.
    BenchDb db;
    db.name = tv::test::uniqueDatabaseName(QStringLiteral("tvamt_bench%1_%2").arg(accounts).arg(postings));
    tv::bench::createBenchDatabase(db.name, {QStringLiteral("tarvido_granty.sql")});
    tv::test::runScript(db.name, QStringLiteral(
        "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
        "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_%2;\n"
        // 30 accounts per grant: classes, two and three digits, full accounts, lists.
        "INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
        "SELECT 100000 + seq % %3, ELT(1 + (seq DIV %3) % 6, '5', CONCAT('5', (seq DIV %3) % 10), "
        "CONCAT('5', LPAD((seq DIV %3) % 100, 2, '0')), CONCAT('5', LPAD((seq DIV %3) * 4000, 5, '0')), "
        "CONCAT('5', (seq DIV %3) % 10, ',3', (seq DIV %3) % 10), ''), '  Účet', '0,00' "
        "FROM seq_0_to_%4;\n"
        // A third of the grants lack the row of their class 5.
        "DELETE FROM memImport WHERE Ucet = '5' AND MOD(`Grant`, 3) = 0;\n"
        // Postings mostly in class 5, in some rounds over the grants in
        // classes 6 and 3, whose rows no grant has.
        "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
        "SELECT DATE('2024-01-01') + INTERVAL seq % 366 DAY, CONCAT('  D', seq DIV 2), 'Položka', "
        "IF(seq % 5 = 1, '0,00', CONCAT(FORMAT(seq % 99731, 0, 'cs_CZ'), ',', LPAD(seq % 100, 2, '0'), '  ')), "
        "CONCAT(IF((seq DIV %5) % 10 = 3, '6', IF((seq DIV %5) % 40 = 7, '3', '5')), "
        "LPAD(MOD(2 * (seq DIV %5) + seq % 2, %1) * (100000 DIV %1), 5, '0')), "
        "100000 + (seq DIV 2) % %3, CONCAT('  Účet ', (seq DIV 2) % 977), IF(seq % 2, 'DAL', 'MD') "
        "FROM seq_0_to_%6;\n")
        .arg(accounts)
        .arg(kGrants - 1)
        .arg(kGrants)
        .arg(30 * kGrants - 1)
        .arg(2 * kGrants)
        .arg(postings - 1));
    tv::bench::ConnectorClient server(db.name);
    db.expected = tv::bench::expectedUpdate(server);
    return made.emplace(std::pair{accounts, postings}, std::move(db)).first->second;
}

// Back to where the job starts in every round, as after a new period's
// postings: every amount of the list, the tree and the balances to be set
// again, no class rows of the job.
void resetForJob(const QString &cs)
{
    Connection c(cs);
    tv::db::Transaction t(c);
    c.execute(QStringLiteral("DELETE FROM memImport WHERE Nazev LIKE '* %'"));
    c.execute(QStringLiteral("UPDATE memImport SET Castka = '0,00'"));
    c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
    c.execute(QStringLiteral("UPDATE GrantTabl_Main SET Castka_import = '0,00'"));
    for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
        c.execute(QStringLiteral("UPDATE %1 SET Castka = '0,00'").arg(QString::fromLatin1(t)));
    t.commit();
}

// The tables the job writes, in the order it writes them.
enum WrittenTable { MemImportTable, PlansTable, FirstTreeTable };
const std::vector<tv::bench::Written> kWritten{
    {"memImport", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"GrantyPlan", {"Castka3"}, 1},
    {"GrantTabl_Main", {"Castka", "Castka_import", "Castka_zustatek", "Procent", "`Grant`", "Ucet", "Nazev"}, 4},
    {"Grant_devize_1", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"Grant_devize_2", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"Grant_devize_3", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
};

// Reads `parts` (the postings' statements) at once on readers 1, 2, ...,
// each in a snapshot of its own, and waits for them.
void readPostingsParts(tv::bench::ReadsAtOnce &reads, const QStringList &parts)
{
    tv::bench::startPostingsParts(reads, parts);
    tv::bench::waitPostingsParts(reads, parts);
}

// Three Connector/C readers on the database, for ReadsAtOnce.
struct RawReaders {
    explicit RawReaders(const QString &db) : a(db), b(db), c(db) {}
    tv::bench::ConnectorClient a, b, c;
    tv::bench::ReadsAtOnce reads{{[this](const QString &sql) { a.read(sql); },
                                  [this](const QString &sql) { b.read(sql); },
                                  [this](const QString &sql) { c.read(sql); }}};
};

// The stages of the whole job, in their order.
enum Stage { List, Read, Classes, MemImportWrites, Tree, Balances, Commit, kStages };
const std::vector<std::string> kStageNames{"list", "read", "classes", "memImport", "tree", "balances", "commit"};

// The moments the job passes its stages, taken from the hooks it already
// calls (nothing is added to its own work): the list locked and read (its
// job step), the postings walked (bar 1 back at 0), the amounts' writes
// begun (bar 2 shown); the calls after updateImportedAmounts are marked by
// the caller.
class StageClock : public ImportProgress
{
public:
    // Marks the start and sets the job step hook; the destructor clears it.
    StageClock()
    {
        tv::core::setJobStepHook([this](tv::core::JobStep step) {
            if (step == tv::core::JobStep::MemImportLocked && !m_locked) {
                m_locked = true;
                m_marks.mark(Read);
            }
        });
    }
    ~StageClock() override { tv::core::setJobStepHook({}); }
    StageClock(const StageClock &) = delete;
    StageClock &operator=(const StageClock &) = delete;

    void setBar(int bar, float value) override
    {
        if (bar == 1 && value == 0 && !m_writing)
            m_marks.mark(Classes);
    }
    void showBar2(bool on) override
    {
        if (on && !m_writing) {
            m_writing = true;
            m_marks.mark(MemImportWrites);
        }
    }
    // `stage` begins now (the one before it ends).
    void begin(Stage stage) { m_marks.mark(size_t(stage)); }
    // The seconds of each stage, the last ending now.
    std::vector<double> seconds() const { return m_marks.seconds(); }

private:
    tv::bench::StageMarks m_marks{kStages};
    bool m_locked = false;
    bool m_writing = false;
};

// The whole job (class rows, amounts, tree, balances) in one transaction,
// round by round beside its floors, which read and write as it does: on
// one connection, in one transaction at READ COMMITTED, the guard's row and
// the list locked; then the postings in the job's key ranges, each part in
// a read-only snapshot on a connection of its own, and meanwhile, on the
// first, the plans and the level tables locked (the job reads them ahead
// on its own connection); then, in the first part's snapshot, the names of
// the postings the job's class rows take; then the rows the job wrote
// (taken from a run before the rounds), sent as plain statements in the
// first connection's transaction: memImport's, the tree's, the plans', the
// guard's count and the commit. The floor runs by the client (`mariadb
// --batch --quick`), raw_ raw through Connector/C. Target: at most 1.5x,
// each stage at most 2x of its own. Each round's job is checked against
// the rules' figures (AmountUpdateCheck.h) and against the rows the floors
// write; each floor's write against the same rows. The line under the row
// splits the job's time and the floors' into the stages: the locked read
// of the list, the postings read (the tree's read beside it), the class
// rows named, the memImport writes, the tree (its differences written),
// the balances and the commit.
void BM_AmountUpdate(benchmark::State &state)
{
    QString cs; // once the database is made, in the rounds' measure: a failure there skips the benchmark
    tv::bench::Rounds rounds(state, {"", "raw_"});
    qint64 peak = 0;
    tv::bench::StageSplit split(kStageNames, {"job", "floor", "raw_floor"});
    const auto runJob = [&cs](qint64 &rows, int &plans, StageClock &clock) {
        Connection c(cs);
        runImportJob(c, ImportGuard::Tree, [&] {
            updateImportedAmounts(c, clock);
            clock.begin(Tree);
            ImportProgress progress;
            rows = BuildGrantTree(c, progress).rows;
            clock.begin(Balances);
            plans = SetCastka3FromTree(c);
            clock.begin(Commit);
            return true;
        });
    };
    const auto runJobAlone = [&](qint64 &rows, int &plans) {
        StageClock clock;
        runJob(rows, plans, clock);
    };
    rounds.measure([&] {
        const BenchDb &db = database(int(state.range(0)), postingsOf(state));
        cs = tv::test::testConnectionString(db.name);
        tv::bench::ConnectorClient server(db.name); // the checks' reads
        const QStringList parts = tv::bench::postingsParts(server, kPostingsRead);
        const QStringList classNames = classNameReads(db.expected.namedPostings);
        qint64 rows = 0;
        int plans = 0;
        runJobAlone(rows, plans); // the tree the rounds start from
        const tv::bench::JobWrite written =
            tv::bench::jobWrite(server, kWritten, [&] { resetForJob(cs); }, [&] { runJobAlone(rows, plans); });
        // The floor's writes in the job's order: memImport, the tree, the plans.
        QByteArray treeWrites;
        for (size_t t = FirstTreeTable; t < written.byTable.size(); ++t)
            treeWrites += (treeWrites.isEmpty() ? "" : ";\n") + written.byTable[t];
        const std::array<std::pair<Stage, QStringList>, 4> floorWrites{{
            {MemImportWrites, {QString::fromUtf8(written.byTable[MemImportTable])}},
            {Tree, {QString::fromUtf8(treeWrites)}},
            {Balances, {QString::fromUtf8(written.byTable[PlansTable])}},
            {Commit, {kGuardCounted, QStringLiteral("COMMIT")}},
        }};
        const auto job = [&] {
            resetForJob(cs);
            tv::memory::returnFreeMemory();
            tv::bench::resetPeakResident();
            const qint64 resident = tv::bench::residentBytes();
            std::vector<double> stages;
            const double seconds = tv::bench::secondsOf([&] {
                StageClock clock;
                runJob(rows, plans, clock);
                stages = clock.seconds();
            });
            peak = std::max(peak, tv::bench::peakResidentBytes() - resident);
            tv::bench::requireExpected(server, db.expected,
                                       tv::bench::ListPart | tv::bench::TreePart | tv::bench::BalancesPart);
            tv::bench::require(rows == qint64(db.expected.list.size()) && plans == kGrants, "unexpected counts");
            tv::bench::require(tv::bench::sameRows(tv::bench::writtenRows(server, kWritten), written.after),
                               "the job wrote other rows than before");
            split.add(0, stages);
            return seconds;
        };
        tv::bench::ServerClient client(db.name);
        // Reader 0 reads and writes what the job does on its own connection, 1 and 2 the postings.
        const auto floorWith = [&](size_t column, tv::bench::ReadsAtOnce &reads) {
            return [&, column] {
                resetForJob(cs);
                std::vector<double> stages;
                const double seconds = tv::bench::secondsOf([&] {
                    tv::bench::StageMarks marks(kStages);
                    reads.read(0, tv::bench::kJobTransaction + QStringList{kGuardLocked, kListLocked});
                    marks.mark(Read);
                    reads.start(0, kTreeLocked);
                    tv::bench::startPostingsParts(reads, parts, true);
                    tv::bench::waitPostingsParts(reads, parts);
                    reads.wait(0);
                    marks.mark(Classes);
                    reads.start(1, classNames + QStringList{QStringLiteral("COMMIT")});
                    for (qsizetype k = 1; k < parts.size(); ++k)
                        reads.start(size_t(1 + k), {QStringLiteral("COMMIT")});
                    tv::bench::waitPostingsParts(reads, parts);
                    for (const auto &[stage, statements] : floorWrites) {
                        marks.mark(stage);
                        reads.read(0, statements);
                    }
                    stages = marks.seconds();
                });
                tv::bench::require(tv::bench::sameRows(tv::bench::writtenRows(server, kWritten), written.after),
                                   "the floor's write did not give the job's rows");
                split.add(column, stages);
                return seconds;
            };
        };
        tv::bench::ServerClient clientB(db.name), clientC(db.name);
        tv::bench::ReadsAtOnce byClient({[&](const QString &sql) { client.run(sql); },
                                         [&](const QString &sql) { clientB.run(sql); },
                                         [&](const QString &sql) { clientC.run(sql); }});
        RawReaders raw(db.name);
        const auto clientFloor = floorWith(1, byClient);
        const auto rawFloor = floorWith(2, raw.reads);
        for (auto _ : state)
            if (!rounds.run(job, clientFloor, rawFloor))
                break;
    });
    state.counters["peak_MB"] = double(peak) / 1e6;
    split.note(rounds.rounds(), tv::bench::kFloorsConnect);
}
BENCHMARK(BM_AmountUpdate)
    ->ArgsProduct({{25, 100, 1000}, {1000000, 2000000}})
    ->ArgNames({"accounts", "postings"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Apply(tv::bench::onceInCheckRun);

// A part of the job alone (`part`, given the expected figures), in a
// transaction of its own after `reset`, beside its floor: `read` (the
// part's reads, raw through Connector/C on the readers as the part reads
// them, reader 0 in the job's transaction, which it begins; the postings'
// parts given), then on reader 0 the plain write of the rows the part
// writes, the guard's count and the commit. Each round's part is checked against the rules'
// figures of `checked` (AmountUpdateCheck.h) and against the rows of its
// run before the rounds.
template <class Reset, class Part, class Read>
void partBesideFloor(benchmark::State &state, Reset reset, Part part, Read read, int checked)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const BenchDb &db = database(int(state.range(0)));
        const QString cs = tv::test::testConnectionString(db.name);
        tv::bench::ConnectorClient server(db.name);
        RawReaders raw(db.name);
        const QStringList parts = tv::bench::postingsParts(server, kPostingsRead);
        {
            Connection c(cs);
            ImportProgress progress;
            runImportJob(c, ImportGuard::Tree, [&] {
                updateImportedAmounts(c, progress); // every class row, amount and balance in place
                BuildGrantTree(c, progress);
                SetCastka3FromTree(c);
                return true;
            });
        }
        const auto inTransaction = [&] {
            Connection c(cs);
            runImportJob(c, ImportGuard::Tree, [&] {
                part(c, db.expected);
                return true;
            });
        };
        const tv::bench::JobWrite written = tv::bench::jobWrite(server, kWritten, [&] { reset(cs); }, inTransaction);
        QStringList writes; // in the transaction the part's read began
        for (const QByteArray &table : written.byTable)
            writes << QString::fromUtf8(table);
        writes << kGuardCounted << QStringLiteral("COMMIT");
        for (auto _ : state) {
            const bool ran = rounds.run(
                [&] {
                    reset(cs);
                    const double seconds = tv::bench::secondsOf(inTransaction);
                    tv::bench::requireExpected(server, db.expected, checked);
                    tv::bench::require(tv::bench::sameRows(tv::bench::writtenRows(server, kWritten), written.after),
                                       "the part wrote other rows than before");
                    return seconds;
                },
                [&] {
                    reset(cs);
                    return tv::bench::secondsOf([&] {
                        read(raw.reads, parts);
                        raw.reads.read(0, writes);
                    });
                });
            if (!ran)
                break;
        }
    });
}

// The tree build alone (from memImport with its amounts), beside the raw
// read of the rows it reads (memImport, the plans, the level tables) and
// the plain write of the tree rows it writes; the tree and the balances
// must hold what the rules give.
void BM_TreeBuild(benchmark::State &state)
{
    partBesideFloor(
        state,
        [](const QString &cs) {
            Connection c(cs);
            c.execute(QStringLiteral("UPDATE GrantTabl_Main SET Castka = '0,00', Castka_import = '0,00'"));
            for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
                c.execute(QStringLiteral("UPDATE %1 SET Castka = '0,00'").arg(QString::fromLatin1(t)));
        },
        [](Connection &c, const tv::bench::ExpectedUpdate &expected) {
            ImportProgress progress;
            tv::bench::require(BuildGrantTree(c, progress).rows == qint64(expected.list.size()), "unexpected counts");
        },
        [](tv::bench::ReadsAtOnce &raw, const QStringList &) {
            raw.read(0, tv::bench::kJobTransaction + QStringList{kGuardLocked, kListLocked} + kTreeLocked);
        },
        tv::bench::TreePart | tv::bench::BalancesPart);
}
BENCHMARK(BM_TreeBuild)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The update's read of the postings alone (counted, summed, classes named;
// the sums checked against the server's GROUP BY), beside the raw read of
// the same postings through Connector/C in the same key ranges at once and
// (groupby_) the server's GROUP BY of exactly what it sums.
void BM_ScanPostings(benchmark::State &state)
{
    tv::bench::Rounds rounds(state, {"", "groupby_"});
    rounds.measure([&] {
        const QString db = database(int(state.range(0))).name;
        const QString cs = tv::test::testConnectionString(db);
        tv::bench::ConnectorClient server(db);
        RawReaders raw(db);
        const QStringList parts = tv::bench::postingsParts(server, kPostingsRead);
        for (auto _ : state) {
            PostingsScan scan;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    ImportProgress progress;
                    scan = scanPostings(c, progress, PostingsHeld::ByCaller);
                },
                [&] { readPostingsParts(raw.reads, parts); },
                [&] { server.read(tv::bench::kPostingSumsByAccount); });
            if (!ran)
                break;
            tv::bench::require(scan.count == kPostings, "wrong row count");
            tv::bench::require(tv::bench::wrongScanSums(server, scan) == 0, "sums differ from the server's GROUP BY");
        }
    });
}
BENCHMARK(BM_ScanPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The amounts alone (the list locked, the postings read and summed into
// it, the amounts written; checked against the rules' amounts), beside the
// raw reads of the list and of the same postings in the same key ranges at
// once and the plain write of the same amounts.
void BM_UpdateAmountsOnly(benchmark::State &state)
{
    partBesideFloor(
        state, [](const QString &cs) { Connection(cs).execute(QStringLiteral("UPDATE memImport SET Castka = '0,00'")); },
        [](Connection &c, const tv::bench::ExpectedUpdate &) {
            ImportProgress progress;
            UpdateImportAmounts(c, progress);
        },
        [](tv::bench::ReadsAtOnce &raw, const QStringList &parts) {
            raw.read(0, tv::bench::kJobTransaction + QStringList{kGuardLocked, kListLocked});
            readPostingsParts(raw, parts);
        },
        tv::bench::ListPart);
}
BENCHMARK(BM_UpdateAmountsOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
