#include "core/PlanRepair.h"

#include <QStringList>

namespace tv::core {

void repairPlans(db::Connection &conn, PlanRepair what)
{
    const bool archiv = what == PlanRepair::PoskytnuteAndArchiv;
    const QString needs = archiv ? QStringLiteral("`Poskytnute` IS NULL OR `archiv` IS NULL OR `archiv` = ''")
                                 : QStringLiteral("`Poskytnute` IS NULL");
    if (!conn.scalar(QStringLiteral("SELECT EXISTS(SELECT 1 FROM `GrantyPlan` WHERE %1)").arg(needs)).toBool())
        return;
    db::joinOrBeginTransaction(conn, [&] {
        db::Params ids;
        for (db::Recordset rs = conn.openRecordset(QStringLiteral("SELECT `id` FROM `GrantyPlan` FORCE INDEX (`ux_grant`) "
                                                                  "WHERE %1 ORDER BY `_grant` FOR UPDATE")
                                                       .arg(needs));
             !rs.eof(); rs.moveNext())
            ids.append(rs.value(0));
        const QString set = archiv ? QStringLiteral("`Poskytnute` = COALESCE(`Poskytnute`, '0,00'), "
                                                    "`archiv` = IF(`archiv` IS NULL OR `archiv` = '', '0', `archiv`)")
                                   : QStringLiteral("`Poskytnute` = '0,00'");
        constexpr qsizetype Batch = 500;
        for (qsizetype first = 0; first < ids.size(); first += Batch) {
            const db::Params batch = ids.mid(first, Batch);
            QStringList marks(batch.size(), QStringLiteral("?"));
            conn.execute(QStringLiteral("UPDATE `GrantyPlan` SET %1 WHERE `id` IN (%2)").arg(set, marks.join(u',')), batch);
        }
    });
}

} // namespace tv::core
