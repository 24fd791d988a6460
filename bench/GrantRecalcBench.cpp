// Recalculation of all grants against the private server (scripts/bench.sh):
// 1,000 grants with 20 account groups each (their plans set, a tenth of
// them 0,00) over 1,000,000 postings, with 25, 100 and 1,000 accounts per
// grant, every group's drawing, balance and share and every grant's balance
// written again in each round, and the streaming read of the postings'
// columns the recalculation needs. Beside the recalculation, round by
// round, its floor: the rows it reads read as it reads them, on as many
// connections at once (its own rows locked in one transaction, the
// postings in the same two key ranges), and the values it writes sent in
// that transaction, by the server's own client and (raw_) raw through
// Connector/C (target: at most 1.5x, each stage 2x; peak memory at most 30 MB above what the process held before at 25
// and 100 accounts, 64 MB at 1,000). Beside the stream, a raw read of the
// very same statement through Connector/C (target: at most 1.1x). Every
// figure stored is checked against the one the rules give from the rows the
// benchmark wrote (the server's sums of the postings), never against the
// program's own; every job runs beside its floors in the same rounds
// (bench/BenchFloor.h).
#include "bench/AmountText.h"
#include "bench/BalanceCheck.h"
#include "bench/BenchClient.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
#include "bench/JobReads.h"
#include "bench/PlainWrites.h"
#include "bench/PostingSumsCheck.h"
#include "bench/ServerAmount.h"
#include "bench/StageSplit.h"
#include "bench/StoredRows.h"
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

// The group rows' columns a check compares.
const QString kGroupRows = QStringLiteral(
    "SELECT `Grant`, `Ucet`, `Nazev`, `Castka_plan`, `Castka_cerpani`, `Zustatek`, `Procent` FROM `SkupUctuGrant`");

// A group's share: balance x 100 / plan in hundredths of a percent, rounded
// to a tenth (a half to the even neighbour), as the group grid shows it.
qint64 shareOf(qint64 balance, qint64 plan)
{
    const __int128 n = __int128(balance) * 1000;
    __int128 tenths = n / plan;
    const __int128 rest = n % plan;
    const __int128 twice = 2 * (rest < 0 ? -rest : rest), whole = plan < 0 ? -plan : plan;
    if (twice > whole || (twice == whole && tenths % 2 != 0))
        tenths += (n < 0) != (plan < 0) ? -1 : 1;
    return qint64(tenths) * 10;
}

// What the recalculation must store, worked out from the rows the benchmark
// wrote, before any job: each group row with its plan as written, its
// drawing (the server's net sums of its grant's accounts under its list),
// its balance (plan less drawing) and its share ("0,00" for a plan of 0,00);
// and the grants' drawn amounts of the tree, for their balances.
struct Expected {
    std::vector<tv::bench::StoredRow> groups; // sorted
    QHash<QString, qint64> drawn;
};

Expected expectedRecalc(tv::bench::ConnectorClient &server)
{
    Expected e;
    const tv::bench::ServerSums sums = tv::bench::serverPostingSums(server);
    server.each(QStringLiteral("SELECT `Grant`, `Ucet`, `Nazev`, `Castka_plan`, %1 FROM `SkupUctuGrant`")
                    .arg(tv::bench::serverHundredths("`Castka_plan`")),
                [&](const tv::bench::ConnectorClient::Row &r) {
                    const qint64 plan = r.number(4);
                    const qint64 drawing = tv::bench::groupDrawing(sums, r.text(0), r.text(1));
                    const qint64 balance = plan - drawing;
                    using tv::bench::amountText;
                    using tv::bench::storedText;
                    e.groups.push_back({storedText(r.text(0)), storedText(r.text(1)), storedText(r.text(2)),
                                        storedText(r.text(3)), storedText(amountText(drawing)),
                                        storedText(amountText(balance)),
                                        storedText(plan == 0 ? QStringLiteral("0,00") : amountText(shareOf(balance, plan)))});
                });
    std::sort(e.groups.begin(), e.groups.end());
    e.drawn = tv::bench::levelOneDrawn(server);
    return e;
}

