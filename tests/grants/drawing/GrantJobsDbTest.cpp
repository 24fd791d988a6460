// The jobs that write the grants' figures (the tree build with the amount
// update and the balances, the one-grant update, the recalculation of all
// grants, the budget import) against the real server while another PC commits: one balance
// for a grant on every road, one lock order per table, and figures that
// equal one committed state's at every step of a job.
#include "budgets/DeleteGrantActiv.h"
#include "core/JobSteps.h"
#include "core/PlanRepair.h"
#include "core/commands/ImportColumns.h"
#include "grants/drawing/DrawingStore.h"
#include "grants/drawing/DrawingWrites.h"
#include "import/AccountListImport.h"
#include "import/ImportEngine.h"
#include "import/ImportGuard.h"
#include "import/ImportProgress.h"
#include "import/PostingsRead.h"
#include "import/PostingsStore.h"
#include "import/budget/BudgetImport.h"
#include "import/tree/AmountUpdate.h"
#include "import/tree/TreeBuild.h"
#include "platform/ProfileFile.h"
#include "platform/db/CausalReads.h"
#include "platform/db/DbError.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace tv::grants;
using tv::core::JobStep;
using tv::core::setJobStepHook;
using tv::db::Connection;

namespace {

// Polls the server, without sleeping, for up to 20 s: true once `seen` says so.
bool seenWithin20s(const std::function<bool()> &seen)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!seen()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

// Whether a connection is seen waiting for a row lock (the server's live
// count; information_schema.INNODB_TRX is a copy that stays as it is while
// it is read again within 100 ms): polls without sleeping for up to 20 s.
// `orDone` ends it too.
bool seenWaiting(const QString &cs, const std::function<bool()> &orDone = {})
{
    Connection probe(cs);
    return seenWithin20s([&] {
        return (orDone && orDone())
            || probe.scalar("SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS "
                            "WHERE VARIABLE_NAME = 'INNODB_ROW_LOCK_CURRENT_WAITS'")
                       .toLongLong()
                   > 0;
    });
}

// Another PC on its own connection and thread. run() starts a job of its
// own (e.g. a whole import road), commit() a transaction at READ COMMITTED;
// both return once the PC is done, or once it waits for a lock that this
// PC's job holds (it then goes on when the job's transaction ends), and say
// which; join() waits.
class OtherPc {
public:
    explicit OtherPc(QString cs) : cs_(std::move(cs)) {}
    ~OtherPc() { join(); }
    OtherPc(const OtherPc &) = delete;
    OtherPc &operator=(const OtherPc &) = delete;

    enum class Seen { Done, Waiting };
    Seen run(std::function<void(Connection &)> job)
    {
        started_ = true;
        thread_ = std::thread([this, job = std::move(job)] {
            try {
                Connection c(cs_);
                job(c);
            } catch (const std::exception &e) {
                error_ = QString::fromUtf8(e.what());
            }
            done_ = true;
        });
        EXPECT_TRUE(seenWaiting(cs_, [&] { return bool(done_); }))
            << "the other PC neither finished nor waited for a lock";
        return done_ ? Seen::Done : Seen::Waiting;
    }

    Seen commit(std::function<void(Connection &)> work)
    {
        return run([work = std::move(work)](Connection &c) {
            const tv::db::ReadCommitted level(c);
            tv::db::Transaction t(c);
            work(c);
            t.commit();
        });
    }

    // Waits for the end; the error text, if any.
    QString join()
    {
        if (thread_.joinable())
            thread_.join();
        return error_;
    }
    bool started() const { return started_; }

private:
    QString cs_;
    std::thread thread_;
    std::atomic<bool> done_ = false;
    std::atomic<bool> started_ = false;
    QString error_;
};

// A job of a table of cases, run on a connection of its own.
struct NamedJob {
    const char *name;
    std::function<void(Connection &)> run;
};

class GrantJobsTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        cs_ = createTestDatabase("jobs", {"tarvido_granty.sql"});
    }
    void TearDown() override
    {
        setJobStepHook({});
        tv::import::setPostingsReadHook({});
        DbTest::TearDown();
    }

    void exec(const QString &sql, const tv::db::Params &p = {})
    {
        Connection c(cs_);
        c.execute(sql, p);
    }
    QString cell(const QString &sql, const tv::db::Params &p = {})
    {
        Connection c(cs_);
        return c.scalar(sql, p).toString();
    }

    QString cs_;
};

} // namespace

