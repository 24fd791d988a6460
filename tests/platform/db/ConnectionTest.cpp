// Connections against the real server: errors, parameters, transactions.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStream.h"
#include "platform/db/Snapshot.h"
#include "platform/db/SqlText.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QDate>
#include <QSet>
#include <functional>
#include <future>
#include <gtest/gtest.h>

using namespace tv::db;

class ConnectionTest : public tv::test::DbTest
{
};

TEST_F(ConnectionTest, MissingDataSourceGivesTheDriversMessageAndServerDownItsWording)
{
    try {
        Connection c(QStringLiteral("ODBC;DATABASE=x;DSN=no_such_dsn;UID=;PWD=;OPTION=0"));
        ADD_FAILURE() << "connected";
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("IM002"));
        EXPECT_TRUE(e.message().contains(QLatin1String("Data source name not found"))) << e.what();
        EXPECT_TRUE(e.context().contains(QLatin1String("no_such_dsn")));
    }
    try {
        Connection c(QStringLiteral("ODBC;DATABASE=x;DSN=127.0.0.1;PORT=1;SERVER=127.0.0.1;UID=;PWD=;OPTION=0"));
        ADD_FAILURE() << "connected";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Driver);
        EXPECT_EQ(e.text(), serverUnreachableMessage());
        EXPECT_TRUE(e.detail().contains(QLatin1String("Can't connect"))) << e.detail().toStdString();
        EXPECT_FALSE(e.detail().contains(QLatin1String("PWD")));
    }
}

TEST_F(ConnectionTest, ParametersRoundTripTextBytesAndNull)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_conn")));
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(50), b BLOB, n INT, "
                             "d DATE, k VARCHAR(5) NOT NULL DEFAULT 'x')"));
    const QString czech = QStringLiteral("Příliš žluťoučký kůň ÚŮ");
    const QByteArray bytes("\x00\x0a\x0d\xff", 4);
    EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO t (s, b, n, d) VALUES (?, ?, ?, ?)"),
                        {czech, bytes, 42, QStringLiteral("2023-03-15")}), 1);
    const qint64 first = c.lastInsertId();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT id FROM t WHERE n = 42")).toLongLong(), first);
    c.execute(QStringLiteral("INSERT INTO t (s, b, n) VALUES (?, ?, ?)"), {QString(""), QVariant(), QVariant()});
    const qint64 second = c.lastInsertId();
    EXPECT_GT(second, first);
    // Quote characters in values are data, never SQL.
    c.execute(QStringLiteral("INSERT INTO t (s) VALUES (?)"), {QStringLiteral("a' OR '1'='1")});
    Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM t WHERE s = ?"), {czech});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.value(QStringLiteral("S")).toString(), czech);
    EXPECT_EQ(rs.value(QStringLiteral("b")).toByteArray(), bytes);
    EXPECT_EQ(rs.value(QStringLiteral("n")).toLongLong(), 42);
    EXPECT_EQ(rs.value(QStringLiteral("d")).toString(), QStringLiteral("15.03.2023"));
    rs = c.openRecordset(QStringLiteral("SELECT s, b, n FROM t WHERE id = ?"), {second});
    EXPECT_FALSE(rs.isNull(QStringLiteral("s")));
    EXPECT_EQ(rs.text(QStringLiteral("s")), QString(""));
    EXPECT_TRUE(rs.isNull(QStringLiteral("b")));
    EXPECT_TRUE(rs.isNull(QStringLiteral("n")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s = ?"), {QStringLiteral("a' OR '1'='1")}).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 3);
}

// A text written into a statement as a literal reads back as that text,
// quotes, backslashes, NUL, control characters, 4-byte letters and a text
// of 800 kB included, whether or not the session takes a backslash as
// an escape or a double quote as a name's.
TEST_F(ConnectionTest, TextLiteralsReadBackAsTheirTextInEveryMode)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_literal")));
    const QString texts[] = {QString(), QStringLiteral("0,00"), QStringLiteral("1 234,50"),
                             QStringLiteral("it's"), QStringLiteral("a\\'b"), QStringLiteral("\\"),
                             QStringLiteral("Příliš žluťoučký kůň"), QStringLiteral("x' OR '1'='1"),
                             QStringLiteral("a") + QChar(0) + QStringLiteral("b\\0"), QStringLiteral("\r\n\t\x1a\"`?"),
                             QStringLiteral("Smích 😀 €"), QStringLiteral("ř'\\😀").repeated(100000)};
    for (const char *mode : {"", "NO_BACKSLASH_ESCAPES", "ANSI_QUOTES,NO_BACKSLASH_ESCAPES"}) {
        c.execute(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', 'STRICT_TRANS_TABLES', NULLIF(?, ''))"),
                  {QString::fromLatin1(mode)});
        for (const QString &text : texts) {
            const QVariant back = c.scalar(QStringLiteral("SELECT ") + textLiteral(text));
            EXPECT_FALSE(back.isNull()) << mode << ' ' << text.left(40).toStdString();
            EXPECT_EQ(back.toString(), text) << mode << ' ' << text.left(40).toStdString();
        }
    }
}

