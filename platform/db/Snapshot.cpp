#include "platform/db/Snapshot.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/ReaderConnection.h"
#include "platform/db/RowStream.h"

#include <mysql.h>

namespace tv::db {

namespace {

const QString kContext = QStringLiteral("Čtení dat");

// Runs a statement without rows on the streaming connection.
void run(native::ReaderConnection &reader, const char *sql)
{
    if (reader.handle() && mysql_query(reader.handle(), sql) == 0)
        return;
    const QString detail = reader.handle() ? QString::fromUtf8(mysql_error(reader.handle())) : QString();
    reader.markLost();
    throw DbError(DbError::Kind::Driver, kContext, connectionLostMessage(detail));
}

} // namespace

Snapshot::Snapshot(Connection &connection) : m_borrowed(connection)
{
    if (connection.transactionWrote())
        return;
    const QString cs = connection.connectionString();
    if (cs.isEmpty()) {
        // A connection over another object's session: its own transaction.
        if (!connection.inTransaction())
            begin(connection);
        return;
    }
    m_reader = native::ReaderConnection::open(driverConnectionString(cs));
    if (m_reader) {
        run(*m_reader, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
        run(*m_reader, "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
        return;
    }
    m_own.open(cs);
    begin(m_own);
}

void Snapshot::begin(Connection &connection)
{
    connection.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    connection.beginTransaction();
    m_began = true;
    connection.execute(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"));
}

Snapshot::~Snapshot()
{
    if (m_reader) {
        if (m_reader->usable())
            mysql_query(m_reader->handle(), "COMMIT"); // read only: nothing to lose
        return;
    }
    if (!m_began)
        return;
    try {
        session().commit();
    } catch (const DbError &) {
        // A broken session does not go back to the pool.
    }
}

QVariant Snapshot::scalar(const QString &sql, const Params &params)
{
    RowStream rs(*this, sql, params);
    QVariant first;
    if (rs.next())
        first = rs.value(0);
    while (rs.next()) {
    }
    return first;
}

} // namespace tv::db
