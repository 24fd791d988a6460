// A KILL QUERY that lands on a statement the layer runs of its own around
// the caller's (the node's conflict counts, the causal wait, a level or a
// begin, the commit mark, a setting put back, the search for the row a bulk
// insert's key refused, a grid's reads after its write, what a connection
// asks as it opens), on this server taken for a cluster node: the caller's
// statement ends as ended by the server, in its Czech wording, nothing of
// it stays, a transaction is not run again, and the connection writes and
// reads on and goes back to the pool whole; a write already stored is not
// told as undone, nor written again. A connection ended while it opens
// fails the open as a server not reached. Each statement is held in the
// server by the layer's test hook until another PC finds it running and
// ends it (each time it is asked, where asked twice).
#include "platform/db/BulkInserter.h"
#include "platform/db/CausalReads.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/Snapshot.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

using namespace tv::db;
using tv::test::EndBy;
using tv::test::HeldAndEnded;

namespace {

// A deadlock's code and words the server gives without any conflict.
const QString kSignalledDeadlock =
    QStringLiteral("SIGNAL SQLSTATE '40001' SET MYSQL_ERRNO = 1213, "
                   "MESSAGE_TEXT = 'Deadlock found when trying to get lock; try restarting transaction'");

// What the caller does on its connection.
enum class Job {
    OwnWrite,           // a write that commits on its own
    Transaction,        // a transaction that writes (run again after a conflict)
    LockingTransaction, // one that locks a row before it writes
    DeadlockCode,       // one whose write meets a deadlock's code no conflict caused
    CausalWrite,        // a write of its own in a scope of causal reads
    CausalRead,         // a plain read in such a scope, on the reader the connection already has
    ReadCommitted,      // a transaction at READ COMMITTED
    SnapshotRead,       // a read of one committed state
    SnapshotOnIdleReader, // one begun on the connection's idle reader, where no further connection opens
    LockWaitScope,      // a write under a lock wait of its own, put back after
    BulkInsert,         // a bulk insert of its own whose second row a unique key refuses
    GridInsert          // a row added in a grid, its key given by the server
};

} // namespace

class OwnStatementEnd : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_ownend"));
        database = tv::test::uniqueDatabaseName(QStringLiteral("tvdb_ownend"));
        Connection c(cs);
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
        c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
        c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    }

    // Runs the job on `c`; the runs of its transaction in `runs`.
    void run(Job job, Connection &c, int &runs)
    {
        const auto write = [&] { c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('run')")); };
        const auto transaction = [&](const std::function<void()> &steps) {
            inTransaction(
                c,
                [&] {
                    ++runs;
                    steps();
                },
                RetryPolicy{.attempts = 2});
        };
        switch (job) {
        case Job::OwnWrite: write(); break;
        case Job::Transaction: transaction(write); break;
        case Job::LockingTransaction:
            transaction([&] {
                c.openRecordset(QStringLiteral("SELECT s FROM t WHERE id = 1 FOR UPDATE"));
                write();
            });
            break;
        case Job::DeadlockCode:
            transaction([&] {
                write();
                c.execute(kSignalledDeadlock);
            });
            break;
        case Job::CausalWrite: {
            const CausalReads causal(c);
            write();
            break;
        }
        case Job::CausalRead: {
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2) << "the reader opened";
            const CausalReads causal(c);
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
            break;
        }
        case Job::ReadCommitted: {
            const ReadCommitted level(c);
            transaction(write);
            break;
        }
        case Job::SnapshotOnIdleReader:
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2) << "the reader opened";
            [[fallthrough]];
        case Job::SnapshotRead: {
            Snapshot snapshot(c);
            EXPECT_EQ(snapshot.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
            break;
        }
        case Job::LockWaitScope: {
            const ScopedLockWait wait(c, std::chrono::seconds(7));
            write();
            break;
        }
        case Job::GridInsert: {
            Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM w"));
            rs.addNew();
            rs.setValue(QStringLiteral("s"), QStringLiteral("run"));
            rs.update();
            EXPECT_EQ(rs.value(QStringLiteral("id")).toLongLong(),
                      c.scalar(QStringLiteral("SELECT MAX(id) FROM w")).toLongLong())
                << "the row shows its key";
            break;
        }
        case Job::BulkInsert: {
            BulkInserter bulk(c, QStringLiteral("w"), {QStringLiteral("id"), QStringLiteral("s")});
            bulk.add({100, QStringLiteral("run")});
            bulk.add({100, QStringLiteral("run")});
            bulk.flush();
            break;
        }
        }
    }

    // Connections opened meanwhile (every one of the test's) act as on a cluster node.
    const tv::test::MarkedAsOnACluster onACluster;
    QString cs;
    QString database;
};

