// Internal: ODBC handles, diagnostics and the connection pool. Not for
// callers outside platform/db; they use Connection and Recordset.
#pragma once

#include "platform/db/ClusterNode.h"
#include "platform/db/CommitMark.h"
#include "platform/db/SqlText.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace tv::db::native {
class ReaderConnection;
class ReaderQuery;
} // namespace tv::db::native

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

// One open ODBC connection, and beside it, made when first needed, the
// streaming reader's own connection to the same data source (see
// readerQuery).
class Session
{
public:
    // Connects with the driver string; label names the database for
    // messages. A connection lost while it opens (its own statements
    // included) fails as a server not reached (DbError::whileConnecting).
    Session(const QString &driverString, const QString &label);
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    SQLHDBC handle() const { return m_dbc; }
    const QString &label() const { return m_label; }
    const QString &poolKey() const { return m_poolKey; }
    void setPoolKey(const QString &key) { m_poolKey = key; }
    // The server's packet limit, once asked (0 until then); it stays for the session.
    qint64 maxPacket() const { return m_maxPacket; }
    void setMaxPacket(qint64 bytes) { m_maxPacket = bytes; }

    // The server is a node of a Galera cluster (ClusterNode.h), as asked
    // once when the session connected (or every server is taken for one).
    bool clusterNode() const { return m_clusterNode || everyServerTakenForClusterNode(); }

    // While a CausalReads scope is on (they nest), on a cluster node, the
    // session waits for the cluster (ClusterNode.h) before each transaction
    // it begins and before its first statement outside one after the scope
    // began, and its streaming reader before its first query after either.
    // Nothing on a single server.
    void beginCausalReads();
    void endCausalReads();
    bool readsCausally() const { return m_causalScopes > 0; }
    // Called before each statement runs (Statement does).
    void beforeStatement(const QString &context);

    bool inTransaction() const { return m_inTransaction; }
    void beginTransaction();
    void endTransaction(bool commit);
    // Notes a statement other than a read (Statement::execute does), and
    // a read that locks rows (FOR UPDATE, LOCK IN SHARE MODE), before it
    // runs. Throws DbError, with the statement's `context`, where what the
    // layer runs for it first fails: the statement must not run then.
    void noteWrite(const QString &context);
    void noteLock(const QString &context);
    // True while the open transaction has written.
    bool transactionWrote() const { return m_inTransaction && m_transactionWrote; }
    // For a deadlock (1213) the open transaction or a write that commits on
    // its own met: false only on a cluster node that has counted no conflict
    // since the transaction's first lock (or since that write began), where
    // nothing conflicted and the server ended the statement (a KILL QUERY of
    // a statement waiting for a row lock is answered so there). Throws
    // DbError with `context` where the server ended that look or the
    // connection went, as for the statement.
    bool conflictCountedSinceFirstLock(const QString &context);
    // True while the open transaction is one begun at READ COMMITTED by the
    // layer (beginsReadCommitted): the level of that one transaction set and
    // the transaction begun on the server at once, so that no statement of
    // the caller's can change it afterwards (the server refuses a level for
    // an open transaction, and a session's level set in one holds for later
    // transactions only). No other transaction is taken for one at READ
    // COMMITTED: the server shows no level a transaction began with.
    bool transactionReadsCommitted() const { return m_inTransaction && m_transactionReadsCommitted; }
    // While on (db::ReadCommitted), beginTransaction sets the level of each
    // transaction it begins to READ COMMITTED.
    bool beginsReadCommitted() const { return m_beginsReadCommitted; }
    void setBeginsReadCommitted(bool on) { m_beginsReadCommitted = on; }

