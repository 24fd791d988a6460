// Which transactions the check of the jobs that compute figures takes for
// READ COMMITTED, whatever form of a level change a caller sends before the
// begin or after it: only those begun in a ReadCommitted scope, which read
// committed for real (a second read sees what another PC committed after
// the first); never one at another level, whichever way its level was set.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tv::db;

class ReadCommittedTest : public tv::test::DbTest
{
};

TEST_F(ReadCommittedTest, OnlyTheScopesTransactionsPassWhateverFormSetsTheLevel)
{
    const QString cs = createTestDatabase(QStringLiteral("tvdb_levels"));
    Connection(cs).execute(QStringLiteral("CREATE TABLE n (id INT PRIMARY KEY, k INT) ENGINE=InnoDB"));
    Connection(cs).execute(QStringLiteral("INSERT INTO n VALUES (1, 0)"));
    const QString sessionCommitted = QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");

    // Each form sets REPEATABLE READ for the session or for the next
    // transaction alone (a form that names READ COMMITTED is marked).
    const struct {
        const char *what;
        const char *before;   // run before the begin (after `sessionCommitted` where set)
        bool sessionFirst;    // the session set to READ COMMITTED first
        bool scope;           // the transaction begun in a ReadCommitted scope
        const char *inside;   // run after the begin, before the first read
        bool insideRefused;   // the server refuses `inside`
        bool passes;          // requireReadsCommitted lets the transaction through
        bool readsCommitted;  // what the transaction does
    } cases[] = {
        // The session at READ COMMITTED, then back to REPEATABLE READ by another form.
        {"plain form", "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ", true, false, nullptr, false, false,
         false},
        {"mixed case and blanks", "  set\tsession  Transaction\n isolation LEVEL repeatable   read ", true, false,
         nullptr, false, false, false},
        {"a comment inside", "SET /* back */ SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ", true, false,
         nullptr, false, false, false},
        {"the session's variable", "SET @@session.tx_isolation = 'REPEATABLE-READ'", true, false, nullptr, false,
         false, false},
        {"the variable without a scope", "SET tx_isolation='REPEATABLE-READ'", true, false, nullptr, false, false,
         false},
        {"the local variable", "SET @@LOCAL.tx_isolation = 'REPEATABLE-READ'", true, false, nullptr, false, false,
         false},
        {"the next transaction alone", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", true, false, nullptr, false,
         false, false},
        {"the next transaction alone, by the variable", "SET @@tx_isolation = 'REPEATABLE-READ'", true, false,
         nullptr, false, false, false},
        // The variable's newer name, where the server knows it.
        {"the newer name, the session's", "SET @@session.transaction_isolation = 'REPEATABLE-READ'", true, false,
         nullptr, false, false, false},
        {"the newer name, no scope", "SET @@transaction_isolation = 'REPEATABLE-READ'", true, false, nullptr, false,
         false, false},
        // The session at READ COMMITTED alone: the transaction reads
        // committed, but nothing the server shows proves it of a transaction.
        {"the session at READ COMMITTED, no scope", nullptr, true, false, nullptr, false, false, true},
        {"the next transaction alone at READ COMMITTED", "SET TRANSACTION ISOLATION LEVEL READ COMMITTED", false,
         false, nullptr, false, false, true},
        // The scope sets the level of its transaction over whatever came before.
        {"the scope, the session at REPEATABLE READ", "SET tx_isolation = 'REPEATABLE-READ'", false, true, nullptr,
         false, true, true},
        {"the scope over a next transaction's level", "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", false, true,
         nullptr, false, true, true},
        {"the scope over the next transaction's variable", "SET @@tx_isolation = 'REPEATABLE-READ'", false, true,
         nullptr, false, true, true},
        // After the scope's begin, before the first read: the transaction keeps its level.
        {"the session's level after the begin", nullptr, false, true,
         "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ", false, true, true},
        {"the session's variable after the begin", nullptr, false, true, "SET @@session.tx_isolation='REPEATABLE-READ'",
         false, true, true},
        {"the next transaction's level after the begin", nullptr, false, true,
         "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ", true, true, true},
        {"the next transaction's variable after the begin", nullptr, false, true, "SET @@tx_isolation='REPEATABLE-READ'",
         true, true, true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        Connection c(cs);
        if (k.sessionFirst)
            c.execute(sessionCommitted);
        if (k.before) {
            try {
                c.execute(QString::fromUtf8(k.before));
            } catch (const DbError &e) {
                // A server that names the variable tx_isolation alone.
                ASSERT_EQ(e.nativeError(), 1193) << e.detail().toStdString();
                c.execute(QStringLiteral("SET SESSION tx_isolation = DEFAULT"));
                continue;
            }
        }
        std::optional<ReadCommitted> scope;
        if (k.scope)
            scope.emplace(c);
        {
            Transaction tx(c);
            if (k.inside) {
                bool refused = false;
                try {
                    c.execute(QString::fromUtf8(k.inside));
                } catch (const DbError &e) {
                    refused = true;
                    EXPECT_EQ(e.nativeError(), 1568) << e.detail().toStdString();
                }
                EXPECT_EQ(refused, k.insideRefused);
            }
            const QString read = QStringLiteral("SELECT k FROM n WHERE id = 1");
            const int first = c.scalar(read).toInt();
            Connection(cs).execute(QStringLiteral("UPDATE n SET k = k + 1 WHERE id = 1"));
            EXPECT_EQ(c.scalar(read).toInt() != first, k.readsCommitted);
            bool passes = true;
            try {
                requireReadsCommitted(c);
            } catch (const DbError &e) {
                passes = false;
                EXPECT_EQ(e.kind(), DbError::Kind::Usage);
                EXPECT_EQ(e.text(), QStringLiteral("Výpočet částek: Částky se počítají jen v transakci na úrovni "
                                                   "READ COMMITTED."));
            }
            EXPECT_EQ(passes, k.passes);
            EXPECT_EQ(readsCommitted(c), k.passes);
            tx.commit();
        }
        // Outside a transaction: what a transaction begun now would be.
        EXPECT_EQ(readsCommitted(c), k.scope);
        scope.reset();
        c.execute(QStringLiteral("SET SESSION tx_isolation = DEFAULT"));
    }
}