TEST_F(ConnectionTest, StrictModeRefusalRaises)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_strict")));
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, n INT, s VARCHAR(3), d DATE)"));
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO t (n) VALUES (?)"), {QStringLiteral("abc")}), DbError);
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO t (s) VALUES (?)"), {QStringLiteral("abcd")}), DbError);
    EXPECT_THROW(c.execute(QStringLiteral("INSERT INTO t (d) VALUES (?)"), {QStringLiteral("15.03.2023")}), DbError);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    try {
        c.execute(QStringLiteral("SELEC nonsense"));
        ADD_FAILURE();
    } catch (const DbError &e) {
        EXPECT_EQ(e.sqlState(), QStringLiteral("42000"));
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST_F(ConnectionTest, TransactionRollsBackUnlessCommitted)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_tx"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10)) ENGINE=InnoDB"));
    {
        Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('a')"));
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    {
        Transaction t(c);
        PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO t (s) VALUES (?)"));
        for (int i = 0; i < 3; ++i)
            ins.execute({QString::number(i)});
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 3);
    // A connection closed inside a transaction rolls back before it is reused.
    {
        Connection other(cs);
        other.beginTransaction();
        other.execute(QStringLiteral("INSERT INTO t (s) VALUES ('z')"));
    }
    Connection again(cs);
    EXPECT_FALSE(again.inTransaction());
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 3);
}

// A connection goes back to the pool in step with the server whatever was
// left unread on it: the next user of the same connection is answered at once.
TEST_F(ConnectionTest, PooledConnectionIsInStepAfterRowsLeftUnread)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_step"));
    {
        Connection c(cs);
        // Keys 1 to 2000 as written, whatever step the server gives AUTO_INCREMENT keys.
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(200), l LONGTEXT)"));
        c.execute(QStringLiteral("INSERT INTO t (id, s, l) SELECT seq, REPEAT('x', 200), REPEAT('y', 5000) FROM seq_1_to_2000"));
        c.execute(QStringLiteral("CREATE PROCEDURE two() BEGIN SELECT * FROM t; SELECT 1; END"));
    }
    const struct {
        const char *what;
        std::function<void(Connection &)> leave;
    } cases[] = {
        {"rows of execute", [](Connection &c) { c.execute(QStringLiteral("SELECT * FROM t")); }},
        {"two results of execute", [](Connection &c) { c.execute(QStringLiteral("CALL two()")); }},
        {"first row of two results", [](Connection &c) { c.scalar(QStringLiteral("CALL two()")); }},
        {"prepared read",
         [](Connection &c) {
             PreparedStatement p = c.prepare(QStringLiteral("SELECT * FROM t WHERE id > ?"));
             p.execute({1});
             p.execute({2});
         }},
        {"stream on the reader",
         [](Connection &c) {
             RowStream s(c, QStringLiteral("SELECT * FROM t"));
             s.next();
         }},
        {"stream on the session",
         [](Connection &c) {
             RowStream s(c, QStringLiteral("SELECT id, l FROM t FOR UPDATE"));
             s.next();
         }},
        {"stream in a transaction that wrote",
         [](Connection &c) {
             Transaction t(c);
             c.execute(QStringLiteral("UPDATE t SET s = 'a' WHERE id = 1"));
             RowStream s(c, QStringLiteral("SELECT * FROM t"));
             s.next();
             s.next();
         }},
        {"snapshot stream",
         [](Connection &c) {
             Snapshot snap(c);
             RowStream s(snap, QStringLiteral("SELECT * FROM t"));
             s.next();
         }},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        const odbc::Session *used = nullptr;
        {
            Connection c(cs);
            used = c.session().get();
            k.leave(c);
        }
        Connection next(cs);
        EXPECT_EQ(next.session().get(), used); // the same connection, from the pool
        EXPECT_EQ(next.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE id > ?"), {1990}).toInt(), 10);
        EXPECT_EQ(next.execute(QStringLiteral("UPDATE t SET s = 'b' WHERE id = 2")), 1);
        next.execute(QStringLiteral("UPDATE t SET s = 'x' WHERE id IN (1, 2)"));
    }
}

