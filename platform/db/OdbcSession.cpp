// ODBC handles, diagnostics, parameter binding and the connection pool.
#include "platform/db/OdbcSession.h"

#include "platform/db/ClusterNode.h"
#include "platform/db/ConnectLock.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/ParamValue.h"
#include "platform/db/ReaderConnection.h"
#include "platform/db/ReaderQuery.h"
#include "platform/db/SessionSetting.h"

#include <QHash>
#include <mutex>

namespace tv::db::odbc {

namespace {

// Opens ODBC connections, lends them out through a pool, and runs statements and transactions on
// them. acquireSession() gives out an idle or a new Session, whose deleter puts it back if it is
// still healthy and closes it otherwise. A Statement works on one Session and passes through
// noteUse() before it executes, where the cluster wait and the notes on writes and locks are made.
// Failures are read from the handle's diagnostic records and thrown as DbError, and
// Session::failed() marks a lost connection on the way, which keeps it out of the pool.
constexpr int kMaxIdlePerKey = 8;

// Idle sessions by driver string. The pool owns those in its lists and closes them when it is
// destroyed at the end of the process; a session lent out is in no list. The mutex guards the map
// and the lists.
struct Pool
{
    std::mutex mutex;
    QHash<QString, std::vector<Session *>> idle;
    ~Pool()
    {
        for (auto &list : idle)
            for (Session *s : list)
                delete s;
    }
};

Pool &pool()
{
    static Pool p;
    return p;
}

SQLHENV environment()
{
    // Created once; it lives as long as the process (sessions may outlive
    // any static owner).
    static SQLHENV env = [] {
        SQLHENV h = SQL_NULL_HENV;
        // There is no handle yet to read diagnostics from, hence the fixed message. A throw leaves
        // the static uninitialised, so the next call tries again.
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h)))
            throw DbError(DbError::Kind::Driver, QStringLiteral("Inicializace ODBC"),
                          QStringLiteral("Správce ovladačů ODBC nelze použít."));
        // ODBC requires the version to be set before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(h, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        return h;
    }();
    return env;
}

QString fromDriver(const SQLCHAR *text, qsizetype length)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), length);
}

} // namespace

// To be called right after the failure, since another ODBC call on the same handle replaces its
// records. State and code come from the first record, while the message joins the texts of them
// all.
Diagnostic diagnostic(SQLSMALLINT handleType, SQLHANDLE handle)
{
    Diagnostic d;
    QStringList messages;
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[2048] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecA(handleType, handle, i, state, &native, message,
                                            sizeof message, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (i == 1) {
            d.state = fromDriver(state, 5);
            d.native = int(native);
        }
        // length is that of the whole message even when the buffer cut it: of 3000 bytes, 2047 are
        // taken.
        messages << fromDriver(message, qMin<qsizetype>(length, sizeof message - 1));
    }
    d.message = messages.isEmpty() ? QStringLiteral("Neznámá chyba ovladače ODBC.")
                                   : messages.join(QLatin1Char(' '));
    return d;
}

void throwDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle, const QString &context)
{
    const Diagnostic d = diagnostic(handleType, handle);
    throw DbError(DbError::Kind::Driver, context, d.message, d.state, d.native);
}

// A constructor that throws gets no destructor call, so the failure paths after the allocation
// free the handle themselves.
Session::Session(const QString &driverString, const QString &label) : m_label(label)
{
    // Nothing is written on a connection that is opening: a connection lost
    // meanwhile reads as a server that could not be reached.
    const QString context = QStringLiteral("Připojení k ") + label;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment(), &m_dbc)))
        throwDiagnostic(SQL_HANDLE_ENV, environment(), context);
    // Ten seconds; it applies to connecting, so it has to be set before that.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(10), 0);
    QByteArray text = driverString.toUtf8();
    SQLRETURN rc;
    {
        // Held for the driver's connect call alone, not for the queries that follow.
        const auto one = connectLock();
        rc = SQLDriverConnectA(m_dbc, nullptr, reinterpret_cast<SQLCHAR *>(text.data()), SQL_NTS, nullptr, 0,
                               nullptr, SQL_DRIVER_NOPROMPT);
    }
    text.fill('\0'); // the string may hold a password from the data source text
    if (!SQL_SUCCEEDED(rc)) {
        // Read before the handle is freed, as its diagnostic records go with it.
        const Diagnostic d = diagnostic(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        throw DbError(DbError::Kind::Driver, context, d.message, d.state, d.native).whileConnecting();
    }
    try {
        // The mark is built with this answer, so it has to be known first.
        m_clusterNode = isClusterNode(m_dbc, context);
        m_mark.emplace(m_dbc, m_clusterNode);
        m_mark->requireConnection(context);
    } catch (const DbError &e) {
        // The mark was built on m_dbc, so it goes before the handle does.
        m_mark.reset();
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = SQL_NULL_HDBC;
        throw e.whileConnecting();
    }
}

