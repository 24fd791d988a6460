/*
 * Keeps a grant filter a tidy comma list, while it is typed, when the field is left and when a
 * grant is picked.
 */
#include "admin/GrantFilterText.h"

#include "core/TextHelpers.h"

namespace tv::admin {

bool grantFilterAccepts(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',');
}

QString normaliseGrantFilter(const QString &text)
{
    QString s = core::trimBlanks(text);
    if (s.isEmpty())
        return QStringLiteral("0");
    // One pass is not enough for longer runs: ",,,," becomes ",," and only the second pass leaves
    // ",".
    while (s.contains(QLatin1String(",,")))
        s.replace(QLatin1String(",,"), QLatin1String(","));
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

QString addGrantToFilter(const QString &filter, const QString &pickedItem)
{
    QString s = filter;
    const QString t = core::trimBlanks(s);
    if (t == QLatin1String("0") || t == QLatin1String("0,"))
        s.clear();
    if (!core::trimBlanks(s).isEmpty())
        s += QLatin1Char(',');
    return s + core::GetField(pickedItem, 0, 32);
}

} // namespace tv::admin