// Each statement the layer runs around the caller's, ended while it runs.
TEST_F(OwnStatementEnd, KillQueryOfTheLayersOwnStatementEndsTheCallersStatement)
{
    const struct {
        const char *what;
        OwnStatement held;
        Job job;
        int runs = 1; // runs of the job's transaction (none: its begin failed)
        // How the caller's statement ends (as ended by the server); none,
        // or a write stored and not read back: its write stays.
        std::optional<Failure> failure = Failure::Interrupted;
        bool kept = true; // the connection goes back to the pool whole
        int ended = 1;    // runs of the held statement ended in a row
    } cases[] = {
        {"conflicts noted before a write of its own", OwnStatement::ConflictsNote, Job::OwnWrite, 0},
        {"conflicts noted at a transaction's first write", OwnStatement::ConflictsNote, Job::Transaction},
        {"conflicts noted at a transaction's first lock", OwnStatement::ConflictsNote, Job::LockingTransaction},
        {"conflicts looked at after a deadlock's code", OwnStatement::ConflictsCheck, Job::DeadlockCode},
        {"the causal wait's setting", OwnStatement::WaitSet, Job::CausalWrite, 0},
        {"the causal wait", OwnStatement::Wait, Job::CausalWrite, 0},
        {"the causal wait's setting put back", OwnStatement::WaitReset, Job::CausalWrite, 0},
        {"the reader's causal wait", OwnStatement::ReaderWait, Job::CausalRead, 0},
        {"a snapshot's causal wait", OwnStatement::ReaderWait, Job::SnapshotRead, 0},
        {"a snapshot's level", OwnStatement::ReaderLevel, Job::SnapshotRead, 0},
        {"a snapshot's begin", OwnStatement::ReaderStart, Job::SnapshotRead, 0},
        {"the causal wait of a snapshot on the idle reader", OwnStatement::ReaderWait, Job::SnapshotOnIdleReader, 0},
        {"the begin of a snapshot on the idle reader", OwnStatement::ReaderStart, Job::SnapshotOnIdleReader, 0},
        {"the level of a transaction at READ COMMITTED", OwnStatement::Level, Job::ReadCommitted, 0},
        {"the begin of a transaction at READ COMMITTED", OwnStatement::Start, Job::ReadCommitted, 0},
        {"the commit mark of a transaction's first write", OwnStatement::MarkBegin, Job::Transaction},
        {"the commit mark looked at before the commit", OwnStatement::MarkCheck, Job::Transaction},
        // The write is done: the setting goes back on a second try.
        {"a lock wait put back", OwnStatement::SettingRestore, Job::LockWaitScope, 0, std::nullopt},
        {"the savepoint before a refused bulk insert's rows are tried", OwnStatement::ProbeSavepoint, Job::BulkInsert, 0},
        {"the try of a refused bulk insert's row", OwnStatement::ProbeRow, Job::BulkInsert, 0},
        // Undone on a second try: the row the key refused is named.
        {"the undo of a refused bulk insert's rows tried", OwnStatement::ProbeUndo, Job::BulkInsert, 0, Failure::Duplicate},
        // Read again after the write, which is stored: nothing to end.
        {"the key of a grid's insert read after it", OwnStatement::InsertedKey, Job::GridInsert, 0, std::nullopt},
        {"a grid's row read again after its write", OwnStatement::RowReread, Job::GridInsert, 0, std::nullopt},
        // Ended again when asked once more: the row is stored, never written twice.
        {"the key of a grid's insert read after it, twice", OwnStatement::InsertedKey, Job::GridInsert, 0,
         Failure::StoredUnread, true, 2},
        {"a grid's row read again after its write, twice", OwnStatement::RowReread, Job::GridInsert, 0,
         Failure::StoredUnread, true, 2},
    };
    // Two connections at most: the job's and its reader (a name of its own
    // each run: connections of a dropped account's name still count).
    static int made = 0;
    const tv::test::TestAccount two(QStringLiteral("tvt_ownend%1").arg(++made),
                                    {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
                                     QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS 2")});
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const QString text = k.job == Job::SnapshotOnIdleReader ? two.connectionString(database) : cs;
        qint64 id = 0;
        {
            Connection c(text);
            c.execute(QStringLiteral("DELETE FROM w"));
            id = tv::test::connectionId(c);
            int runs = 0;
            HeldAndEnded held(database, k.held, k.ended);
            try {
                run(k.job, c, runs);
                EXPECT_FALSE(k.failure) << "the caller's statement went on";
            } catch (const DbError &e) {
                const bool rowNamed = dynamic_cast<const RowRefused *>(&e) != nullptr;
                EXPECT_EQ(e.failure(), k.failure) << e.text().toStdString() << " " << e.detail().toStdString();
                if (k.failure == Failure::Interrupted || k.failure == Failure::StoredUnread) {
                    EXPECT_EQ(e.text(), k.failure == Failure::Interrupted ? statementInterruptedMessage()
                                                                         : storedUnreadMessage());
                    EXPECT_TRUE(e.detail().contains(QStringLiteral("interrupted"))) << e.detail().toStdString();
                    EXPECT_FALSE(rowNamed) << "a row blamed";
                } else if (k.failure) {
                    EXPECT_TRUE(rowNamed) << e.text().toStdString();
                }
            }
            EXPECT_TRUE(held.ended()) << "the held statement was not seen running";
            EXPECT_EQ(runs, k.runs);
            EXPECT_FALSE(c.inTransaction());
            const bool stays = !k.failure || k.failure == Failure::StoredUnread;
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(), stays ? 1 : 0)
                << "nothing of the caller's statement stays, or what is stored stays once";
            // The connection writes on, each write its own.
            c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('after')"));
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
            const QString otherNode = tv::test::onSecondNode(cs);
            tv::test::syncClusterNode(otherNode, "w");
            Connection look(otherNode);
            EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'after'")).toInt(), 1)
                << "the write after is stored";
        }
        if (!k.kept)
            continue;
        // Back in the pool with the session's own settings.
        Connection again(text);
        EXPECT_EQ(tv::test::connectionId(again), id) << "not back in the pool";
        EXPECT_EQ(again.scalar(QStringLiteral("SELECT @@SESSION.wsrep_sync_wait = @@GLOBAL.wsrep_sync_wait "
                                              "AND @@SESSION.innodb_lock_wait_timeout = "
                                              "@@GLOBAL.innodb_lock_wait_timeout")).toInt(),
                  1);
    }
}

