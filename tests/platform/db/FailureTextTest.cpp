// The Czech text a user reads when the database fails, word for word. Each
// failure is brought about for real against the private server where one
// server can make it (a second connection that deadlocks, holds a row past
// a lock wait of 1 s, ends the connection or its statement; a wrong port;
// an account at its limit of connections); what only a cluster node
// answers is told by its codes and words as the node gives them.
#include "platform/db/BulkInserter.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/RetryPolicy.h"
#include "platform/db/RowStream.h"
#include "platform/db/SessionSetting.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/TestDb.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>

using namespace tv::db;

namespace {

// The texts as the user reads them.
const QString kWriteConflict = QStringLiteral(
    "Zápis se střetl se současným zápisem z jiného počítače; nic nebylo uloženo. Zkuste to prosím znovu.");
const QString kRowsInUse = QStringLiteral(
    "Data, která se mají změnit, právě mění jiný počítač; nic nebylo uloženo. Zkuste to prosím za chvíli znovu.");
// Speaks of a change that may not have been saved, because a connection lost during a commit
// leaves the outcome unknown to the client. kReaderLost can promise that nothing was stored, since
// it is for reads.
const QString kConnectionLost = QStringLiteral("Spojení s databázovým serverem se přerušilo; poslední změna se "
                                               "nemusela uložit. Zkontrolujte ji a zkuste to prosím znovu.");
const QString kReaderLost = QStringLiteral("Spojení s databázovým serverem se při čtení dat přerušilo; čtení se "
                                           "nedokončilo a nic nebylo uloženo. Zkuste to prosím znovu.");
const QString kUnreachable =
    QStringLiteral("Databázový server není dostupný. Zkontrolujte připojení k síti a zkuste to prosím znovu.");
const QString kNoMoreConnections = QStringLiteral(
    "Databázový server teď nepřijme další spojení: je otevřeno tolik spojení, kolik server nebo tento uživatel "
    "smí mít. Zkuste to prosím za chvíli znovu; pokud to nepomůže, požádejte správce databáze o vyšší limit "
    "spojení.");
const QString kInterrupted = QStringLiteral(
    "Databázový server příkaz přerušil (ukončil jej správce databáze, nebo trval déle, než server dovolí); příkaz "
    "nic nezměnil. Zkuste to prosím znovu.");
const QString kDuplicate = QStringLiteral("Stejný záznam už v databázi je (mohl jej mezitím uložit jiný počítač); "
                                          "nic nebylo uloženo. Načtěte data znovu a zkontrolujte je.");
const QString kDenied = QStringLiteral(
    "Databázový server odmítl účet, pod kterým se program k databázi připojuje, nebo mu tuto akci nedovolil "
    "(chybné heslo nebo chybějící oprávnění); nic nebylo uloženo. Požádejte správce databáze o kontrolu účtu a "
    "jeho oprávnění.");
const QString kReadOnly = QStringLiteral(
    "Databáze teď přijímá jen čtení (server nebo uzel clusteru je jen pro čtení); nic nebylo uloženo. Zkuste to "
    "prosím později; pokud to trvá, obraťte se na správce databáze.");
const QString kDiskFull = QStringLiteral("Databázovému serveru došlo místo na disku nebo v tabulce; nic nebylo "
                                         "uloženo. Obraťte se prosím na správce databáze.");
// The opposite of the texts that promise nothing was saved: the row is in the table, and entering
// it again would make a second one.
const QString kStoredUnread = QStringLiteral(
    "Záznam byl uložen, ale nepodařilo se jej znovu načíst z databáze. Načtěte data znovu a zkontrolujte je.");
// Holds the column name s, so it fits the tables that SetUp creates and no others.
const QString kTooLong =
    QStringLiteral("Text pro sloupec „s“ je delší, než databáze dovolí. Zkraťte jej a uložte znovu.");

// The driver's words for a connection that went: what the next statement
// reads back, or the write of it that failed.
const QString kLostWords = QStringLiteral("gone away|Lost connection|killed|Write error: |Read error");

} // namespace

