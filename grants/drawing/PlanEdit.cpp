/*
 * Works out the totals after one row's plan has changed by swapping the old plan for the new one
 * in the previous total, so the other rows are not needed.
 */
#include "grants/drawing/PlanEdit.h"

#include "grants/drawing/GrantFigures.h"

namespace tv::grants {

using core::Castka;

PlanEditResult planEntered(const QString &planTotal, const QString &oldPlan,
                           const QString &newPlan, const QString &drawnTotal,
                           const std::optional<QString> &grantPlan, const QString &grant)
{
    const Castka t5 = Castka::parse(planTotal) - Castka::parse(oldPlan) + Castka::parse(newPlan);
    PlanEditResult r;
    r.planTotal = t5.text();
    r.balanceTotal = (t5 - Castka::parse(drawnTotal)).text();
    const Castka plan = amountOf(grantPlan);
    // Equal amounts give no warning. Total 1000 with 200 changed to 350 is 1150; against 1100 it
    // warns of 50.
    if (plan < t5) {
        r.warning = QStringLiteral("Částka za skupinu překročila rozpočtovou částku za tento GRANT: ")
            + grant + QStringLiteral(" z řozpočtem ") + u'\n' + grantPlan.value_or(QString())
            + QStringLiteral(" Kč na částku ") + (t5 - plan).text() + QStringLiteral(" Kč!");
    }
    return r;
}

} // namespace tv::grants
