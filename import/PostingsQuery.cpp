/*
 * Builds the SELECT for a grant's postings on an account group and opens it as a recordset; the
 * SQL text and the bound values grow side by side, so a marker added to one needs its value at the
 * same place in the other.
 */
#include "import/PostingsQuery.h"

#include "import/AccountGroupFilter.h"
#include "platform/db/SqlText.h"

namespace tv::import {

namespace {
// A LIKE pattern matching values that start with `prefix` (escape "!").
QString likePrefix(const QString &prefix)
{
    return db::escapeLike(prefix) + u'%';
}
} // namespace

QString amountOrder(const QString &column)
{
    // The column holds text, where "10" sorts before "9"; "1 234,56" becomes 1234.56 here and
    // sorts as a number.
    return QStringLiteral("CAST(REPLACE(REPLACE(%1, ' ', ''), ',', '.') AS DECIMAL(20,2))")
        .arg(db::quoteIdent(column));
}

PostingsQuery groupPostingsQuery(const QString &grant, const QString &skupUctu, bool byAmount)
{
    const AccountGroupFilter filter = AccountGroupFilter::parse(skupUctu);
    PostingsQuery q;
    // The grant compared trimmed, as the drawing's sums compare it.
    q.sql = QStringLiteral("SELECT * FROM `ImportUctyCastky` WHERE `Grant` LIKE ? ESCAPE '!' "
                           "AND REGEXP_REPLACE(`Grant`, '^[[:space:]]+|[[:space:]]+$', '') = ? AND ");
    // The LIKE admits any row holding the grant's text, so "12" also lets "3124" through; the
    // equality on the trimmed column then drops it.
    q.params.append(QStringLiteral("%") + db::escapeLike(grant.trimmed()) + QStringLiteral("%"));
    q.params.append(grant.trimmed());
    if (filter.isEmpty()) {
        q.sql += QStringLiteral("1 = 0");
    } else {
        QStringList terms;
        for (const QString &p : filter.prefixes()) {
            terms << QStringLiteral("`Ucet` LIKE ? ESCAPE '!'");
            q.params.append(likePrefix(p));
        }
        // AND binds tighter than OR: without the brackets, the second prefix would admit rows of
        // every grant.
        q.sql += u'(' + terms.join(QStringLiteral(" OR ")) + u')';
    }
    q.sql += QStringLiteral(" ORDER BY ")
        + (byAmount ? amountOrder(QStringLiteral("Castka")) : QStringLiteral("`Datum`"))
        + QStringLiteral(", `id`");
    return q;
}

db::Recordset openGroupPostings(db::Connection &conn, const QString &grant, const QString &skupUctu,
                                bool byAmount)
{
    const PostingsQuery q = groupPostingsQuery(grant, skupUctu, byAmount);
    return conn.openRecordset(q.sql, q.params);
}

} // namespace tv::import