Session::~Session()
{
    m_reader.reset();
    if (m_dbc == SQL_NULL_HDBC)
        return;
    // ODBC refuses to disconnect while a transaction is open.
    if (m_inTransaction)
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
}

// Scopes nest and are counted. On a cluster node each new one makes a wait due before the next
// statement outside a transaction, and moving m_causalPoint tells the reader connection, which
// waits separately, that its last wait is out of date.
void Session::beginCausalReads()
{
    ++m_causalScopes;
    if (!clusterNode())
        return;
    ++m_causalPoint;
    m_causalPending = true;
}

// Pairs with beginCausalReads(). A wait still due is dropped when the outermost scope closes, not
// before.
void Session::endCausalReads()
{
    if (--m_causalScopes == 0)
        m_causalPending = false;
}

// One wait serves the statements after it until another becomes due. A wait that falls due inside
// a transaction is put off. If waiting throws, the flag stays set and the next statement waits
// again.
void Session::beforeStatement(const QString &context)
{
    if (!m_causalPending || m_inTransaction)
        return;
    waitForCluster(*this, context);
    m_causalPending = false;
}

// The steps run in a fixed order: cluster wait, isolation level, autocommit off, START
// TRANSACTION. The state flags change last, so a step that throws leaves the session outside a
// transaction.
void Session::beginTransaction()
{
    if (m_inTransaction)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Zahájení transakce"),
                      QStringLiteral("Transakce už probíhá."));
    if (m_causalScopes > 0 && clusterNode()) {
        // Still outside the transaction: the wait is the statement before it.
        waitForCluster(*this, QStringLiteral("Zahájení transakce"));
        m_causalPending = false;
        ++m_causalPoint;
    }
    if (m_beginsReadCommitted) {
        // The level of the next transaction only; the server refuses it
        // while a transaction of its own is open.
        try {
            // Use::Setting keeps this statement out of the cluster wait and the lock notes.
            Statement level(*this, Statement::Use::Setting);
            level.run(ownStatementText(OwnStatement::Level, QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")),
                      {}, QStringLiteral("Zahájení transakce"));
        } catch (const DbError &e) {
            if (e.nativeError() == 1568)
                throw readCommittedTooLate();
            throw;
        }
    }
    // With autocommit off, ODBC treats the statements that follow as one transaction until
    // SQLEndTran().
    if (!SQL_SUCCEEDED(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                         reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0))) {
        if (m_beginsReadCommitted)
            m_healthy = false; // never to the pool with the level set for a transaction
        throwDiagnostic(SQL_HANDLE_DBC, m_dbc, QStringLiteral("Zahájení transakce"));
    }
    if (m_beginsReadCommitted) {
        // Begun now on the server, the transaction keeps the level: no
        // statement of the caller's before its first read can change it.
        try {
            Statement start(*this, Statement::Use::Setting);
            start.run(ownStatementText(OwnStatement::Start, QStringLiteral("START TRANSACTION")), {},
                      QStringLiteral("Zahájení transakce"));
        } catch (const DbError &) {
            // Each statement after commits on its own again.
            SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
            dropNextLevel();
            throw;
        }
    }
    m_inTransaction = true;
    m_transactionWrote = false;
    m_conflictsTaken = false;
    m_conflictsNoted = false;
    m_transactionReadsCommitted = m_beginsReadCommitted;
    m_mark->forget();
}