TEST(RetryPolicy, WaitsGrowAtRandomUpToTheLongest)
{
    const RetryPolicy p{.attempts = 8, .firstWait = std::chrono::milliseconds(4),
                        .longestWait = std::chrono::milliseconds(40)};
    // Ceilings 4, 8, 16, 32, 40, 40: each wait lies between half of its
    // ceiling and the ceiling, and varies.
    const int ceilings[] = {4, 8, 16, 32, 40, 40};
    for (int next = 2; next < 8; ++next) {
        SCOPED_TRACE(next);
        const int ceiling = ceilings[next - 2];
        QSet<qint64> seen;
        for (int i = 0; i < 200; ++i) {
            const qint64 w = retryWait(p, next).count();
            EXPECT_GE(w, ceiling / 2);
            EXPECT_LE(w, ceiling);
            seen.insert(w);
        }
        EXPECT_GT(seen.size(), 1);
    }
}

// A real deadlock with another PC (tv::test::refuseByADeadlock) ends the
// transaction in the middle.
TEST_F(ConnectionTest, ConflictingTransactionIsRunAgainThenReported)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_retry"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    tv::test::makeDeadlockTables(c);
    // Refused twice, then through: the refused runs leave nothing behind.
    int runs = 0;
    const qint64 id = inTransaction(c, [&] {
        ++runs;
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('a')"));
        const qint64 inserted = c.lastInsertId();
        if (runs < 3)
            tv::test::refuseByADeadlock(cs, c);
        return inserted;
    });
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT id FROM t")).toLongLong(), id);
    // Refused every time: reported after the policy's last run, in Czech
    // with the driver's text as its detail; nothing stored.
    runs = 0;
    try {
        inTransaction(c, [&] {
            ++runs;
            c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('b')"));
            tv::test::refuseByADeadlock(cs, c);
        });
        ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
        EXPECT_TRUE(isTransactionConflict(e)) << e.what();
        EXPECT_EQ(e.nativeError(), 1213);
        EXPECT_EQ(e.text(), writeConflictMessage());
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("Pokusů: %1.").arg(kWriteRetry.attempts)))
            << e.detail().toStdString();
        EXPECT_TRUE(e.detail().contains(QLatin1String("Deadlock found"))) << e.detail().toStdString();
    }
    EXPECT_EQ(runs, kWriteRetry.attempts);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s = 'b'")).toInt(), 0);
    // Any other error is reported at once.
    runs = 0;
    EXPECT_THROW(inTransaction(c, [&] {
        ++runs;
        c.execute(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    }), DbError);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(c.inTransaction());
}

// A lock wait timeout, as the server reports it.
static const char *const RefuseAsLockWait =
    "BEGIN NOT ATOMIC SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1205, "
    "MESSAGE_TEXT = 'Lock wait timeout exceeded; try restarting transaction'; END";

TEST_F(ConnectionTest, LockWaitTimeoutIsRunAgainWhereThePolicySays)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_lockwait")));
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    const RetryPolicy queueing{.lockWaitTimeouts = true};
    int runs = 0;
    inTransaction(c, [&] {
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('a')"));
        if (++runs < 2)
            c.execute(QString::fromLatin1(RefuseAsLockWait));
    }, queueing);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
    // Other transactions report it at once, their write rolled back.
    runs = 0;
    EXPECT_THROW(inTransaction(c, [&] {
        ++runs;
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('b')"));
        c.execute(QString::fromLatin1(RefuseAsLockWait));
    }), DbError);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