TEST_F(GrantJobsTest, EveryRoadGivesAGrantOneBalanceWithItsLevelOneRowsComparedTrimmed)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('1234', '1 000,00', 'x'), ('77', '500,00', 'x')");
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES "
         "('1234 ', '5', '100,00'), ('1234', '6', '50,00'), (' 77', '5', '20,00'), (?, '6', '5,00'), "
         // Others that hold the number are no rows of these grants.
         "('11234', '5', '1,00'), ('1234x', '5', '2,00'), ('7 7', '5', '4,00')",
         {QStringLiteral("\t77")});
    const NamedJob roads[] = {
        {"the tree build's SetCastka3FromTree", [](Connection &c) { tv::import::SetCastka3FromTree(c); }},
        {"the one-grant update",
         [](Connection &c) {
             for (const char *g : {"1234", "77"})
                 saveGrantBalance(c, {}, QString::fromLatin1(g));
         }},
        {"the recalculation of all grants", [](Connection &c) { recalcAllGrants(c, "0"); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        exec("UPDATE GrantyPlan SET Castka3 = 'x'");
        Connection c(cs_);
        road.run(c);
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '1234'"), "850,00");
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '77'"), "475,00");
    }
}

TEST_F(GrantJobsTest, BalanceReadsTheLatestCommittedTreeWhateverTheTransactionReadBefore)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '1 900,00')");
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('12', '5', '100,00')");
    {
        // A caller's transaction at the default level that has read the tree
        // would compute from that older state: refused, nothing written.
        Connection c(cs_);
        tv::db::Transaction t(c);
        EXPECT_EQ(c.scalar("SELECT Castka_import FROM GrantTabl_Main").toString(), "100,00");
        exec("UPDATE GrantTabl_Main SET Castka_import = '700,00'"); // another PC, committed
        try {
            storeGrantBalance(c, "12");
            ADD_FAILURE() << "a balance from an older state";
        } catch (const tv::db::DbError &e) {
            EXPECT_EQ(e.kind(), tv::db::DbError::Kind::Usage);
        }
    }
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 900,00");

    // Each road reads at READ COMMITTED: the committed tree, without waiting
    // for the tree another PC is writing (a wait would end in an error here).
    const NamedJob roads[] = {
        {"the one-grant update", [](Connection &c) { saveGrantBalance(c, {}, "12"); }},
        {"the recalculation of all grants", [](Connection &c) { recalcAllGrants(c, "0"); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        exec("UPDATE GrantyPlan SET Castka3 = 'x'");
        Connection other(cs_);
        tv::db::Transaction writing(other);
        other.execute("UPDATE GrantTabl_Main SET Castka_import = '900,00'");
        Connection c(cs_);
        c.execute("SET SESSION innodb_lock_wait_timeout = 1");
        QString error;
        try {
            road.run(c);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        c.execute("SET SESSION innodb_lock_wait_timeout = DEFAULT");
        EXPECT_EQ(error, QString());
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 300,00");
    }
}

TEST_F(GrantJobsTest, PlansTreeAndGroupRowsAreLockedInOneOrderByEveryJob)
{
    // Key order differs from the grant order, and so does the cost centres'.
    exec("INSERT INTO GrantyPlan (_grant, Castka1, stredisko) VALUES "
         "('40', '1,00', '1'), ('10', '1,00', '3'), ('30', '1,00', '2'), ('20', '1,00', '4')");
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('10', '5', 'x', '0,00')");
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('518', 'C'), ('501', 'A'), ('511', 'B')");

    // What a job holds while it waits for the middle row that another PC
    // holds: the rows before it in its order. Returns the rows nobody holds.
    const auto unlockedWhileWaiting = [&](const QString &holdSql, const QStringList &freeSqls,
                                          const std::function<void(Connection &)> &job) {
        Connection holder(cs_);
        tv::db::Transaction holding(holder);
        holder.openRecordset(holdSql);
        QString error;
        std::thread running([&] {
            try {
                Connection c(cs_);
                job(c);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        });
        QStringList unlocked;
        {
            EXPECT_TRUE(seenWaiting(cs_)) << "the job never waited";
            Connection probe(cs_);
            tv::db::Transaction looking(probe);
            for (const QString &freeSql : freeSqls)
                for (tv::db::Recordset rs = probe.openRecordset(freeSql); !rs.eof(); rs.moveNext())
                    unlocked << rs.value(0).toString();
        } // the probe's locks go before the holder's
        holding.commit();
        running.join();
        EXPECT_EQ(error, QString());
        return unlocked;
    };

    const QString holdPlan = "SELECT id FROM GrantyPlan WHERE _grant = '30' FOR UPDATE";
    const QString freePlans = "SELECT _grant FROM GrantyPlan ORDER BY id FOR UPDATE SKIP LOCKED";
    const NamedJob planJobs[] = {
        {"SetCastka3FromTree", [](Connection &c) { tv::import::SetCastka3FromTree(c); }},
        {"BuildGrantTree",
         [](Connection &c) {
             tv::import::ImportProgress progress;
             tv::import::BuildGrantTree(c, progress);
         }},
        {"recalcAllGrants", [](Connection &c) { recalcAllGrants(c, "0"); }},
        {"OpenGrantSources", [](Connection &c) { OpenGrantSources(c); }},
        {"the register's repair", [](Connection &c) { tv::core::repairPlans(c, tv::core::PlanRepair::Poskytnute); }},
    };
    for (const auto &job : planJobs) {
        SCOPED_TRACE(job.name);
        exec("UPDATE GrantyPlan SET Poskytnute = NULL"); // a repair for the windows' loads
        // Waiting at 30, the job holds 10 and 20: the grant order.
        EXPECT_EQ(unlockedWhileWaiting(holdPlan, {freePlans}, job.run), QStringList{"40"});
    }

    const QString holdGroup = "SELECT id FROM SkupUctuGrant WHERE `Grant` = '10' AND Ucet = '511' FOR UPDATE";
    const QString freeGroups = "SELECT Ucet FROM SkupUctuGrant ORDER BY id FOR UPDATE SKIP LOCKED";
    const NamedJob groupJobs[] = {
        {"refreshGrantGroups", [](Connection &c) { refreshGrantGroups(c, "10"); }},
        {"recalcAllGrants", [](Connection &c) { recalcAllGrants(c, "0"); }},
        {"DeleteGrantActiv", [](Connection &c) { tv::budgets::deleteGrantGroupRows(c, "10", {}); }},
    };
    for (const auto &job : groupJobs) {
        SCOPED_TRACE(job.name);
        exec("DELETE FROM SkupUctuGrant");
        exec("INSERT INTO SkupUctuGrant (`Grant`, Ucet, Nazev) VALUES ('10', '518', 'C'), ('10', '501', 'A'), "
             "('10', '511', 'B')");
        // Waiting at 511, the job holds 501: the order of grant and accounts.
        EXPECT_EQ(unlockedWhileWaiting(holdGroup, {freeGroups}, job.run), QStringList{"518"});
    }

    // The tree, table by table after the list and the plans: waiting at
    // Grant_devize_1, a job holds the list, the plans and GrantTabl_Main.
    const QString holdTree = "SELECT id FROM Grant_devize_1 FOR UPDATE";
    QStringList freeTables;
    for (const char *t : {"memImport", "GrantyPlan", "GrantTabl_Main", "Grant_devize_1", "Grant_devize_2",
                          "Grant_devize_3"})
        freeTables << QStringLiteral("SELECT '%1' FROM %1 LIMIT 1 FOR UPDATE SKIP LOCKED").arg(QLatin1String(t));
    const NamedJob treeJobs[] = {
        {"BuildGrantTree",
         [](Connection &c) {
             tv::import::ImportProgress progress;
             tv::import::BuildGrantTree(c, progress);
         }},
        {"the account-list import, which empties them",
         [](Connection &c) {
             tv::import::ImportProgress progress;
             tv::import::importAccountList(c, QString(), progress);
         }},
    };
    for (const auto &job : treeJobs) {
        SCOPED_TRACE(job.name);
        exec("DELETE FROM memImport");
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('10', '5', 'x', '0,00')");
        exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Nazev, Castka, Castka_import, Castka_zustatek, Procent) "
             "VALUES ('10', '5', 'x', '0,00', '0,00', '0,00', '')");
        for (const char *t : {"Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
            exec(QStringLiteral("INSERT INTO %1 (`Grant`, Ucet, Nazev, Castka) VALUES ('10', '50', 'y', '0,00')")
                     .arg(QLatin1String(t)));
        EXPECT_EQ(unlockedWhileWaiting(holdTree, freeTables, job.run),
                  QStringList({"Grant_devize_2", "Grant_devize_3"}));
        for (const char *t : {"GrantTabl_Main", "Grant_devize_1", "Grant_devize_2", "Grant_devize_3"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

TEST_F(GrantJobsTest, RepairOfThePlansWaitsForNoPlanWhenNothingNeedsIt)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, archiv) VALUES ('10', '1,00', '0,00', '0'), "
         "('20', '1,00', NULL, '')");
    const struct {
        NamedJob load;
        const char *repaired;
    } loads[] = {
        {{"OpenGrantSources", [](Connection &c) { OpenGrantSources(c); }}, "10|0,00|0,20|0,00|0"},
        {{"the register's repair", [](Connection &c) { tv::core::repairPlans(c, tv::core::PlanRepair::Poskytnute); }},
         "10|0,00|0,20|0,00|"},
    };
    for (const auto &[load, repaired] : loads) {
        SCOPED_TRACE(load.name);
        Connection c(cs_);
        load.run(c); // the repair that is needed
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', _grant, Poskytnute, archiv) ORDER BY _grant) FROM GrantyPlan"),
                  repaired);
        // Another PC's import holds every plan: a load with nothing to repair
        // neither waits for it nor writes.
        Connection other(cs_);
        tv::db::Transaction holding(other);
        other.openRecordset("SELECT id FROM GrantyPlan ORDER BY _grant FOR UPDATE");
        c.execute("SET SESSION innodb_lock_wait_timeout = 1");
        QString error;
        try {
            load.run(c);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        c.execute("SET SESSION innodb_lock_wait_timeout = DEFAULT");
        EXPECT_EQ(error, QString());
        holding.commit();
        exec("UPDATE GrantyPlan SET Poskytnute = NULL, archiv = '' WHERE _grant = '20'");
    }
}

namespace {

// Another PC's import of grant 12, in the import's lock order (the plan,
// then the tree, then the postings): plan 3 000,00, drawn 700,00 on the
// level-1 row, its balance 2 300,00, and a posting of 5,00 on account 518.
void importOfGrant12(Connection &c)
{
    c.execute("UPDATE GrantyPlan SET Castka1 = '3 000,00', Castka3 = '2 300,00' WHERE _grant = '12'");
    c.execute("UPDATE GrantTabl_Main SET Castka_import = '700,00' WHERE `Grant` = '12'");
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) VALUES ('5,00', '518', '12', 'MD')");
}

} // namespace

// The repair locks the plans that need it and no gap beside them: while it
// waits for a plan another PC holds, a third PC adds grants before, between
// and after the rows it holds at once (waiting 1 s at most, an error).
TEST_F(GrantJobsTest, RepairOfThePlansLeavesTheGapsBesideItsRowsFree)
{
    const NamedJob repairs[] = {
        {"the drawing window's repair", [](Connection &c) { OpenGrantSources(c); }},
        {"the register's repair", [](Connection &c) { tv::core::repairPlans(c, tv::core::PlanRepair::Poskytnute); }},
    };
    for (const auto &repair : repairs) {
        SCOPED_TRACE(repair.name);
        exec("DELETE FROM GrantyPlan");
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, archiv) VALUES ('10', '1,00', NULL, '0'), "
             "('20', '1,00', '5,00', '0'), ('30', '1,00', NULL, '0'), ('40', '1,00', NULL, '0')");
        // The holder locks its row alone (at READ COMMITTED: no gap either).
        Connection holder(cs_);
        const tv::db::ReadCommitted rowAlone(holder);
        tv::db::Transaction holding(holder);
        holder.openRecordset("SELECT id FROM GrantyPlan WHERE _grant = '30' FOR UPDATE");
        OtherPc repairing(cs_);
        ASSERT_EQ(repairing.run(repair.run), OtherPc::Seen::Waiting);
        QString error;
        try {
            Connection adding(cs_);
            adding.execute("SET SESSION innodb_lock_wait_timeout = 1");
            for (const char *g : {"05", "15", "25"})
                adding.execute("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, archiv) VALUES (?, '1,00', "
                               "'0,00', '0')",
                               {QString::fromLatin1(g)});
            adding.execute("SET SESSION innodb_lock_wait_timeout = DEFAULT");
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(error, QString());
        holding.commit();
        EXPECT_EQ(repairing.join(), QString());
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT(_grant, ':', Poskytnute) ORDER BY _grant SEPARATOR ' ') "
                       "FROM GrantyPlan"),
                  "05:0,00 10:0,00 15:0,00 20:5,00 25:0,00 30:0,00 40:0,00");
    }
}