// A grid's read after its write (an insert's key, the row read again after
// an insert or an update) ended each time it is asked, in a write that
// commits on its own, in a transaction of its own (a write check), or in
// the caller's transaction, which rolls back on the error: the user is told
// the row is stored where it is, and told nothing changed only where nothing
// did; the row stays in the grid as typed, a save again (the grid's next
// move) writes it only where it is not stored, and a new read shows it once.
TEST_F(OwnStatementEnd, AGridsReadsAfterItsWriteEndedNeverLoseNorDuplicateTheRow)
{
    enum class Where { Alone, Checked, CallersTransaction };
    const struct {
        const char *what;
        OwnStatement held;
        bool insert; // else an update of the one row
        Where where;
        Failure failure;
    } cases[] = {
        {"an insert's key", OwnStatement::InsertedKey, true, Where::Alone, Failure::StoredUnread},
        {"an insert read again", OwnStatement::RowReread, true, Where::Alone, Failure::StoredUnread},
        // Rolled back with the transaction: nothing stored.
        {"an insert's key in its transaction", OwnStatement::InsertedKey, true, Where::Checked, Failure::Interrupted},
        {"an insert read again after its transaction", OwnStatement::RowReread, true, Where::Checked,
         Failure::StoredUnread},
        {"an update read again", OwnStatement::RowReread, false, Where::Alone, Failure::StoredUnread},
        {"an update read again after its checked transaction", OwnStatement::RowReread, false, Where::Checked,
         Failure::StoredUnread},
        {"an insert's key in the caller's transaction", OwnStatement::InsertedKey, true, Where::CallersTransaction,
         Failure::Interrupted},
        {"an insert read again in the caller's transaction", OwnStatement::RowReread, true,
         Where::CallersTransaction, Failure::Interrupted},
        {"an update read again in the caller's transaction", OwnStatement::RowReread, false,
         Where::CallersTransaction, Failure::Interrupted},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Connection c(cs);
        c.execute(QStringLiteral("DELETE FROM w"));
        if (!k.insert)
            c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('old')"));
        const auto stored = [&] { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(); };
        Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM w"));
        int checks = 0;
        if (k.where != Where::Alone)
            rs.setWriteCheck([&](Connection &) { ++checks; });
        if (k.insert)
            rs.addNew();
        rs.setValue(QStringLiteral("s"), QStringLiteral("run"));
        {
            HeldAndEnded held(database, k.held, 2);
            try {
                if (k.where == Where::CallersTransaction)
                    inTransaction(c, [&] { rs.update(); });
                else
                    rs.update();
                ADD_FAILURE() << "no failure";
            } catch (const DbError &e) {
                EXPECT_EQ(e.failure(), k.failure) << e.text().toStdString() << " " << e.detail().toStdString();
                EXPECT_EQ(e.text(), k.failure == Failure::StoredUnread ? storedUnreadMessage()
                                                                       : statementInterruptedMessage());
                EXPECT_TRUE(e.detail().contains(QStringLiteral("interrupted"))) << e.detail().toStdString();
            }
            EXPECT_TRUE(held.ended()) << "the held statement was not seen running twice";
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(checks, k.where != Where::Alone ? 1 : 0);
        const bool isStored = k.failure == Failure::StoredUnread;
        EXPECT_EQ(stored(), isStored ? 1 : 0);
        EXPECT_EQ(rs.recordCount(), 1) << "the row left the grid";
        EXPECT_EQ(rs.value(QStringLiteral("s")).toString(), QStringLiteral("run"));
        // The grid's next move saves again: the row is written where it is not stored, never twice.
        rs.update();
        EXPECT_EQ(stored(), 1);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM w")).toInt(), 1);
        rs.requery();
        EXPECT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.value(QStringLiteral("s")).toString(), QStringLiteral("run"));
        EXPECT_EQ(rs.value(QStringLiteral("id")).toLongLong(), c.scalar(QStringLiteral("SELECT id FROM w")).toLongLong());
    }
}