// A window's write meets a row that another PC's open transaction holds (a
// long job): inTransaction with its default policy, and a grid's write-back,
// wait a moment, not the server's 50 s, and say in Czech that another PC is
// changing the data; nothing is written. A write that meets the row while it
// is held goes through once that PC commits. The pooled session keeps the
// server's wait.
TEST_F(ConnectionTest, WindowWriteOnARowHeldElsewhereIsRefusedInCzechAfterAShortWait)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_held"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    c.execute(QStringLiteral("INSERT INTO t (id, s) VALUES (1, 'a'), (2, 'b')"));
    const QString held = rowsInUseMessage();
    {
        Connection other(cs);
        Transaction job(other);
        other.execute(QStringLiteral("UPDATE t SET s = 'job' WHERE id = 1"));

        const std::function<void()> writes[] = {
            [&] { inTransaction(c, [&] { c.execute(QStringLiteral("UPDATE t SET s = 'okno' WHERE id = 1")); }); },
            [&] {
                Recordset rs = c.openRecordset(QStringLiteral("SELECT * FROM t WHERE id = 1"));
                rs.setValue(QStringLiteral("s"), QStringLiteral("mřížka"));
                rs.update();
            },
        };
        for (const auto &write : writes) {
            try {
                write();
                ADD_FAILURE() << "wrote a row another PC holds";
            } catch (const DbError &e) {
                EXPECT_EQ(e.message(), held);
                EXPECT_EQ(e.nativeError(), 1205);
                EXPECT_FALSE(e.text().contains(QLatin1String("Lock wait"))) << e.what();
            }
            EXPECT_FALSE(c.inTransaction());
        }
        // Rows the job does not hold are written meanwhile.
        inTransaction(c, [&] { c.execute(QStringLiteral("UPDATE t SET s = 'c' WHERE id = 2")); });

        auto waiting = std::async(std::launch::async, [&] {
            Connection w(cs);
            inTransaction(w, [&] { w.execute(QStringLiteral("UPDATE t SET s = CONCAT(s, '+') WHERE id = 1")); });
        });
        ASSERT_TRUE(tv::test::seenRunning(c, QStringLiteral("UPDATE t SET s = CONCAT%")));
        job.commit();
        waiting.get();
        // The session that write used, back in the pool.
        Connection pooled(cs);
        EXPECT_EQ(pooled.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout = "
                                               "@@GLOBAL.innodb_lock_wait_timeout")).toInt(),
                  1);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(s ORDER BY id) FROM t")).toString(),
              QStringLiteral("job+,c"));
}

// A refusal after a write rolls back and returns: nothing is committed, and
// the connection is out of the transaction.
TEST_F(ConnectionTest, WorkThatRollsBackReturnsWithoutCommit)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_refuse")));
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    const QString refusal = inTransaction(c, [&]() -> QString {
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('a')"));
        c.rollback();
        return QStringLiteral("refused");
    });
    EXPECT_EQ(refusal, QStringLiteral("refused"));
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
}

