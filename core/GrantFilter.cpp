#include "core/GrantFilter.h"

namespace tv::core {
namespace {

QString literal(QString item)
{
    return item.replace(u'\'', QStringLiteral("''"));
}

bool allGrants(const QString &list)
{
    return list.isEmpty() || list == u"0";
}

} // namespace

QString GrantLikeFilter(const QString &list)
{
    QStringList terms;
    for (const QString &g : list.split(u','))
        terms << QStringLiteral("_GRANT like '%1%'").arg(literal(g));
    return terms.join(QStringLiteral(" or "));
}

QString GrantEqFilter(const QString &list)
{
    if (allGrants(list))
        return {};
    QStringList terms;
    for (const QString &g : list.split(u','))
        terms << QStringLiteral("(_GRANT = '%1' AND archiv<>'1')").arg(literal(g));
    return terms.join(QStringLiteral(" or "));
}

SqlCondition GrantEqCondition(const QString &list, const QString &grantColumn)
{
    SqlCondition c;
    if (allGrants(list))
        return c;
    const QString column = u'`' + QString(grantColumn).remove(u'`') + u'`';
    QStringList marks;
    for (const QString &g : list.split(u',')) {
        marks << QStringLiteral("?");
        c.values << g;
    }
    c.sql = QStringLiteral("%1 IN (%2) AND (`archiv` IS NULL OR `archiv`<>'1')")
                .arg(column, marks.join(u','));
    return c;
}

} // namespace tv::core
