// What a connection does on a node of a cluster, on this single server
// taken for one (its waits then wait for nothing) and as itself: where a
// scope of causal reads waits for the cluster, that a single server is sent
// nothing for it, and a deadlock's code that no conflict caused told as a
// statement the server ended (a cluster node's answer to a KILL QUERY of a
// statement waiting for a row lock) while a real deadlock is run again.
#include "platform/db/CausalReads.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/CausalWaits.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace tv::db;
using tv::test::CausalWaitsSeen;
using tv::test::MarkedAsOnACluster;

namespace {

using W = std::vector<CausalWait>;
constexpr CausalWait S = CausalWait::Session;
constexpr CausalWait R = CausalWait::Reader;

// The statements the server has run for the connection's session.
qint64 questions(Connection &c)
{
    return c.openRecordset(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'")).value(1).toLongLong();
}

// A deadlock's code and words the server gives without any conflict.
const QString kSignalledDeadlock =
    QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
                   "MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction'");

} // namespace

class ClusterNodeTest : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_node"));
        Connection c(cs);
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
        c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
        c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    }

    QString cs;
};

// In a scope the connection waits before its first statement (on its
// streaming reader for a plain read, on the session for any other), before
// each transaction it begins and each run of one again, and its reader
// before its first read after a transaction; outside the scope it does not.
TEST_F(ClusterNodeTest, CausalReadsWaitBeforeTheFirstReadAndEachTransaction)
{
    CausalWaitsSeen waits;
    Connection c(cs);
    {
        const CausalReads causal(c);
        EXPECT_EQ(waits.take(), W{}) << "waited before anything was read";
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
        EXPECT_EQ(waits.take(), W{R}) << "the reader's first read";
        c.execute(QStringLiteral("UPDATE t SET s = 'c' WHERE id = 1"));
        c.execute(QStringLiteral("UPDATE t SET s = 'd' WHERE id = 1"));
        EXPECT_EQ(waits.take(), W{S}) << "the session's first statement";
        inTransaction(c, [&] { c.openRecordset(QStringLiteral("SELECT s FROM t WHERE id = 1 FOR UPDATE")); });
        EXPECT_EQ(waits.take(), W{S}) << "the transaction's begin";
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
        EXPECT_EQ(waits.take(), W{R}) << "the reader's first read after the transaction";
        // A run again after a deadlock waits again: it reads the other PC's commit.
        int runs = 0;
        inTransaction(c, [&] {
            if (++runs == 1)
                tv::test::inDeadlock(cs, c, [&] { c.execute(QStringLiteral("UPDATE t SET s = 'v1' WHERE id = 1")); });
            else
                c.execute(QStringLiteral("UPDATE t SET s = 'v1' WHERE id = 1"));
        });
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(waits.take(), (W{S, S})) << "a begin of each run";
    }
    c.execute(QStringLiteral("UPDATE t SET s = 'e' WHERE id = 1"));
    inTransaction(c, [&] { c.openRecordset(QStringLiteral("SELECT s FROM t WHERE id = 1 FOR UPDATE")); });
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
    EXPECT_EQ(waits.take(), W{}) << "outside the scope";
}

// A snapshot begins once its node has applied the cluster's commits, on
// whichever connection it reads: its own, each part of a split read, a read
// aside, and the caller's own where that has written (after the caller's
// causal begin).
TEST_F(ClusterNodeTest, EverySnapshotAndItsPartsWaitForTheCluster)
{
    CausalWaitsSeen waits;
    Connection c(cs);
    {
        Snapshot snapshot(c);
        ASSERT_TRUE(snapshot.streams());
        EXPECT_EQ(waits.take(), W{R});
        const std::unique_ptr<Snapshot> part = snapshot.splitPart();
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
        EXPECT_EQ(waits.take(), W{R}) << "the part";
        AsideScalar aside = snapshot.scalarAside(QStringLiteral("SELECT COUNT(*) FROM t"));
        const std::optional<QVariant> counted = aside.get();
        ASSERT_TRUE(counted.has_value());
        EXPECT_EQ(counted->toInt(), 2);
        EXPECT_EQ(waits.take(), W{R}) << "the read aside";
    }
    const CausalReads causal(c);
    inTransaction(c, [&] {
        c.execute(QStringLiteral("UPDATE t SET s = 'v' WHERE id = 2"));
        Snapshot inTheJob(c);
        EXPECT_TRUE(inTheJob.readsOnCaller());
        EXPECT_EQ(inTheJob.scalar(QStringLiteral("SELECT s FROM t WHERE id = 2")).toString(), QStringLiteral("v"));
    });
    EXPECT_EQ(waits.take(), W{S}) << "the job's begin alone";
}

// On a single server a scope of causal reads sends nothing: the session runs
// the same statements with it as without it, and no snapshot waits.
TEST_F(ClusterNodeTest, SingleServerIsSentNothingForCausalReads)
{
    CausalWaitsSeen waits(CausalWaitsSeen::Server::AsItIs);
    Connection c(cs);
    if (tv::test::onClusterNode(c))
        GTEST_SKIP() << "a cluster node, where the scope waits";
    const auto job = [&] {
        c.execute(QStringLiteral("UPDATE t SET s = 'c' WHERE id = 1"));
        inTransaction(c, [&] {
            c.openRecordset(QStringLiteral("SELECT s FROM t WHERE id = 2 FOR UPDATE"));
            c.execute(QStringLiteral("UPDATE t SET s = 'd' WHERE id = 2"));
        });
        Snapshot snapshot(c);
        EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
    };
    qint64 before = questions(c);
    job();
    const qint64 without = questions(c) - before;
    before = questions(c);
    {
        const CausalReads causal(c);
        job();
    }
    EXPECT_EQ(questions(c) - before, without);
    EXPECT_EQ(waits.take(), W{});
}