// On a cluster node each job that computes figures from rows other PCs write
// waits for the cluster before its first lock (as its transaction begins),
// and its read of the postings before it reads (this server taken for a
// node, where a wait waits for nothing): what another node committed
// before the job began is in what it reads.
TEST_F(GrantJobsTest, JobsThatComputeFiguresReadCausallyFromTheirFirstLock)
{
    const tv::test::MarkedAsOnACluster onACluster;
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute, archiv) VALUES ('10', '1 000,00', '0,00', '0')");
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('10', '5', 'x', '0,00'), "
         "('10', '501', 'y', '0,00')");
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('501', 'A')");
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
         "('100,00', '501', '10', 'y', 'MD')");
    // The waits and the steps, in their order.
    std::mutex mutex;
    QStringList events;
    const auto note = [&](const QString &e) {
        std::lock_guard lock(mutex);
        events << e;
    };
    tv::db::setCausalWaitHook([&](tv::db::CausalWait w) {
        note(w == tv::db::CausalWait::Session ? QStringLiteral("wait") : QStringLiteral("reader wait"));
    });
    const auto noHook = qScopeGuard([] { tv::db::setCausalWaitHook({}); });
    setJobStepHook([&](JobStep step) {
        if (step == JobStep::Begun)
            note(QStringLiteral("begun"));
    });
    tv::import::ImportProgress progress;
    const struct {
        NamedJob job;
        QStringList first; // the events it begins with
        bool readsPostings;
    } jobs[] = {
        {{"recalcAllGrants", [](Connection &c) { recalcAllGrants(c, "0"); }}, {"wait", "begun"}, true},
        {{"refreshGrantGroups", [](Connection &c) { refreshGrantGroups(c, "10"); }}, {"wait", "begun"}, true},
        {{"saveGrantBalance", [](Connection &c) { saveGrantBalance(c, {}, "10"); }}, {"wait"}, false},
        {{"updateImportedAmounts", [&](Connection &c) { tv::import::updateImportedAmounts(c, progress); }},
         {"wait", "begun"},
         true},
        {{"AddMissingClassRows", [&](Connection &c) { tv::import::AddMissingClassRows(c, progress); }},
         {"wait", "begun"},
         true},
        {{"BuildGrantTree", [&](Connection &c) { tv::import::BuildGrantTree(c, progress); }}, {"wait", "begun"}, false},
        {{"SetCastka3FromTree", [](Connection &c) { tv::import::SetCastka3FromTree(c); }}, {"wait", "begun"}, false},
        {{"an import job", [](Connection &c) {
              tv::import::runImportJob(c, tv::import::ImportGuard::Tree, [] { return true; });
          }},
         {"wait", "begun"},
         false},
    };
    for (const auto &[job, first, readsPostings] : jobs) {
        SCOPED_TRACE(job.name);
        Connection c(cs_);
        {
            std::lock_guard lock(mutex);
            events.clear();
        }
        job.run(c);
        std::lock_guard lock(mutex);
        EXPECT_EQ(events.mid(0, first.size()), first) << events.join(", ").toStdString();
        EXPECT_EQ(events.contains(QStringLiteral("reader wait")), readsPostings) << events.join(", ").toStdString();
    }
}

