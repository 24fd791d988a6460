// The ordered-goods report "Souhrn objednaného zboži": what the archived
// orders ordered of one item or of every item of a store, as an HTML file
// in windows-1250 with CR LF line ends, written whole before it is shown.
#pragma once

#include "store/IssueReport.h"
#include "store/StoreCommon.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace tv::store {

// The dates of a year box: 1 January to before the next 1 January; nothing
// for a text that is not four digits.
std::optional<std::pair<QDate, QDate>> yearRange(const QString &yearText);

// True when the archive holds an order at all (no year) or one dated within
// `year`. One bound query with LIMIT 1. Throws db::DbError.
bool archiveHasOrders(const QString &connStr, const std::optional<std::pair<QDate, QDate>> &year = std::nullopt);

// The heading store name of the archive reports: the caption, or the text
// between its first and second "-" when it holds one.
QString archiveReportStoreName(const QString &caption);

// "name~second search text~third~unit" for one item.
QString orderedSearchList(const QString &name, const QString &second, const QString &third, const QString &unit);

// <folder>/Souhrn objednaného zboži - <store name>.html (a safe file name).
QString orderedReportPath(const QString &folder, const QString &storeName);

// The file head up to the header row: rules A with ", rok <year>" in the
// heading when `year` is given (the button "Objednáno"), rules B otherwise.
QString orderedReportHead(const QString &storeName, const std::optional<QString> &year);

// Writes head and the rows of the items (search lists; an item with both
// search texts blank is left out), positions from 1, whole into `path`.
// A file that cannot be written is refused with its reason. Throws
// db::DbError or documents::DocumentError.
Outcome writeOrderedReport(const QString &connStr, const QString &path, const QString &head,
                           const QStringList &searchLists);

// The search lists of every item of a store table in the server's order
// (name, catalogue number, supplier catalogue text, unit as stored).
// Throws db::DbError.
QStringList storeSearchLists(const QString &connStr, const QString &table);

} // namespace tv::store
