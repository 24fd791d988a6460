#include "platform/db/SessionSetting.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"

#include <QStringList>

namespace tv::db {

SessionSetting::SessionSetting(Connection &connection, const QString &set, QString restore)
    : m_connection(connection), m_restore(std::move(restore))
{
    m_connection.execute(set);
}

SessionSetting::~SessionSetting()
{
    if (!m_connection.isOpen())
        return;
    try {
        m_connection.execute(m_restore);
    } catch (const DbError &) {
        // Never back to the pool with the scope's setting.
        m_connection.session()->markBroken();
    }
}

namespace {

QString sessionLevel(Connection &connection)
{
    return connection.scalar(QStringLiteral("SELECT @@SESSION.tx_isolation")).toString();
}

DbError usage(const QString &text)
{
    return DbError(DbError::Kind::Usage, QStringLiteral("Výpočet částek"), text);
}

} // namespace

ReadCommitted::ReadCommitted(Connection &connection)
{
    static const QStringList levels{QStringLiteral("READ-UNCOMMITTED"), QStringLiteral("READ-COMMITTED"),
                                    QStringLiteral("REPEATABLE-READ"), QStringLiteral("SERIALIZABLE")};
    // The level and whether the server has a transaction open (one begun
    // by a statement of its own), in one read.
    const QStringList state = connection.inTransaction()
        ? QStringList()
        : connection.scalar(QStringLiteral("SELECT CONCAT(@@SESSION.tx_isolation, ' ', @@in_transaction)"))
              .toString()
              .split(u' ');
    if (state.size() != 2 || state[1] != QLatin1String("0"))
        throw usage(QStringLiteral("Úroveň READ COMMITTED se nastavuje před začátkem transakce."));
    const QString &previous = state[0];
    // A level the server names otherwise goes back to the server's own.
    const QString restore = levels.contains(previous)
        ? QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL ") + QString(previous).replace(u'-', u' ')
        : QStringLiteral("SET SESSION tx_isolation = DEFAULT");
    m_setting.emplace(connection, QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"), restore);
}

bool readsCommitted(Connection &connection)
{
    if (connection.inTransaction())
        return connection.session()->transactionReadsCommitted();
    return sessionLevel(connection) == QLatin1String("READ-COMMITTED");
}

void requireReadsCommitted(Connection &connection)
{
    if (!readsCommitted(connection))
        throw usage(QStringLiteral("Částky se počítají jen v transakci na úrovni READ COMMITTED."));
}

} // namespace tv::db
