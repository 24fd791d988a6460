// Recalculation of all grants against the private server (scripts/bench.sh):
// 1,000 grants with 20 account groups each over 1,000,000 postings, with 25,
// 100 and 1,000 accounts per grant, every group's drawing and every balance
// written again in each round, and the streaming read of the postings'
// columns the recalculation needs. Beside the recalculation, round by round,
// its floor: the server's own client reading the same rows raw plus the
// server's own UPDATE of the same changed rows (target: at most 1.5x; peak
// memory at most 30 MB above what the process held before at 25 and 100
// accounts, 64 MB at 1,000). Beside the stream, a raw read of the very same
// statement through Connector/C (target: at most 1.1x). The stored group
// sums are checked against the server's GROUP BY of grant x 3-digit account
// prefix with the amount conversion, the balances against the tree. Every
// job runs beside its floors in the same rounds (bench/BenchFloor.h).
#include "bench/BalanceCheck.h"
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
#include "bench/PostingSumsCheck.h"
#include "bench/StageSplit.h"
#include "core/JobSteps.h"
#include "grants/drawing/DrawingStore.h"
#include "import/PostingsDrawing.h"
#include "platform/MemoryUse.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace tv::db;

namespace {

// 1,000 grants (20 groups each) over 1,000,000 postings; 50 grants over
// 20,000 postings in the check run.
const int kGrants = tv::bench::sized(1000, 50);
const int kPostings = tv::bench::sized(1000000, 20000);

const QString kPostingColumns = QStringLiteral(
    "SELECT `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky`");
// The postings as the recalculation reads them (the key as well).
const QString kPostingsRead = QStringLiteral(
    "SELECT `id`, `Grant`, `Ucet`, `Castka`, `MD/DAL` FROM `ImportUctyCastky`");
const QString kGroupByPrefix = QStringLiteral(
    "SELECT `Grant`, LEFT(`Ucet`, 3), "
    "CAST(SUM(IF(`MD/DAL` = 'DAL', -1, 1) * CAST(REPLACE(REPLACE(`Castka`, ' ', ''), ',', '.') AS DECIMAL(18,2))) "
    "* 100 AS SIGNED) FROM `ImportUctyCastky` GROUP BY `Grant`, LEFT(`Ucet`, 3)");

// The database with `accounts` accounts per grant (made once per process).
const QString &benchDatabase(int accounts)
{
    static std::map<int, QString> made;
    QString &db = made[accounts];
    if (!db.isEmpty())
        return db;
    db = tv::test::uniqueDatabaseName(QStringLiteral("tvdraw_bench%1_").arg(accounts));
    tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
    // Account: side digit, the group's two digits, two more digits, the grant's last digit.
    tv::test::runScript(db, QStringLiteral(
        "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
        "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_%2;\n"
        "INSERT INTO SkupUctu (Ucet, Nazev) "
        "SELECT CONCAT('5', LPAD(seq, 2, '0'), ',6', LPAD(seq, 2, '0')), CONCAT('Skupina ', seq) "
        "FROM seq_0_to_19;\n"
        "INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) "
        "SELECT 100000 + seq % %3, CONCAT('5', seq DIV %3), CONCAT(seq % 997, ',50') "
        "FROM seq_0_to_%4;\n"
        "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
        "SELECT DATE('2024-01-01') + INTERVAL seq % 365 DAY, seq, 'Položka', "
        "CONCAT(seq % 9973, ',', LPAD(seq % 100, 2, '0')), "
        "CONCAT(IF(seq % 2, '5', '6'), LPAD(MOD(seq DIV %3, %1) MOD 20, 2, '0'), "
        "LPAD(MOD(seq DIV %3, %1) DIV 20, 2, '0'), seq % 10), "
        "100000 + seq % %3, 'Účet', IF(seq % 7 = 0, 'DAL', 'MD') FROM seq_0_to_%5;\n")
        .arg(accounts)
        .arg(kGrants - 1)
        .arg(kGrants)
        .arg(5 * kGrants - 1)
        .arg(kPostings - 1));
    return db;
}

// The stored group sums that differ from the server's GROUP BY of the same
// postings (each group takes two 3-digit prefixes).
int wrongGroupSums(const QString &cs)
{
    Connection c(cs);
    std::map<std::pair<QString, QString>, qint64> byPrefix;
    {
        RowStream rs(c, kGroupByPrefix);
        while (rs.next())
            byPrefix[{rs.text(0), rs.text(1)}] = rs.value(2).toLongLong();
    }
    int wrong = 0;
    RowStream rows(c, QStringLiteral("SELECT `Grant`, `Ucet`, %1 FROM `SkupUctuGrant`")
                          .arg(tv::bench::serverHundredths("`Castka_cerpani`")));
    while (rows.next()) {
        qint64 expected = 0;
        for (const QString &prefix : rows.text(1).split(u','))
            expected += byPrefix[{rows.text(0), prefix}];
        if (rows.isNull(2) || rows.value(2).toLongLong() != expected)
            ++wrong;
    }
    return wrong;
}

// Back to where the job starts in every round: every group's drawing,
// remainder and share and every balance to be written again (so that a
// write that leaves one of them out is seen).
void resetForJob(const QString &cs)
{
    Connection c(cs);
    c.execute(QStringLiteral("UPDATE SkupUctuGrant SET Castka_cerpani = '0,00', Zustatek = NULL, Procent = NULL"));
    c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
}

// The stages of the recalculation, in their order: connecting and beginning,
// the plans locked, the group rows locked and read (the postings read
// meanwhile on a connection of their own), the balances written, the rest
// of the postings' read (and the definitions), the group rows written and
// the commit. The floors' reads stand under the stage where the job reads
// the same rows, their write under "writes".
enum Stage { Connect, Plans, Groups, Balances, Postings, Writes, kStages };
const std::vector<std::string> kStageNames{"connect", "plans", "groups", "balances", "postings", "writes"};

// The other rows the recalculation reads, by the stage that reads them:
// the plans, the group rows, the level-1 drawn amounts and the groups' definitions.
const std::pair<Stage, QString> kOtherReads[] = {
    {Plans, QStringLiteral("SELECT `id`, `_grant`, `Castka1`, `Poskytnute`, `Castka3` FROM `GrantyPlan`")},
    {Groups, QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Nazev`, `Castka_plan`, `Castka_cerpani`, `Zustatek`, "
                       "`Procent` FROM `SkupUctuGrant`")},
    {Balances, QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`")},
    {Postings, QStringLiteral("SELECT `Ucet`, `Nazev` FROM `SkupUctu`")},
};

// The moments the recalculation passes its stages, from the job steps it
// already reports (nothing is added to its own work).
class StageClock
{
public:
    StageClock()
    {
        tv::core::setJobStepHook([this](tv::core::JobStep step) {
            switch (step) {
            case tv::core::JobStep::Begun: m_marks.mark(Plans); break;
            case tv::core::JobStep::PlansLocked: m_marks.mark(Groups); break;
            case tv::core::JobStep::GroupsLocked: m_marks.mark(Balances); break;
            case tv::core::JobStep::BalancesStored: m_marks.mark(Postings); break;
            case tv::core::JobStep::PostingsRead: m_marks.mark(Writes); break;
            default: break;
            }
        });
    }
    ~StageClock() { tv::core::setJobStepHook({}); }
    StageClock(const StageClock &) = delete;
    StageClock &operator=(const StageClock &) = delete;

    std::vector<double> seconds() const { return m_marks.seconds(); }

private:
    tv::bench::StageMarks m_marks{kStages};
};

// The recalculation of all grants, round by round beside its floor: the
// client reading the rows the job reads (`mariadb --batch --quick`: the
// plans, the group rows, the level-1 amounts, the groups and the postings),
// plus the server's own UPDATE of the rows the job changes to the values it
// writes (taken into the client's temporary tables from a recalculation
// before the rounds); beside it (raw_) the same with the read raw through
// Connector/C, which the client's printing and pipe do not slow. Each
// round's recalculation is checked: its group sums against the server's
// GROUP BY, its balances against the tree, its rows against those the
// floors write; and each floor's write against the same rows. The line
// under the row splits the job's time and the floors' into the stages
// (StageClock).
void BM_RecalcAllGrants(benchmark::State &state)
{
    const QString db = benchDatabase(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::Rounds rounds(state, {"", "raw_"});
    qint64 peak = 0;
    tv::bench::StageSplit split(kStageNames, {"job", "floor", "raw_floor"});
    rounds.measure([&] {
        {
            Connection c(cs);
            tv::grants::recalcAllGrants(c, QStringLiteral("0")); // creates the group rows (20 a grant)
        }
        tv::bench::ServerClient client(db);
        tv::bench::ConnectorClient connector(db);
        // Keyed by id: the checks below look each row up there, and the floors'
        // write updates each group row as it reads it (no temporary table).
        client.run(QStringLiteral(
            "CREATE TEMPORARY TABLE tv_groups (PRIMARY KEY (id)) "
            "AS SELECT id, Castka_cerpani, Zustatek, Procent FROM SkupUctuGrant;\n"
            "CREATE TEMPORARY TABLE tv_plans (PRIMARY KEY (id)) AS SELECT id, Castka3 FROM GrantyPlan"));
        const QString write = QStringLiteral(
            "START TRANSACTION;\n"
            "UPDATE SkupUctuGrant g JOIN tv_groups n ON n.id = g.id SET g.Castka_cerpani = n.Castka_cerpani, "
            "g.Zustatek = n.Zustatek, g.Procent = n.Procent WHERE NOT (g.Castka_cerpani <=> n.Castka_cerpani "
            "AND g.Zustatek <=> n.Zustatek AND g.Procent <=> n.Procent);\n"
            "UPDATE GrantyPlan p JOIN tv_plans n ON n.id = p.id SET p.Castka3 = n.Castka3 "
            "WHERE NOT p.Castka3 <=> n.Castka3;\n"
            "COMMIT");
        // The group rows and balances that differ from those the floors' write
        // gives (the recalculation's before the rounds), have none there, or
        // are gone.
        const auto rowsUnlikeTheWrite = [&] {
            bool ok = false;
            const qint64 n = client
                .run(QStringLiteral(
                         "SELECT (SELECT COUNT(*) FROM SkupUctuGrant g LEFT JOIN tv_groups n ON n.id = g.id "
                         "WHERE n.id IS NULL OR NOT (g.Castka_cerpani <=> n.Castka_cerpani AND g.Zustatek <=> "
                         "n.Zustatek AND g.Procent <=> n.Procent)) + (SELECT COUNT(*) FROM GrantyPlan p LEFT JOIN "
                         "tv_plans n ON n.id = p.id WHERE n.id IS NULL OR NOT p.Castka3 <=> n.Castka3) "
                         "+ (SELECT COUNT(*) FROM tv_groups n LEFT JOIN SkupUctuGrant g ON g.id = n.id "
                         "WHERE g.id IS NULL) + (SELECT COUNT(*) FROM tv_plans n LEFT JOIN GrantyPlan p "
                         "ON p.id = n.id WHERE p.id IS NULL)"),
                     true)
                .trimmed()
                .toLongLong(&ok);
            return ok ? n : -1;
        };
        const auto job = [&] {
            resetForJob(cs);
            tv::memory::returnFreeMemory();
            tv::bench::resetPeakResident();
            const qint64 before = tv::bench::residentBytes();
            tv::grants::RecalcAllStats stats;
            std::vector<double> stages;
            const double seconds = tv::bench::secondsOf([&] {
                StageClock clock;
                Connection c(cs);
                stats = tv::grants::recalcAllGrants(c, QStringLiteral("0"));
                stages = clock.seconds();
            });
            peak = std::max(peak, tv::bench::peakResidentBytes() - before);
            tv::bench::require(stats.grants == kGrants && stats.rowsWritten == 20 * kGrants, "unexpected counts");
            Connection c(cs);
            tv::bench::require(wrongGroupSums(cs) == 0, "group sums differ from the GROUP BY");
            tv::bench::require(tv::bench::wrongBalances(c) == 0, "balances differ from the tree");
            tv::bench::require(rowsUnlikeTheWrite() == 0, "the recalculation wrote other rows than before");
            split.add(0, stages);
            return seconds;
        };
        // `read` reads a statement's rows: the rows the job reads, each in
        // the stage where the job reads it, then the write.
        const auto floorWith = [&](size_t column, auto read) {
            return [&, column, read] {
                resetForJob(cs);
                std::vector<double> stages(kStages, 0.0);
                const double seconds = tv::bench::secondsOf([&] {
                    for (const auto &[stage, sql] : kOtherReads)
                        stages[size_t(stage)] += tv::bench::secondsOf([&] { read(sql); });
                    stages[Postings] += tv::bench::secondsOf([&] { read(kPostingsRead); });
                    stages[Writes] = tv::bench::secondsOf([&] { client.run(write); });
                });
                tv::bench::require(rowsUnlikeTheWrite() == 0, "the floor's write did not give the job's rows");
                split.add(column, stages);
                return seconds;
            };
        };
        const auto clientFloor = floorWith(1, [&](const QString &sql) { client.run(sql); });
        const auto rawFloor = floorWith(2, [&](const QString &sql) { connector.read(sql); });
        for (auto _ : state)
            if (!rounds.run(job, clientFloor, rawFloor))
                break;
    });
    state.counters["peak_MB"] = double(peak) / 1e6;
    split.note(rounds.rounds());
}
BENCHMARK(BM_RecalcAllGrants)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The recalculation's read of the postings alone, summed by grant and
// account (checked against the server's GROUP BY of the same), beside the
// same statement read raw through Connector/C and (groupby_) the server's
// GROUP BY of exactly what it sums.
void BM_SumPostings(benchmark::State &state)
{
    const QString db = benchDatabase(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::Rounds rounds(state, {"", "groupby_"});
    rounds.measure([&] {
        tv::bench::ConnectorClient connector(db);
        for (auto _ : state) {
            tv::import::PostingsScan sums;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    sums = tv::grants::loadPostings(c, std::nullopt, tv::import::PostingsHeld::ByCaller);
                },
                [&] { connector.read(kPostingsRead); }, [&] { connector.read(tv::bench::kPostingSumsByAccount); });
            if (!ran)
                break;
            Connection c(cs);
            tv::bench::require(sums.count == kPostings && sums.grants.size() == kGrants, "wrong row count");
            tv::bench::require(tv::bench::wrongScanSums(c, sums) == 0, "sums differ from the server's GROUP BY");
        }
    });
}
BENCHMARK(BM_SumPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The streaming read of the postings' four columns beside a raw read of the
// very same statement through Connector/C; both must read the same rows and
// bytes (and, once after the rounds, the same values in the same order).
void BM_StreamPostings(benchmark::State &state)
{
    const QString db = benchDatabase(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        tv::bench::ConnectorClient connector(db);
        for (auto _ : state) {
            qint64 bytes = 0, rows = 0, rawBytes = 0;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    RowStream rs(c, kPostingColumns);
                    while (rs.next())
                        for (int col = 0; col < 4; ++col)
                            bytes += rs.bytes(col).size();
                    rows = rs.rowNumber();
                },
                [&] { rawBytes = connector.read(kPostingColumns); });
            if (!ran)
                break;
            tv::bench::require(rows == kPostings && bytes == rawBytes, "the stream read other rows than the raw read");
        }
        tv::bench::RowDigest streamed, raw;
        {
            Connection c(cs);
            RowStream rs(c, kPostingColumns);
            while (rs.next()) {
                for (int col = 0; col < 4; ++col)
                    streamed.field(rs.bytes(col), rs.isNull(col));
                streamed.endRow();
            }
        }
        connector.read(kPostingColumns, &raw);
        tv::bench::require(streamed == raw, "the stream read other values than the raw read");
    });
}
BENCHMARK(BM_StreamPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
