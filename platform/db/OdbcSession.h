// Internal: ODBC handles, diagnostics and the connection pool. Not for
// callers outside platform/db; they use Connection and Recordset.
#pragma once

#include "platform/db/SqlText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace tv::db::odbc {

struct Diagnostic
{
    QString state;
    int native = 0;
    QString message;
};

// The first diagnostic record of a handle (all records' messages joined).
Diagnostic diagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

// Throws DbError(Driver) with the handle's diagnostic and the context.
[[noreturn]] void throwDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle,
                                  const QString &context);

// One open ODBC connection.
class Session
{
public:
    // Connects with the driver string; label names the database for messages.
    Session(const QString &driverString, const QString &label);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    SQLHDBC handle() const { return m_dbc; }
    const QString &label() const { return m_label; }
    const QString &poolKey() const { return m_poolKey; }
    void setPoolKey(const QString &key) { m_poolKey = key; }

    bool inTransaction() const { return m_inTransaction; }
    void beginTransaction();
    void endTransaction(bool commit);

    // False once a statement failed with a lost connection.
    bool healthy() const { return m_healthy; }
    void markBroken() { m_healthy = false; }
    // Asks the driver whether the connection is still usable.
    bool alive();

private:
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    QString m_label;
    QString m_poolKey;
    bool m_inTransaction = false;
    bool m_healthy = true;
};

// A session for a system connection-string text, taken from the pool when
// one is idle; it goes back to the pool when the last reference drops (an
// open transaction is rolled back first).
std::shared_ptr<Session> acquireSession(const QString &systemConnectionString);

// A statement handle with its bound parameter buffers.
class Statement
{
public:
    explicit Statement(Session &session);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return m_stmt; }
    Session &session() const { return m_session; }

    void prepare(const QString &sql, const QString &context);
    void bind(const Params &params, const QString &context);
    // Runs the prepared statement; false when it returned SQL_NO_DATA.
    bool execute(const QString &context);
    // Prepares, binds and runs.
    bool run(const QString &sql, const Params &params, const QString &context);
    qint64 rowCount();
    // Frees an open result so the statement can run again.
    void closeCursor();
    [[noreturn]] void fail(const QString &context);

    // Column col of the current row as bytes (SQL_C_CHAR or SQL_C_BINARY), of
    // any length. The view points into the statement's buffer and is valid
    // until the next call. isNull reports SQL NULL.
    QByteArrayView getData(SQLUSMALLINT col, SQLSMALLINT cType, bool &isNull,
                           const QString &context);

private:
    Session &m_session;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<QByteArray> m_buffers;
    std::vector<SQLLEN> m_indicators;
    std::vector<qint64> m_ints;
    std::vector<double> m_doubles;
    QByteArray m_cell;
};

} // namespace tv::db::odbc