TEST_F(GrantJobsTest, RecalculationStoresOneStatesFiguresWhateverAnotherPcCommitsMeanwhile)
{
    enum Moment { AtStep, AtPostingsRead, AtStepThenConflict };
    const struct {
        const char *name;
        Moment moment;
        JobStep step;
    } moments[] = {
        {"the transaction has begun", AtStep, JobStep::Begun},
        {"the plans are locked", AtStep, JobStep::PlansLocked},
        {"the balances are written", AtStep, JobStep::BalancesStored},
        {"the group rows are locked", AtStep, JobStep::GroupsLocked},
        {"the postings are being read", AtPostingsRead, JobStep::Begun},
        {"a conflict runs the transaction again", AtStepThenConflict, JobStep::BalancesStored},
    };
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        exec("DELETE FROM GrantyPlan");
        exec("DELETE FROM GrantTabl_Main");
        exec("DELETE FROM ImportUctyCastky");
        exec("DELETE FROM SkupUctu");
        exec("DELETE FROM SkupUctuGrant");
        // One state: plan 2 000,00, drawn 100,00, balance 1 900,00; 10,00 on account 518.
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '1 900,00')");
        exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('12', '5', '100,00')");
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('518', 'Služby')");
        exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) VALUES ('10,00', '518', '12', 'MD')");

        OtherPc other(cs_);
        int stepsSeen = 0;
        if (m.moment == AtPostingsRead) {
            tv::import::setPostingsReadHook([&](qint64 rows) {
                if (rows == 0 && !other.started())
                    other.commit(importOfGrant12);
            });
        } else {
            setJobStepHook([&](JobStep step) {
                if (step != m.step || ++stepsSeen > 1)
                    return;
                other.commit(importOfGrant12);
                if (m.moment == AtStepThenConflict)
                    throw tv::db::DbError(tv::db::DbError::Kind::Driver, QString(), "Deadlock found", "40001", 1213);
            });
        }
        Connection c(cs_);
        QString error;
        try {
            recalcAllGrants(c, "0");
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        setJobStepHook({});
        tv::import::setPostingsReadHook({});
        EXPECT_EQ(error, QString());
        EXPECT_TRUE(other.started());
        EXPECT_EQ(other.join(), QString());
        // The other PC's state is the last: its plan less its drawn amount.
        EXPECT_EQ(cell("SELECT Castka1 FROM GrantyPlan WHERE _grant = '12'"), "3 000,00");
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan WHERE _grant = '12'"), "2 300,00");
        // The group's drawing is one state's postings, its balance from it.
        const QString drawn = cell("SELECT CONCAT_WS('|', Castka_cerpani, Zustatek) FROM SkupUctuGrant "
                                   "WHERE `Grant` = '12' AND Ucet = '518'");
        EXPECT_TRUE(drawn == "10,00|-10,00" || drawn == "15,00|-15,00") << drawn.toStdString();
    }
}

