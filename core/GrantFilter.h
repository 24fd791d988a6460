// The user's grant filter (a comma list of grant numbers, "0" for all) turned
// into filter expressions for record sets and into SQL conditions.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace tv::core {

// Record-set filter with a prefix match per grant, terms joined by " or ":
// "12,345" -> "_GRANT like '12%' or _GRANT like '345%'"; "" -> "_GRANT like '%'".
// Items are taken as they stand between the commas; a quote in an item is
// doubled so that it cannot end the literal.
QString GrantLikeFilter(const QString &list);

// Record-set filter with an exact match per grant, not archived:
// "12,345" -> "(_GRANT = '12' AND archiv<>'1') or (_GRANT = '345' AND archiv<>'1')".
// A one-grant list gives its one term; "0" (all grants) and "" give "" (no
// filter). Items keep their blanks: "1, 2" gives a term for " 2".
QString GrantEqFilter(const QString &list);

// A WHERE condition with bound values for the same selection on the server:
// the items of the list (no condition for "0" or ""), not archived (archiv
// NULL, "" or anything but "1"). Use as "... WHERE " + sql with `values`
// bound in order; sql is empty when every grant is admitted.
struct SqlCondition {
    QString sql;
    QStringList values;
    // The values as bound parameters.
    QVariantList params() const;
};
SqlCondition GrantEqCondition(const QString &list, const QString &grantColumn = QStringLiteral("_grant"));

// The rows of the grants database's `table` whose `grantColumn` holds
// `grant` between blanks: what TRIM(column) = the grant trimmed of blanks
// takes, as a condition the column's index answers with one small key range
// per count of leading blanks: column IN (g, " g", "  g", ...) up to the
// column's width (trailing blanks do not count in the column's PAD SPACE
// collation, which compares as TRIM does). A locking statement with it
// locks that grant's key range only, never the whole index. The grant
// trimmed empty gives column = '' (every blank value).
SqlCondition GrantKeyCondition(const QString &grant, const QString &table, const QString &grantColumn);

} // namespace tv::core
