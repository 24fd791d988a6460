// Connection, Transaction and PreparedStatement over a pooled ODBC session.
#include "platform/db/Connection.h"

#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/RecordsetData.h"

#include <QRegularExpression>

namespace tv::db {

namespace {
// The table an INSERT, REPLACE or UPDATE writes ("" for another statement).
QString writtenTable(const QString &sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(?:INSERT(?:\\s+IGNORE)?\\s+INTO|REPLACE\\s+INTO|UPDATE(?:\\s+IGNORE)?)\\s+`?(\\w+)`?"),
        QRegularExpression::CaseInsensitiveOption);
    // Without a match captured(1) is an empty string, which is the answer for other statements.
    return re.match(sql).captured(1);
}
} // namespace

Connection::Connection(const QString &connectionString)
{
    open(connectionString);
}

Connection::~Connection()
{
    close();
}

Connection::Connection(Connection &&other) noexcept
    : m_connectionString(std::move(other.m_connectionString)), m_session(std::move(other.m_session))
{
}

Connection &Connection::operator=(Connection &&other) noexcept
{
    // Without this test, assigning a connection to itself would close its own session first.
    if (this != &other) {
        close();
        m_connectionString = std::move(other.m_connectionString);
        m_session = std::move(other.m_session);
    }
    return *this;
}

void Connection::open(const QString &connectionString)
{
    // Gives up the old session before asking for a new one, so one Connection does not hold two.
    // If acquireSession throws, the connection stays closed.
    close();
    m_session = odbc::acquireSession(connectionString);
    m_connectionString = connectionString;
}

Connection Connection::attach(std::shared_ptr<odbc::Session> session, const QString &connectionString)
{
    Connection c;
    c.m_session = std::move(session);
    c.m_connectionString = connectionString;
    return c;
}

void Connection::close()
{
    m_session.reset(); // the pool rolls back an open transaction
}

void Connection::requireOpen(const char *what) const
{
    if (!m_session)
        throw DbError(DbError::Kind::Usage, QString::fromUtf8(what),
                      QStringLiteral("Připojení k databázi není otevřené."));
}

// Returns the number of rows the statement changed, or 0 when run() reports false. The session's
// label goes into the context so that an error tells which connection it came from.
qint64 Connection::execute(const QString &sql, const Params &params)
{
    requireOpen("Provedení příkazu");
    const QString context = QStringLiteral("Provedení příkazu (%1)").arg(m_session->label());
    odbc::Statement st(*m_session);
    bool ran = false;
    try {
        ran = st.run(sql, params, context);
    } catch (const DbError &e) {
        // Only an error that names a too long column gains from the table name, with which the
        // column's limit can be found; others pass on unchanged.
        if (e.tooLongColumn().isEmpty())
            throw;
        throw e.inTable(writtenTable(sql)); // the limit of the column of that table
    }
    return ran ? st.rowCount() : 0;
}

void Connection::setSession(const QString &sql)
{
    requireOpen("Nastavení spojení");
    odbc::Statement st(*m_session, odbc::Statement::Use::Setting);
    st.run(sql, {}, QStringLiteral("Nastavení spojení (%1)").arg(m_session->label()));
}

QVariant Connection::scalar(const QString &sql, const Params &params)
{
    const Recordset rs = openRecordset(sql, params);
    // No row gives an invalid QVariant, which converts to 0 or an empty string, so a caller who
    // must tell the cases apart has to test it.
    if (rs.eof())
        return {};
    return rs.value(0);
}

Recordset Connection::openRecordset(const QString &sql, const Params &params)
{
    requireOpen("Otevření sady záznamů");
    // The statement, with its white space collapsed and cut to 80 characters, serves as the
    // recordset's label.
    return openRecordsetOn(m_session, sql, params, sql.simplified().left(80));
}

Recordset Connection::openTable(const QString &table)
{
    requireOpen("Otevření tabulky");
    // A table name cannot be bound as a parameter, so it has to pass checkTableName before it
    // becomes part of the statement's text.
    const QString quoted = checkTableName(table);
    return openRecordsetOn(m_session, QStringLiteral("SELECT * FROM ") + quoted, {}, table);
}

