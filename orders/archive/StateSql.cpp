/*
 * Totals the orders a condition selects with one aggregate query, then reads single orders only
 * where the server has no shares for them. summariseList runs summaryStatement first and, when its
 * last column is above 0, unreadAmountsStatement. Both carry the same bound values, so the
 * condition has to stand exactly once in each statement.
 */
#include "orders/archive/StateSql.h"

#include "core/TextHelpers.h"

namespace tv::orders {
namespace {

QString whereClause(const QString &condition)
{
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
}

} // namespace

ListCondition summaryStatement(const ListCondition &where)
{
    // list_actual and list_booked are NULL together, for the orders the
    // program reads.
    return {QStringLiteral("SELECT COUNT(*), CAST(SUM(`list_actual`) AS CHAR), CAST(SUM(`list_booked`) AS CHAR), "
                           "COUNT(*) - COUNT(`list_actual`) FROM `ArchObj`")
                + whereClause(where.sql),
            where.params};
}

ListCondition unreadAmountsStatement(const ListCondition &where)
{
    // Without the brackets an OR in the condition would tie the NULL test to its last part only.
    const QString odd = where.sql.isEmpty() ? QStringLiteral("`list_actual` IS NULL")
                                            : QStringLiteral("(%1) AND `list_actual` IS NULL").arg(where.sql);
    return {QStringLiteral("SELECT TRIM(COALESCE(`Castka`, '')) FROM `ArchObj` WHERE ") + odd, where.params};
}

ListSummary summariseList(db::Connection &c, const ListCondition &where)
{
    const ListCondition statement = summaryStatement(where);
    db::Recordset rs = c.openRecordset(statement.sql, statement.params);
    ListSummary s;
    if (rs.eof())
        return s;
    s.count = rs.value(0).toInt();
    // SUM is NULL when no selected order has a share; that total then stays as it was constructed.
    for (const auto &[total, column] : {std::pair{&s.actual, 1}, std::pair{&s.booked, 2}})
        if (!rs.value(column).isNull())
            total->add(rs.value(column).toString());
    // With 10 orders of which 8 have a share, the column is 10 - 8 = 2 and the second query runs.
    if (rs.value(3).toLongLong() > 0) {
        const ListCondition odd = unreadAmountsStatement(where);
        db::Recordset rows = c.openRecordset(odd.sql, odd.params);
        for (; !rows.eof(); rows.moveNext()) {
            const QString t = rows.value(0).toString();
            s.actual.add(core::GetField(t, 0));
            s.booked.add(core::GetField(t, 1));
        }
    }
    return s;
}

} // namespace tv::orders
