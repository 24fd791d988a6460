#include "platform/db/ClusterNode.h"

#include "platform/db/CausalReads.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/ReaderConnection.h"

#include <errmsg.h>
#include <mysql.h>
#include <sqlext.h>

#include <atomic>
#include <mutex>
#include <string>

namespace tv::db::odbc {

namespace {

std::atomic<bool> everyServer{false};
std::atomic<bool> skipWaits{false};
std::mutex hookMutex;
std::function<void(CausalWait)> waitHook;

void waited(CausalWait where)
{
    std::lock_guard lock(hookMutex);
    if (waitHook)
        waitHook(where);
}

// The first column of the first row of `sql` as a number; nullopt when the
// server refuses it or gives NULL. `refusal` receives the refusal.
std::optional<qint64> number(SQLHDBC dbc, const std::string &sql, Diagnostic *refusal = nullptr)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
        if (refusal)
            *refusal = diagnostic(SQL_HANDLE_DBC, dbc);
        return std::nullopt;
    }
    std::optional<qint64> value;
    SQLBIGINT n = 0;
    SQLLEN ind = 0;
    const bool read = SQL_SUCCEEDED(SQLExecDirectA(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS))
        && SQL_SUCCEEDED(SQLFetch(st)) && SQL_SUCCEEDED(SQLGetData(st, 1, SQL_C_SBIGINT, &n, 0, &ind));
    if (read && ind != SQL_NULL_DATA)
        value = qint64(n);
    else if (!read && refusal)
        *refusal = diagnostic(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return value;
}

// Waits on the node for what the cluster committed before it, then reads
// nothing: a SELECT is the statement the wait is made for, and outside a
// transaction it is the first of one.
constexpr char kWait[] = "SET STATEMENT wsrep_sync_wait = 1 FOR SELECT 1";

// The sum of the node's counts of InnoDB's deadlocks, of the transactions
// aborted for another node's write and of the commits refused in
// certification.
const std::string kConflictsResolved =
    "(SELECT SUM(`VARIABLE_VALUE`) FROM `information_schema`.`GLOBAL_STATUS` WHERE `VARIABLE_NAME` IN "
    "('INNODB_DEADLOCKS', 'WSREP_LOCAL_BF_ABORTS', 'WSREP_LOCAL_CERT_FAILURES'))";

// A statement without rows; false (its refusal in *refusal) when refused.
bool run(SQLHDBC dbc, const std::string &sql, Diagnostic *refusal)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
        *refusal = diagnostic(SQL_HANDLE_DBC, dbc);
        return false;
    }
    const SQLRETURN rc = SQLExecDirectA(st, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql.c_str())), SQL_NTS);
    const bool ran = SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA;
    if (!ran)
        *refusal = diagnostic(SQL_HANDLE_STMT, st);
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ran;
}

} // namespace

bool isClusterNode(SQLHDBC dbc, const QString &context)
{
    if (everyServer)
        return true;
    Diagnostic d;
    const std::optional<qint64> on = number(dbc, ownStatementText(OwnStatement::NodeCheck, "SELECT @@wsrep_on"), &d);
    // Not taken for an answer: a node would pass for a single server.
    if (!on && endsTheCaller(d.native, d.state))
        throw DbError(DbError::Kind::Driver, context, d.message, d.state, d.native);
    // An error on a server without the setting.
    return on == 1;
}

void takeEveryServerForClusterNode(bool on)
{
    everyServer = on;
}

bool everyServerTakenForClusterNode()
{
    return everyServer;
}

void waitForCluster(Session &session, const QString &context)
{
    if (skipWaits)
        return;
    // The driver takes a SET STATEMENT for a statement without rows: the
    // session's setting around one read instead.
    SQLHDBC dbc = session.handle();
    Diagnostic d;
    const bool done = run(dbc, ownStatementText(OwnStatement::WaitSet, "SET SESSION wsrep_sync_wait = 1"), &d)
        && number(dbc, ownStatementText(OwnStatement::Wait, "SELECT 1"), &d);
    Diagnostic back;
    const auto restore = [&] {
        return run(dbc, ownStatementText(OwnStatement::WaitReset, "SET SESSION wsrep_sync_wait = DEFAULT"), &back);
    };
    // A statement the server ended is that one alone: the setting goes back
    // on the next, and the caller's statement ends all the same.
    const bool putBack = restore();
    if (!putBack && !(isInterruptedCode(back.native) && restore()))
        session.markBroken(); // never back to the pool with the wait set
    if (!done)
        throw session.failed(d, context);
    if (!putBack)
        throw session.failed(back, context);
    waited(CausalWait::Session);
}

void waitForCluster(native::ReaderConnection &reader, const QString &context)
{
    if (skipWaits)
        return;
    MYSQL *handle = reader.handle();
    if (handle && mysql_query(handle, ownStatementText(OwnStatement::ReaderWait, kWait).c_str()) == 0) {
        if (MYSQL_RES *rows = mysql_store_result(handle)) {
            mysql_free_result(rows);
            waited(CausalWait::Reader);
            return;
        }
    }
    const QString detail = handle ? QString::fromUtf8(mysql_error(handle)) : QString();
    const QString state = handle ? QString::fromLatin1(mysql_sqlstate(handle)) : QStringLiteral("08S01");
    const int native = handle ? int(mysql_errno(handle)) : CR_SERVER_GONE_ERROR;
    // A wait the server ended leaves the connection as it was.
    if (!isInterruptedCode(native))
        reader.markLost();
    throw DbError(DbError::Kind::Driver, context, detail, state, native).whileReading();
}

bool noteConflictsResolved(SQLHDBC dbc, Diagnostic &refusal)
{
    // Kept in the session, so that no row comes back.
    return run(dbc, ownStatementText(OwnStatement::ConflictsNote, "SET @tv_conflicts_resolved = " + kConflictsResolved),
               &refusal);
}

std::optional<bool> conflictResolvedSinceNoted(SQLHDBC dbc, Diagnostic &refusal)
{
    const std::optional<qint64> same =
        number(dbc, ownStatementText(OwnStatement::ConflictsCheck, "SELECT " + kConflictsResolved + " = @tv_conflicts_resolved"),
               &refusal);
    if (!same)
        return std::nullopt;
    return *same == 0;
}

} // namespace tv::db::odbc

namespace tv::db {

void setCausalWaitHook(std::function<void(CausalWait)> hook)
{
    std::lock_guard lock(odbc::hookMutex);
    odbc::waitHook = std::move(hook);
}

void skipCausalWaits(bool on)
{
    odbc::skipWaits = on;
}

} // namespace tv::db
