/*
 * Builds and tidies comma lists of accounts by plain text work, without shared state.
 */
#include "grants/drawing/AccountLists.h"

namespace tv::grants {

QString levelOneAccountList(const QStringList &accounts)
{
    QStringList items;
    for (const QString &ucet : accounts) {
        if (!ucet.isEmpty() && !items.contains(ucet))
            items.prepend(ucet);
    }
    return items.isEmpty() ? QStringLiteral(" ") : items.join(u',');
}

QString tidyAccountList(QString list)
{
    // Line breaks go before the commas are compared, so "501,", a line break and ",502" still
    // collapse to "501,502".
    list.remove(u'\r');
    list.remove(u'\n');
    QString out;
    out.reserve(list.size());
    for (const QChar c : list) {
        if (c == u',' && out.endsWith(u','))
            continue;
        out += c;
    }
    out = out.trimmed();
    if (out.endsWith(u','))
        out.chop(1);
    return out;
}

} // namespace tv::grants
