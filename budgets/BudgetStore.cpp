// Reading the grant budgets by account group.
#include "budgets/BudgetStore.h"

#include "import/PostingsQuery.h"
#include "platform/db/SqlText.h"

namespace tv::budgets {
namespace {

// " WHERE TRIM(col) IN (?, ...)" for a list that does not admit all.
QString admittedCondition(const QString &column, const QString &userList, db::Params &params)
{
    // Appends one parameter for each mark, in the same order, so the caller has to pass `params`
    // on together with this text. The list "12, 15" gives two marks with 12 and 15 bound; an
    // unrestricted list leaves `params` untouched and adds no condition.
    const QStringList items = admittedGrants(userList);
    if (items.isEmpty())
        return {};
    QStringList marks;
    for (const QString &g : items) {
        marks << QStringLiteral("?");
        params.append(g);
    }
    return QStringLiteral(" WHERE TRIM(%1) IN (%2)").arg(db::quoteIdent(column), marks.join(u','));
}

} // namespace

db::Recordset openGroupBudgets(db::Connection &conn, const QString &userList, const QString &order)
{
    db::Params params;
    const QString where = admittedCondition(QStringLiteral("Grant"), userList, params);
    // `order` goes into the statement as it stands; an empty one, as budgetColumnOrder gives for
    // an unknown column, falls back to Grant and Nazev. The closing `id` settles ties, so rows
    // with equal values keep one order from read to read.
    return conn.openRecordset(QStringLiteral("SELECT * FROM `SkupUctuGrant`") + where
                                  + QStringLiteral(" ORDER BY ")
                                  + (order.isEmpty() ? QStringLiteral("`Grant`, `Nazev`") : order)
                                  + QStringLiteral(", `id`"),
                              params);
}

BudgetSummary summarize(const db::Recordset &rows)
{
    BudgetSummary s;
    // Field positions are looked up once, ahead of the loop. The balance total adds the stored
    // Zustatek values and does not recompute them from plan and drawn.
    const int grant = rows.fieldIndex(QStringLiteral("Grant"));
    const int plan = rows.fieldIndex(QStringLiteral("Castka_plan"));
    const int drawn = rows.fieldIndex(QStringLiteral("Castka_cerpani"));
    const int balance = rows.fieldIndex(QStringLiteral("Zustatek"));
    for (int i = 0, n = rows.recordCount(); i < n; ++i) {
        const QString p = rows.valueAt(i, plan).toString();
        s.totals.add(p, rows.valueAt(i, drawn).toString(), rows.valueAt(i, balance).toString());
        addPlanSum(s.sums, rows.valueAt(i, grant).toString(), p);
    }
    return s;
}

QList<GrantPlanRow> readGrantPlans(db::Connection &conn, const QString &userList)
{
    db::Params params;
    const QString where = admittedCondition(QStringLiteral("_grant"), userList, params);
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `_grant`, `Castka1` FROM `GrantyPlan`") + where + QStringLiteral(" ORDER BY `_grant`"),
        params);
    QList<GrantPlanRow> rows;
    rows.reserve(rs.recordCount());
    for (int i = 0, n = rs.recordCount(); i < n; ++i)
        rows.append({rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString()});
    return rows;
}

bool grantPlansEmpty(db::Connection &conn)
{
    // Counts without the user's grant list, so it tells an empty table from one in which that list
    // admits nothing; compareGrantPlans gives nullopt for both.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM `GrantyPlan`")).toLongLong() == 0;
}

std::optional<QString> compareGrantPlans(db::Connection &conn, const QString &userList)
{
    const QList<GrantPlanRow> plans = readGrantPlans(conn, userList);
    if (plans.isEmpty())
        return std::nullopt;
    db::Params params;
    // Both reads filter by the same list; otherwise an admitted plan could lack its group rows and
    // be reported as a difference.
    const QString where = admittedCondition(QStringLiteral("Grant"), userList, params);
    db::Recordset rs = conn.openRecordset(
        QStringLiteral("SELECT `Grant`, `Castka_plan` FROM `SkupUctuGrant`") + where, params);
    GrantPlanSums sums;
    for (int i = 0, n = rs.recordCount(); i < n; ++i)
        addPlanSum(sums, rs.valueAt(i, 0).toString(), rs.valueAt(i, 1).toString());
    return comparisonText(plans, sums);
}

QString budgetColumnOrder(int column)
{
    // The order has to match the grid's columns. From index 3 on the fields hold amounts, which
    // sort through amountOrder: column 4 sorts Castka_cerpani that way, column 1 sorts Ucet as
    // text.
    static const char *const fields[] = {"Grant", "Ucet", "Nazev", "Castka_plan", "Castka_cerpani", "Zustatek", "Procent"};
    if (column < 0 || column > 6)
        return {};
    const QString field = QString::fromLatin1(fields[column]);
    return column >= 3 ? import::amountOrder(field) : db::quoteIdent(field);
}

} // namespace tv::budgets