void Session::dropNextLevel()
{
    // A ROLLBACK ends the level set for the next transaction with the
    // transaction the server may have begun; where it fails, the level may
    // stay, and the session ends with its connection.
    try {
        Statement drop(*this, Statement::Use::Setting);
        drop.run(QStringLiteral("ROLLBACK"), {}, QStringLiteral("Zahájení transakce"));
    } catch (const DbError &) {
        m_healthy = false;
    }
}

// Runs before the write is sent, so m_transactionWrote is set even if the write then fails.
void Session::noteWrite(const QString &context)
{
    if (!m_inTransaction) {
        // A write that commits on its own: on a cluster node the conflicts
        // before it, for the deadlock's code it may meet.
        m_conflictsNoted = false;
        if (clusterNode())
            noteConflicts(context);
        return;
    }
    m_transactionWrote = true;
    noteLock(context);
}

// Called for writes and for locking reads. The conflict note is taken at the first of them in a
// transaction; m_conflictsTaken keeps later ones from moving that starting point.
void Session::noteLock(const QString &context)
{
    if (!m_inTransaction)
        return;
    if (clusterNode() && !m_conflictsTaken) {
        noteConflicts(context);
        m_conflictsTaken = true;
    }
    try {
        m_mark->begin(context);
    } catch (const DbError &e) {
        // A lost connection, as Statement::fail reports it: the session
        // does not go back to the pool.
        if (e.failure() == Failure::ConnectionLost)
            m_healthy = false;
        throw;
    }
}

void Session::noteConflicts(const QString &context)
{
    Diagnostic d;
    m_conflictsNoted = noteConflictsResolved(m_dbc, d);
    // Without the note a deadlock's code reads as a conflict; but a note
    // the server ended (or that lost the connection) ends the statement.
    if (!m_conflictsNoted && endsTheCaller(d.native, d.state))
        throw failed(d, context);
}

// Commits if the mark still finds the transaction whole; if not, it rolls back and throws although
// the ODBC call itself succeeded. Whatever the outcome, the session counts as outside a
// transaction afterwards.
void Session::endTransaction(bool commit)
{
    if (!m_inTransaction)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Ukončení transakce"),
                      QStringLiteral("Žádná transakce neprobíhá."));
    const QString context = commit ? QStringLiteral("Potvrzení transakce")
                                   : QStringLiteral("Zrušení transakce");
    m_inTransaction = false;
    m_conflictsNoted = false;
    // A transaction that is no longer the one begun is rolled back, never committed in part.
    Diagnostic looked;
    const bool whole = !commit || m_mark->beforeCommit(looked);
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit && whole ? SQL_COMMIT : SQL_ROLLBACK);
    const bool ended = SQL_SUCCEEDED(rc);
    Diagnostic d;
    if (!ended) {
        // Taken before the autocommit call below can replace the records on m_dbc.
        d = diagnostic(SQL_HANDLE_DBC, m_dbc);
        m_healthy = false;
    }
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    // afterCommit() is asked just after a commit that ODBC reported as done; in the other cases
    // stored is true and the remaining checks decide.
    const bool stored = !commit || !whole || !ended || m_mark->afterCommit();
    m_mark->forget();
    // The most direct cause is reported first: the failed end itself, then a look that the server
    // ended, then a transaction found lost.
    if (!ended)
        throw DbError(DbError::Kind::Driver, context, d.message, d.state, d.native);
    // The look ended by the server: rolled back, as its end of the commit.
    if (!whole && endsTheCaller(looked.native, looked.state))
        throw failed(looked, context);
    if (!whole || !stored)
        throw CommitMark::lostTransaction();
}

// Returns false only when the count was read and says so. Off a cluster, without a note or without
// an answer it is true, and a deadlock's code keeps its usual meaning.
bool Session::conflictCountedSinceFirstLock(const QString &context)
{
    if (!clusterNode() || !m_conflictsNoted)
        return true;
    Diagnostic d;
    const std::optional<bool> counted = conflictResolvedSinceNoted(m_dbc, d);
    if (!counted && endsTheCaller(d.native, d.state))
        throw failed(d, context);
    return counted.value_or(true);
}

