// The account groups of every grant of the cost-centre budgets window: one
// block per grant with its plan and name, its groups with plan, drawn,
// balance and percent, and the grant's totals.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace tv::db {
class Recordset;
}

namespace tv::documents {

class HtmlLines;

// A GrantyPlan row as the report reads it.
struct BudgetGrant {
    QVariant grant, plan, name; // _Grant, Castka1, Castka2
};

// A SkupUctuGrant row, in the window's order (grant, group name).
struct BudgetGroup {
    QString grant;
    QVariant nazev, plan, cerpani, zustatek, procent;
};

// The rows of the window's recordsets; their cursors stay.
QList<BudgetGrant> readBudgetGrants(const db::Recordset &grants);
QList<BudgetGroup> readBudgetGroups(const db::Recordset &groups);

HtmlLines allGroupsReport(const QList<BudgetGrant> &grants, const QList<BudgetGroup> &groups, const QString &fontSize);

// Writes List.htm and returns its path (db::DbError, DocumentError). Group
// rows whose grant is not in `grants` (matched whole) are left out.
QString PrintSkupUctu(const QList<BudgetGrant> &grants, const QList<BudgetGroup> &groups);

} // namespace tv::documents
