// The store pick of an item line: what the search is given, which store
// table may be opened, the item the store window starts on, and what a
// picked item writes into the line.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <optional>

namespace tv::orders {

// The search prefix: the first 10 characters of the line's name.
QString storeSearchPrefix(const QString &name);
// The text the store is searched by: the chosen item name before its first comma.
QString storeSearchText(const QString &itemName);

// True when `table` is the File of a store in `typ` and a plain name
// (^[A-Za-z0-9_]+$).
bool storeTableAllowed(db::Connection &c, const QString &table);
// The key of the first item of the store table by name order whose Nazev
// begins with `text` (letter case ignored); nullopt when none does.
std::optional<qint64> firstItemStartingWith(db::Connection &c, const QString &table, const QString &text);

// What the store window returns (empty: nothing picked).
struct PickedItem {
    QString nazev;
    QString cena;
    QString baleni;
};
// An item line's texts.
struct LineTexts {
    QString name;
    QString quantity;
    QString unitPrice;
};
// Writes a picked item into line `line` (0..7): lines 1 to 6 take the price
// and "1 " and the unit as quantity; line 7 the price only; line 8 the price
// only when its own is empty or "0,00"; every line a name that differs.
LineTexts applyPickedItem(int line, LineTexts current, const PickedItem &item);

} // namespace tv::orders