// Returns the error instead of throwing it, so that Statement::fail() can still change its kind.
DbError Session::failed(const Diagnostic &d, const QString &context)
{
    if (isConnectionLostCode(d.native, d.state))
        markBroken();
    const DbError error(DbError::Kind::Driver, context, d.message, d.state, d.native);
    return m_readsAlone ? error.whileReading() : error;
}

// A lost reader connection keeps the whole session out of the pool.
bool Session::healthy() const
{
    return m_healthy && !(m_reader && m_reader->lost());
}

// Runs a read on a separate reader connection, opened when first needed. Null means the read is
// not taken there: a transaction is open, the reader may not run this SQL, it is busy, or none
// could be opened.
std::unique_ptr<native::ReaderQuery> Session::readerQuery(const QString &sql, const Params &params,
                                                          const QString &context)
{
    if (m_inTransaction || m_readerRefused || !native::readerMayRun(sql))
        return nullptr;
    if (m_reader && m_reader->busy())
        return nullptr;
    // Two passes at most: a repeat needs a reused reader, and the second pass opens a new one,
    // whose failure is thrown.
    for (;;) {
        const bool reused = m_reader && m_reader->usable();
        if (!reused) {
            m_reader = native::ReaderConnection::open(m_poolKey); // the pool key is the driver string
            if (!m_reader) {
                // Remembered, so that later reads do not each try to connect again;
                // giveBackReader() clears it.
                m_readerRefused = true;
                return nullptr;
            }
        }
        try {
            // With the session at point 3 and the reader at 2, the reader waits once and is set to
            // 3; further reads at that point skip the wait.
            if (m_causalScopes > 0 && clusterNode() && m_reader->causalPoint() != m_causalPoint) {
                waitForCluster(*m_reader, context);
                m_reader->setCausalPoint(m_causalPoint);
            }
            return std::make_unique<native::ReaderQuery>(*m_reader, sql, params, context);
        } catch (const DbError &e) {
            // A connection that the server dropped while it waited in the
            // pool: once more on a new one (never a read the server ended).
            if (!reused || !m_reader->lost() || e.failure() != Failure::ReaderLost)
                throw;
            m_reader.reset();
        }
    }
}

// Ownership passes to the caller and m_reader is left empty, so a read made meanwhile opens
// another one.
std::unique_ptr<native::ReaderConnection> Session::takeIdleReader()
{
    if (!m_reader || m_reader->busy() || !m_reader->usable())
        return nullptr;
    return std::move(m_reader);
}

// If the session has opened another reader meanwhile, the one handed in is dropped. Null is
// accepted and, with no reader in place, still clears the refusal.
void Session::giveBackReader(std::unique_ptr<native::ReaderConnection> reader)
{
    if (m_reader)
        return;
    m_readerRefused = false; // refused meanwhile for want of a connection: the next read tries again
    if (reader && reader->usable())
        m_reader = std::move(reader);
}

// A driver that cannot answer the question counts as a dead connection.
bool Session::alive()
{
    if (!healthy())
        return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)))
        return false;
    return dead == SQL_CD_FALSE;
}

// The driver string is the pool's key, so sessions are shared between connection strings that give
// the same one. Dead idle sessions met on the way are closed as candidate leaves its scope, with
// the lock already released.
std::shared_ptr<Session> acquireSession(const QString &systemConnectionString)
{
    const QString driverString = driverConnectionString(systemConnectionString);
    Session *session = nullptr;
    for (;;) {
        std::unique_ptr<Session> candidate;
        {
            Pool &p = pool();
            std::lock_guard lock(p.mutex);
            auto it = p.idle.find(driverString);
            if (it == p.idle.end() || it->empty())
                break;
            // The session returned last goes out first.
            candidate.reset(it->back());
            it->pop_back();
        }
        // Asked outside the lock: a server slow to answer holds up no other
        // thread's connection.
        if (candidate->alive()) {
            session = candidate.release();
            break;
        }
    }
    if (!session) {
        session = new Session(driverString, describeConnection(systemConnectionString));
        session->setPoolKey(driverString);
    }
    // Readies the session for its next borrower: reads-alone mode off, an open transaction rolled
    // back. The DbError is caught because an exception leaving a shared_ptr's deleter would end
    // the process.
    return std::shared_ptr<Session>(session, [](Session *s) {
        s->setReadsAlone(false);
        if (s->inTransaction()) {
            try {
                s->endTransaction(false);
            } catch (const DbError &) {
                s->markBroken();
            }
        }
        if (s->healthy()) {
            Pool &p = pool();
            std::lock_guard lock(p.mutex);
            auto &list = p.idle[s->poolKey()];
            // The limit counts idle sessions of one driver string, not those in use. With 8
            // waiting, the ninth is closed below, after the lock is released.
            if (int(list.size()) < kMaxIdlePerKey) {
                list.push_back(s);
                return;
            }
        }
        delete s;
    });
}

