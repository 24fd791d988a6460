/*
 * Turns the typed text into one LIKE pattern, then walks the rows of `typ` and runs the same query
 * on each store's table over one connection. Hits are appended as they come, so the order of the
 * list carries through to the result. A store whose query fails is noted by name and the loop goes
 * on, while a failure to read `typ` itself leaves the function as an exception.
 */
#include "store/StoreSearch.h"

#include "core/TextHelpers.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "store/StoreCommon.h"

namespace tv::store {

QString findAllPattern(const QString &input)
{
    QString t = input;
    t.remove(QLatin1Char('\''));
    t.remove(QLatin1Char('"'));
    // "%" and "_" stay the server's wildcards; "!" escapes only itself, so
    // that a "\" is an ordinary character.
    t.replace(QLatin1Char('!'), QStringLiteral("!!"));
    // For example, 5"*a! loses its quote, has "!" doubled and "*" replaced, and becomes 5%a!!.
    t.replace(QLatin1Char('*'), QLatin1Char('%'));
    return t;
}

StoreHits findInAllStores(const QString &connStr, const QString &input)
{
    db::Connection c(connStr);
    db::Recordset stores = c.openRecordset(QStringLiteral("SELECT `Typ`, `File` FROM typ"));
    // The added "%" makes it a prefix match; an empty input gives just "%", which lists each item
    // whose name is not NULL.
    const QString pattern = findAllPattern(input) + QLatin1Char('%');
    // Characters as the server counts them, not UTF-16 units.
    const qint64 minLength = input.toUcs4().size();
    StoreHits result;
    for (; !stores.eof(); stores.moveNext()) {
        const QString name = stores.text(QStringLiteral("Typ"));
        const QString table = core::trimBlanks(stores.text(QStringLiteral("File")));
        try {
            // A table name cannot be a bound parameter, so it is joined in through storeTableIdent
            // while the values are bound. The length test counts typed wildcards too: "ab*" needs
            // a name of at least 3 characters, so "ab" is left out.
            db::Recordset rs = c.openRecordset(
                QStringLiteral("SELECT `nazev`, `katal` FROM ") + storeTableIdent(table)
                    + QStringLiteral(" WHERE (`nazev` LIKE ? ESCAPE '!' OR `katal` LIKE ? ESCAPE '!'"
                                     " OR `zkatalog` LIKE ? ESCAPE '!')"
                                     " AND `nazev` IS NOT NULL AND CHAR_LENGTH(`nazev`) >= ? ORDER BY `nazev` ASC"),
                {pattern, pattern, pattern, minLength});
            result.hits.reserve(result.hits.size() + rs.recordCount());
            for (; !rs.eof(); rs.moveNext())
                result.hits.append({core::trimBlanks(rs.value(0).toString()), core::trimBlanks(rs.text(QStringLiteral("katal"))),
                                    name, table});
        } catch (const db::DbError &) {
            // Hits appended before a failure midway stay in the result.
            result.skipped << name;
        }
    }
    return result;
}

QString skippedStoresMessage(const QStringList &stores)
{
    return QStringLiteral("Tyto sklady nelze prohledat: ") + stores.join(QStringLiteral(", "));
}

const QStringList &currentStoreSearchColumns()
{
    static const QStringList columns = {QStringLiteral("Nazev"), QStringLiteral("ZKATALOG"), QStringLiteral("KATAL"),
                                        QStringLiteral("POZNAM"), QStringLiteral("CENA")};
    return columns;
}

} // namespace tv::store