// Work that joins the caller's transaction runs in it: the caller's
// rollback takes it back, and a conflict runs the caller's whole
// transaction again. Alone, the work has a transaction of its own, run
// again on a conflict and committed.
TEST_F(ConnectionTest, WorkJoinsTheCallersTransactionOrBeginsItsOwn)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_join"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    tv::test::makeDeadlockTables(c);
    const auto count = [&](const char *s) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s = ?"), {QString::fromUtf8(s)}).toInt();
    };

    int runs = 0;
    joinOrBeginTransaction(c, [&] {
        EXPECT_TRUE(c.inTransaction());
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('vlastní')"));
        if (++runs < 2)
            tv::test::refuseByADeadlock(cs, c);
    });
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(count("vlastní"), 1);

    {
        Transaction caller(c);
        joinOrBeginTransaction(c, [&] { c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('zpět')")); });
        EXPECT_TRUE(c.inTransaction()) << "the caller's transaction goes on";
    }
    EXPECT_EQ(count("zpět"), 0);

    int callerRuns = 0;
    runs = 0;
    inTransaction(c, [&] {
        ++callerRuns;
        c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('volající')"));
        joinOrBeginTransaction(c, [&] {
            c.execute(QStringLiteral("INSERT INTO t (s) VALUES ('přidaná')"));
            if (++runs < 2)
                tv::test::refuseByADeadlock(cs, c);
        });
    });
    EXPECT_EQ(callerRuns, 2);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(count("volající"), 1);
    EXPECT_EQ(count("přidaná"), 1);
}

// A real deadlock between two PCs: this one holds row 2 and asks for row 1
// while the other, which has written more, holds row 1 and waits for row 2.
// The server rolls this one back: said in Czech with the driver's words as
// the detail, and a retried write whose every run meets one says the same,
// the driver's words once in its detail; nothing of it stays.
TEST_F(ConnectionTest, RealDeadlockIsSaidInCzechAndARetriedWriteNamesTheDriversWords)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_deadlock"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
    c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
    c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    const auto deadlock = [&] {
        tv::test::inDeadlock(cs, c, [&] { c.execute(QStringLiteral("UPDATE t SET s = 'v1' WHERE id = 1")); });
    };
    try {
        Transaction tx(c);
        deadlock();
        ADD_FAILURE() << "no deadlock";
    } catch (const DbError &e) {
        EXPECT_TRUE(isTransactionConflict(e)) << e.what();
        EXPECT_EQ(e.message(), QStringLiteral("Zápis se střetl se současným zápisem z jiného počítače; nic nebylo "
                                              "uloženo. Zkuste to prosím znovu."));
        EXPECT_TRUE(e.detail().contains(QLatin1String("Deadlock found"))) << e.detail().toStdString();
        EXPECT_FALSE(e.text().contains(QLatin1String("Deadlock"))) << e.text().toStdString();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT s FROM t WHERE id = 2")).toString(), QStringLiteral("o2"));
    int runs = 0;
    try {
        inTransaction(c, [&] {
            ++runs;
            deadlock();
        });
        ADD_FAILURE() << "no deadlock";
    } catch (const DbError &e) {
        EXPECT_EQ(runs, kWriteRetry.attempts);
        EXPECT_EQ(e.text(), writeConflictMessage());
        EXPECT_TRUE(e.detail().startsWith(QStringLiteral("Pokusů: %1.").arg(kWriteRetry.attempts)))
            << e.detail().toStdString();
        EXPECT_EQ(e.detail().count(QLatin1String("Deadlock found")), 1) << e.detail().toStdString();
    }
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s LIKE 'v%'")).toInt(), 0);
}

// A session setting changed for a scope is put back when the scope ends and
// the session goes back to the pool; one that cannot be put back never goes
// back to the pool with the scope's setting.
TEST_F(ConnectionTest, SessionSettingsArePutBackOrTheSessionLeavesThePool)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_scope"));
    Connection(cs).execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, n INT) ENGINE=InnoDB"));
    Connection(cs).execute(QStringLiteral("INSERT INTO t VALUES (1, 0)"));
    const auto sessionOf = [](Connection &c) { return c.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); };
    // The level a transaction begun now reads at, as the server shows it:
    // whether its second read sees what another PC committed after its first.
    const auto transactionLevel = [&cs](Connection &c) {
        const QString read = QStringLiteral("SELECT n FROM t WHERE id = 1");
        Transaction tx(c);
        const int first = c.scalar(read).toInt();
        Connection(cs).execute(QStringLiteral("UPDATE t SET n = n + 1 WHERE id = 1"));
        const bool sees = c.scalar(read).toInt() != first;
        tx.commit();
        return QString::fromLatin1(sees ? "READ-COMMITTED" : "REPEATABLE-READ");
    };
    const auto lockWait = [](Connection &c) {
        return c.scalar(QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout")).toString();
    };
    const struct {
        const char *guard;
        std::function<std::shared_ptr<void>(Connection &)> make;
        std::function<QString(Connection &)> read;
        const char *inside;
    } guards[] = {
        {"READ COMMITTED", [](Connection &c) { return std::make_shared<ReadCommitted>(c); }, transactionLevel,
         "READ-COMMITTED"},
        {"the short lock wait", [](Connection &c) { return std::make_shared<ScopedLockWait>(c, std::chrono::seconds(2)); },
         lockWait, "2"},
    };
    for (const auto &g : guards) {
        SCOPED_TRACE(g.guard);
        Connection c(cs);
        const qint64 session = sessionOf(c);
        const QString outside = g.read(c);
        {
            const std::shared_ptr<void> guard = g.make(c);
            EXPECT_EQ(g.read(c), QString::fromLatin1(g.inside));
        }
        EXPECT_EQ(g.read(c), outside);
        c.close();
        Connection again(cs); // the same session from the pool
        EXPECT_EQ(sessionOf(again), session);
        EXPECT_EQ(g.read(again), outside);
    }

    // A setting whose restore fails: the session is not handed out again.
    Connection c(cs);
    const qint64 session = sessionOf(c);
    {
        const SessionSetting broken(c, QStringLiteral("SET @scope = 1"), QStringLiteral("SET SESSION no_such_setting = 1"));
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT @scope")).toInt(), 1);
    }
    c.close();
    Connection next(cs);
    EXPECT_NE(sessionOf(next), session);
    EXPECT_TRUE(next.scalar(QStringLiteral("SELECT @scope")).isNull());
}