// A deadlock's code (1213) in a transaction: on a cluster node that has
// counted no conflict since the transaction's first lock, the statement the
// server ended, said so and not run again; a real deadlock there, and any
// 1213 on a single server, a write conflict run again. A write that commits
// on its own is told the same way, counted from when it began. (On a
// cluster node every case is on a node.)
TEST_F(ClusterNodeTest, DeadlockCodeWithoutAConflictIsAStatementTheServerEnded)
{
    const struct {
        const char *what;
        bool onACluster;
        bool real;      // a real deadlock with another PC, else the code alone
        bool ownCommit; // the code alone for a write outside a transaction
    } cases[] = {
        {"the code alone on a cluster node", true, false, false},
        {"a real deadlock on a cluster node", true, true, false},
        {"the code alone on a single server", false, false, false},
        {"a real deadlock on a single server", false, true, false},
        {"the code alone for a write of its own on a cluster node", true, false, true},
        {"the code alone for a write of its own on a single server", false, false, true},
    };
    const bool node = [&] {
        Connection c(cs);
        return tv::test::onClusterNode(c);
    }();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        std::optional<MarkedAsOnACluster> onACluster;
        if (k.onACluster)
            onACluster.emplace();
        const bool ended = (k.onACluster || node) && !k.real;
        const Failure failure = ended ? Failure::Interrupted : Failure::WriteConflict;
        Connection c(cs);
        c.execute(QStringLiteral("DELETE FROM w"));
        int runs = 0;
        try {
            if (k.ownCommit) {
                ++runs;
                c.execute(kSignalledDeadlock);
            } else {
                inTransaction(
                    c,
                    [&] {
                        ++runs;
                        c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('run')"));
                        if (k.real)
                            tv::test::inDeadlock(cs, c, [&] {
                                c.execute(QStringLiteral("UPDATE t SET s = 'v1' WHERE id = 1"));
                            });
                        else
                            c.execute(kSignalledDeadlock);
                    },
                    RetryPolicy{.attempts = 2});
            }
            ADD_FAILURE() << "no failure";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), failure) << e.detail().toStdString();
            EXPECT_EQ(e.text(), ended ? statementInterruptedMessage() : writeConflictMessage());
            EXPECT_EQ(e.nativeError(), 1213);
            EXPECT_TRUE(e.detail().contains(QStringLiteral("Deadlock found"))) << e.detail().toStdString();
        }
        EXPECT_EQ(runs, ended || k.ownCommit ? 1 : 2);
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(), 0)
            << "nothing of the runs stays";
    }
}

// A job's transaction holds a row that another node's write changes and
// commits meanwhile: the job reads the write conflict in its wording where
// it may not run again, and where it may, its second run reads the other
// node's value and writes beside it.
TEST_F(ClusterNodeTest, AnotherNodesWriteOfTheHeldRowIsAWriteConflictRunAgain)
{
    if (qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT2"))
        GTEST_SKIP() << "needs a second cluster node (TARVIDO_DB_PORT2)";
    const QString otherNode = tv::test::onSecondNode(cs);
    for (const int attempts : {1, 2}) {
        SCOPED_TRACE(attempts == 1 ? "run once" : "run again");
        Connection c(cs);
        c.execute(QStringLiteral("UPDATE t SET s = 'a' WHERE id = 1"));
        tv::test::syncClusterNode(otherNode, "t");
        int runs = 0;
        try {
            inTransaction(
                c,
                [&] {
                    const QString seen =
                        c.scalar(QStringLiteral("SELECT s FROM t WHERE id = 1 FOR UPDATE")).toString();
                    if (++runs == 1) {
                        Connection(otherNode).execute(QStringLiteral("UPDATE t SET s = 'o' WHERE id = 1"));
                        // Applied here, the other node's write has ended this transaction.
                        tv::test::syncClusterNode(cs, "t");
                    }
                    c.execute(QStringLiteral("UPDATE t SET s = ? WHERE id = 1"), {seen + QStringLiteral("+v")});
                },
                RetryPolicy{.attempts = attempts});
            EXPECT_EQ(attempts, 2) << "committed over the other node's write";
        } catch (const DbError &e) {
            EXPECT_EQ(attempts, 1) << e.detail().toStdString();
            EXPECT_EQ(e.failure(), Failure::WriteConflict) << e.detail().toStdString();
            EXPECT_EQ(e.text(), writeConflictMessage());
            EXPECT_EQ(e.nativeError(), 1213);
        }
        EXPECT_EQ(runs, attempts);
        EXPECT_FALSE(c.inTransaction());
        Connection look(cs);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT s FROM t WHERE id = 1")).toString(),
                  attempts == 2 ? QStringLiteral("o+v") : QStringLiteral("o"));
    }
}
