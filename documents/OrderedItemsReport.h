// Where store items have been ordered: for an item, the archived order lines
// that mention its name or catalogue number, one table row per matching
// line, and a closing row "Všeho objednáno:" with the quantity sum and the
// item's unit. The rows go into the store window's report file, between its
// header row and its end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tv::documents {

class HtmlLines;

// An item as the store passes it: "name~catalogue number~(unused)~unit".
struct OrderedItem {
    QString name;
    QString catalogue;
    QString unit;
    // DocumentError for a list of fewer than four parts.
    static OrderedItem parse(const QString &itemList);
};

// The rows of one item (position shown on every row, raised by one after
// them when there were any). Queries the working database with a bound,
// escaped LIKE and picks the matching lines itself (case ignored). Throws
// db::DbError or DocumentError.
HtmlLines orderedItemRows(const QString &itemList, short &position, const QString &connectionString);

// The same for many items at once: the archive is read once and all items
// are matched in one pass; the result equals the rows of the items one
// after the other.
HtmlLines orderedItemsRows(const QStringList &itemLists, short &position, const QString &connectionString);

// Adds the rows of one item to the end of `fileName` (the store window's
// report file).
void BuildObjednano(const QString &fileName, const QString &itemList, short &position,
                    const QString &connectionString);
// The same for every item of a store at once (orderedItemsRows).
void BuildObjednanoForStore(const QString &fileName, const QStringList &itemLists, short &position,
                            const QString &connectionString);

} // namespace tv::documents