namespace {

// A test's roads wait for another PC's job as long as the server lets them.
const tv::db::RetryPolicy kPatient{};

// The road that follows the postings in one import job, as the progress
// window runs it: the amounts, the tree, the balances.
void amountsTreeAndBalances(Connection &c)
{
    tv::import::ImportProgress progress;
    tv::import::updateImportedAmounts(c, progress);
    tv::import::BuildGrantTree(c, progress);
    tv::import::SetCastka3FromTree(c);
}

// The tree build's road (the amount update and the tree) as its own job.
void treeRoad(Connection &c)
{
    tv::import::runImportJob(
        c, tv::import::ImportGuard::Tree,
        [&] {
            amountsTreeAndBalances(c);
            return true;
        },
        kPatient);
}

// The whole road of a postings import of one PC, as the postings window
// runs it: its posting of `amount` on account 501 of grant 12 stored, the
// window's plain read of the group texts, then `meanwhile` (a test's
// moment), the amounts, the tree and the balances; one import job.
void postingsRoad(Connection &c, const QString &amount, const std::function<void()> &meanwhile = {})
{
    tv::import::runImportJob(
        c, tv::import::ImportGuard::Tree,
        [&] {
            c.execute("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
                      "VALUES ('2024-03-01', ?, '501', '12', 'Materiál', 'MD')",
                      {amount});
            tv::import::loadGroupTexts(c);
            if (meanwhile)
                meanwhile();
            amountsTreeAndBalances(c);
            return true;
        },
        kPatient);
}

} // namespace

TEST_F(GrantJobsTest, DeletingThePostingsWaitsForARecalculationThatHoldsThePlans)
{
    // 10,00 on account 518 of grant 12; another PC deletes every posting
    // once the recalculation holds the plans, before it reads the postings.
    exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '1 900,00')");
    exec("INSERT INTO GrantTabl_Main (`Grant`, Ucet, Castka_import) VALUES ('12', '5', '100,00')");
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('518', 'Služby')");
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, `MD/DAL`) VALUES ('10,00', '518', '12', 'MD')");
    OtherPc other(cs_);
    std::optional<OtherPc::Seen> seen;
    setJobStepHook([&](JobStep step) {
        if (step == JobStep::PlansLocked && !other.started())
            seen = other.run([](Connection &c) {
                EXPECT_EQ(tv::import::deleteAllPostings(c, [](Connection &) { return QString(); }), QString());
            });
    });
    Connection c(cs_);
    recalcAllGrants(c, "0");
    setJobStepHook({});
    EXPECT_EQ(other.join(), QString());
    EXPECT_EQ(seen, OtherPc::Seen::Waiting);
    // The drawing of the postings as they stood when the plans were locked.
    EXPECT_EQ(cell("SELECT CONCAT_WS('|', Castka_cerpani, Zustatek) FROM SkupUctuGrant "
                   "WHERE `Grant` = '12' AND Ucet = '518'"),
              "10,00|-10,00");
    EXPECT_EQ(cell("SELECT COUNT(*) FROM ImportUctyCastky"), "0");
}

TEST_F(GrantJobsTest, TreeBuildStoresOneStatesFiguresWhateverAnotherPcCommitsMeanwhile)
{
    const struct {
        const char *name;
        std::optional<JobStep> step; // none: while the postings are read
    } moments[] = {
        {"the postings are being read", std::nullopt},
        {"the account list is locked", JobStep::MemImportLocked},
        {"the plans are locked", JobStep::PlansLocked},
        {"the tree is written", JobStep::TreeWritten},
    };
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        for (const char *t : {"GrantyPlan", "memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_2"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '2 000,00')");
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', 'Materiál', '0,00')");
        exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
             "VALUES ('100,00', '501', '12', 'Materiál', 'MD')");

        // Another PC types the grant's plan and stores its balance (the one-grant update).
        OtherPc other(cs_);
        const auto typePlan = [](Connection &o) {
            o.execute("UPDATE GrantyPlan SET Castka1 = '3 000,00' WHERE _grant = '12'");
            storeGrantBalance(o, "12");
        };
        if (!m.step) {
            tv::import::setPostingsReadHook([&](qint64 rows) {
                if (rows == 0 && !other.started())
                    other.commit(typePlan);
            });
        } else {
            setJobStepHook([&, step = *m.step](JobStep s) {
                if (s == step && !other.started())
                    other.commit(typePlan);
            });
        }
        Connection c(cs_);
        treeRoad(c);
        setJobStepHook({});
        tv::import::setPostingsReadHook({});
        EXPECT_TRUE(other.started());
        EXPECT_EQ(other.join(), QString());
        // The class row and the tree from the postings; the balance is the
        // typed plan less the drawing of the tree that stands.
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka) ORDER BY Ucet) FROM memImport"),
                  "5|100,00,501|100,00");
        EXPECT_EQ(cell("SELECT CONCAT_WS('|', Ucet, Castka_import) FROM GrantTabl_Main"), "5|100,00");
        EXPECT_EQ(cell("SELECT CONCAT_WS('|', Castka1, Castka3) FROM GrantyPlan"), "3 000,00|2 900,00");
    }
}

