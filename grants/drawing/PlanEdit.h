// Totals and the over-budget warning after a group's plan was typed in the
// group grid (Enter), and the text of an edited grant amount.
#pragma once

#include <QString>

#include <optional>

namespace tv::grants {

struct PlanEditResult {
    QString planTotal;    // txtCelkem 5
    QString balanceTotal; // txtCelkem 7
    std::optional<QString> warning; // when the groups exceed the grant's plan
};

// planTotal: txtCelkem 5 before; oldPlan: the row's plan before the edit;
// newPlan: the row's plan now; drawnTotal: txtCelkem 6; grantPlan: Castka1
// of the grant as stored (NULL reads 0); grant: its number.
PlanEditResult planEntered(const QString &planTotal, const QString &oldPlan,
                           const QString &newPlan, const QString &drawnTotal,
                           const std::optional<QString> &grantPlan, const QString &grant);

} // namespace tv::grants
