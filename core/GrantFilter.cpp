/*
 * Turns grant numbers into conditions: as quoted text for record-set filters, or as question marks
 * with the values kept beside them for the server. Marks and values are added in step, so the
 * values must be bound in the order they stand.
 */
#include "core/GrantFilter.h"

#include "core/TextHelpers.h"
#include "platform/db/ColumnLimits.h"
#include "platform/db/SqlText.h"

namespace tv::core {
namespace {

using db::filterQuote;

bool allGrants(const QString &list)
{
    return list.isEmpty() || list == u"0";
}

} // namespace

QString GrantLikeFilter(const QString &list)
{
    QStringList terms;
    for (const QString &g : list.split(u','))
        terms << QStringLiteral("_GRANT like ") + filterQuote(g + u'%');
    return terms.join(QStringLiteral(" or "));
}

QString GrantEqFilter(const QString &list)
{
    if (allGrants(list))
        return {};
    QStringList terms;
    for (const QString &g : list.split(u','))
        terms << QStringLiteral("(_GRANT = ") + filterQuote(g) + QStringLiteral(" AND archiv<>'1')");
    return terms.join(QStringLiteral(" or "));
}

QVariantList SqlCondition::params() const
{
    QVariantList out;
    out.reserve(values.size());
    for (const QString &v : values)
        out.append(v);
    return out;
}

SqlCondition GrantEqCondition(const QString &list, const QString &grantColumn)
{
    SqlCondition c;
    // Without a list the archiv test is dropped too, so archived grants are admitted.
    if (allGrants(list))
        return c;
    const QString column = db::quoteIdent(grantColumn);
    QStringList marks;
    for (const QString &g : list.split(u',')) {
        marks << QStringLiteral("?");
        c.values << g;
    }
    // In SQL a NULL compared with '1' is not true, so a NULL archiv needs its own test.
    c.sql = QStringLiteral("%1 IN (%2) AND (`archiv` IS NULL OR `archiv`<>'1')")
                .arg(column, marks.join(u','));
    return c;
}

SqlCondition GrantKeyCondition(const QString &grant, const QString &table, const QString &grantColumn)
{
    const QString g = trimBlanks(grant); // as SQL's TRIM: blanks only
    const qsizetype width = db::columnLimit(db::Schema::Grants, table, grantColumn).size();
    SqlCondition c;
    QStringList marks;
    // The first pass runs even for an empty or overlong grant, so the IN list has at least one
    // mark. For "12" and a width of 5 it gives four values, with 0 to 3 leading blanks: 3 + 2
    // still fits, 4 + 2 does not.
    for (qsizetype blanks = 0; blanks == 0 || (!g.isEmpty() && blanks + g.size() <= width); ++blanks) {
        marks << QStringLiteral("?");
        c.values << QString(blanks, u' ') + g;
    }
    c.sql = QStringLiteral("%1 IN (%2)").arg(db::quoteIdent(grantColumn), marks.join(u','));
    return c;
}

} // namespace tv::core
