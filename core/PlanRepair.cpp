#include "core/PlanRepair.h"

#include "core/PlanLocks.h"
#include "platform/db/SessionSetting.h"
#include "platform/db/WritesByKey.h"

#include <optional>

namespace tv::core {

void repairPlans(db::Connection &conn, PlanRepair what)
{
    const bool archiv = what == PlanRepair::PoskytnuteAndArchiv;
    const QString needs = archiv ? QStringLiteral("`Poskytnute` IS NULL OR `archiv` IS NULL OR `archiv` = ''")
                                 : QStringLiteral("`Poskytnute` IS NULL");
    if (!conn.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `GrantyPlan` WHERE %1)").arg(needs)).toBool())
        return;
    // In a transaction of its own at READ COMMITTED: the rows that need it
    // are locked and no gap beside them, so that another PC adds a grant
    // meanwhile without waiting.
    std::optional<db::ReadCommitted> level;
    if (!conn.inTransaction())
        level.emplace(conn);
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
