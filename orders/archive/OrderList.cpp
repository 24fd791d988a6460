/*
 * Turns the list's choices into SQL and reads the matching orders a page at a time. listCondition
 * builds the one WHERE condition that count, read and summary share, so page numbers and totals
 * refer to the same orders. The count goes into pageWindow, whose offset and limit go to read
 * together with that count. pageStatement then picks the shorter direction to walk, and read puts
 * the rows back in ascending order.
 */
#include "orders/archive/OrderList.h"

#include "core/TextHelpers.h"
#include "orders/archive/StateSql.h"

#include <algorithm>

namespace tv::orders {
namespace {

// read() takes several fields by position in this list (0 nom, 5 Castka, 6 coml, 7 to 9 the other
// state columns), so a new column belongs at the end. The ", " separator is what qualified()
// splits on.
const QString listColumns = QStringLiteral(
    "`nom`, `Cis_obj`, `Dat_obj`, `GRANT`, `Firma`, `Castka`, `coml`, `Dat_vyriz`, `objWF`, "
    "`Cis_global`, `objZauct`, `Typ`");

// "`x`, `y` DESC" with each column taken from the table aliased "a".
QString qualified(const QString &columns)
{
    QStringList items = columns.split(QStringLiteral(", "));
    for (QString &item : items)
        item.prepend(QStringLiteral("a."));
    return items.join(QStringLiteral(", "));
}

std::optional<QString> nullable(const db::Recordset &rs, int field)
{
    const QVariant v = rs.value(field);
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

// A window read from the end of the order: it lies in the second half.
bool fromTheEnd(int offset, int limit, int count)
{
    const int fromEnd = count - offset - limit;
    return count >= 0 && fromEnd >= 0 && fromEnd < offset;
}

} // namespace

ListCondition listCondition(const ListFilter &f)
{
    QStringList terms;
    db::Params params;
    const bool grantItem = f.stateIndex >= 5;
    const QString year = f.year.trimmed();
    const bool yearValid = year.size() == 4 && std::all_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); });
    const bool withYear = yearValid && (f.yearSelected || grantItem);
    // Terms and parameters must be added in the same order, since the marks are filled by
    // position.
    if (withYear) {
        terms << QStringLiteral("`obj_year` = ?");
        params << year.toInt();
    }
    if (grantItem) {
        const QString item = core::trimBlanks(f.grantItem);
        if (!item.isEmpty()) {
            // The item is bound twice, once for each test. With GRANT "12, 15" the blanks are
            // removed and item "15" is found as a member; an item that itself contains a comma can
            // match only by equality.
            terms << QStringLiteral("(TRIM(COALESCE(`GRANT`, '')) = ? OR "
                                    "FIND_IN_SET(?, REPLACE(COALESCE(`GRANT`, ''), ' ', '')) > 0)");
            params << item << item;
        }
    }
    if (f.isStateChoice()) {
        // Only the orders of the state's colour are listed; with a year only
        // those that meet the state's own clause too.
        terms << (withYear ? QStringLiteral("`list_colour` = ? AND `list_clause` = 1")
                           : QStringLiteral("`list_colour` = ?"));
        params << f.stateIndex;
    }
    // This term has no mark, so putting it first does not shift the parameters.
    if (f.pharmacy)
        terms.prepend(QStringLiteral("`coml` = 1"));
    return {terms.join(QStringLiteral(" AND ")), params};
}

PageWindow pageWindow(int n, int page)
{
    PageWindow w;
    if (n <= 0)
        return w;
    w.pages = (n + 27) / 28;
    w.page = (page <= 0 || page > w.pages) ? w.pages : page;
    // Pages are counted back from the last record, and neighbours share one. For n = 60 there are
    // 3 pages: page 3 starts at 31, page 2 at 3 (records 3 to 31), and page 1 would start at -25
    // and is held at 0.
    w.offset = std::max(0, n - 1 - (w.pages + 1 - w.page) * 28);
    w.limit = std::min(29, n - w.offset);
    return w;
}

int OrderListReader::count(const ListFilter &f)
{
    const ListCondition c = listCondition(f);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM `ArchObj`");
    if (!c.sql.isEmpty())
        sql += QStringLiteral(" WHERE ") + c.sql;
    return c_.scalar(sql, c.params).toInt();
}

ListCondition OrderListReader::pageStatement(const ListFilter &f, int offset, int limit, int count)
{
    offset = std::max(0, offset);
    limit = std::max(0, limit);
    // With 100 orders, offset 80 and limit 10, ten records lie behind the window, so the
    // descending statement skips 10 instead of 80.
    if (fromTheEnd(offset, limit, count))
        return query(f, QStringLiteral("`Cis_obj` DESC, `nom` DESC"),
                     QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(count - offset - limit));
    return query(f, QStringLiteral("`Cis_obj`, `nom`"), QStringLiteral(" LIMIT %1 OFFSET %2").arg(limit).arg(offset));
}

QList<ListRow> OrderListReader::read(const ListFilter &f, int offset, int limit, int count)
{
    const ListCondition statement = pageStatement(f, offset, limit, count);
    db::Recordset rs = c_.openRecordset(statement.sql, statement.params);
    QList<ListRow> rows;
    rows.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext()) {
        ListRow r;
        r.nom = rs.value(0).toLongLong();
        r.cisObj = rs.text(QStringLiteral("Cis_obj"));
        r.datObj = rs.text(QStringLiteral("Dat_obj"));
        r.grant = rs.text(QStringLiteral("GRANT"));
        r.firma = rs.text(QStringLiteral("Firma"));
        const QVariant coml = rs.value(6);
        if (!coml.isNull())
            r.coml = coml.toInt();
        r.objZauct = rs.text(QStringLiteral("objZauct"));
        r.typ = rs.text(QStringLiteral("Typ"));
        r.state.castka = nullable(rs, 5);
        r.state.datVyriz = nullable(rs, 7);
        r.state.objWF = nullable(rs, 8);
        r.state.cisGlobal = nullable(rs, 9);
        rows.append(r);
    }
    // Must decide on the same clamped values as pageStatement, otherwise a page would come out
    // upside down.
    if (fromTheEnd(std::max(0, offset), std::max(0, limit), count))
        std::reverse(rows.begin(), rows.end());
    return rows;
}

ListSummary OrderListReader::summary(const ListFilter &f)
{
    return summariseList(c_, listCondition(f));
}

// The condition stands only in the inner query, so its parameters are bound once. The outer ORDER
// BY is needed because a join does not promise to keep the order of the derived table.
ListCondition OrderListReader::query(const ListFilter &f, const QString &order, const QString &tail)
{
    const ListCondition c = listCondition(f);
    const QString where = c.sql.isEmpty() ? QString() : QStringLiteral(" WHERE ") + c.sql;
    // The keys are cut from an index in the list's order where the condition
    // allows (a year: ix_obj_year; a state with its year: ix_list_page),
    // then only the page's rows are read.
    return {QStringLiteral("SELECT ") + qualified(listColumns)
                + QStringLiteral(" FROM `ArchObj` AS a JOIN (SELECT `nom` FROM `ArchObj`") + where
                + QStringLiteral(" ORDER BY ") + order + tail
                + QStringLiteral(") AS k ON a.`nom` = k.`nom` ORDER BY ") + qualified(order),
            c.params};
}

} // namespace tv::orders