TEST_F(GrantJobsTest, TwoPcsImportingPostingsGiveTheFiguresOfOneAfterTheOther)
{
    // Grant 12, plan 2 000,00, account 501. PC 1 imports a posting of 100,00,
    // PC 2 one of 50,00, each running the whole road; PC 2 starts at a
    // moment of PC 1's road and runs its whole road (and commits, unless it
    // must wait for PC 1). Either order gives 150,00 drawn and 1 850,00 left.
    enum Moment { AtStep, AfterPlainRead, AtPostingsRead };
    const struct {
        const char *name;
        Moment moment;
        JobStep step;
        OtherPc::Seen pc2; // what PC 2 did once started
    } moments[] = {
        {"PC 1's job has begun, nothing locked yet", AtStep, JobStep::Begun, OtherPc::Seen::Done},
        {"PC 1 holds its guard", AtStep, JobStep::GuardTaken, OtherPc::Seen::Waiting},
        {"PC 1 has stored its posting and made a plain read", AfterPlainRead, JobStep::Begun, OtherPc::Seen::Waiting},
        {"PC 1 reads the postings", AtPostingsRead, JobStep::Begun, OtherPc::Seen::Waiting},
        {"PC 1 holds the account list", AtStep, JobStep::MemImportLocked, OtherPc::Seen::Waiting},
        {"PC 1 holds the plans", AtStep, JobStep::PlansLocked, OtherPc::Seen::Waiting},
        {"PC 1 has written the tree", AtStep, JobStep::TreeWritten, OtherPc::Seen::Waiting},
    };
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        for (const char *t : {"GrantyPlan", "memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_2"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '2 000,00')");
        exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', 'Materiál', '0,00')");

        OtherPc pc2(cs_);
        std::optional<OtherPc::Seen> seen;
        const auto startPc2 = [&] {
            if (!pc2.started())
                seen = pc2.run([](Connection &c) { postingsRoad(c, "50,00"); });
        };
        if (m.moment == AtStep)
            setJobStepHook([&](JobStep s) {
                if (s == m.step)
                    startPc2();
            });
        if (m.moment == AtPostingsRead)
            tv::import::setPostingsReadHook([&](qint64 rows) {
                if (rows == 0)
                    startPc2();
            });
        QString error;
        try {
            Connection pc1(cs_);
            postingsRoad(pc1, "100,00", [&] {
                if (m.moment == AfterPlainRead)
                    startPc2();
            });
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        setJobStepHook({});
        tv::import::setPostingsReadHook({});
        EXPECT_EQ(error, QString());
        EXPECT_EQ(pc2.join(), QString());
        EXPECT_EQ(seen, m.pc2);
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka) ORDER BY Ucet) FROM memImport"),
                  "5|150,00,501|150,00");
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka_import)) FROM GrantTabl_Main"), "5|150,00");
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 850,00");
    }
}

namespace {

// The budget import of a file of one line: account `account`, grant 12,
// `amount` CZK (columns: account, name, cost centre, balance, currency).
void budgetRoad(Connection &c, const QString &file, tv::import::ImportProgress &progress)
{
    tv::import::ImportRequest request;
    request.fileName = file;
    tv::import::importBudget(c, request, tv::import::BudgetAccountFilter::parse(QString()), std::nullopt, progress);
}

// Reports the first count of stored rows (the file's lines made into rows,
// none inserted yet) to `first`.
class FirstCount : public tv::import::ImportProgress {
public:
    explicit FirstCount(std::function<void()> first) : first_(std::move(first)) {}
    void setCount(qint64) override
    {
        if (first_)
            std::exchange(first_, {})();
    }

private:
    std::function<void()> first_;
};

} // namespace

TEST_F(GrantJobsTest, TwoPcsImportingBudgetsKeepTheLinesOfTheOneThatCommitsLast)
{
    // Grant 12 with no budget lines yet (an empty RozpocetFakt locks no
    // row); PC 1 imports 100 CZK on account 601, PC 2, started at a moment
    // of PC 1's import, 50 CZK on 602. PC 2 waits for PC 1 and commits
    // last: its line alone stands and grant 12 is granted 50,00.
    tv::settings::ProfileFile ini = tv::settings::settingsFile();
    for (auto [key, column] : {std::pair{"N_Ucet", "1"}, {"N_Nazev", "2"}, {"N_Stredisko", "3"}, {"N_Stav", "4"},
                               {"N_Mena", "5"}})
        ini.write(tv::core::kImportTab2Section, key, column);
    QTemporaryDir dir;
    const auto budgetFile = [&dir](const char *name, const char *line) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Ucet\tNazev\tStredisko\tStav\tMena\r\n") + line + "\r\n");
        return f.fileName();
    };
    const QString file1 = budgetFile("pc1.txt", "601\tDotace\t12\t100\tCZK");
    const QString file2 = budgetFile("pc2.txt", "602\tDotace\t12\t50\tCZK");

    enum Moment { AtStep, AtFileRead };
    const struct {
        const char *name;
        Moment moment;
        JobStep step;
    } moments[] = {
        {"PC 1 holds its guard", AtStep, JobStep::GuardTaken},
        {"PC 1 has emptied the old lines and reads its file", AtFileRead, JobStep::Begun},
        {"PC 1 holds the plans", AtStep, JobStep::PlansLocked},
    };
    for (const auto &m : moments) {
        SCOPED_TRACE(m.name);
        exec("DELETE FROM GrantyPlan");
        exec("DELETE FROM RozpocetFakt");
        exec("INSERT INTO GrantyPlan (_grant, Castka1, Poskytnute) VALUES ('12', '2 000,00', '0,00')");

        OtherPc pc2(cs_);
        std::optional<OtherPc::Seen> seen;
        const auto startPc2 = [&] {
            if (!pc2.started())
                seen = pc2.run([&file2](Connection &c) {
                    tv::import::ImportProgress progress;
                    budgetRoad(c, file2, progress);
                });
        };
        if (m.moment == AtStep)
            setJobStepHook([&](JobStep s) {
                if (s == m.step)
                    startPc2();
            });
        QString error;
        try {
            Connection pc1(cs_);
            FirstCount progress(m.moment == AtFileRead ? std::function<void()>(startPc2) : std::function<void()>());
            budgetRoad(pc1, file1, progress);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        setJobStepHook({});
        EXPECT_EQ(error, QString());
        EXPECT_EQ(pc2.join(), QString());
        EXPECT_EQ(seen, OtherPc::Seen::Waiting);
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(Ucet ORDER BY Ucet) FROM RozpocetFakt"), "602");
        EXPECT_EQ(cell("SELECT Poskytnute FROM GrantyPlan"), "50,00");
    }
}