    // The read sql as a query streaming on the reader connection, when it
    // sees there what it would see here: sql is a plain read (see
    // native::readerMayRun) and no transaction is open. Once a transaction
    // has begun, every read of it runs here, in it: it sees one state, its
    // own rows, and what its locks hold. nullptr when the read runs here:
    // in a transaction, the reader is busy with another query, or cannot
    // connect with this data source's settings. Throws DbError when the
    // server refuses the query.
    std::unique_ptr<native::ReaderQuery> readerQuery(const QString &sql, const Params &params,
                                                     const QString &context);
    // The reader connection handed over while no query uses it (a snapshot
    // where no further connection opens); the session opens another when it
    // next needs one. nullptr when it holds none idle.
    std::unique_ptr<native::ReaderConnection> takeIdleReader();
    // A reader taken so, back (closed where the session has opened another;
    // nullptr where it went): the session may open readers again.
    void giveBackReader(std::unique_ptr<native::ReaderConnection> reader);

    // While on, the session serves a read alone (a snapshot's connection of
    // its own, until it goes back to the pool): nothing is written on it,
    // and its loss is a read's (DbError::whileReading).
    bool readsAlone() const { return m_readsAlone; }
    void setReadsAlone(bool on) { m_readsAlone = on; }

    // A statement's failure on this session: a lost connection marks it
    // broken; while it reads alone, that loss is a read's.
    DbError failed(const Diagnostic &d, const QString &context);

    // False once a statement failed with a lost connection.
    bool healthy() const;
    void markBroken() { m_healthy = false; }
    // Asks the driver whether the connection is still usable.
    bool alive();

private:
    // Notes the node's conflict counts (noteConflictsResolved); throws
    // where the server ended the note or the connection went.
    void noteConflicts(const QString &context);
    // After a failed begin at READ COMMITTED: drops the level set for the
    // next transaction, or marks the session broken where it cannot.
    void dropNextLevel();

    SQLHDBC m_dbc = SQL_NULL_HDBC;
    QString m_label;
    QString m_poolKey;
    bool m_inTransaction = false;
    bool m_transactionWrote = false;
    bool m_transactionReadsCommitted = false;
    bool m_beginsReadCommitted = false;
    bool m_healthy = true;
    bool m_readsAlone = false;
    bool m_clusterNode = false;
    int m_causalScopes = 0;
    quint64 m_causalPoint = 0;   // counts the points the reads must see the cluster from
    bool m_causalPending = false; // a wait owed before the next statement outside a transaction
    bool m_conflictsTaken = false; // at the transaction's first lock, on a cluster node
    bool m_conflictsNoted = false;  // and the session holds them (or those before a write of its own)
    std::unique_ptr<native::ReaderConnection> m_reader;
    bool m_readerRefused = false;
    qint64 m_maxPacket = 0;
    std::optional<CommitMark> m_mark;
};

// A session for a system connection-string text, taken from the pool when
// one is idle; it goes back to the pool when the last reference drops (an
// open transaction is rolled back first).
std::shared_ptr<Session> acquireSession(const QString &systemConnectionString);

// A statement handle with its bound parameter buffers.
class Statement
{
public:
    // A statement that reads (the recordset's and the stream's queries)
    // leaves the session's transaction as it was, and so does a setting of
    // the session, which reads nothing either; any other counts as a write.
    enum class Use { Write, Read, Setting };
    explicit Statement(Session &session, Use use = Use::Write);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    SQLHSTMT handle() const { return m_stmt; }
    Session &session() const { return m_session; }

    // For a statement run many times: prepared once, then execute().
    void prepare(const QString &sql, const QString &context);
    void bind(const Params &params, const QString &context);
    // Runs the prepared statement; false when it returned SQL_NO_DATA.
    bool execute(const QString &context);
    // Runs sql once with the parameters bound now: the driver sends the
    // statement and its values together (one round trip, values still bound,
    // never put into the text). The handle is not prepared afterwards.
    bool executeDirect(const QString &sql, const QString &context);
    // Binds and runs once (executeDirect).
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
    // Notes the write or the lock before the statement runs (and the
    // session's causal wait owed before it).
    void noteUse(const QString &context);
    bool ended(SQLRETURN rc, const QString &context);

    Session &m_session;
    Use m_use;
    bool m_locks = false;
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
    std::vector<QByteArray> m_buffers;
    std::vector<SQLLEN> m_indicators;
    std::vector<qint64> m_ints;
    std::vector<double> m_doubles;
    QByteArray m_cell;
};

} // namespace tv::db::odbc
