// Update of the imported amounts against the private server: class rows,
// amounts, tree and Castka3 over 1,000,000 and 2,000,000 postings with 25,
// 100 and 1,000 accounts per grant, 30,000 memImport rows and 1,000 plans
// (BM_AmountUpdate/<accounts>/<postings>), committed, its
// amounts checked against the server's sums of the same postings and its
// balances against the tree. Beside the job, round by round, its floor: the
// server's own client reading the rows the job reads (the list, the
// postings, the plans and the level tables) raw plus writing the rows the
// job wrote in one plain transaction (target: at most 2x), and (raw_) the
// same with the reads raw through Connector/C. Parts of the job alone,
// each beside its own floor, for the break-down; the whole job also prints
// where its time goes, stage by stage beside the same stage of its floors.
// Every job runs beside its floors in the same rounds (bench/BenchFloor.h)
// and checks its result.
#include "bench/BalanceCheck.h"
#include "bench/BenchDatabase.h"
#include "bench/BenchClient.h"
#include "bench/BenchFloor.h"
#include "bench/ConnectorRead.h"
#include "bench/CoreBenchMain.h"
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

// The other rows the whole job must read before it writes: the account
// list, and the plans and level tables that the tree build matches it with.
const QString kListRead = QStringLiteral("SELECT id, `Grant`, Ucet, Castka, Nazev FROM memImport");
const QStringList kTreeReads{
    QStringLiteral("SELECT id, _grant, Castka1, Poskytnute, Castka3 FROM GrantyPlan"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent FROM GrantTabl_Main"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_1"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_2"),
    QStringLiteral("SELECT id, `Grant`, Ucet, Nazev, Castka FROM Grant_devize_3"),
};

// The database with `accounts` accounts per grant over `postings` postings
// (made once per process).
const QString &database(int accounts, int postings = kPostings)
{
    static std::map<std::pair<int, int>, QString> made;
    QString &db = made[{accounts, postings}];
    if (!db.isEmpty())
        return db;
    db = tv::test::uniqueDatabaseName(QStringLiteral("tvamt_bench%1_%2").arg(accounts).arg(postings));
    tv::bench::createBenchDatabase(db, {QStringLiteral("tarvido_granty.sql")});
    tv::test::runScript(db, QStringLiteral(
        "INSERT INTO GrantyPlan (_grant, Castka1, Castka3, stredisko, archiv) "
        "SELECT 100000 + seq, '1 000 000,00', '', seq % 7, '0' FROM seq_0_to_%2;\n"
        // 30 accounts per grant: classes, two and three digits, full accounts, lists.
        "INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) "
        "SELECT 100000 + seq % %3, ELT(1 + (seq DIV %3) % 6, '5', CONCAT('5', (seq DIV %3) % 10), "
        "CONCAT('5', LPAD((seq DIV %3) % 100, 2, '0')), CONCAT('5', LPAD((seq DIV %3) * 4000, 5, '0')), "
        "CONCAT('5', (seq DIV %3) % 10, ',3', (seq DIV %3) % 10), ''), '  Účet', '0,00' "
        "FROM seq_0_to_%4;\n"
        "INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
        "SELECT DATE('2024-01-01') + INTERVAL seq % 366 DAY, CONCAT('  D', seq DIV 2), 'Položka', "
        "IF(seq % 5 = 1, '0,00', CONCAT(FORMAT(seq % 99731, 0, 'cs_CZ'), ',', LPAD(seq % 100, 2, '0'), '  ')), "
        "CONCAT('5', LPAD(MOD(2 * (seq DIV %5) + seq % 2, %1) * (100000 DIV %1), 5, '0')), "
        "100000 + (seq DIV 2) % %3, 'Účet', IF(seq % 2, 'DAL', 'MD') FROM seq_0_to_%6;\n")
        .arg(accounts)
        .arg(kGrants - 1)
        .arg(kGrants)
        .arg(30 * kGrants - 1)
        .arg(2 * kGrants)
        .arg(postings - 1));
    return db;
}

// The memImport amounts that differ from the server's sums of the postings
// (by grant and account) over the row's account list.
int wrongAmounts(Connection &c)
{
    const tv::bench::ServerSums byGrant = tv::bench::serverPostingSums(c);
    int wrong = 0;
    tv::db::RowStream rows(
        c, QStringLiteral("SELECT TRIM(`Grant`), `Ucet`, %1 FROM `memImport`").arg(tv::bench::serverHundredths("`Castka`")));
    while (rows.next()) {
        const QStringList items = rows.text(1).split(u',');
        qint64 expected = 0;
        for (const auto &[account, sum] : byGrant.value(rows.text(0)))
            if (std::any_of(items.cbegin(), items.cend(), [&account](const QString &i) {
                    return i.isEmpty() || (!i.trimmed().isEmpty() && account.startsWith(i.trimmed()));
                }))
                expected += sum;
        if (rows.isNull(2) || rows.value(2).toLongLong() != expected)
            ++wrong;
    }
    return wrong;
}

// The rows the tree lacks or has beyond memImport's: every memImport row
// (grant, account, trimmed name, tree amount) must stand in the level table
// of its account's length, and no other row there.
int wrongTree(Connection &c)
{
    std::map<QString, int> rows; // memImport's +1, the tree's -1
    const auto key = [](int level, const tv::db::RowStream &rs, const QString &amount) {
        return QStringList{QString::number(level), rs.text(0), rs.text(1), rs.text(2).trimmed(), amount}.join(u'\x1f');
    };
    {
        tv::db::RowStream rs(c, QStringLiteral("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport"));
        while (rs.next()) {
            const int level = treeLevel(rs.text(1));
            ++rows[key(level >= 1 && level <= 3 ? level : 4, rs, treeAmount(rs.text(3)))];
        }
    }
    const char *tables[] = {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"};
    for (int level = 1; level <= 4; ++level) {
        tv::db::RowStream rs(c, QStringLiteral("SELECT `Grant`, Ucet, Nazev, %1 FROM %2")
                                    .arg(level == 1 ? QStringLiteral("Castka_import") : QStringLiteral("Castka"),
                                         QString::fromLatin1(tables[level - 1])));
        while (rs.next())
            --rows[key(level, rs, rs.text(3))];
    }
    int wrong = 0;
    for (const auto &[row, count] : rows)
        wrong += std::abs(count);
    return wrong;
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

// A table the job writes: the columns of a row it adds, and those it sets.
struct Written {
    const char *table;
    QList<QByteArray> columns; // the set ones first
    int setColumns;
};
const Written kWritten[] = {
    {"memImport", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"GrantyPlan", {"Castka3"}, 1},
    {"GrantTabl_Main", {"Castka", "Castka_import", "Castka_zustatek", "Procent", "`Grant`", "Ucet", "Nazev"}, 4},
    {"Grant_devize_1", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"Grant_devize_2", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
    {"Grant_devize_3", {"Castka", "`Grant`", "Ucet", "Nazev"}, 1},
};

// The rows of the written tables: by table, by key, the values as SQL literals.
using TableRows = std::map<qint64, QList<QByteArray>>;
std::vector<TableRows> writtenRows(const QString &cs)
{
    Connection c(cs);
    std::vector<TableRows> tables;
    for (const Written &w : kWritten) {
        TableRows rows;
        tv::db::RowStream rs(c, QStringLiteral("SELECT id, %1 FROM %2")
                                    .arg(QString::fromLatin1(w.columns.join(", ")), QString::fromLatin1(w.table)));
        while (rs.next()) {
            QList<QByteArray> values;
            for (int i = 1; i < rs.fieldCount(); ++i)
                values << tv::bench::sqlLiteral(rs.bytes(i).toByteArray(), rs.isNull(i));
            rows.emplace(rs.value(0).toLongLong(), std::move(values));
        }
        tables.push_back(std::move(rows));
    }
    return tables;
}

// The same rows in every table, whatever their keys.
bool sameRows(const std::vector<TableRows> &a, const std::vector<TableRows> &b)
{
    const auto values = [](const TableRows &rows) {
        std::vector<QList<QByteArray>> v;
        for (const auto &[id, row] : rows)
            v.push_back(row);
        std::sort(v.begin(), v.end());
        return v;
    };
    for (size_t t = 0; t < a.size(); ++t)
        if (values(a[t]) != values(b[t]))
            return false;
    return true;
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

// What the job wrote, from the rows before and after it, as plain
// statements for the server's client, by table (kWritten's order): delete
// the rows it deleted, set by key the columns it set where they changed, and
// add the rows it added. Each table's ends without its last ";" ("DO 0"
// when the job wrote none of its rows).
std::vector<QByteArray> plainWritesOfTheJob(const std::vector<TableRows> &before, const std::vector<TableRows> &after)
{
    std::vector<QByteArray> tables;
    for (size_t t = 0; t < std::size(kWritten); ++t) {
        QByteArray script;
        const Written &w = kWritten[t];
        QList<QByteArray> gone, set, added;
        for (const auto &[id, values] : before[t])
            if (!after[t].count(id))
                gone << QByteArray::number(id);
        for (const auto &[id, values] : after[t]) {
            const auto was = before[t].find(id);
            if (was == before[t].end())
                added << '(' + values.join(", ") + ')';
            else if (was->second != values)
                set << '(' + QByteArray::number(id) + ", " + values.mid(0, w.setColumns).join(", ") + ')';
        }
        for (qsizetype first = 0; first < gone.size(); first += 1000)
            script += QByteArray("DELETE FROM ") + w.table + " WHERE id IN (" + gone.mid(first, 1000).join(", ") + ");\n";
        QList<QByteArray> updates;
        for (const QByteArray &c : w.columns.mid(0, w.setColumns))
            updates << c + " = VALUES(" + c + ')';
        script += inserts(QByteArray(w.table) + " (id, " + w.columns.mid(0, w.setColumns).join(", ") + ')', set,
                          " ON DUPLICATE KEY UPDATE " + updates.join(", "));
        script += inserts(QByteArray(w.table) + " (" + w.columns.join(", ") + ')', added);
        script.chop(2); // the last ";\n"
        tables.push_back(script.isEmpty() ? QByteArray("DO 0") : script);
    }
    return tables;
}

// The same in one transaction, as one script.
QByteArray plainWriteOfTheJob(const std::vector<TableRows> &before, const std::vector<TableRows> &after)
{
    QByteArray script = "START TRANSACTION;\n";
    for (const QByteArray &table : plainWritesOfTheJob(before, after))
        script += table + ";\n";
    return script + "COMMIT";
}

// What a part of the job wrote, taken once before the rounds from its own
// run: the rows of the written tables after `reset` and after `part`, and
// the plain script that writes the difference.
struct PartWrite {
    std::vector<TableRows> after;
    QByteArray script;
    std::vector<QByteArray> byTable; // the same statements, by table
};
template <class Reset, class Part>
PartWrite partWrite(const QString &cs, Reset &&reset, Part &&part)
{
    reset();
    const std::vector<TableRows> before = writtenRows(cs);
    part();
    PartWrite w{writtenRows(cs), {}, {}};
    w.script = plainWriteOfTheJob(before, w.after);
    w.byTable = plainWritesOfTheJob(before, w.after);
    return w;
}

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
// round by round beside its floor: the client reading the rows the job
// reads (`mariadb --batch --quick`: the list, the postings, the plans and
// the level tables) plus the client writing the rows the job writes, in one
// plain transaction, and (raw_) the same with the reads raw through
// Connector/C. Target: at most 2x. Each round's job is checked: its
// amounts against the server's sums, its balances against the tree, its
// rows against those of the job's run before the rounds (from which the
// floors' write is made), and each floor's write against the same rows.
// The line under the row splits the job's time and the floors' into the
// stages: the locked read of the list, the postings read, the class rows
// named, the memImport writes, the tree (its differences written), the
// balances and the commit; the floors' writes are the same tables' rows.
void BM_AmountUpdate(benchmark::State &state)
{
    const QString db = database(int(state.range(0)), postingsOf(state));
    const QString cs = tv::test::testConnectionString(db);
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
        tv::bench::ServerClient client(db);
        tv::bench::ConnectorClient connector(db);
        qint64 rows = 0;
        int plans = 0;
        runJobAlone(rows, plans); // the tree the rounds start from
        const PartWrite written = partWrite(cs, [&] { resetForJob(cs); }, [&] { runJobAlone(rows, plans); });
        // The floor's writes in the job's order: memImport, the tree, the plans.
        QByteArray treeWrites;
        for (size_t t = 2; t < written.byTable.size(); ++t)
            treeWrites += (treeWrites.isEmpty() ? "" : ";\n") + written.byTable[t];
        const std::array<std::pair<Stage, QString>, 4> floorWrites{{
            {MemImportWrites, QString::fromUtf8("START TRANSACTION;\n" + written.byTable[0])},
            {Tree, QString::fromUtf8(treeWrites)},
            {Balances, QString::fromUtf8(written.byTable[1])},
            {Commit, QStringLiteral("COMMIT")},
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
            tv::bench::require(rows >= 30 * kGrants && plans == kGrants, "unexpected counts");
            Connection c(cs);
            tv::bench::require(wrongAmounts(c) == 0, "amounts differ from the server's sums");
            tv::bench::require(wrongTree(c) == 0, "the tree differs from memImport");
            tv::bench::require(tv::bench::wrongBalances(c) == 0, "balances differ from the tree");
            tv::bench::require(sameRows(writtenRows(cs), written.after), "the job wrote other rows than before");
            split.add(0, stages);
            return seconds;
        };
        // `read` reads a statement's rows; the list, the postings and the
        // tree's rows are read in the stages where the job reads them.
        const auto floorWith = [&](size_t column, auto read) {
            return [&, column, read] {
                resetForJob(cs);
                std::vector<double> stages(kStages, 0.0);
                const double seconds = tv::bench::secondsOf([&] {
                    stages[List] = tv::bench::secondsOf([&] { read(kListRead); });
                    stages[Read] = tv::bench::secondsOf([&] { read(kPostingsRead); });
                    for (const auto &write : floorWrites)
                        stages[write.first] = tv::bench::secondsOf([&] {
                            if (write.first == Tree)
                                for (const QString &sql : kTreeReads)
                                    read(sql);
                            client.run(write.second);
                        });
                });
                tv::bench::require(sameRows(writtenRows(cs), written.after),
                                   "the floor's write did not give the job's rows");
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
BENCHMARK(BM_AmountUpdate)
    ->ArgsProduct({{25, 100, 1000}, {1000000, 2000000}})
    ->ArgNames({"accounts", "postings"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Apply(tv::bench::onceInCheckRun);

// A part of the job alone, in a transaction of its own after `reset`,
// beside its floor: `read` (the part's read, raw through Connector/C) and
// the client's plain write of the rows the part writes. Each round's part
// is checked by `check` and against the rows of its run before the rounds.
template <class Reset, class Part, class Read, class Check>
void partBesideFloor(benchmark::State &state, Reset reset, Part part, Read read, Check check)
{
    const QString db = database(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::Rounds rounds(state);
    rounds.measure([&] {
        tv::bench::ServerClient client(db);
        tv::bench::ConnectorClient connector(db);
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
                part(c);
                return true;
            });
        };
        const PartWrite written = partWrite(cs, [&] { reset(cs); }, inTransaction);
        for (auto _ : state) {
            const bool ran = rounds.run(
                [&] {
                    reset(cs);
                    const double seconds = tv::bench::secondsOf(inTransaction);
                    Connection c(cs);
                    check(c);
                    tv::bench::require(sameRows(writtenRows(cs), written.after), "the part wrote other rows than before");
                    return seconds;
                },
                [&] {
                    reset(cs);
                    return tv::bench::secondsOf([&] {
                        read(connector);
                        client.run(QString::fromUtf8(written.script));
                    });
                });
            if (!ran)
                break;
        }
    });
}

// The tree build alone (from memImport with its amounts), beside the raw
// read of the rows it reads (memImport, the plans, the level tables) and
// the plain write of the tree rows it writes; the
// tree must hold memImport's rows, and the balances agree with it.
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
        [](Connection &c) {
            ImportProgress progress;
            tv::bench::require(BuildGrantTree(c, progress).rows >= 30 * kGrants, "unexpected counts");
        },
        [](tv::bench::ConnectorClient &raw) {
            raw.read(kListRead);
            for (const QString &sql : kTreeReads)
                raw.read(sql);
        },
        [](Connection &c) {
            tv::bench::require(wrongTree(c) == 0, "the tree differs from memImport");
            tv::bench::require(tv::bench::wrongBalances(c) == 0, "the plans' balances differ from the tree");
        });
}
BENCHMARK(BM_TreeBuild)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The update's read of the postings alone (counted, summed, classes named;
// the sums checked against the server's GROUP BY), beside the raw read of
// the same postings through Connector/C and (groupby_) the server's GROUP
// BY of exactly what it sums.
void BM_ScanPostings(benchmark::State &state)
{
    const QString db = database(int(state.range(0)));
    const QString cs = tv::test::testConnectionString(db);
    tv::bench::Rounds rounds(state, {"", "groupby_"});
    rounds.measure([&] {
        tv::bench::ConnectorClient connector(db);
        for (auto _ : state) {
            PostingsScan scan;
            const bool ran = rounds.run(
                [&] {
                    Connection c(cs);
                    ImportProgress progress;
                    scan = scanPostings(c, progress, PostingsHeld::ByCaller);
                },
                [&] { connector.read(kPostingsRead); }, [&] { connector.read(tv::bench::kPostingSumsByAccount); });
            if (!ran)
                break;
            Connection c(cs);
            tv::bench::require(scan.count == kPostings, "wrong row count");
            tv::bench::require(tv::bench::wrongScanSums(c, scan) == 0, "sums differ from the server's GROUP BY");
        }
    });
}
BENCHMARK(BM_ScanPostings)->Arg(25)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

// The amounts alone (the list locked, the postings read and summed into
// it, the amounts written; checked against the server's sums), beside the
// raw read of the same postings and the plain write of the same amounts.
void BM_UpdateAmountsOnly(benchmark::State &state)
{
    partBesideFloor(
        state, [](const QString &cs) { Connection(cs).execute(QStringLiteral("UPDATE memImport SET Castka = '0,00'")); },
        [](Connection &c) {
            ImportProgress progress;
            UpdateImportAmounts(c, progress);
        },
        [](tv::bench::ConnectorClient &raw) { raw.read(kPostingsRead); },
        [](Connection &c) { tv::bench::require(wrongAmounts(c) == 0, "amounts differ from the server's sums"); });
}
BENCHMARK(BM_UpdateAmountsOnly)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Apply(tv::bench::onceInCheckRun);

} // namespace

int main(int argc, char **argv) { return runCoreBenchmarks(argc, argv); }