TEST_F(GrantJobsTest, TwoTreeBuildsAtOnceAddEachClassRowOnce)
{
    exec("INSERT INTO GrantyPlan (_grant, Castka1) VALUES ('12', '2 000,00')");
    exec("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', 'Materiál', '0,00')");
    exec("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
         "VALUES ('100,00', '501', '12', 'Materiál', 'MD'), ('40,00', '601', '12', 'Tržby', 'DAL')");
    // The first to hold the list goes on once the second waits for it.
    std::atomic<bool> waited = false;
    setJobStepHook([&](JobStep s) {
        if (s != JobStep::MemImportLocked || waited.exchange(true))
            return;
        EXPECT_TRUE(seenWaiting(cs_)) << "the second build never waited";
    });
    QString error1, error2;
    const auto build = [this](QString &error) {
        return std::thread([this, &error] {
            try {
                Connection c(cs_);
                treeRoad(c);
            } catch (const std::exception &e) {
                error = QString::fromUtf8(e.what());
            }
        });
    };
    std::thread a = build(error1);
    std::thread b = build(error2);
    a.join();
    b.join();
    EXPECT_EQ(error1, QString());
    EXPECT_EQ(error2, QString());
    EXPECT_TRUE(waited);
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka) ORDER BY Ucet) FROM memImport"),
              "5|100,00,501|100,00,6|-40,00");
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka_import) ORDER BY Ucet) FROM GrantTabl_Main"),
              "5|100,00,6|-40,00");
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 940,00");
}

namespace {

// Grant 12 (plan 2 000,00, account 501) with its tree built from a posting
// of 50,00, then a posting of 100,00 that no job has taken yet.
void grant12BuiltThenPosted(const QString &cs)
{
    Connection c(cs);
    c.execute("INSERT INTO GrantyPlan (_grant, Castka1, Castka3) VALUES ('12', '2 000,00', '2 000,00')");
    c.execute("INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', '501', 'Materiál', '0,00')");
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
              "VALUES ('50,00', '501', '12', 'Materiál', 'MD')");
    treeRoad(c);
    c.execute("INSERT INTO ImportUctyCastky (Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) "
              "VALUES ('100,00', '501', '12', 'Materiál', 'MD')");
}

} // namespace

