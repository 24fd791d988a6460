// Removal of a grant's account-group budget rows.
#include "budgets/DeleteGrantActiv.h"

#include "core/GrantFilter.h"
#include "core/JobSteps.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "platform/db/WritesByKey.h"

namespace tv::budgets {

QList<qint64> lockGrantGroupRows(tv::db::Connection &conn, const QString &grant)
{
    QList<qint64> ids;
    if (grant.trimmed().isEmpty())
        return ids;
    // That grant's key range only: other grants' rows stay free.
    const core::SqlCondition key = core::GrantKeyCondition(grant, QStringLiteral("SkupUctuGrant"), QStringLiteral("Grant"));
    tv::db::RowStream rs(conn,
                         QStringLiteral("SELECT `id` FROM `SkupUctuGrant` FORCE INDEX (`ux_grant_ucet`) WHERE ") + key.sql
                             + QStringLiteral(" ORDER BY `Grant`, `Ucet` FOR UPDATE"),
                         key.params());
    while (rs.next())
        ids.append(rs.value(0).toLongLong());
    core::jobStep(core::JobStep::GroupsLocked);
    return ids;
}

qint64 DeleteGrantActiv(tv::db::Connection &conn, const QString &delGrant)
{
    return db::runOnKeys(conn, QStringLiteral("DELETE FROM `SkupUctuGrant`"), {},
                             lockGrantGroupRows(conn, delGrant));
}

qint64 deleteGrantGroupRows(tv::db::Connection &conn, const QString &delGrant, const core::WriteCheck &check)
{
    // The key range of the grant's rows only, no gap beside it.
    const db::ReadCommitted level(conn);
    return db::inTransaction(conn, [&] {
        if (check)
            check(conn);
        return DeleteGrantActiv(conn, delGrant);
    });
}

} // namespace tv::budgets
