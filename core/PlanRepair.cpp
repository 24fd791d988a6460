#include "core/PlanRepair.h"

#include "core/PlanLocks.h"
#include "platform/db/WritesByKey.h"

namespace tv::core {

void repairPlans(db::Connection &conn, PlanRepair what)
{
    const bool archiv = what == PlanRepair::PoskytnuteAndArchiv;
    const QString needs = archiv ? QStringLiteral("`Poskytnute` IS NULL OR `archiv` IS NULL OR `archiv` = ''")
                                 : QStringLiteral("`Poskytnute` IS NULL");
    if (!conn.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `GrantyPlan` WHERE %1)").arg(needs)).toBool())
        return;
    db::joinOrBeginTransaction(conn, [&] {
        // The plans that still need it, locked as every job locks plans; the
        // values written come from each row alone.
        QList<qint64> ids;
        for (const LockedPlan &p : lockPlans(conn, PlanSelection::meeting(needs)))
            ids.append(p.id);
        const QString set = archiv ? QStringLiteral("`Poskytnute` = COALESCE(`Poskytnute`, '0,00'), "
                                                    "`archiv` = IF(`archiv` IS NULL OR `archiv` = '', '0', `archiv`)")
                                   : QStringLiteral("`Poskytnute` = '0,00'");
        db::runOnKeys(conn, QStringLiteral("UPDATE `GrantyPlan` SET ") + set, {}, ids);
    });
}

} // namespace tv::core