// The amount update and the tree build in one job, while another PC holds a
// plan or a tree row: a stop during the walk, a wait for the row that runs
// out, a lost reader or the job's connection lost while it waits ends the
// job with nothing written and every thread joined; the next run gives the
// whole figures.
TEST_F(GrantJobsTest, JobThatMeetsAnotherPcsRowEndsWholeWhateverEndsIt)
{
    grant12BuiltThenPosted(cs_);
    const QString state = "SELECT CONCAT_WS(';', (SELECT GROUP_CONCAT(CONCAT_WS('|', id, Ucet, Castka) ORDER BY id) "
                          "FROM memImport), (SELECT GROUP_CONCAT(CONCAT_WS('|', id, Ucet, Castka_import) ORDER BY id) "
                          "FROM GrantTabl_Main), (SELECT GROUP_CONCAT(CONCAT_WS('|', id, Ucet, Castka) ORDER BY id) "
                          "FROM Grant_devize_2), (SELECT Castka3 FROM GrantyPlan))";
    const QString before = cell(state);
    ASSERT_EQ(before.section(u';', 3), "1 950,00");

    enum End { Stop, WaitRunsOut, ReaderLost, JobsConnectionLost };
    const struct {
        const char *name;
        const char *held; // another PC's locking read, none: nothing held
        End end;
    } cases[] = {
        {"a stop while the plan is held", "SELECT id FROM GrantyPlan WHERE _grant = '12' FOR UPDATE", Stop},
        {"a stop while a tree row is held", "SELECT id FROM Grant_devize_2 FOR UPDATE", Stop},
        {"the wait for the plan runs out", "SELECT id FROM GrantyPlan FOR UPDATE", WaitRunsOut},
        {"the wait for the level-1 row runs out", "SELECT id FROM GrantTabl_Main FOR UPDATE", WaitRunsOut},
        {"the wait for the last level runs out", "SELECT id FROM Grant_devize_2 FOR UPDATE", WaitRunsOut},
        {"the reader is lost while the plan is held", "SELECT id FROM GrantyPlan FOR UPDATE", ReaderLost},
        {"the job's connection is lost while it waits for the plan", "SELECT id FROM GrantyPlan FOR UPDATE",
         JobsConnectionLost},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Connection holder(cs_);
        std::optional<tv::db::Transaction> holding;
        holding.emplace(holder);
        holder.openRecordset(QString::fromLatin1(k.held));
        struct Stopping : tv::import::ImportProgress {
            std::atomic<bool> stop = false;
            bool stopRequested() override { return stop; }
        } progress;
        std::atomic<bool> hooked = false;
        Connection c(cs_);
        const qint64 jobsConnection = c.scalar("SELECT CONNECTION_ID()").toLongLong();
        std::thread killing; // the job's connection, once it waits for the row
        tv::import::setPostingsReadHook([&](qint64 rows) {
            if (rows != 0 || hooked.exchange(true))
                return;
            if (k.end == Stop)
                progress.stop = true;
            if (k.end == ReaderLost) { // the one read-only snapshot
                Connection killer(cs_);
                const qint64 id = killer.scalar("SELECT trx_mysql_thread_id FROM information_schema.INNODB_TRX "
                                                "WHERE trx_is_read_only = 1")
                                      .toLongLong();
                ASSERT_GT(id, 0);
                killer.execute("KILL CONNECTION ?", {id});
            }
            if (k.end == JobsConnectionLost)
                killing = std::thread([&] {
                    EXPECT_TRUE(seenWaiting(cs_)) << "the job never waited";
                    Connection(cs_).execute("KILL CONNECTION ?", {jobsConnection});
                });
        });
        QString error;
        bool stopped = false;
        try {
            tv::import::runImportJob(
                c, tv::import::ImportGuard::Tree,
                [&] {
                    tv::import::updateImportedAmounts(c, progress);
                    tv::import::BuildGrantTree(c, progress);
                    tv::import::SetCastka3FromTree(c);
                    return true;
                },
                {.attempts = 1, .lockWait = std::chrono::seconds(k.end == JobsConnectionLost ? 20 : 1)});
        } catch (const tv::import::ImportCancelled &) {
            stopped = true;
        } catch (const tv::db::DbError &e) {
            error = e.text();
        }
        if (killing.joinable())
            killing.join();
        tv::import::setPostingsReadHook({});
        holding->commit();
        EXPECT_TRUE(hooked);
        EXPECT_EQ(stopped, k.end == Stop);
        if (k.end == WaitRunsOut)
            EXPECT_EQ(error, tv::db::rowsInUseMessage());
        if (k.end == JobsConnectionLost)
            EXPECT_EQ(error, tv::db::connectionLostMessage());
        if (k.end == ReaderLost) // the job's transaction rolled back: nothing saved
            EXPECT_EQ(error, tv::db::readerLostMessage());
        EXPECT_EQ(cell(state), before);
    }

    Connection c(cs_);
    treeRoad(c);
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka) ORDER BY Ucet) FROM memImport"),
              "5|150,00,501|150,00");
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka_import)) FROM GrantTabl_Main"), "5|150,00");
    EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka)) FROM Grant_devize_2"), "501|150,00");
    EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 850,00");
}

// Another PC holds a tree row that the job's build will need, then asks for
// the account list the job holds: the server ends one of the two, and the
// figures are one state's (the job runs again where it was the one ended).
TEST_F(GrantJobsTest, DeadlockBetweenTheTreeBuildAndAnotherPcLeavesOneStatesFigures)
{
    const struct {
        const char *name;
        int rowsWrittenBefore; // the more the other PC wrote, the likelier the job is the one ended
    } cases[] = {{"the other PC has written little", 0}, {"the other PC has written much", 5000}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        for (const char *t : {"GrantyPlan", "memImport", "ImportUctyCastky", "GrantTabl_Main", "Grant_devize_2",
                              "SkupUctu"})
            exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(t)));
        grant12BuiltThenPosted(cs_);

        Connection other(cs_);
        std::optional<tv::db::Transaction> holding;
        {
            const tv::db::ReadCommitted level(other);
            holding.emplace(other);
            other.execute("INSERT INTO SkupUctu (Ucet, Nazev) SELECT CONCAT('9', seq), 'x' FROM seq_1_to_"
                          + QString::number(std::max(k.rowsWrittenBefore, 1)));
            other.openRecordset("SELECT id FROM Grant_devize_2 FOR UPDATE");
        }
        std::thread asking;
        QString otherError;
        tv::import::setPostingsReadHook([&](qint64 rows) {
            if (rows != 0 || asking.joinable())
                return;
            asking = std::thread([&] {
                try {
                    other.execute("UPDATE memImport SET Nazev = 'Služby'");
                    holding->commit();
                } catch (const tv::db::DbError &e) {
                    otherError = e.text();
                }
                holding.reset();
            });
        });
        QString error;
        try {
            Connection c(cs_);
            treeRoad(c);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
        tv::import::setPostingsReadHook({});
        if (asking.joinable())
            asking.join();
        EXPECT_EQ(error, QString());
        const QString name = cell("SELECT Nazev FROM memImport WHERE Ucet = '501'");
        EXPECT_EQ(name, otherError.isEmpty() ? "Služby" : "Materiál") << otherError.toStdString();
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Castka) ORDER BY Ucet) FROM memImport"),
                  "5|150,00,501|150,00");
        EXPECT_EQ(cell("SELECT GROUP_CONCAT(CONCAT_WS('|', Ucet, Nazev, Castka)) FROM Grant_devize_2"),
                  "501|" + name + "|150,00");
        EXPECT_EQ(cell("SELECT Castka3 FROM GrantyPlan"), "1 850,00");
    }
}