// A grid's read after an insert that commits on its own whose connection
// the server ends (KILL CONNECTION): the row is stored, and said so, never
// as a change that may be lost; it is stored once, and the lost connection
// is not handed out again.
TEST_F(OwnStatementEnd, AGridsReadAfterItsWriteWhoseConnectionEndsSaysTheRowStored)
{
    for (const OwnStatement which : {OwnStatement::InsertedKey, OwnStatement::RowReread}) {
        SCOPED_TRACE(which == OwnStatement::InsertedKey ? "its key" : "the row read again");
        Connection look(cs);
        look.execute(QStringLiteral("DELETE FROM w"));
        {
            Connection c(cs);
            Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM w"));
            rs.addNew();
            rs.setValue(QStringLiteral("s"), QStringLiteral("run"));
            HeldAndEnded held(database, which, 1, EndBy::Connection);
            try {
                rs.update();
                ADD_FAILURE() << "no failure";
            } catch (const DbError &e) {
                EXPECT_EQ(e.failure(), Failure::StoredUnread) << e.text().toStdString() << " " << e.detail().toStdString();
                EXPECT_EQ(e.text(), storedUnreadMessage());
                EXPECT_TRUE(e.detail().contains(QRegularExpression(QStringLiteral("Lost connection|killed|gone away"))))
                    << e.detail().toStdString();
            }
            EXPECT_TRUE(held.ended()) << "the held statement was not seen running";
            EXPECT_EQ(rs.recordCount(), 1) << "the row left the grid";
            rs.update(); // nothing pending: nothing written again
        }
        // The lost session never goes back to the pool: the next open reads on.
        Connection next(cs);
        EXPECT_EQ(next.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(), 1);
    }
}