// A session setting made inside a transaction is no write of it (a
// snapshot begun after it reads a state of its own), on a single server and
// with the commit mark of a cluster node: the transaction commits what it
// writes after it, or nothing. A connection ended before the setting or
// inside its scope fails with the lost connection, commits nothing, and its
// session never goes back to the pool with the scope's setting.
TEST_F(ConnectionTest, ASettingInATransactionIsNoWriteAndALostSessionLeavesThePool)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_setting"));
    Connection(cs).execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY) ENGINE=InnoDB"));
    const QString wait = QStringLiteral("SELECT @@SESSION.innodb_lock_wait_timeout");
    const QString serverWait = Connection(cs).scalar(wait).toString();
    enum class Kill { No, BeforeTheSetting, InItsScope };
    const struct {
        const char *what;
        bool cluster;
        bool writes; // a row after the setting
        Kill kill;
    } cases[] = {
        {"setting alone", false, false, Kill::No},
        {"setting and a write", false, true, Kill::No},
        {"setting alone, on a cluster", true, false, Kill::No},
        {"setting and a write, on a cluster", true, true, Kill::No},
        {"ended before the setting", false, false, Kill::BeforeTheSetting},
        {"ended before the setting, on a cluster", true, false, Kill::BeforeTheSetting},
        {"ended in its scope after a write", false, true, Kill::InItsScope},
        {"ended in its scope after a write, on a cluster", true, true, Kill::InItsScope},
        {"ended in its scope", false, false, Kill::InItsScope},
        {"ended in its scope, on a cluster", true, false, Kill::InItsScope},
    };
    int row = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        std::optional<tv::test::MarkedAsOnACluster> cluster;
        if (k.cluster)
            cluster.emplace();
        ++row;
        Connection c(cs);
        const qint64 session = tv::test::connectionId(c);
        QString error;
        try {
            Transaction tx(c);
            if (k.kill == Kill::BeforeTheSetting)
                tv::test::killConnection(session);
            {
                const SessionSetting setting(c, QStringLiteral("SET SESSION innodb_lock_wait_timeout = 3"),
                                             QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
                EXPECT_FALSE(c.transactionWrote());
                {
                    Snapshot own(c);
                    EXPECT_FALSE(own.readsOnCaller());
                }
                EXPECT_EQ(c.scalar(wait).toInt(), 3);
                if (k.writes) {
                    c.execute(QStringLiteral("INSERT INTO t VALUES (?)"), {row});
                    EXPECT_TRUE(c.transactionWrote());
                }
                if (k.kill == Kill::InItsScope)
                    tv::test::killConnection(session);
            }
            EXPECT_EQ(c.transactionWrote(), k.writes);
            tx.commit();
        } catch (const tv::db::DbError &e) {
            EXPECT_EQ(e.failure(), tv::db::Failure::ConnectionLost) << e.text().toStdString();
            error = e.text();
        }
        EXPECT_EQ(error.isEmpty(), k.kill == Kill::No);
        EXPECT_FALSE(c.inTransaction());
        c.close();
        Connection next(cs);
        EXPECT_EQ(tv::test::connectionId(next) == session, k.kill == Kill::No);
        EXPECT_EQ(next.scalar(wait).toString(), serverWait);
        EXPECT_EQ(next.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE id = ?"), {row}).toInt(),
                  k.writes && k.kill == Kill::No ? 1 : 0);
    }
}

