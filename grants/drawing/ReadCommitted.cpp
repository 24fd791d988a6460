/*
 * Changes a session's isolation level for the life of an object: the level found is remembered,
 * then written back on destruction.
 */
#include "grants/drawing/ReadCommitted.h"

#include "platform/db/DbError.h"

#include <QStringList>

namespace tv::grants {

namespace {

QString sessionLevel(db::Connection &conn)
{
    return conn.scalar(QStringLiteral("SELECT @@SESSION.tx_isolation")).toString();
}

} // namespace

// The old level has to be read before the SET below, which would overwrite it.
ReadCommitted::ReadCommitted(db::Connection &conn) : conn_(conn), previous_(sessionLevel(conn))
{
    conn_.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED"));
}

ReadCommitted::~ReadCommitted()
{
    static const QStringList levels{QStringLiteral("READ-UNCOMMITTED"), QStringLiteral("READ-COMMITTED"),
                                    QStringLiteral("REPEATABLE-READ"), QStringLiteral("SERIALIZABLE")};
    // Only these four names may enter the statement; with another text the level stays as it is.
    if (!levels.contains(previous_) || !conn_.isOpen())
        return;
    try {
        // The variable reads "REPEATABLE-READ", while SET expects "REPEATABLE READ".
        conn_.execute(QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL ") + QString(previous_).replace(u'-', u' '));
    } catch (const db::DbError &) {
        // A broken session does not go back to the pool.
    }
}

bool readsCommitted(db::Connection &conn)
{
    return sessionLevel(conn) == QLatin1String("READ-COMMITTED");
}

} // namespace tv::grants