// Gives the tests a database with two small tables and the helpers to fill, write and lock them.
// Values written by the step under test begin with v, while the starting rows and the other
// sessions use different letters. A count of values like v% therefore tells whether a failed write
// left something behind.
class FailureText : public tv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the database is created.
        if (HasFatalFailure())
            return;
        cs = createTestDatabase(QStringLiteral("tvdb_texts"));
        Connection c(cs);
        // The width of 10 matters: the case of the too long text writes 11 characters.
        c.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
        // The server gives the key here, so a grid that adds a row has to ask for that key after
        // the insert.
        c.execute(QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, s VARCHAR(10))"));
        // The bare name is needed for the GRANT statements and for the connection strings of the
        // test accounts; cs holds it only as a part of its text.
        database = c.scalar(QStringLiteral("SELECT DATABASE()")).toString();
    }

    // Puts back rows 1 and 2 over a connection of its own, so a case does not depend on what the
    // previous one did to its session. Row 1 is the one that is updated, locked or duplicated.
    void resetRows()
    {
        Connection c(cs);
        c.execute(QStringLiteral("DELETE FROM t"));
        c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a'), (2, 'b')"));
    }

    // Updates row 1, which whileRowHeld locks. The default value begins with v, as the count after
    // each case expects.
    void write(Connection &c, const QString &value = QStringLiteral("v1"))
    {
        c.execute(QStringLiteral("UPDATE t SET s = ? WHERE id = 1"), {value});
    }

    // Runs `step` on `c` while another PC holds row 1.
    void whileRowHeld(const std::function<void()> &step)
    {
        // Has to be a second session, because a session does not wait for its own row locks.
        Connection holder(cs);
        // Is not committed: the lock on row 1 stays while step runs, whether step returns or
        // throws, and the value h1 is not kept.
        Transaction held(holder);
        holder.execute(QStringLiteral("UPDATE t SET s = 'h1' WHERE id = 1"));
        step();
    }

    QString cs;
    QString database;
};

