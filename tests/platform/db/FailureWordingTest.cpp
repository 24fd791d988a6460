// One kind of failure gives one Czech text on every road it can come by: a
// plain statement, a locking read, a grid's write-back, a bulk insert, a
// commit, a streamed read, a read of one committed state (a snapshot on a
// connection of its own) and a write retried to the end. Each failure is
// real, made by a second connection against the private server: a deadlock,
// a lock wait run out (a short innodb_lock_wait_timeout), a connection ended
// by KILL (the connection's own, or one of a read's alone), a text too long
// in strict mode, a grid's row read back after its write ended each time
// it is asked, a connect that fails. The driver's words stay in the detail.
#include "platform/db/BulkInserter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/Snapshot.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>
#include <thread>

using namespace tv::db;

namespace {

constexpr std::chrono::seconds kLockWait{1};

// The roads. Each writes or locks row 1 of t with a value that begins
// with "v", or a value too long for s with `tooLong`.
enum class Road { Statement, LockingRead, GridWrite, BulkInsert, Commit, StreamRead, SnapshotRead, Retried };

const char *roadName(Road r)
{
    switch (r) {
    case Road::Statement: return "statement";
    case Road::LockingRead: return "locking read";
    case Road::GridWrite: return "grid write-back";
    case Road::BulkInsert: return "bulk insert";
    case Road::Commit: return "commit";
    case Road::StreamRead: return "streamed read";
    case Road::SnapshotRead: return "read of one committed state";
    case Road::Retried: return "retried write";
    }
    return "";
}

// The driver's words of each kind, as the detail keeps them.
QRegularExpression wordsOf(Failure f)
{
    switch (f) {
    case Failure::WriteConflict: return QRegularExpression(QStringLiteral("Deadlock found|uzlu clusteru"));
    case Failure::LockWait: return QRegularExpression(QStringLiteral("Lock wait timeout"));
    case Failure::ConnectionLost:
    case Failure::ReaderLost:
        // What the next result's read meets, or the write of the next
        // statement where the server's end came first (a grid's write-back).
        return QRegularExpression(
            QStringLiteral("gone away|Lost connection|killed|Communication link|Write error: |Read error"),
            QRegularExpression::CaseInsensitiveOption);
    case Failure::TooLong: return QRegularExpression(QStringLiteral("too long|truncated"));
    case Failure::StoredUnread: return QRegularExpression(QStringLiteral("interrupted"));
    default: return QRegularExpression(QStringLiteral("^$"));
    }
}

QString wordingOf(Failure f)
{
    switch (f) {
    case Failure::WriteConflict: return writeConflictMessage();
    case Failure::LockWait: return rowsInUseMessage();
    case Failure::ConnectionLost: return connectionLostMessage();
    case Failure::ReaderLost: return readerLostMessage();
    case Failure::TooLong:
        return QStringLiteral("Text pro sloupec „s“ je delší, než databáze dovolí. Zkraťte jej a uložte znovu.");
    case Failure::StoredUnread: return storedUnreadMessage();
    default: return {};
    }
}

} // namespace