// The session must outlive the statement. A connection that cannot give a statement handle is
// marked broken, so it is not pooled.
Statement::Statement(Session &session, Use use) : m_session(session), m_use(use)
{
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.handle(), &m_stmt))) {
        session.markBroken();
        throwDiagnostic(SQL_HANDLE_DBC, session.handle(), QStringLiteral("Příprava příkazu"));
    }
}

Statement::~Statement()
{
    if (m_stmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

// Code 1213 is not taken at its word on a cluster node: if no conflict was counted since the note,
// the error goes out as Interrupted. That check can throw an error of its own instead.
void Statement::fail(const QString &context)
{
    const Diagnostic d = diagnostic(SQL_HANDLE_STMT, m_stmt);
    const DbError error = m_session.failed(d, context);
    // A deadlock no conflict caused: a cluster node's answer to a KILL QUERY.
    if (d.native == 1213 && !m_session.conflictCountedSinceFirstLock(context))
        throw error.as(Failure::Interrupted);
    throw error;
}

// Whether the read locks rows is settled here and kept for the execute() calls that follow.
void Statement::prepare(const QString &sql, const QString &context)
{
    m_locks = m_use == Use::Read && m_session.inTransaction() && native::locksRows(sql);
    QByteArray text = sql.toUtf8();
    if (!SQL_SUCCEEDED(SQLPrepareA(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()))))
        fail(context);
}

// The wait comes first, so the notes are taken after it, close to the statement they belong to.
void Statement::noteUse(const QString &context)
{
    if (m_use == Use::Setting)
        return;
    m_session.beforeStatement(context);
    if (m_use == Use::Write)
        m_session.noteWrite(context);
    else if (m_locks)
        m_session.noteLock(context);
}

// ODBC keeps the addresses given here and reads the values at execution. The arrays therefore get
// their full size before the loop, and they must stay untouched until the statement has run.
void Statement::bind(const Params &params, const QString &context)
{
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
    m_buffers.clear();
    m_indicators.assign(params.size(), 0);
    m_ints.assign(params.size(), 0);
    m_doubles.assign(params.size(), 0.0);
    m_buffers.reserve(params.size());
    for (qsizetype i = 0; i < params.size(); ++i) {
        ParamValue p = paramValue(params.at(i));
        SQLSMALLINT cType = SQL_C_CHAR;
        SQLSMALLINT sqlType = SQL_VARCHAR;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        SQLULEN columnSize = 1;
        SQLLEN &ind = m_indicators[i];
        m_buffers.push_back(std::move(p.bytes));
        QByteArray &buf = m_buffers.back();
        switch (p.type) {
        case ParamValue::Type::Null:
            ind = SQL_NULL_DATA;
            // The indicator carries the NULL; the single byte just gives the driver a valid
            // address.
            buf = QByteArray(1, '\0');
            data = buf.data();
            break;
        case ParamValue::Type::Integer:
            m_ints[i] = p.integer;
            cType = SQL_C_SBIGINT;
            sqlType = SQL_BIGINT;
            data = &m_ints[i];
            columnSize = 20;
            break;
        case ParamValue::Type::Real:
            m_doubles[i] = p.real;
            cType = SQL_C_DOUBLE;
            sqlType = SQL_DOUBLE;
            data = &m_doubles[i];
            columnSize = 15;
            break;
        case ParamValue::Type::Bytes:
        case ParamValue::Type::Text: {
            const bool bytes = p.type == ParamValue::Type::Bytes;
            cType = bytes ? SQL_C_BINARY : SQL_C_CHAR;
            // Measured in bytes: a text of 65535 goes as VARCHAR, one of 65536 as LONGVARCHAR.
            sqlType = bytes ? SQL_LONGVARBINARY : buf.size() > 65535 ? SQL_LONGVARCHAR : SQL_VARCHAR;
            data = buf.data();
            bufferLength = buf.size();
            // A driver may refuse a column size of 0, so an empty value states 1; its real length,
            // 0, is in ind.
            columnSize = qMax<SQLULEN>(1, SQLULEN(buf.size()));
            ind = buf.size();
            break;
        }
        }
        const SQLRETURN rc = SQLBindParameter(m_stmt, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, cType,
                                              sqlType, columnSize, 0, data, bufferLength, &ind);
        if (!SQL_SUCCEEDED(rc))
            fail(context);
    }
}

// Runs what prepare() left, with the values of the last bind(). If noteUse() throws, nothing is
// sent.
bool Statement::execute(const QString &context)
{
    noteUse(context);
    return ended(SQLExecute(m_stmt), context);
}

bool Statement::executeDirect(const QString &sql, const QString &context)
{
    m_locks = m_use == Use::Read && m_session.inTransaction() && native::locksRows(sql);
    noteUse(context);
    QByteArray text = sql.toUtf8();
    return ended(SQLExecDirectA(m_stmt, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size())), context);
}

