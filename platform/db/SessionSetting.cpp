#include "platform/db/SessionSetting.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/OwnStatement.h"

namespace tv::db {

SessionSetting::SessionSetting(Connection &connection, const QString &set, QString restore)
    : m_connection(connection), m_restore(std::move(restore))
{
    m_connection.setSession(set);
}

SessionSetting::~SessionSetting()
{
    if (!m_connection.isOpen())
        return;
    const auto restore = [this] { m_connection.setSession(ownStatementText(OwnStatement::SettingRestore, m_restore)); };
    try {
        try {
            restore();
        } catch (const DbError &e) {
            // A statement the server ended is that one alone: once more.
            if (e.failure() != Failure::Interrupted)
                throw;
            restore();
        }
    } catch (const DbError &) {
        // Never back to the pool with the scope's setting.
        m_connection.session()->markBroken();
    }
}

namespace {

DbError usage(const QString &text)
{
    return DbError(DbError::Kind::Usage, QStringLiteral("Výpočet částek"), text);
}

} // namespace

ReadCommitted::ReadCommitted(Connection &connection)
{
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, QStringLiteral("Výpočet částek"),
                      QStringLiteral("Připojení k databázi není otevřené."));
    if (connection.inTransaction())
        throw readCommittedTooLate();
    m_session = connection.session();
    m_outer = m_session->beginsReadCommitted();
    m_session->setBeginsReadCommitted(true);
}

ReadCommitted::~ReadCommitted()
{
    m_session->setBeginsReadCommitted(m_outer);
}

DbError readCommittedTooLate()
{
    return usage(QStringLiteral("Úroveň READ COMMITTED se nastavuje před začátkem transakce."));
}

bool readsCommitted(Connection &connection)
{
    if (connection.inTransaction())
        return connection.session()->transactionReadsCommitted();
    if (!connection.session()->beginsReadCommitted())
        return false;
    // A transaction the server began on a statement of its own keeps a
    // level the server does not show (and a begin now would be refused).
    return connection.scalar(QStringLiteral("SELECT @@in_transaction")).toInt() == 0;
}

void requireReadsCommitted(Connection &connection)
{
    if (!readsCommitted(connection))
        throw usage(QStringLiteral("Částky se počítají jen v transakci na úrovni READ COMMITTED."));
}

} // namespace tv::db
