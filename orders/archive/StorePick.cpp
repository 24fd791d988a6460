/*
 * Turns the text of an order line into a store search and writes the picked item back into the
 * line. The text is cut for the search, the store table is checked against `typ`, and the table is
 * scanned for the item to start on. applyPickedItem then merges the pick without touching the
 * database.
 */
#include "orders/archive/StorePick.h"

#include "platform/db/SqlText.h"


namespace tv::orders {

QString storeSearchPrefix(const QString &name)
{
    return name.left(10);
}

QString storeSearchText(const QString &itemName)
{
    const qsizetype comma = itemName.indexOf(QLatin1Char(','));
    return comma < 0 ? itemName : itemName.left(comma);
}

bool storeTableAllowed(db::Connection &c, const QString &table)
{
    // A malformed name is refused before any query runs.
    if (!db::isValidTableName(table))
        return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM `typ` WHERE `File` = ?"), {table}).toInt() > 0;
}

std::optional<qint64> firstItemStartingWith(db::Connection &c, const QString &table, const QString &text)
{
    // A table name cannot be a bound value, so it is checked before it joins the statement.
    db::Recordset rs = c.openRecordset(QStringLiteral("SELECT `nom`, `Nazev` FROM ") + db::checkTableName(table));
    rs.setSort(QStringLiteral("Nazev"));
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (rs.text(QStringLiteral("Nazev")).startsWith(text, Qt::CaseInsensitive))
            return rs.value(QStringLiteral("nom")).toLongLong();
    return std::nullopt;
}

LineTexts applyPickedItem(int line, LineTexts current, const PickedItem &item)
{
    if (!item.cena.isEmpty()) {
        const bool keep = line == 7 && !current.unitPrice.isEmpty() && current.unitPrice != u"0,00";
        if (!keep)
            current.unitPrice = item.cena;
    }
    if (line <= 5 && !item.baleni.isEmpty())
        current.quantity = QStringLiteral("1 ") + item.baleni;
    if (!item.nazev.isEmpty() && item.nazev != current.name)
        current.name = item.nazev;
    return current;
}

} // namespace tv::orders
