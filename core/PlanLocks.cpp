/*
 * Builds the conditions that select grant plans and locks the plans they admit. Conditions with
 * values keep them apart from the text, and lockPlans binds them in the same order.
 */
#include "core/PlanLocks.h"

#include "core/JobSteps.h"
#include "platform/db/RowStream.h"

namespace tv::core {

PlanSelection PlanSelection::filtered(const QString &filtrGrant)
{
    return {GrantEqCondition(filtrGrant), std::nullopt};
}

PlanSelection PlanSelection::one(const QString &grant)
{
    return {{QStringLiteral("`_grant` = ?"), {grant}}, grant};
}

PlanSelection PlanSelection::meeting(const QString &sql)
{
    return {{u'(' + sql + u')', {}}, std::nullopt};
}

QList<LockedPlan> lockPlans(db::Connection &conn, const PlanSelection &which)
{
    // The forced index makes the server walk, and so lock, the rows in grant order; through
    // another index two jobs could lock the same plans in opposite orders and deadlock.
    QString sql = QStringLiteral("SELECT `id`, `_grant`, `Castka1`, `Poskytnute`, `Castka3` FROM `GrantyPlan` "
                                 "FORCE INDEX (`ux_grant`)");
    if (!which.where.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + which.where.sql;
    sql += QStringLiteral(" ORDER BY `_grant` FOR UPDATE");
    QList<LockedPlan> plans;
    db::RowStream rs(conn, sql, which.where.params());
    while (rs.next())
        plans.append({rs.value(0).toLongLong(), rs.text(1), rs.optionalText(2), rs.optionalText(3),
                      rs.optionalText(4)});
    jobStep(JobStep::PlansLocked);
    return plans;
}

} // namespace tv::core