// A KILL that lands on what the layer asks as a connection opens. A KILL
// QUERY: where it asks whether the server is a cluster node, the open ends
// as ended by the server (never a node taken for a single server); where it
// makes the commit mark's table on a node, the table is made before the
// first write, and the transaction commits marked. A KILL CONNECTION of
// either: the open fails as for a server that cannot be reached (nothing
// was written, nothing can have been lost), and the next open connects.
TEST_F(OwnStatementEnd, KillAsAConnectionOpensLeavesNoNodeUnmarkedAndReadsAsAFailedConnect)
{
    const struct {
        const char *what;
        OwnStatement held;
        EndBy end;
        std::optional<Failure> failure; // none: the connection opens
    } cases[] = {
        {"whether the server is a node, ended", OwnStatement::NodeCheck, EndBy::Query, Failure::Interrupted},
        {"the mark's table, ended", OwnStatement::MarkTable, EndBy::Query, std::nullopt},
        {"whether the server is a node, its connection ended", OwnStatement::NodeCheck, EndBy::Connection,
         Failure::Unreachable},
        {"the mark's table, its connection ended", OwnStatement::MarkTable, EndBy::Connection, Failure::Unreachable},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const bool asked = k.held == OwnStatement::NodeCheck;
        // An account of its own: no connection of it waits in the pool.
        static int made = 0;
        const tv::test::TestAccount account(QStringLiteral("tvt_open%1").arg(++made),
                                            {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1")});
        const QString text = account.connectionString(database);
        // Asked only where the server is not taken for a node.
        tv::db::odbc::takeEveryServerForClusterNode(!asked);
        const auto marked = qScopeGuard([] { tv::db::odbc::takeEveryServerForClusterNode(true); });
        {
            HeldAndEnded held(database, k.held, 1, k.end);
            try {
                Connection c(text);
                EXPECT_FALSE(k.failure) << "opened without the answer";
                inTransaction(c, [&] {
                    c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('run')"));
                    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM tv_commit_mark")).toInt(), 1)
                        << "the transaction is marked";
                });
            } catch (const DbError &e) {
                EXPECT_EQ(e.failure(), k.failure) << e.text().toStdString() << " " << e.detail().toStdString();
                if (k.failure == Failure::Interrupted) {
                    EXPECT_EQ(e.text(), statementInterruptedMessage());
                } else {
                    EXPECT_EQ(e.text(), serverUnreachableMessage());
                    EXPECT_TRUE(e.detail().contains(
                        QRegularExpression(QStringLiteral("Lost connection|killed|gone away"))))
                        << e.detail().toStdString();
                }
                EXPECT_TRUE(e.context().startsWith(QStringLiteral("Připojení k "))) << e.context().toStdString();
            }
            EXPECT_TRUE(held.ended()) << "the held statement was not seen running";
        }
        Connection again(cs);
        EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(), k.failure ? 0 : 1);
        again.execute(QStringLiteral("DELETE FROM w"));
        // The account connects and writes marked on the next open.
        Connection next(text);
        inTransaction(next, [&] { next.execute(QStringLiteral("INSERT INTO w (s) VALUES ('next')")); });
        EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'next'")).toInt(), 1);
        again.execute(QStringLiteral("DELETE FROM w"));
    }
}

// A KILL QUERY that lands on the begin of a transaction at READ COMMITTED,
// after its level was set for the next transaction: the connection's next
// transaction, outside the scope, reads one state throughout as any other,
// never each statement's own as at READ COMMITTED.
TEST_F(OwnStatementEnd, KillQueryOfABeginAtReadCommittedLeavesNoLevelToTheNextTransaction)
{
    Connection c(cs);
    {
        const ReadCommitted level(c);
        HeldAndEnded held(database, OwnStatement::Start);
        try {
            inTransaction(c, [&] { c.execute(QStringLiteral("INSERT INTO w (s) VALUES ('run')")); });
            ADD_FAILURE() << "the begin went on";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), Failure::Interrupted) << e.detail().toStdString();
            EXPECT_EQ(e.text(), statementInterruptedMessage());
        }
        EXPECT_TRUE(held.ended()) << "the held statement was not seen running";
    }
    Connection other(cs);
    QString before;
    QString after;
    inTransaction(c, [&] {
        before = c.scalar(QStringLiteral("SELECT s FROM t WHERE id = 1")).toString();
        other.execute(QStringLiteral("UPDATE t SET s = 'z' WHERE id = 1"));
        after = c.scalar(QStringLiteral("SELECT s FROM t WHERE id = 1")).toString();
    });
    EXPECT_EQ(before, QStringLiteral("a"));
    EXPECT_EQ(after, before) << "the next transaction ran at READ COMMITTED";
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'run'")).toInt(), 0);
}