// SQL_NO_DATA is how ODBC 3 reports an UPDATE or DELETE that touched no row, so it is a result
// (false) and not an error.
bool Statement::ended(SQLRETURN rc, const QString &context)
{
    if (rc == SQL_NO_DATA)
        return false;
    if (!SQL_SUCCEEDED(rc))
        fail(context);
    return true;
}

bool Statement::run(const QString &sql, const Params &params, const QString &context)
{
    bind(params, context);
    return executeDirect(sql, context);
}

// -1 stands for a count that could not be had, as opposed to 0 rows.
qint64 Statement::rowCount()
{
    SQLLEN n = 0;
    if (!SQL_SUCCEEDED(SQLRowCount(m_stmt, &n)))
        return -1;
    return qint64(n);
}

void Statement::closeCursor()
{
    // SQL_CLOSE keeps the prepared statement and its bindings, so execute() can run again; with no
    // cursor open it does nothing.
    SQLFreeStmt(m_stmt, SQL_CLOSE);
}

// Collects one cell piece by piece in m_cell, which is reused, so the view returned holds until
// the next getData() on this statement. NULL and an empty value both give an empty view; isNull
// tells them apart.
QByteArrayView Statement::getData(SQLUSMALLINT col, SQLSMALLINT cType, bool &isNull,
                                 const QString &context)
{
    isNull = false;
    // The driver ends each piece of character data with a NUL; it is left out of the count, and
    // the next piece overwrites it.
    const qsizetype terminator = cType == SQL_C_CHAR ? 1 : 0;
    if (m_cell.size() < 4096)
        m_cell.resize(4096);
    qsizetype have = 0;
    for (;;) {
        SQLLEN ind = 0;
        const qsizetype room = m_cell.size() - have;
        const SQLRETURN rc = SQLGetData(m_stmt, col, cType, m_cell.data() + have, SQLLEN(room), &ind);
        if (rc == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(rc))
            fail(context);
        if (ind == SQL_NULL_DATA) {
            isNull = true;
            return {};
        }
        const qsizetype usable = room - terminator;
        // SQL_SUCCESS_WITH_INFO can also be a mere warning, so the length decides whether the
        // piece was cut.
        if (rc == SQL_SUCCESS_WITH_INFO && (ind == SQL_NO_TOTAL || ind > SQLLEN(usable))) {
            // Truncated: keep what came and make room for the rest.
            have += usable;
            // For a text of 10000 bytes the first call brings 4095, rest is 5905 and the buffer
            // grows to 10001; the second call brings those 5905. Where the driver gives no total,
            // 4096 grows to 8192 and the loop goes on.
            const qsizetype rest = ind == SQL_NO_TOTAL ? m_cell.size() : qsizetype(ind) - usable;
            m_cell.resize(have + rest + terminator);
            continue;
        }
        have += qsizetype(ind);
        break;
    }
    return QByteArrayView(m_cell.constData(), have);
}

} // namespace tv::db::odbc
