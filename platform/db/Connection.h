// A database connection: open with the system's connection-string text, run
// statements with bound parameters, open recordsets, transactions.
//
// "Every operation opens and closes its own connection" stays the callers'
// model: open() takes an idle connection from a process-wide pool when one
// exists (1–4 ms otherwise), close() gives it back.
#pragma once

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/RetryPolicy.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/SqlText.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tv::db {

namespace odbc {
class Session;
}

class PreparedStatement;

class Connection
{
public:
    Connection() = default;
    // Opens at once; throws DbError like open().
    explicit Connection(const QString &connectionString);
    ~Connection();
    Connection(Connection &&) noexcept;
    Connection &operator=(Connection &&) noexcept;
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Connects with the system's text (see driverConnectionString). A missing
    // data source or a server that is down throws DbError(Driver) with the
    // driver's message.
    void open(const QString &connectionString);
    // Rolls back an open transaction and gives the connection back.
    // Recordsets opened here keep working (they hold their own reference).
    void close();
    bool isOpen() const { return bool(m_session); }
    const QString &connectionString() const { return m_connectionString; }

    // Runs a statement that returns no rows; "?" markers take params in order.
    // Returns the number of rows affected (-1 when the driver does not say).
    qint64 execute(const QString &sql, const Params &params = {});

    // Runs a statement that changes only the session's own settings (SET
    // SESSION ...): an open transaction is not counted as having written.
    void setSession(const QString &sql);

    // The first column of the first row (a null QVariant when there is none).
    QVariant scalar(const QString &sql, const Params &params = {});

    // A static client-side snapshot of a SELECT.
    Recordset openRecordset(const QString &sql, const Params &params = {});
    // All rows of a table (checked with checkTableName), in table order.
    Recordset openTable(const QString &table);

    // A statement prepared once and run many times (imports).
    PreparedStatement prepare(const QString &sql);

    // LAST_INSERT_ID() of this connection.
    qint64 lastInsertId();

    // Explicit transactions; prefer Transaction below.
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;
    // True while the open transaction has written: its reads then see rows
    // that another connection does not see yet.
    bool transactionWrote() const;

    // Internal: the underlying session (used by Recordset and the pool).
    const std::shared_ptr<odbc::Session> &session() const { return m_session; }
    // Internal: a connection over a session another object holds open (a
    // recordset's write-back and write check); the session stays open while
    // either holds it, and closing this one leaves its transaction alone.
    static Connection attach(std::shared_ptr<odbc::Session> session, const QString &connectionString = {});

private:
    void requireOpen(const char *what) const;

    QString m_connectionString;
    std::shared_ptr<odbc::Session> m_session;
};

// Scoped transaction: begins on construction, rolls back on destruction
// unless commit() was called.
//   Transaction t(conn); conn.execute(...); conn.execute(...); t.commit();
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// True for a transaction the server refused as a deadlock victim or as a
// conflicting commit on a cluster (error 1213, SQLSTATE 40001): running it
// again from the start may succeed.
bool isTransactionConflict(const DbError &error);

// True for an error after which `policy` runs a transaction again: a
// transaction conflict, and a lock wait timeout (1205) where the policy says.
bool isRetryable(const DbError &error, const RetryPolicy &policy);

// While it lives, the statements of the connection wait at most `wait` for
// a row another session holds locked (nothing for zero); then the server's
// own wait again, before the connection goes back to the pool (a session
// where that fails is marked broken: see SessionSetting). Made outside a
// transaction (inTransaction makes one for a policy's lockWait).
class ScopedLockWait
{
public:
    ScopedLockWait(Connection &connection, std::chrono::seconds wait);

private:
    std::optional<SessionSetting> m_setting;
};

// Runs `work` in a transaction and commits it; returns what `work` returns.
// A deadlock or a conflicting commit (isRetryable) rolls back and runs `work`
// again after the policy's wait, up to its attempts in all; after that the
// conflict is thrown as conflictPersisted (a Czech message, the driver's text
// as its detail), and any other error at once. `work` may run more than once:
// it reads what it needs inside. A refusal after a write rolls back itself
// (connection.rollback()) and returns: nothing is committed then. The
// policy's lockWait holds for every run.
template <class Work>
auto inTransaction(Connection &connection, Work &&work, const RetryPolicy &policy = kWriteRetry)
    -> decltype(work())
{
    const ScopedLockWait lockWait(connection, policy.lockWait);
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction t(connection);
            if constexpr (std::is_void_v<decltype(work())>) {
                work();
                if (connection.inTransaction())
                    t.commit();
                return;
            } else {
                auto result = work();
                if (connection.inTransaction())
                    t.commit();
                return result;
            }
        } catch (const DbError &e) {
            if (!isRetryable(e, policy))
                throw;
            if (attempt >= policy.attempts)
                throw conflictPersisted(e, attempt);
        }
        waitBeforeRetry(policy, attempt + 1);
    }
}

// Runs `work` in the connection's open transaction when one is open (the
// caller's: its owner commits it, and runs it again after a conflict), else
// as inTransaction does, in one of its own. Either way `work` may run more
// than once: it reads everything it needs inside, after its locks, and sets
// anew all it reports. Only in a transaction of its own may `work` roll
// back; in the caller's it returns or throws its refusal to the caller.
template <class Work>
auto joinOrBeginTransaction(Connection &connection, Work &&work, const RetryPolicy &policy = kWriteRetry)
    -> decltype(work())
{
    if (connection.inTransaction())
        return work();
    return inTransaction(connection, std::forward<Work>(work), policy);
}

// A statement prepared on a connection; execute() binds new values each time.
class PreparedStatement
{
public:
    PreparedStatement(PreparedStatement &&) noexcept;
    PreparedStatement &operator=(PreparedStatement &&) noexcept;
    ~PreparedStatement();

    // Rows affected.
    qint64 execute(const Params &params = {});

private:
    friend class Connection;
    struct Impl;
    explicit PreparedStatement(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace tv::db