// READ COMMITTED is set before a transaction begins: a job's transaction
// begun in its scope reads what another PC commits meanwhile, and the
// figures' check passes. Placed once a transaction is open (which keeps
// the snapshot of the level it began with) it is refused and changes
// nothing, and a session level changed by hand inside a transaction does
// not pass the check: the check asks for the transaction's own level.
TEST_F(ConnectionTest, ReadCommittedComesBeforeTheTransactionAndTheCheckAsksForTheTransactionsLevel)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_level"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10)) ENGINE=InnoDB"));
    c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
    const auto otherPcWrites = [&cs](const char *s) {
        Connection other(cs);
        other.execute(QStringLiteral("UPDATE t SET s = ? WHERE id = 1"), {QString::fromLatin1(s)});
    };
    const QString read = QStringLiteral("SELECT s FROM t WHERE id = 1");
    const QString level = QStringLiteral("SELECT @@SESSION.tx_isolation");
    const auto refused = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const DbError &e) {
            return e.kind() == DbError::Kind::Usage;
        }
        return false;
    };

    // The ordinary road: the level, then the transaction; each transaction
    // begun in the scope reads committed (as a job run again after a conflict).
    {
        const ReadCommitted committed(c);
        {
            Transaction tx(c);
            EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("a"));
            otherPcWrites("b");
            EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("b"));
            EXPECT_TRUE(readsCommitted(c));
            EXPECT_FALSE(refused([&] { requireReadsCommitted(c); }));
            tx.commit();
        }
        Transaction again(c);
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("b"));
        otherPcWrites("a");
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("a"));
        otherPcWrites("b");
        EXPECT_FALSE(refused([&] { requireReadsCommitted(c); }));
        again.commit();
    }
    EXPECT_EQ(c.scalar(level).toString(), QStringLiteral("REPEATABLE-READ"));
    EXPECT_TRUE(refused([&] { requireReadsCommitted(c); }));

    // The level after the begin: refused; the transaction reads its snapshot on.
    {
        Transaction tx(c);
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("b"));
        EXPECT_TRUE(refused([&] { const ReadCommitted late(c); }));
        EXPECT_EQ(c.scalar(level).toString(), QStringLiteral("REPEATABLE-READ"));
        otherPcWrites("c");
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("b"));
        EXPECT_TRUE(refused([&] { requireReadsCommitted(c); }));
    }
    // So is a begin in its scope after a transaction the server began on a
    // statement of its own.
    c.execute(QStringLiteral("START TRANSACTION"));
    {
        const ReadCommitted late(c);
        EXPECT_TRUE(refused([&] { Transaction tx(c); }));
        EXPECT_FALSE(c.inTransaction());
    }
    c.execute(QStringLiteral("ROLLBACK"));

    // The session's level set by hand inside a transaction: the session says
    // READ COMMITTED, the transaction still reads its snapshot, the check refuses.
    {
        Transaction tx(c);
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("c"));
        c.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
        EXPECT_EQ(c.scalar(level).toString(), QStringLiteral("READ-COMMITTED"));
        otherPcWrites("d");
        EXPECT_EQ(c.scalar(read).toString(), QStringLiteral("c"));
        EXPECT_TRUE(refused([&] { requireReadsCommitted(c); }));
    }
    c.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
}

// Every transaction begun in a ReadCommitted scope reads committed: one run
// again after a deadlock, those of a nested scope; one that read nothing
// leaves no level behind, and one the server began on a statement of its
// own (at the session's level) is not taken for committed reading.
TEST_F(ConnectionTest, EachTransactionOfTheScopeReadsCommittedAndNoLevelOutlivesIt)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_rcroads"));
    Connection c(cs);
    c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10)) ENGINE=InnoDB"));
    c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10)) ENGINE=InnoDB"));
    c.execute(QStringLiteral("CREATE TABLE n (id INT PRIMARY KEY, k INT) ENGINE=InnoDB"));
    c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    c.execute(QStringLiteral("INSERT INTO n VALUES (1, 0)"));
    // Whether the open transaction's second read sees what another PC
    // committed after its first.
    const auto seesCommits = [&cs](Connection &on) {
        const QString read = QStringLiteral("SELECT k FROM n WHERE id = 1");
        const int first = on.scalar(read).toInt();
        Connection(cs).execute(QStringLiteral("UPDATE n SET k = k + 1 WHERE id = 1"));
        return on.scalar(read).toInt() != first;
    };
    const auto transactionSees = [&](Connection &on) {
        Transaction tx(on);
        const bool sees = seesCommits(on);
        tx.commit();
        return sees;
    };

    {
        const ReadCommitted level(c);
        int runs = 0;
        bool againSees = false;
        inTransaction(c, [&] {
            if (++runs == 1)
                tv::test::inDeadlock(cs, c, [&] { c.execute(QStringLiteral("UPDATE t SET s = 'v1' WHERE id = 1")); });
            againSees = seesCommits(c);
        });
        EXPECT_EQ(runs, 2);
        EXPECT_TRUE(againSees);
    }
    {
        const ReadCommitted outer(c);
        {
            const ReadCommitted inner(c);
            EXPECT_TRUE(transactionSees(c));
        }
        EXPECT_TRUE(transactionSees(c));
    }
    EXPECT_FALSE(transactionSees(c));

    // Transactions that read nothing, committed or rolled back.
    {
        const ReadCommitted level(c);
        Transaction(c).commit();
        { const Transaction dropped(c); }
    }
    EXPECT_FALSE(transactionSees(c));

    // A transaction begun by a statement inside the scope.
    {
        const ReadCommitted level(c);
        c.execute(QStringLiteral("START TRANSACTION"));
        EXPECT_FALSE(readsCommitted(c));
        EXPECT_THROW(requireReadsCommitted(c), DbError);
        c.execute(QStringLiteral("ROLLBACK"));
        EXPECT_TRUE(readsCommitted(c));
        EXPECT_TRUE(transactionSees(c));
    }

    // The session afterwards, and from the pool, is at the server's own level.
    const QString serverLevel = c.scalar(QStringLiteral("SELECT @@GLOBAL.tx_isolation")).toString();
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT @@SESSION.tx_isolation")).toString(), serverLevel);
    const qint64 session = tv::test::connectionId(c);
    c.close();
    Connection again(cs);
    EXPECT_EQ(tv::test::connectionId(again), session);
    EXPECT_EQ(again.scalar(QStringLiteral("SELECT @@SESSION.tx_isolation")).toString(), serverLevel);
    EXPECT_FALSE(transactionSees(again));
}

