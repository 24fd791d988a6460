// Removal of a grant's account-group budget rows.
#include "budgets/DeleteGrantActiv.h"

#include "platform/db/Connection.h"

namespace tv::budgets {

qint64 DeleteGrantActiv(tv::db::Connection &conn, const QString &delGrant)
{
    const QString grant = delGrant.trimmed();
    if (grant.isEmpty())
        return 0;
    return conn.execute(QStringLiteral("DELETE FROM `SkupUctuGrant` WHERE TRIM(`Grant`) = ?"),
                        {grant});
}

} // namespace tv::budgets