// The server keeps this value per connection, so it must be asked on the session that did the
// insert, before another insert there replaces it.
qint64 Connection::lastInsertId()
{
    return scalar(QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
}

void Connection::beginTransaction()
{
    requireOpen("Zahájení transakce");
    m_session->beginTransaction();
}

void Connection::commit()
{
    requireOpen("Potvrzení transakce");
    m_session->endTransaction(true);
}

void Connection::rollback()
{
    requireOpen("Zrušení transakce");
    m_session->endTransaction(false);
}

bool Connection::inTransaction() const
{
    return m_session && m_session->inTransaction();
}

bool Connection::transactionWrote() const
{
    return m_session && m_session->transactionWrote();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    // If this throws, the object was never constructed and its destructor does not run, so no
    // rollback is tried for a transaction that did not start.
    m_connection.beginTransaction();
}

// Rolls back when the scope is left without a successful commit, for instance by an exception. It
// does nothing when the transaction has already ended otherwise, and it lets no DbError out, since
// throwing from a destructor would end the program.
Transaction::~Transaction()
{
    if (m_done || !m_connection.inTransaction())
        return;
    try {
        m_connection.rollback();
    } catch (const DbError &) {
        // The session is marked broken and will not return to the pool.
    }
}

void Transaction::commit()
{
    m_connection.commit();
    // Set only after the commit succeeded; when it throws, the destructor still rolls back
    // whatever transaction remains open.
    m_done = true;
}

ScopedLockWait::ScopedLockWait(Connection &connection, std::chrono::seconds wait)
{
    // Zero or a negative wait leaves the session's setting alone. The second statement puts back
    // the server's global value, not a value the session had set for itself before.
    if (wait.count() > 0)
        m_setting.emplace(connection, QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(wait.count()),
                          QStringLiteral("SET SESSION innodb_lock_wait_timeout = DEFAULT"));
}

bool isTransactionConflict(const DbError &error)
{
    return error.failure() == Failure::WriteConflict;
}

// A write conflict is always worth another run. A lock wait timeout is retried only if the policy
// allows it, since each attempt may wait the full time again.
bool isRetryable(const DbError &error, const RetryPolicy &policy)
{
    return isTransactionConflict(error)
        || (policy.lockWaitTimeouts && error.failure() == Failure::LockWait);
}

// ---------------------------------------------------------------- PreparedStatement

struct PreparedStatement::Impl
{
    // Shared ownership keeps the session alive while the prepared statement exists, even if the
    // Connection is closed meanwhile. It is declared before the statement, which uses it and must
    // be destroyed first.
    std::shared_ptr<odbc::Session> session;
    std::unique_ptr<odbc::Statement> statement;
    QString context;
};

PreparedStatement::PreparedStatement(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here and not in the class, because unique_ptr needs the complete Impl to destroy it.
PreparedStatement::PreparedStatement(PreparedStatement &&) noexcept = default;
PreparedStatement &PreparedStatement::operator=(PreparedStatement &&) noexcept = default;
PreparedStatement::~PreparedStatement()
{
    // The pointer is null once the object has been moved from.
    if (m_impl)
        m_impl->statement.reset(); // before the session
}

PreparedStatement Connection::prepare(const QString &sql)
{
    requireOpen("Příprava příkazu");
    auto impl = std::make_unique<PreparedStatement::Impl>();
    impl->session = m_session;
    impl->context = QStringLiteral("Provedení příkazu (%1)").arg(m_session->label());
    impl->statement = std::make_unique<odbc::Statement>(*m_session);
    // If preparing throws, impl releases the statement and its share of the session.
    impl->statement->prepare(sql, impl->context);
    return PreparedStatement(std::move(impl));
}

qint64 PreparedStatement::execute(const Params &params)
{
    if (!m_impl)
        throw DbError(DbError::Kind::Usage, QStringLiteral("Provedení příkazu"),
                      QStringLiteral("Příkaz není připravený."));
    odbc::Statement &st = *m_impl->statement;
    // The order matters: ODBC refuses to execute a statement again while a cursor from the last
    // run is open, and the new values must be bound before execute().
    st.closeCursor();
    st.bind(params, m_impl->context);
    if (!st.execute(m_impl->context))
        return 0;
    return st.rowCount();
}

} // namespace tv::db
