// Reading the grant budgets by account group: the rows of SkupUctuGrant that
// the user's grant list admits, their totals and plan sums in one pass, and
// the grants' plans (GrantyPlan) for the comparison. Database errors throw
// db::DbError, amounts beyond range core::AmountError.
#pragma once

#include "budgets/BudgetFigures.h"
#include "platform/db/Connection.h"

namespace tv::budgets {

// The SkupUctuGrant rows admitted by the user's grant list (grantAdmitted),
// sorted by Grant, Nazev (and the key), or by `order` (an ORDER BY text)
// when given. Written back by the key `id`.
db::Recordset openGroupBudgets(db::Connection &conn, const QString &userList, const QString &order = {});

// Totals and plan sums of a recordset's visible rows, in one pass.
struct BudgetSummary {
    BudgetTotals totals;
    GrantPlanSums sums;
};
BudgetSummary summarize(const db::Recordset &rows);

// _grant and Castka1 of the GrantyPlan rows admitted by the user's grant
// list, sorted by _grant.
QList<GrantPlanRow> readGrantPlans(db::Connection &conn, const QString &userList);

// True when GrantyPlan holds no row at all.
bool grantPlansEmpty(db::Connection &conn);

// The comparison report read afresh: the grants' plans and the plan sums of
// the admitted SkupUctuGrant rows, summed in one pass; nullopt when no
// GrantyPlan row is admitted.
std::optional<QString> compareGrantPlans(db::Connection &conn, const QString &userList);

// An ORDER BY text for a header click on the budget grid (columns 0..6:
// Grant, Ucet, Nazev, Castka_plan, Castka_cerpani, Zustatek, Procent):
// amounts by value, the rest as text; "" for other columns.
QString budgetColumnOrder(int column);

} // namespace tv::budgets
