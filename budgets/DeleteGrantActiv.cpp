// Removal of a grant's account-group budget rows.
#include "budgets/DeleteGrantActiv.h"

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

qint64 changeGroupRows(tv::db::Connection &conn, const QString &statement, const tv::db::Params &params,
                       const QList<qint64> &ids)
{
    qint64 changed = 0;
    for (qsizetype first = 0; first < ids.size(); first += 500) {
        const qsizetype n = std::min<qsizetype>(500, ids.size() - first);
        tv::db::Params all = params;
        for (qsizetype i = first; i < first + n; ++i)
            all.append(ids[i]);
        changed += conn.execute(statement + QStringLiteral(" WHERE `id` IN (?") + QStringLiteral(", ?").repeated(n - 1)
                                    + u')',
                                all);
    }
    return changed;
}

qint64 DeleteGrantActiv(tv::db::Connection &conn, const QString &delGrant)
{
    return changeGroupRows(conn, QStringLiteral("DELETE FROM `SkupUctuGrant`"), {},
                           lockGrantGroupRows(conn, delGrant));
}

} // namespace tv::budgets