class FailureWording : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_words"));
        database = tv::test::uniqueDatabaseName(QStringLiteral("tvdb_words"));
        Connection c(cs);
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
        c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    }

    void resetRows()
    {
        Connection c(cs);
        c.execute(QStringLiteral("DELETE FROM t"));
        c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    }

    // The road's own step on `c`: it asks for row 1 of t.
    void step(Road road, Connection &c, const QString &value)
    {
        switch (road) {
        case Road::Statement:
        case Road::Commit:
        case Road::Retried:
            c.execute(QStringLiteral("UPDATE t SET s = ? WHERE id = 1"), {value});
            return;
        case Road::LockingRead:
            c.openRecordset(QStringLiteral("SELECT s FROM t WHERE id = 1 FOR UPDATE"));
            return;
        case Road::GridWrite: {
            Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM t WHERE id = 1"));
            rs.setValue(QStringLiteral("s"), value);
            rs.update();
            return;
        }
        case Road::BulkInsert: {
            BulkInserter ins(c, QStringLiteral("t"), {QStringLiteral("id"), QStringLiteral("s")},
                             {.suffix = QStringLiteral("ON DUPLICATE KEY UPDATE `s` = VALUES(`s`)"), .maxRows = 10});
            ins.add({3, QStringLiteral("v3")});
            ins.add({1, value});
            ins.flush();
            return;
        }
        case Road::StreamRead: {
            RowStream s(c, QStringLiteral("SELECT s FROM t"));
            while (s.next()) {
            }
            return;
        }
        case Road::SnapshotRead: {
            Snapshot snapshot(c);
            RowStream s(snapshot, QStringLiteral("SELECT s FROM t"));
            while (s.next()) {
            }
            return;
        }
        }
    }

    // `c` closes a deadlock on the road, in a transaction (on every run of
    // a retried write).
    void deadlock(Road road, Connection &c)
    {
        const auto closing = [&] { tv::test::inDeadlock(cs, c, [&] { step(road, c, QStringLiteral("v1")); }); };
        if (road == Road::Retried) {
            inTransaction(c, closing, RetryPolicy{.attempts = 2});
            return;
        }
        const Transaction tx(c);
        closing();
    }

    // `c` waits in vain for row 1, which another PC holds.
    void lockWait(Road road, Connection &c)
    {
        Connection holder(cs);
        Transaction held(holder);
        holder.execute(QStringLiteral("UPDATE t SET s = 'h1' WHERE id = 1"));
        if (road == Road::Retried) {
            inTransaction(c, [&] { step(road, c, QStringLiteral("v1")); },
                          RetryPolicy{.attempts = 2, .lockWaitTimeouts = true, .lockWait = kLockWait});
            return;
        }
        const ScopedLockWait wait(c, kLockWait);
        step(road, c, QStringLiteral("v1"));
    }

    // Another PC ends `c`'s connection (its reader's, or the snapshot's,
    // mid-read, for a streamed read) before the road's step, or before its
    // commit.
    void killed(Road road, Connection &c)
    {
        if (road == Road::StreamRead || road == Road::SnapshotRead) {
            Connection killer(cs);
            const QString marker = QStringLiteral("tv-words-kill-%1").arg(QCoreApplication::applicationPid());
            std::optional<Snapshot> snapshot;
            if (road == Road::SnapshotRead)
                snapshot.emplace(c);
            RowStream s = snapshot ? tv::test::largeStream(*snapshot, marker) : tv::test::largeStream(c, marker);
            tv::test::killConnection(tv::test::threadRunning(killer, marker));
            while (s.next()) {
            }
            return;
        }
        if (road == Road::Commit) {
            c.beginTransaction();
            step(road, c, QStringLiteral("v1"));
            tv::test::killConnection(tv::test::connectionId(c));
            c.commit();
            return;
        }
        tv::test::killConnection(tv::test::connectionId(c));
        step(road, c, QStringLiteral("v1"));
    }

    // The road's write is stored; the server ends its reading back each
    // time it is asked.
    void readBackEnded(Road road, Connection &c)
    {
        const tv::test::HeldAndEnded held(database, OwnStatement::RowReread, 2);
        step(road, c, QStringLiteral("v1"));
    }

    QString cs;
    QString database;
};

TEST_F(FailureWording, EachKindSaysTheSameOnEveryRoadWithTheDriversWordsAsDetail)
{
    const QString tooLong = QStringLiteral("vvvvvvvvvvv"); // 11 characters for VARCHAR(10)
    const struct {
        Failure kind;
        Road road;
    } cases[] = {
        {Failure::WriteConflict, Road::Statement},   {Failure::WriteConflict, Road::LockingRead},
        {Failure::WriteConflict, Road::GridWrite},   {Failure::WriteConflict, Road::BulkInsert},
        {Failure::WriteConflict, Road::Retried},     {Failure::LockWait, Road::Statement},
        {Failure::LockWait, Road::LockingRead},      {Failure::LockWait, Road::GridWrite},
        {Failure::LockWait, Road::BulkInsert},       {Failure::LockWait, Road::Retried},
        {Failure::ConnectionLost, Road::Statement},  {Failure::ConnectionLost, Road::LockingRead},
        {Failure::ConnectionLost, Road::GridWrite},  {Failure::ConnectionLost, Road::BulkInsert},
        {Failure::ConnectionLost, Road::Commit},
        // A connection of a read alone (the streaming reader, a snapshot's):
        // nothing was written on it.
        {Failure::ReaderLost, Road::StreamRead},     {Failure::ReaderLost, Road::SnapshotRead},
        {Failure::TooLong, Road::Statement},         {Failure::TooLong, Road::GridWrite},
        {Failure::TooLong, Road::BulkInsert},
        // Stored: nothing is to be saved again.
        {Failure::StoredUnread, Road::GridWrite},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(roadName(k.road)) + ", kind " + std::to_string(int(k.kind)));
        resetRows();
        try {
            Connection c(cs);
            switch (k.kind) {
            case Failure::WriteConflict: deadlock(k.road, c); break;
            case Failure::LockWait: lockWait(k.road, c); break;
            case Failure::ConnectionLost:
            case Failure::ReaderLost: killed(k.road, c); break;
            case Failure::StoredUnread: readBackEnded(k.road, c); break;
            default: step(k.road, c, tooLong); break;
            }
            ADD_FAILURE() << "no failure";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), k.kind) << e.detail().toStdString();
            EXPECT_EQ(e.text(), wordingOf(k.kind));
            EXPECT_EQ(QString::fromUtf8(e.what()), wordingOf(k.kind));
            EXPECT_TRUE(e.detail().contains(wordsOf(k.kind))) << e.detail().toStdString();
            if (k.road == Road::Retried) {
                EXPECT_TRUE(e.detail().startsWith(QStringLiteral("Pokusů: 2. "))) << e.detail().toStdString();
            }
        }
        // Nothing of the failed work stays; a stored write stays once.
        Connection look(cs);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s LIKE 'v%'")).toInt(),
                  k.kind == Failure::StoredUnread ? 1 : 0);
    }
}

