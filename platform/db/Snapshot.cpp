#include "platform/db/Snapshot.h"

#include "platform/db/ClusterNode.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcSession.h"
#include "platform/db/OwnStatement.h"
#include "platform/db/ReaderConnection.h"
#include "platform/db/ReaderQuery.h"
#include "platform/db/ResultColumns.h"
#include "platform/db/RowStream.h"

#include <QScopeGuard>

#include <errmsg.h>
#include <mysql.h>

#include <chrono>
#include <mutex>

namespace tv::db {

namespace {

const QString kContext = QStringLiteral("Čtení dat");

// Runs a statement without rows on the streaming connection; a failure
// leaves the connection (without a handle: gone away).
void run(native::ReaderConnection &reader, OwnStatement which, const char *sql)
{
    MYSQL *handle = reader.handle();
    if (handle && mysql_query(handle, ownStatementText(which, sql).c_str()) == 0)
        return;
    const QString detail = handle ? QString::fromUtf8(mysql_error(handle)) : QString();
    const QString state = handle ? QString::fromLatin1(mysql_sqlstate(handle)) : QStringLiteral("08S01");
    const int native = handle ? int(mysql_errno(handle)) : CR_SERVER_GONE_ERROR;
    reader.markLost();
    throw DbError(DbError::Kind::Driver, kContext, detail, state, native).whileReading();
}

// A read-only snapshot begun on the streaming connection; on a cluster
// node, once the node has applied what the cluster committed before.
void beginSnapshot(native::ReaderConnection &reader, bool clusterNode)
{
    if (clusterNode)
        odbc::waitForCluster(reader, kContext);
    run(reader, OwnStatement::ReaderLevel, "SET TRANSACTION ISOLATION LEVEL REPEATABLE READ");
    run(reader, OwnStatement::ReaderStart, "START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY");
}

// The same on a session's connection; a ReadCommitted scope of the caller's
// would give each of its statements (each page) a state of its own.
void beginSnapshot(Connection &connection)
{
    odbc::Session &session = *connection.session();
    // A scope of causal reads waits as the transaction begins.
    if (session.clusterNode() && !session.readsCausally())
        odbc::waitForCluster(session, kContext);
    const bool readCommitted = session.beginsReadCommitted();
    session.setBeginsReadCommitted(false);
    const auto restore = qScopeGuard([&] { session.setBeginsReadCommitted(readCommitted); });
    connection.execute(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
    connection.beginTransaction();
    // A read, which never needs the commit mark of a write.
    odbc::Statement start(*connection.session(), odbc::Statement::Use::Read);
    start.run(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"), {}, kContext);
}

} // namespace

Snapshot::Snapshot(Connection &connection) : m_borrowed(connection)
{
    if (connection.transactionWrote())
        return;
    if (!connection.isOpen())
        throw DbError(DbError::Kind::Usage, kContext, QStringLiteral("Připojení k databázi není otevřené."));
    // The data source of the connection's session (the driver's text, which
    // opens a session of the same pool).
    m_source = connection.session()->poolKey();
    m_clusterNode = connection.session()->clusterNode();
    m_reader = native::ReaderConnection::open(m_source);
    // No further connection: the session's own reader, where it is idle.
    m_taken = !m_reader && (m_reader = connection.session()->takeIdleReader());
    if (m_reader) {
        try {
            beginSnapshot(*m_reader, m_clusterNode);
            return;
        } catch (const DbError &e) {
            if (m_taken) {
                m_taken = false;
                connection.session()->giveBackReader(nullptr);
                m_reader.reset();
            }
            // Only a reader that went while idle is made up for; one the
            // server ended the snapshot's begin on ends the snapshot.
            if (e.failure() != Failure::ReaderLost || m_reader)
                throw;
        }
    }
    try {
        m_own.open(m_source);
    } catch (const DbError &e) {
        // No connection left: between the caller's transactions, its own
        // connection holds the snapshot (its reads go in pages).
        if (e.failure() != Failure::NoMoreConnections || connection.inTransaction())
            throw;
        try {
            beginSnapshot(connection);
        } catch (const DbError &) {
            if (connection.inTransaction())
                connection.rollback();
            throw;
        }
        m_began = true;
        return;
    }
    m_own.session()->setReadsAlone(true); // until it goes back to the pool
    m_began = true;
    beginSnapshot(m_own);
}

Snapshot::Snapshot(Part, Connection &borrowed, QString source, bool clusterNode,
                   std::unique_ptr<native::ReaderConnection> reader)
    : m_borrowed(borrowed), m_source(std::move(source)), m_clusterNode(clusterNode), m_reader(std::move(reader))
{
}

std::unique_ptr<Snapshot> Snapshot::splitPart()
{
    if (!m_reader)
        return nullptr;
    std::unique_ptr<native::ReaderConnection> reader = native::ReaderConnection::open(m_source);
    if (!reader)
        return nullptr;
    beginSnapshot(*reader, m_clusterNode);
    return std::make_unique<Snapshot>(Part{}, m_borrowed, m_source, m_clusterNode, std::move(reader));
}

Snapshot::~Snapshot()
{
    if (m_reader) {
        // Read only: nothing to lose.
        const bool ended = m_reader->usable() && mysql_query(m_reader->handle(), "COMMIT") == 0;
        // Back to a session of the same data source only (the connection
        // may have been opened anew meanwhile).
        if (m_taken && m_borrowed.isOpen() && m_borrowed.session()->poolKey() == m_source)
            m_borrowed.session()->giveBackReader(ended ? std::move(m_reader) : nullptr);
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

// The aside read's connection while it reads, for a cut from the owner's thread.
struct AsideScalar::Reading {
    std::mutex mutex;
    native::ReaderConnection *connection = nullptr;
    bool dropped = false;
};

AsideScalar::AsideScalar(std::future<std::optional<QVariant>> value, std::shared_ptr<Reading> reading)
    : m_value(std::move(value)), m_reading(std::move(reading))
{
}

AsideScalar::~AsideScalar()
{
    if (!m_reading || !m_value.valid())
        return;
    {
        std::lock_guard lock(m_reading->mutex);
        m_reading->dropped = true;
        if (m_reading->connection)
            m_reading->connection->cut(); // its reads fail at once
    }
    m_value.wait();
}

bool AsideScalar::ready() const
{
    return m_value.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::optional<QVariant> AsideScalar::get()
{
    return m_value.get();
}

AsideScalar Snapshot::scalarAside(const QString &sql)
{
    if (!m_reader) {
        std::promise<std::optional<QVariant>> here;
        here.set_value(scalar(sql));
        return AsideScalar(here.get_future(), nullptr);
    }
    auto reading = std::make_shared<AsideScalar::Reading>();
    std::future<std::optional<QVariant>> value = std::async(std::launch::async, [source = m_source, clusterNode = m_clusterNode, sql, reading] {
        const std::unique_ptr<native::ReaderConnection> reader = native::ReaderConnection::open(source);
        if (!reader)
            return std::optional<QVariant>(); // no more connections: without the value
        {
            std::lock_guard lock(reading->mutex);
            if (reading->dropped)
                return std::optional<QVariant>();
            reading->connection = reader.get();
        }
        // Its connection is no longer cut once this ends (a query that fails
        // closes it before: the cut then does nothing).
        const auto unlist = qScopeGuard([&] {
            std::lock_guard lock(reading->mutex);
            reading->connection = nullptr;
        });
        beginSnapshot(*reader, clusterNode);
        QVariant first;
        {
            native::ReaderQuery query(*reader, sql, {}, kContext);
            if (query.next()) {
                bool isNull = false;
                const QByteArrayView bytes = query.cell(0, isNull);
                first = cellValue(query.fields().at(0), bytes, isNull);
            }
            while (query.next()) {
            }
        }
        mysql_query(reader->handle(), "COMMIT"); // read only: nothing to lose
        return std::optional<QVariant>(first);
    });
    return AsideScalar(std::move(value), std::move(reading));
}

} // namespace tv::db