// A KILL QUERY that lands on the search for the row a bulk insert's key
// refused, inside the caller's transaction: the caller's writes before and
// after stay in its transaction and commit, and nothing of the search does.
TEST_F(OwnStatementEnd, KillQueryOfARefusedBulkInsertsSearchLeavesTheCallersTransactionWhole)
{
    const struct {
        const char *what;
        OwnStatement held;
        Failure failure;
    } cases[] = {
        {"the savepoint before the rows are tried", OwnStatement::ProbeSavepoint, Failure::Interrupted},
        {"the try of a row", OwnStatement::ProbeRow, Failure::Interrupted},
        // Undone on a second try: the row the key refused is named.
        {"the undo of the rows tried", OwnStatement::ProbeUndo, Failure::Duplicate},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Connection c(cs);
        c.execute(QStringLiteral("DELETE FROM w"));
        c.beginTransaction();
        c.execute(QStringLiteral("INSERT INTO w (id, s) VALUES (50, 'own')"));
        {
            HeldAndEnded held(database, k.held);
            try {
                BulkInserter bulk(c, QStringLiteral("w"), {QStringLiteral("id"), QStringLiteral("s")});
                bulk.add({100, QStringLiteral("probe")});
                bulk.add({101, QStringLiteral("probe")});
                bulk.add({100, QStringLiteral("probe")});
                bulk.flush();
                ADD_FAILURE() << "the refused bulk insert went through";
            } catch (const DbError &e) {
                EXPECT_EQ(e.failure(), k.failure) << e.text().toStdString() << " " << e.detail().toStdString();
                const auto *row = dynamic_cast<const RowRefused *>(&e);
                EXPECT_EQ(row != nullptr, k.failure == Failure::Duplicate);
                if (k.failure == Failure::Interrupted)
                    EXPECT_EQ(e.text(), statementInterruptedMessage());
            }
            EXPECT_TRUE(held.ended()) << "the held statement was not seen running";
        }
        ASSERT_TRUE(c.inTransaction()) << "the caller's transaction ended";
        c.execute(QStringLiteral("INSERT INTO w (id, s) VALUES (51, 'own')"));
        c.commit();
        Connection look(cs);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'own'")).toInt(), 2);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM w WHERE s = 'probe'")).toInt(), 0)
            << "rows of the search stay";
    }
}