// A connect that fails before anything could be written on its connection
// reads as a server that could not be reached, whichever of its steps
// failed: no server at the port, a server that closes before its greeting,
// the connection ended while the layer asks whether its server is a
// cluster node or makes the commit mark's table. Never as a change that may
// be lost.
TEST_F(FailureWording, AConnectThatFailsReadsAsAServerNotReachedWhicheverStepFailed)
{
    const tv::test::ClosingServer closing;
    const QString lostWords = QStringLiteral("Lost connection|killed|gone away");
    // Accounts of their own: no connection of them waits in the pool.
    const QString grant = QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1");
    const tv::test::TestAccount asking(QStringLiteral("tvt_words_node"), {grant});
    const tv::test::TestAccount marking(QStringLiteral("tvt_words_mark"), {grant});
    const struct {
        const char *what;
        QString text;
        std::optional<OwnStatement> held; // ended with its connection
        QString words;
    } cases[] = {
        {"no server at the port", QStringLiteral("ODBC;DATABASE=x;DSN=127.0.0.1;PORT=1;SERVER=127.0.0.1;UID=;PWD=;OPTION=0"),
         std::nullopt, QStringLiteral("Can't connect")},
        {"a server that closes before its greeting", closing.connectionString(), std::nullopt, lostWords},
        {"whether the server is a cluster node", asking.connectionString(database), OwnStatement::NodeCheck,
         lostWords},
        {"the commit mark's table", marking.connectionString(database), OwnStatement::MarkTable, lostWords},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // The mark's table is made on a node only.
        std::optional<tv::test::MarkedAsOnACluster> onACluster;
        if (k.held == OwnStatement::MarkTable)
            onACluster.emplace();
        std::optional<tv::test::HeldAndEnded> held;
        if (k.held)
            held.emplace(database, *k.held, 1, tv::test::EndBy::Connection);
        try {
            Connection c(k.text);
            ADD_FAILURE() << "connected";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), Failure::Unreachable) << e.detail().toStdString();
            EXPECT_EQ(e.text(), serverUnreachableMessage());
            EXPECT_EQ(QString::fromUtf8(e.what()), serverUnreachableMessage());
            EXPECT_TRUE(e.detail().contains(QRegularExpression(k.words))) << e.detail().toStdString();
            EXPECT_FALSE(e.detail().contains(QLatin1String("PWD"))) << e.detail().toStdString();
        }
        if (held) {
            EXPECT_TRUE(held->ended()) << "the held statement was not seen running";
        }
    }
}

// A commit that a cluster refused after another node's write aborted the
// transaction unreported: made here by changing the transaction's commit
// mark beneath it, as that abort leaves it. The write conflict's wording.
TEST_F(FailureWording, CommitTheClusterRefusedSaysTheWriteConflictsWording)
{
    const tv::test::MarkedAsOnACluster onACluster;
    const QString marked = createTestDatabase(QStringLiteral("tvdb_words_mark"));
    try {
        Connection c(marked);
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
        Transaction tx(c);
        c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'v1')"));
        c.execute(QStringLiteral("UPDATE tv_commit_mark SET n = n + 1000"));
        tx.commit();
        ADD_FAILURE() << "committed";
    } catch (const DbError &e) {
        EXPECT_EQ(e.failure(), Failure::WriteConflict);
        EXPECT_EQ(e.text(), writeConflictMessage());
        EXPECT_TRUE(e.detail().contains(wordsOf(Failure::WriteConflict))) << e.detail().toStdString();
        EXPECT_TRUE(isTransactionConflict(e));
    }
    Connection look(marked);
    EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
}