// Values of every awkward kind go to the server bound: each comes back as
// it was, finds its row by equality, and no statement changes.
TEST_F(ConnectionTest, HostileValuesRoundTripBoundAndNeverChangeTheStatement)
{
    Connection c(createTestDatabase(QStringLiteral("tvdb_hostile")));
    c.execute(QStringLiteral("CREATE TABLE h (id INT PRIMARY KEY, s MEDIUMTEXT, b MEDIUMBLOB, d DATE)"));
    QByteArray everyByte(256, '\0');
    for (int i = 0; i < 256; ++i)
        everyByte[i] = char(i);
    const struct {
        const char *name;
        QVariant s;
        QVariant b;
        QVariant d;
        const char *dateBack; // DATE_FORMAT(d, '%Y-%m-%d'), or null
    } cases[] = {
        {"quotes", QStringLiteral("it's \"x\" `y` ''"), QByteArray("'\"`"), QStringLiteral("2024-02-29"), "2024-02-29"},
        {"backslashes", QStringLiteral("C:\\data\\ \\' \\\\ \\0 \\n"), QByteArray("\\\\'"), QDate(1999, 12, 31),
         "1999-12-31"},
        {"NUL inside", QString::fromUtf8("a\0b\0", 4), QByteArray("\0\0x", 3), QVariant(), nullptr},
        {"statement in the value", QStringLiteral("x'); DROP TABLE h; -- "), QByteArray("'); DELETE FROM h; #"),
         QStringLiteral("2000-01-01"), "2000-01-01"},
        {"question marks", QStringLiteral("? ?? '?' \"?\""), QByteArray("?"), QVariant(), nullptr},
        {"64 KB of Czech", QString(65536, QChar(0x0159)), everyByte.repeated(256), QVariant(), nullptr},
        {"every byte", QStringLiteral("žluťoučký kůň"), everyByte, QVariant(), nullptr},
        {"NULL", QVariant(), QVariant(), QVariant(), nullptr},
        {"empty", QString(""), QByteArray(""), QVariant(), nullptr},
    };
    int id = 0;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ++id;
        EXPECT_EQ(c.execute(QStringLiteral("INSERT INTO h (id, s, b, d) VALUES (?, ?, ?, ?)"), {id, k.s, k.b, k.d}), 1);
        Recordset rs = c.openRecordset(
            QStringLiteral("SELECT s, b, DATE_FORMAT(d, '%Y-%m-%d') AS d FROM h WHERE id = ?"), {id});
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.isNull(QStringLiteral("s")), k.s.isNull());
        EXPECT_EQ(rs.value(QStringLiteral("s")).toString(), k.s.toString());
        EXPECT_EQ(rs.isNull(QStringLiteral("b")), k.b.isNull());
        EXPECT_EQ(rs.value(QStringLiteral("b")).toByteArray(), k.b.toByteArray());
        EXPECT_EQ(rs.value(QStringLiteral("d")).toString(), QString::fromLatin1(k.dateBack));
        // The same values as a condition find exactly this row.
        if (!k.s.isNull()) {
            EXPECT_EQ(c.scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM h WHERE s = ? AND b = ?"), {k.s, k.b})
                          .toInt(),
                      id);
        }
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT LENGTH(b) FROM h WHERE id = ?"), {id}).toLongLong(),
                  k.b.toByteArray().size());
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM h")).toInt(), id);
}
