// Removal of a grant's account-group budget rows.
#include "budgets/DeleteGrantActiv.h"

#include "import/RowsByKey.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"

namespace tv::budgets {

QList<qint64> lockGrantGroupRows(tv::db::Connection &conn, const QString &grant)
{
    QList<qint64> ids;
    const QString trimmed = grant.trimmed();
    if (trimmed.isEmpty())
        return ids;
    tv::db::RowStream rs(conn,
                         QStringLiteral("SELECT `id` FROM `SkupUctuGrant` FORCE INDEX (`ux_grant_ucet`) "
                                        "WHERE TRIM(`Grant`) = ? ORDER BY `Grant`, `Ucet` FOR UPDATE"),
                         {trimmed});
    while (rs.next())
        ids.append(rs.value(0).toLongLong());
    return ids;
}

qint64 DeleteGrantActiv(tv::db::Connection &conn, const QString &delGrant)
{
    return import::runOnKeys(conn, QStringLiteral("DELETE FROM `SkupUctuGrant`"), {},
                             lockGrantGroupRows(conn, delGrant));
}

} // namespace tv::budgets