// A statement the server ends while the connection stays (KILL QUERY from
// another PC or the administrator, or the server's time limit for a
// statement) says so in Czech on each road, in a transaction and as a write
// that commits on its own, with the server's words as the detail; the
// statement changed nothing, and the connection reads on.
TEST_F(FailureWording, StatementTheServerEndsSaysSoInCzechAndTheConnectionReadsOn)
{
    const struct {
        Road road;
        bool timeLimit; // the server's max_statement_time, not KILL QUERY
        bool ownCommit = false; // a KILL QUERY of a write outside a transaction
    } cases[] = {
        {Road::Statement, false}, {Road::LockingRead, false}, {Road::StreamRead, false},
        {Road::SnapshotRead, false}, {Road::BulkInsert, false},
        {Road::Statement, true}, {Road::BulkInsert, true},
        {Road::Statement, false, true},
    };
    const bool onACluster = [&] {
        Connection c(cs);
        return tv::test::onClusterNode(c);
    }();
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(roadName(k.road)) + (k.timeLimit ? ", time limit" : ", KILL QUERY")
                     + (k.ownCommit ? ", outside a transaction" : ""));
        resetRows();
        Connection c(cs);
        try {
            if (k.road == Road::StreamRead || k.road == Road::SnapshotRead) {
                Connection killer(cs);
                const QString marker = QStringLiteral("tv-words-stop-%1").arg(QCoreApplication::applicationPid());
                std::optional<Snapshot> snapshot;
                if (k.road == Road::SnapshotRead)
                    snapshot.emplace(c);
                RowStream s = snapshot ? tv::test::largeStream(*snapshot, marker) : tv::test::largeStream(c, marker);
                killer.execute(QStringLiteral("KILL QUERY %1").arg(tv::test::threadRunning(killer, marker)));
                while (s.next()) {
                }
            } else {
                // The step waits for row 1, which another PC holds, until it is ended.
                Connection holder(cs);
                Transaction held(holder);
                holder.execute(QStringLiteral("UPDATE t SET s = 'h1' WHERE id = 1"));
                if (k.timeLimit) {
                    const SessionSetting limit(c, QStringLiteral("SET SESSION max_statement_time = 0.2"),
                                               QStringLiteral("SET SESSION max_statement_time = DEFAULT"));
                    step(k.road, c, QStringLiteral("v1"));
                } else {
                    const qint64 id = tv::test::connectionId(c);
                    auto killing = std::async(std::launch::async, [&] {
                        Connection killer(cs);
                        while (killer.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                                            "WHERE ID = ? AND (INFO LIKE '%t%id = 1%' "
                                                            "OR INFO LIKE 'INSERT INTO `t`%')"),
                                             {id})
                                   .toInt()
                               == 0)
                            std::this_thread::yield();
                        killer.execute(QStringLiteral("KILL QUERY %1").arg(id));
                    });
                    const auto joined = qScopeGuard([&] { killing.get(); });
                    std::optional<Transaction> tx;
                    if (!k.ownCommit)
                        tx.emplace(c);
                    step(k.road, c, QStringLiteral("v1"));
                }
            }
            ADD_FAILURE() << "no failure";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), Failure::Interrupted) << e.detail().toStdString();
            EXPECT_EQ(e.text(), statementInterruptedMessage());
            EXPECT_EQ(QString::fromUtf8(e.what()), statementInterruptedMessage());
            // A cluster node may answer the end of a statement waiting for
            // a row lock in a deadlock's words (1213).
            const bool waitedForARow = onACluster && k.road != Road::StreamRead && k.road != Road::SnapshotRead;
            const QRegularExpression serversWords(waitedForARow ? QStringLiteral("interrupted|Deadlock found")
                                                                : QStringLiteral("interrupted"),
                                                  QRegularExpression::CaseInsensitiveOption);
            EXPECT_TRUE(e.detail().contains(serversWords)) << e.detail().toStdString();
            // No row of a bulk insert is to blame.
            EXPECT_EQ(dynamic_cast<const RowRefused *>(&e), nullptr) << e.detail().toStdString();
        }
        EXPECT_FALSE(c.inTransaction());
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
        // A streamed read on the same connection again: every row.
        RowStream again(c, QStringLiteral("SELECT id FROM t ORDER BY id"));
        qint64 read = 0;
        while (again.next())
            read += again.value(0).toLongLong();
        EXPECT_EQ(read, 3);
        Connection look(cs);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s LIKE 'v%'")).toInt(), 0);
    }
}
