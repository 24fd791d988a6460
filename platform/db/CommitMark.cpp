#include "platform/db/CommitMark.h"

#include "platform/db/OdbcSession.h"

#include <sqlext.h>

#include <string>

namespace tv::db::odbc {

namespace {

// What runDirect returns for a statement that ran but whose count the
// driver does not give: proof of nothing either way.
constexpr qint64 kUnknownCount = -2;

// One statement without a result on its own handle; the rows it changed,
// kUnknownCount, or -1 when the server refused it (its diagnostic then in
// *refusal, if given).
qint64 runDirect(SQLHDBC dbc, std::string sql, Diagnostic *refusal = nullptr)
{
    SQLHSTMT st = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &st))) {
        if (refusal)
            *refusal = diagnostic(SQL_HANDLE_DBC, dbc);
        return -1;
    }
    qint64 rows = -1;
    const SQLRETURN rc = SQLExecDirectA(st, reinterpret_cast<SQLCHAR *>(sql.data()), SQLINTEGER(sql.size()));
    if (rc == SQL_NO_DATA) {
        rows = 0; // a searched UPDATE or DELETE that met no row
    } else if (SQL_SUCCEEDED(rc)) {
        SQLLEN n = 0;
        rows = SQL_SUCCEEDED(SQLRowCount(st, &n)) ? qint64(n) : kUnknownCount;
    } else if (refusal) {
        *refusal = diagnostic(SQL_HANDLE_STMT, st);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
}

} // namespace

CommitMark::CommitMark(SQLHDBC dbc, bool clusterNode) : m_dbc(dbc)
{
    if (clusterNode)
        makeTable();
}

void CommitMark::makeTable()
{
    Diagnostic d;
    m_active = runDirect(m_dbc,
                         ownStatementText(OwnStatement::MarkTable,
                                          "CREATE TEMPORARY TABLE IF NOT EXISTS `tv_commit_mark` "
                                          "(`id` TINYINT NOT NULL PRIMARY KEY, `n` BIGINT NOT NULL) ENGINE=InnoDB"),
                         &d)
        != -1;
    m_refusal.reset();
    // Made again before the first write: a table the server was stopped
    // from making (or lost with the connection) would leave writes unmarked.
    if (!m_active && endsTheCaller(d.native, d.state))
        m_refusal.emplace(DbError::Kind::Driver, QStringLiteral("Zahájení transakce"), d.message, d.state, d.native);
    // An account without the right to temporary tables: its write
    // transactions could commit in part, so they are refused (reads go on).
    // Its own words, not the general wording of a refused right: no native code.
    if (!m_active && (d.native == 1044 || d.native == 1142))
        m_refusal.emplace(DbError::Kind::Driver, QStringLiteral("Zahájení transakce"),
                          QStringLiteral("Účet programu nemá v této databázi právo CREATE TEMPORARY TABLES, bez "
                                         "kterého zápis na uzlu clusteru nelze bezpečně potvrdit; nic nebylo "
                                         "uloženo."),
                          d.state, 0);
}

void CommitMark::requireConnection(const QString &context) const
{
    if (m_refusal && m_refusal->failure() == Failure::ConnectionLost)
        throw m_refusal->inContext(context);
}

qint64 CommitMark::run(OwnStatement which, const char *sql, Diagnostic *refusal)
{
    return runDirect(m_dbc, ownStatementText(which, std::string(sql) + std::to_string(m_number)), refusal);
}

void CommitMark::begin(const QString &context)
{
    if (m_refusal) {
        // The server keeps a session's rights on its database from when it
        // chose it: choosing it again takes in a GRANT made since.
        SQLCHAR database[256] = {};
        SQLINTEGER length = 0;
        if (SQL_SUCCEEDED(SQLGetConnectAttrA(m_dbc, SQL_ATTR_CURRENT_CATALOG, database, sizeof database - 1, &length))
            && database[0] != 0)
            SQLSetConnectAttrA(m_dbc, SQL_ATTR_CURRENT_CATALOG, database, SQL_NTS);
        makeTable();
    }
    if (m_refusal)
        throw *m_refusal;
    if (!m_active || m_marked)
        return;
    ++m_number;
    Diagnostic d;
    if (runDirect(m_dbc,
                  ownStatementText(OwnStatement::MarkBegin,
                                   "REPLACE INTO `tv_commit_mark` (`id`, `n`) VALUES (1, " + std::to_string(m_number) + ")"),
                  &d)
        == -1)
        throw DbError(DbError::Kind::Driver, context, d.message, d.state, d.native);
    m_marked = true;
}

bool CommitMark::beforeCommit(Diagnostic &refusal)
{
    if (!m_marked)
        return true;
    // The row as this transaction wrote it, signed over to the commit.
    if (run(OwnStatement::MarkCheck, "UPDATE `tv_commit_mark` SET `n` = -`n` WHERE `id` = 1 AND `n` = ", &refusal) == 1)
        return true;
    m_marked = false;
    return false;
}

bool CommitMark::afterCommit()
{
    if (!m_marked)
        return true;
    m_marked = false;
    // Not found only when the commit stored nothing; a failed look proves nothing.
    return runDirect(m_dbc, "DELETE FROM `tv_commit_mark` WHERE `id` = 1 AND `n` = -" + std::to_string(m_number)) != 0;
}

DbError CommitMark::lostTransaction()
{
    // A write conflict: its wording, these words as the detail.
    return DbError(DbError::Kind::Driver, QStringLiteral("Potvrzení transakce"),
                   QStringLiteral("Transakci mezitím zrušil zápis jiného uzlu clusteru."), QStringLiteral("40001"),
                   1213);
}

} // namespace tv::db::odbc