// Runs a table of cases, each of which brings about one failure and must end in a DbError. The
// loop resets the rows, opens a connection, calls the case, and compares the kind of failure, the
// user's text and the driver's words. Afterwards a new connection checks that no value of the
// failed write was stored.
TEST_F(FailureText, EachFailureMadeOnTheServerReadsWordForWord)
{
    // A cluster node's session notes the node's conflicts before a write:
    // after the end of the connection that statement meets it first, as
    // a write refused or a reply cut, whichever the socket shows first.
    const bool node = [&] {
        Connection c(cs);
        return tv::test::onClusterNode(c);
    }();
    const struct {
        const char *what;
        // Gets the connection that the loop opened. Cases that need a different account, database
        // or address leave it alone and open their own.
        std::function<void(Connection &)> make;
        Failure failure;
        QString text;
        // Is used as a regular expression, so a case can allow several wordings, or fix the
        // beginning with ^ and the end with $.
        QString words; // the driver's, kept as the detail
    } cases[] = {
        {"a deadlock",
         [&](Connection &c) {
             // A deadlock needs both sides to hold a lock while they wait for the other, so c has
             // to be inside a transaction.
             const Transaction tx(c);
             tv::test::inDeadlock(cs, c, [&] { write(c); });
         },
         Failure::WriteConflict, kWriteConflict, QStringLiteral("Deadlock found")},
        {"a deadlock on every run of a retried write",
         [&](Connection &c) {
             // The deadlock is set up inside the function that inTransaction repeats, so the
             // second run meets a new one. With attempts = 2 the error comes out after both, and
             // its detail begins with the count, "Pokusů: 2.", ahead of the driver's words.
             inTransaction(c, [&] { tv::test::inDeadlock(cs, c, [&] { write(c); }); }, RetryPolicy{.attempts = 2});
         },
         Failure::WriteConflict, kWriteConflict, QStringLiteral("^Pokusů: 2\\. .*Deadlock found")},
        {"a commit a cluster refused",
         [&](Connection &) {
             // Must come before the new database and its first connection, since sessions are
             // marked when they are opened.
             const tv::test::MarkedAsOnACluster onACluster;
             // A database no session of the pool holds yet: each opened now marks its transactions.
             const QString fresh = createTestDatabase(QStringLiteral("tvdb_texts_mark"));
             Connection marked(fresh);
             marked.execute(QStringLiteral("CREATE TABLE t (id INT PRIMARY KEY, s VARCHAR(10))"));
             marked.execute(QStringLiteral("INSERT INTO t VALUES (1, 'a')"));
             Transaction tx(marked);
             write(marked);
             // Changing the mark inside the transaction is what makes the commit below refuse. The
             // expected detail is therefore the program's own sentence, matched from beginning to
             // end, and not words of the driver.
             marked.execute(QStringLiteral("UPDATE tv_commit_mark SET n = n + 1000"));
             tx.commit();
         },
         Failure::WriteConflict, kWriteConflict, QStringLiteral("^Transakci mezitím zrušil zápis jiného uzlu clusteru\\.$")},
        {"a lock wait run out",
         [&](Connection &c) {
             whileRowHeld([&] {
                 // Set on the waiting session, not on the holder: the wait ends after 1 s while
                 // the row is still locked.
                 const ScopedLockWait wait(c, std::chrono::seconds(1));
                 write(c);
             });
         },
         Failure::LockWait, kRowsInUse, QStringLiteral("Lock wait timeout exceeded")},
        {"a lock wait run out on every run of a retried write",
         [&](Connection &c) {
             // The row stays held around both attempts, so the second cannot succeed. A lock wait
             // is repeated here because lockWaitTimeouts is set, and each run waits at most 1 s
             // for the lock.
             whileRowHeld([&] {
                 inTransaction(c, [&] { write(c); },
                               RetryPolicy{.attempts = 2, .lockWaitTimeouts = true, .lockWait = std::chrono::seconds(1)});
             });
         },
         Failure::LockWait, kRowsInUse, QStringLiteral("^Pokusů: 2\\. .*Lock wait timeout exceeded")},
        {"a statement after the server ended the connection",
         [&](Connection &c) {
             // The id has to be asked for while the connection still works; the write below is
             // then the first statement to meet the ended session.
             tv::test::killConnection(tv::test::connectionId(c));
             write(c);
         },
         Failure::ConnectionLost, kConnectionLost, QStringLiteral("Lost connection|killed|gone away")},
        {"a commit after the server ended the connection",
         [&](Connection &c) {
             Transaction tx(c);
             write(c);
             // Falls between the write and the commit, so the failure comes from the commit
             // itself. The server rolls back the open transaction of an ended session, which is
             // why no v value is found afterwards.
             tv::test::killConnection(tv::test::connectionId(c));
             tx.commit();
         },
         Failure::ConnectionLost, kConnectionLost, kLostWords},
        {"a statement larger than the sockets hold after the server ended the connection",
         [&](Connection &c) {
             tv::test::killConnection(tv::test::connectionId(c));
             // The second parameter is 24 * 1024 * 1024 = 25165824 characters, too much for the
             // socket buffers, so sending the statement can fail before a reply is read. It stands
             // only in the condition, where its length is above 0, and is not stored.
             c.execute(QStringLiteral("UPDATE t SET s = ? WHERE id = 1 AND LENGTH(?) > 0"),
                       {QStringLiteral("v1"), QString(24 * 1024 * 1024, u'x')});
         },
         Failure::ConnectionLost, kConnectionLost,
         node ? kLostWords : QStringLiteral("Write error: ")},
        {"a streamed read whose connection the server ended",
         [&](Connection &c) {
             Connection killer(cs);
             // The process id keeps test programs that run at the same time from ending each
             // other's statement.
             const QString marker = QStringLiteral("tv-texts-kill-%1").arg(QCoreApplication::applicationPid());
             RowStream s = tv::test::largeStream(c, marker);
             // The thread is found by the marker in its statement and not by an id asked for on c,
             // which is busy with the stream.
             tv::test::killConnection(tv::test::threadRunning(killer, marker));
             // Rows that had already arrived may still be handed out, so the loop reads on until
             // next() throws.
             while (s.next()) {
             }
         },
         Failure::ReaderLost, kReaderLost, kLostWords},
        {"a statement ended by KILL QUERY",
         [&](Connection &c) {
             whileRowHeld([&] {
                 // Taken before the write, because c cannot answer a question while its UPDATE
                 // waits for the row.
                 const qint64 id = tv::test::connectionId(c);
                 auto killing = std::async(std::launch::async, [&] {
                     Connection killer(cs);
                     // The kill must not come before the UPDATE runs, or it would hit nothing. The
                     // held row keeps the statement waiting long enough to be seen; the % stands
                     // for the value.
                     if (tv::test::seenRunning(killer, QStringLiteral("UPDATE t SET s = %")))
                         killer.execute(QStringLiteral("KILL QUERY %1").arg(id));
                 });
                 // Waits for the other thread also when write throws, which is the expected way
                 // out.
                 const auto joined = qScopeGuard([&] { killing.get(); });
                 write(c);
             });
         },
         Failure::Interrupted, kInterrupted, QStringLiteral("interrupted|Deadlock found")},
        {"a statement over the server's time limit",
         [&](Connection &c) {
             whileRowHeld([&] {
                 // The statement waits for the held row and passes 0.2 s there, so the time limit
                 // ends it and not the lock wait. The second text puts the limit back, so the
                 // session does not carry it into later work.
                 const SessionSetting limit(c, QStringLiteral("SET SESSION max_statement_time = 0.2"),
                                            QStringLiteral("SET SESSION max_statement_time = DEFAULT"));
                 write(c);
             });
         },
         Failure::Interrupted, kInterrupted, QStringLiteral("max_statement_time exceeded")},
        {"a text too long for its column", [&](Connection &c) { write(c, QStringLiteral("vvvvvvvvvvv")); },
         Failure::TooLong, kTooLong, QStringLiteral("Data too long for column 's'")},
        {"no server at the port",
         [&](Connection &) {
             // The failure comes from the constructor, so the connection needs no name and no
             // statement is run on it.
             Connection(QStringLiteral("ODBC;DATABASE=x;DSN=127.0.0.1;PORT=1;SERVER=127.0.0.1;UID=;PWD=;OPTION=0"));
         },
         Failure::Unreachable, kUnreachable, QStringLiteral("Can't connect")},
        {"a server that closes the connection before its greeting",
         [&](Connection &) {
             // The driver says "Lost connection" here too, but no session had been set up, so the
             // failure must be Unreachable and not ConnectionLost.
             const tv::test::ClosingServer closing;
             Connection(closing.connectionString());
         },
         Failure::Unreachable, kUnreachable, QStringLiteral("Lost connection")},
        {"a grid's row stored, its reading back ended each time it is asked",
         [&](Connection &c) {
             Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM w"));
             rs.addNew();
             rs.setValue(QStringLiteral("s"), QStringLiteral("stored"));
             // Set up after the row is filled in and before update(), so that it meets the
             // question for the new key and not the insert. The count of 2 covers a repeated
             // question as well. The insert itself stays, and the row is in w, outside the count
             // made on t.
             const tv::test::HeldAndEnded held(database, OwnStatement::InsertedKey, 2);
             rs.update();
         },
         Failure::StoredUnread, kStoredUnread, QStringLiteral("interrupted")},
        {"an account at its limit of connections",
         [&](Connection &) {
             // The %1 in the statements is the place of the account. The limit of 1 belongs to
             // this account alone, so the test's other connections are not touched.
             const tv::test::TestAccount account(
                 QStringLiteral("tvt_texts"), {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1"),
                                               QStringLiteral("ALTER USER %1 WITH MAX_USER_CONNECTIONS 1")});
             // Has to stay open while the second one is tried, as it uses up the single connection
             // allowed.
             Connection first(account.connectionString(database));
             Connection second(account.connectionString(database));
         },
         Failure::NoMoreConnections, kNoMoreConnections, QStringLiteral("max_user_connections")},
        {"a row whose key is stored",
         [&](Connection &c) { c.execute(QStringLiteral("INSERT INTO t VALUES (1, 'v1')")); }, Failure::Duplicate,
         kDuplicate, QStringLiteral("Duplicate entry '1'")},
        {"a write in a read-only transaction",
         [&](Connection &c) {
             // Applies to transactions that begin later, so it has to stand before tx.
             const SessionSetting readOnly(c, QStringLiteral("SET SESSION TRANSACTION READ ONLY"),
                                           QStringLiteral("SET SESSION TRANSACTION READ WRITE"));
             Transaction tx(c);
             write(c);
         },
         Failure::ReadOnly, kReadOnly, QStringLiteral("READ ONLY transaction")},
        {"a write while the server is read-only",
         [&](Connection &c) {
             // The account has rights on this one database and no administrative ones; an account
             // allowed to write on a read-only server would not meet the refusal.
             const tv::test::TestAccount account(
                 QStringLiteral("tvt_texts"), {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1")});
             Connection writer(account.connectionString(database));
             // Holds for the whole server, so it must be undone. Being declared after the account
             // and the writer, it is destroyed before them.
             const SessionSetting readOnly(c, QStringLiteral("SET GLOBAL read_only = 1"),
                                           QStringLiteral("SET GLOBAL read_only = 0"));
             Transaction tx(writer);
             write(writer);
             tx.commit();
         },
         Failure::ReadOnly, kReadOnly, QStringLiteral("read-only")},
        {"a write the account has no right to",
         [&](Connection &) {
             // The account can connect and read, so the refusal comes from the UPDATE and not from
             // the login.
             const tv::test::TestAccount account(
                 QStringLiteral("tvt_texts"), {QStringLiteral("GRANT SELECT ON `") + database + QStringLiteral("`.* TO %1")});
             Connection reader(account.connectionString(database));
             write(reader);
         },
         Failure::Denied, kDenied, QStringLiteral("UPDATE command denied")},
        {"a wrong password",
         [&](Connection &) {
             const tv::test::TestAccount account(QStringLiteral("tvt_texts"), {}, QStringLiteral("right-one"));
             QString wrong = account.connectionString(database);
             wrong.replace(QStringLiteral("PWD=right-one"), QStringLiteral("PWD=wrong-one"));
             // If the replacement found nothing, the login would use the right password and the
             // case would prove nothing. The assertion leaves only the lambda, and the loop goes
             // on with the next case.
             ASSERT_NE(wrong, account.connectionString(database));
             Connection refused(wrong);
         },
         Failure::Denied, kDenied, QStringLiteral("Access denied")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        resetRows();
        try {
            // Opened inside the try block, so it is gone before the rows are looked at, and an
            // error while opening would be judged like the others.
            Connection c(cs);
            k.make(c);
            // Does not stop the test, so the remaining cases still run.
            ADD_FAILURE() << "no failure";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), k.failure) << e.detail().toStdString();
            EXPECT_EQ(e.text(), k.text);
            // what() must carry the same text in UTF-8, for code that catches a plain
            // std::exception.
            EXPECT_EQ(QString::fromUtf8(e.what()), k.text);
            EXPECT_TRUE(e.detail().contains(QRegularExpression(k.words))) << e.detail().toStdString();
        }
        // A new connection is needed, because several cases leave their own one dead.
        Connection look(cs);
        EXPECT_EQ(look.scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE s LIKE 'v%'")).toInt(), 0);
    }
}

// A bulk insert refused as a whole (a right, a read-only server) blames no
// row of it; a duplicate names its row. Either way nothing is written.
TEST_F(FailureText, ABulkInsertRefusedAsAWholeNamesNoRow)
{
    // The reader keeps temporary tables, without which a cluster node's
    // transaction refuses to write before the server is asked.
    const tv::test::TestAccount reader(QStringLiteral("tvt_texts_reader"),
                                       {QStringLiteral("GRANT SELECT, CREATE TEMPORARY TABLES ON `") + database
                                        + QStringLiteral("`.* TO %1")});
    const tv::test::TestAccount writer(
        QStringLiteral("tvt_texts_writer"), {QStringLiteral("GRANT ALL ON `") + database + QStringLiteral("`.* TO %1")});
    const struct {
        const char *what;
        const tv::test::TestAccount &account;
        bool serverReadOnly;
        // Counted from 1, like row below, so 0 is free to mean that there is none.
        int duplicateAt; // the row of a stored key; 0: none
        Failure failure;
        QString text;
        qint64 row; // the row named; 0: none
        const char *words; // the server's
    } cases[] = {
        {"an account that may only read", reader, false, 0, Failure::Denied, kDenied, 0, "INSERT command denied"},
        {"a read-only server", writer, true, 0, Failure::ReadOnly, kReadOnly, 0, "read-only"},
        {"a stored key in the third row", writer, false, 3, Failure::Duplicate, kDuplicate, 3, "Duplicate entry '1'"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        resetRows();
        // Sets and clears the server's read-only state from outside the transaction under test.
        Connection admin(cs);
        // Lives outside the try block, so the server stays read-only until the insert has failed
        // and the error has been examined.
        std::optional<SessionSetting> readOnly;
        if (k.serverReadOnly)
            readOnly.emplace(admin, QStringLiteral("SET GLOBAL read_only = 1"),
                             QStringLiteral("SET GLOBAL read_only = 0"));
        try {
            Connection c(k.account.connectionString(database));
            Transaction tx(c);
            BulkInserter ins(c, QStringLiteral("t"), {QStringLiteral("id"), QStringLiteral("s")});
            // The keys run from 10 to 14. With duplicateAt = 3 the replaced one is 10 + 3 - 1 =
            // 12, the third row, which gets the stored key 1. With 0 the sum is 9, which matches
            // no row.
            for (int id = 10; id < 15; ++id)
                ins.add({id == 10 + k.duplicateAt - 1 ? 1 : id, QStringLiteral("v%1").arg(id)});
            // Sends what is still collected, so the refusal comes before the commit.
            ins.flush();
            tx.commit();
            ADD_FAILURE() << "no failure";
        } catch (const DbError &e) {
            EXPECT_EQ(e.failure(), k.failure) << e.detail().toStdString();
            EXPECT_EQ(e.text(), k.text);
            EXPECT_TRUE(e.detail().contains(QLatin1String(k.words))) << e.detail().toStdString();
            // A refusal of one row has its own type, which adds the row's number. For a refusal of
            // the whole insert the cast gives null, and the row counts as 0.
            const auto *refused = dynamic_cast<const RowRefused *>(&e);
            EXPECT_EQ(refused ? refused->row() : 0, k.row) << e.detail().toStdString();
            if (refused)
                EXPECT_EQ(refused->serverError().text(), k.text);
        }
        // Makes the server writable again before the next case resets its rows.
        readOnly.reset();
        // Counts the whole table and not just v values: the two starting rows must be left,
        // without rows 10 and 11, which stood before the duplicate.
        EXPECT_EQ(admin.scalar(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 2);
    }
}

// A row changed or deleted on another PC since the window read it: the
// grid's write-back is refused in the window's own words.
TEST_F(FailureText, ARowAnotherPcChangedOrDeletedReadsWordForWord)
{
    const struct {
        const char *what;
        const char *otherPc;
        // These cases are told apart by kind and not by Failure, since the program finds the
        // conflict itself and no server error is involved.
        DbError::Kind kind;
        const char *text;
    } cases[] = {
        {"changed", "UPDATE t SET s = 'o1' WHERE id = 1", DbError::Kind::Changed,
         "Uložení záznamu tabulky t: Záznam mezitím změnil jiný uživatel. Změna nebyla uložena, záznam je načten "
         "znovu."},
        {"deleted", "DELETE FROM t WHERE id = 1", DbError::Kind::Gone,
         "Uložení záznamu tabulky t: Záznam s klíčem 1 už v tabulce není."},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        resetRows();
        Connection c(cs);
        // The row must be read before the other PC writes; that old state is what update() has to
        // find out of date. In the first case it read 'a' and the table now holds 'o1'.
        Recordset rs = c.openRecordset(QStringLiteral("SELECT id, s FROM t WHERE id = 1"));
        // A temporary connection, closed at the end of the statement, so its change is finished
        // before the grid writes.
        Connection(cs).execute(QString::fromUtf8(k.otherPc));
        rs.setValue(QStringLiteral("s"), QStringLiteral("v1"));
        try {
            rs.update();
            ADD_FAILURE() << "written";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), k.kind);
            EXPECT_EQ(e.text(), QString::fromUtf8(k.text));
        }
    }
}

// What only a node of a cluster answers, and the two words the driver gives
// for a connection ended under a write (the next result's read, or the
// write itself): each kind by its codes, in its text.
TEST(FailureTextOfCodes, EachCodeAClusterOrTheSocketGivesReadsWordForWord)
{
    const struct {
        const char *what;
        const char *words;
        const char *state;
        // The codes lead to shared texts: 1047, 1053, 2013, 5013 and 5014 all read as a lost
        // connection, and 1021, 1030 and 1114 as a full disk. The words matter as well for 1290,
        // as the last check shows.
        int native;
        QString text;
    } rows[] = {
        {"a certification failure", "WSREP detected deadlock/conflict and aborted the transaction. Try restarting "
                                    "the transaction", "40001", 1213, kWriteConflict},
        {"a lock wait on a node", "Lock wait timeout exceeded; try restarting transaction", "HY000", 1205, kRowsInUse},
        {"a node not ready", "WSREP has not yet prepared node for application use", "08S01", 1047, kConnectionLost},
        {"the connection ended, its next result read",
         "[ma-3.1.15][10.11.19-MariaDB]Lost connection to server during query", "HY000", 2013, kConnectionLost},
        {"the connection ended, its next statement written", "[ma-3.1.15][10.11.19-MariaDB]Write error: Broken pipe (32)",
         "HY000", 5014, kConnectionLost},
        {"the connection ended, reset under a read", "Read error: Connection reset by peer (104)", "HY000", 5013,
         kConnectionLost},
        {"a node shutting down", "Server shutdown in progress", "08S01", 1053, kConnectionLost},
        {"a node's connections", "Too many connections", "08004", 1040, kNoMoreConnections},
        {"a node's statement time", "Query execution was interrupted (max_statement_time exceeded)", "70100", 1969,
         kInterrupted},
        {"a node at an unknown host", "Unknown server host 'node2'", "HY000", 2005, kUnreachable},
        {"a column on a node", "Data too long for column 's' at row 1", "22001", 1406, kTooLong},
        {"a read-only server", "The MariaDB server is running with the --read-only option so it cannot execute this "
                               "statement", "HY000", 1290, kReadOnly},
        {"a server in read-only mode", "Running in read-only mode", "HY000", 1836, kReadOnly},
        {"a full disk", "Disk full (./tv/t); waiting for someone to free some space...", "HY000", 1021, kDiskFull},
        {"a full table", "The table 't' is full", "HY000", 1114, kDiskFull},
        {"a write that found no space", "Got error 28 \"No space left on device\" from storage engine InnoDB",
         "HY000", 1030, kDiskFull},
        {"a duplicate key named", "Duplicate entry '1' for key 'PRIMARY'", "23000", 1062, kDuplicate},
        {"a column right", "UPDATE command denied to user 'a'@'%' for column 's' in table 't'", "42000", 1143,
         kDenied},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        const DbError e(DbError::Kind::Driver, QStringLiteral("Provedení příkazu"), QString::fromUtf8(r.words),
                        QString::fromLatin1(r.state), r.native);
        EXPECT_EQ(e.text(), r.text);
        EXPECT_EQ(e.detail(), QString::fromUtf8(r.words));
    }
    // A lost connection of a read alone, and a 1213 a node counted no
    // conflict for (a statement it ended).
    const DbError lost(DbError::Kind::Driver, QStringLiteral("Čtení dat"), QStringLiteral("Lost connection"),
                       QStringLiteral("HY000"), 2013);
    // The same code 2013 reads as kConnectionLost in the table above. The code cannot tell a read
    // from a write, so the caller that knows it was reading has to say so.
    EXPECT_EQ(lost.whileReading().text(), kReaderLost);
    const DbError ended(DbError::Kind::Driver, QStringLiteral("Provedení příkazu"),
                        QStringLiteral("Deadlock found when trying to get lock; try restarting transaction"),
                        QStringLiteral("40001"), 1213);
    // By its code 1213 alone the error would be a write conflict. as() replaces that kind, and the
    // text follows the new one.
    EXPECT_EQ(ended.as(Failure::Interrupted).text(), kInterrupted);
    // A code that also names another failure keeps the driver's words
    // unless its words name the kind.
    const DbError filePriv(DbError::Kind::Driver, QStringLiteral("Provedení příkazu"),
                           QStringLiteral("The MariaDB server is running with the --secure-file-priv option so it "
                                          "cannot execute this statement"),
                           QStringLiteral("HY000"), 1290);
    // Code and state are the same as in the read-only row of the table, so the words alone
    // separate the two. A text that blamed a read-only database would mislead here, so the option
    // named by the server must stay readable.
    EXPECT_EQ(filePriv.failure(), Failure::Other);
    EXPECT_TRUE(filePriv.text().contains(QStringLiteral("--secure-file-priv")));
}