struct BenchDatabase {
    QString name;
    Expected expected;
};

// The database with `accounts` accounts per grant (made once per process).
const BenchDatabase &benchDatabase(int accounts)
{
    static std::map<int, BenchDatabase> made;
    const auto known = made.find(accounts);
    if (known != made.end())
        return known->second;
    // Kept only once it is whole: a failure here is the benchmark's, and a
    // later one makes it anew.
    BenchDatabase db;
    db.name = tv::test::uniqueDatabaseName(QStringLiteral("tvdraw_bench%1_").arg(accounts));
    tv::bench::createBenchDatabase(db.name, {QStringLiteral("tarvido_granty.sql")});
    // Account: side digit, the group's two digits, two more digits, the
    // grant's last digit. A group's plan: 0,00 for a tenth of them, else up
    // to 600 000,00, so that balances and shares come out either way.
    tv::test::runScript(db.name, QStringLiteral(
        "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
        "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_%2;\n"
        "INSERT INTO SkupUctu (Ucet, Nazev) "
        "SELECT CONCAT('5', LPAD(seq, 2, '0'), ',6', LPAD(seq, 2, '0')), CONCAT('Skupina ', seq) "
        "FROM seq_0_to_19;\n"
        "INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent, "
        "Rezerv1, Rezerv2) SELECT 100000 + seq DIV 20, CONCAT('5', LPAD(seq % 20, 2, '0'), ',6', "
        "LPAD(seq % 20, 2, '0')), CONCAT('Skupina ', seq % 20), IF(seq % 10 = 3, '0,00', "
        "REPLACE(FORMAT((seq * 7919) % 60000000 / 100, 2, 'de_DE'), '.', ' ')), '0,00', '0,00', '0,00', ' ', ' ' "
        "FROM seq_0_to_%6;\n"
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
        .arg(kPostings - 1)
        .arg(20 * kGrants - 1));
    tv::bench::ConnectorClient server(db.name);
    db.expected = expectedRecalc(server);
    return made.emplace(accounts, std::move(db)).first->second;
}

// Throws unless the group rows and the grants' balances hold what the
// rules give.
void requireExpected(tv::bench::ConnectorClient &server, const Expected &e)
{
    const qsizetype groups = tv::bench::unlikeRows(tv::bench::sortedRows(server, kGroupRows), e.groups);
    const int balances = tv::bench::wrongBalances(server, e.drawn);
    if (groups != 0 || balances != 0)
        throw std::runtime_error("other figures than the rules give: group rows " + std::to_string(groups)
                                 + ", balances " + std::to_string(balances));
}

// Back to where the job starts in every round: every group's drawing,
// balance and share and every grant's balance to be written again (so that
// a write that leaves one of them out is seen).
void resetForJob(const QString &cs)
{
    Connection c(cs);
    c.execute(QStringLiteral("UPDATE SkupUctuGrant SET Castka_cerpani = '0,00', Zustatek = NULL, Procent = NULL"));
    c.execute(QStringLiteral("UPDATE GrantyPlan SET Castka3 = ''"));
}

// The tables the recalculation writes: the group rows (their drawing,
// balance and share), the plans (their balance).
enum WrittenTable { GroupRows, Plans };
const std::vector<tv::bench::Written> kWritten{
    {"SkupUctuGrant",
     {"Castka_cerpani", "Zustatek", "Procent", "`Grant`", "Ucet", "Nazev", "Castka_plan", "Rezerv1", "Rezerv2"},
     3},
    {"GrantyPlan", {"Castka3"}, 1},
};

// The stages of the recalculation, in their order: connecting and beginning,
// the plans locked, the group rows locked and read (the postings read
// meanwhile on connections of their own), the balances written, the rest
// of the postings' read (and the definitions), the group rows written and
// the commit. The floors read and write the same rows in the same stages.
enum Stage { Connect, PlansLocked, Groups, Balances, Postings, Writes, kStages };
const std::vector<std::string> kStageNames{"connect", "plans", "groups", "balances", "postings", "writes"};

// The rows the recalculation reads on its own connection, as it reads
// them: the plans and the group rows locked in its transaction, each table
// through its unique key in the one order of the jobs that lock them; the
// level-1 drawn amounts and the groups' definitions.
const QString kPlansLocked = QStringLiteral("SELECT `id`, `_grant`, `Castka1`, `Poskytnute`, `Castka3` FROM `GrantyPlan` "
                                            "FORCE INDEX (`ux_grant`) ORDER BY `_grant` FOR UPDATE");
const QString kGroupsLocked = QStringLiteral("SELECT `id`, `Grant`, `Ucet`, `Nazev`, `Castka_plan`, `Castka_cerpani`, "
                                             "`Zustatek`, `Procent` FROM `SkupUctuGrant` FORCE INDEX (`ux_grant_ucet`) "
                                             "ORDER BY `Grant`, `Ucet` FOR UPDATE");
const QString kLevelOneRead = QStringLiteral("SELECT `Grant`, `Castka_import` FROM `GrantTabl_Main`");
const QString kDefinitionsRead = QStringLiteral("SELECT `Ucet`, `Nazev` FROM `SkupUctu` ORDER BY `Ucet`");

// The moments the recalculation passes its stages, from the job steps it
// already reports (nothing is added to its own work).
class StageClock
{
public:
    StageClock()
    {
        tv::core::setJobStepHook([this](tv::core::JobStep step) {
            switch (step) {
            case tv::core::JobStep::Begun: m_marks.mark(PlansLocked); break;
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

// The recalculation of all grants, round by round beside its floors, which
// read and write as it does: on one connection, in one transaction at READ
// COMMITTED, the plans and the group rows locked as the job locks them, the
// level-1 amounts, the balances written, the definitions, the group rows
// written and the commit, each in the stage where the job does it; and
// meanwhile, from the plans' lock on, the postings in the job's key ranges,
// each part in a read-only snapshot on a connection of its own. The values
// written are the job's (taken from a recalculation before the rounds),
// sent as plain statements. The floor runs by the server's client, raw_
// raw through Connector/C. Each round's recalculation is checked against
// the rules' figures and against the rows the floors write; each floor's
// write against the same rows. The line under the row splits the job's
// time and the floors' into the stages (StageClock).
void BM_RecalcAllGrants(benchmark::State &state)
{
    tv::bench::Rounds rounds(state, {"", "raw_"});
    qint64 peak = 0;
    tv::bench::StageSplit split(kStageNames, {"job", "floor", "raw_floor"});
    rounds.measure([&] {
        // Made here: a failure to make it skips the benchmark.
        const BenchDatabase &db = benchDatabase(int(state.range(0)));
        const QString cs = tv::test::testConnectionString(db.name);
        tv::bench::ConnectorClient server(db.name); // the checks' reads
        const QStringList parts = tv::bench::postingsParts(server, kPostingsRead);
        const auto recalc = [&] {
            Connection c(cs);
            return tv::grants::recalcAllGrants(c, QStringLiteral("0"));
        };
        const tv::bench::JobWrite written = tv::bench::jobWrite(server, kWritten, [&] { resetForJob(cs); }, recalc);
        const auto job = [&] {
            resetForJob(cs);
            tv::memory::returnFreeMemory();
            tv::bench::resetPeakResident();
            const qint64 before = tv::bench::residentBytes();
            tv::grants::RecalcAllStats stats;
            std::vector<double> stages;
            const double seconds = tv::bench::secondsOf([&] {
                StageClock clock;
                stats = recalc();
                stages = clock.seconds();
            });
            peak = std::max(peak, tv::bench::peakResidentBytes() - before);
            tv::bench::require(stats.grants == kGrants && stats.rowsWritten == 20 * kGrants, "unexpected counts");
            requireExpected(server, db.expected);
            tv::bench::require(tv::bench::sameRows(tv::bench::writtenRows(server, kWritten), written.after),
                               "the recalculation wrote other rows than before");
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
                    reads.read(0, tv::bench::kJobTransaction);
                    marks.mark(PlansLocked);
                    reads.read(0, {kPlansLocked});
                    marks.mark(Groups);
                    tv::bench::startPostingsParts(reads, parts);
                    reads.read(0, {kGroupsLocked});
                    marks.mark(Balances);
                    reads.read(0, {kLevelOneRead, QString::fromUtf8(written.byTable[Plans])});
                    marks.mark(Postings);
                    reads.read(0, {kDefinitionsRead});
                    tv::bench::waitPostingsParts(reads, parts);
                    marks.mark(Writes);
                    reads.read(0, {QString::fromUtf8(written.byTable[GroupRows]), QStringLiteral("COMMIT")});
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
        tv::bench::ConnectorClient rawA(db.name), rawB(db.name), rawC(db.name);
        tv::bench::ReadsAtOnce raw({[&](const QString &sql) { rawA.read(sql); },
                                    [&](const QString &sql) { rawB.read(sql); },
                                    [&](const QString &sql) { rawC.read(sql); }});
        const auto clientFloor = floorWith(1, byClient);
        const auto rawFloor = floorWith(2, raw);
        for (auto _ : state)
            if (!rounds.run(job, clientFloor, rawFloor))
                break;
    });
    state.counters["peak_MB"] = double(peak) / 1e6;
    split.note(rounds.rounds(), tv::bench::kFloorsConnect);
}
BENCHMARK(BM_RecalcAllGrants)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The recalculation's read of the postings alone, summed by grant and
// account (checked against the server's GROUP BY of the same), beside the
// same statement read raw through Connector/C in the same key ranges at
// once and (groupby_) the server's GROUP BY of exactly what it sums.
void BM_SumPostings(benchmark::State &state)
{
    tv::bench::Rounds rounds(state, {"", "groupby_"});
    rounds.measure([&] {
        const QString db = benchDatabase(int(state.range(0))).name;
        const QString cs = tv::test::testConnectionString(db);
        tv::bench::ConnectorClient connector(db), beside(db);
        const QStringList parts = tv::bench::postingsParts(connector, kPostingsRead);
        tv::bench::ReadsAtOnce reads({[&](const QString &sql) { connector.read(sql); },
                                      [&](const QString &sql) { beside.read(sql); }});
        for (auto _ : state) {
            tv::import::PostingsScan sums;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    sums = tv::grants::loadPostings(c, std::nullopt, tv::import::PostingsHeld::ByCaller);
                },
                [&] {
                    for (qsizetype k = 0; k < parts.size(); ++k)
                        reads.start(size_t(k), {parts[k]});
                    for (qsizetype k = 0; k < parts.size(); ++k)
                        reads.wait(size_t(k));
                },
                [&] { connector.read(tv::bench::kPostingSumsByAccount); });
            if (!ran)
                break;
            tv::bench::require(sums.count == kPostings && sums.grants.size() == kGrants, "wrong row count");
            tv::bench::require(tv::bench::wrongScanSums(connector, sums) == 0, "sums differ from the server's GROUP BY");
        }
    });
}
BENCHMARK(BM_SumPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The streaming read of the postings' four columns beside a raw read of the
// very same statement through Connector/C; both must read the same rows and
// bytes (and, once after the rounds, the same values in the same order).
void BM_StreamPostings(benchmark::State &state)
{
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        const QString db = benchDatabase(int(state.range(0))).name;
        const QString cs = tv::test::testConnectionString(db);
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
