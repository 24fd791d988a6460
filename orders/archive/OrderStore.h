// Reads and writes of single ArchObj rows by their key nom: the order for
// the record panel, the two saves of the panel, deletion and the pharmacy
// hand-over. Every value is bound; key 0 names no row.
#pragma once

#include "orders/archive/RecordPanel.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariantHash>
#include <optional>

namespace tv::orders {

// The whole row (columns by lower-case name); nullopt when there is none.
std::optional<QVariantHash> readOrder(db::Connection &c, qint64 nom);

// SaveRecord: writes the panel into the row `nom` (supplier, item or letter
// lines by the row's Typ, quantities, HTML body, estimated price, Castka,
// Prikazce, delivery date, grant, note, Cis_global, objWF, objZauct).
// False when there is no such row (nothing written). A delivery date that is
// no day.month.year text is stored as it stands. `typ`, when the caller
// holds the row's Typ already, spares the read of the row. Throws DbError.
bool saveRecord(db::Connection &c, qint64 nom, const PanelValues &p, const QString &html,
                const std::optional<QVariant> &typ = std::nullopt);

// The item-line holders SaveRecord writes: letters (Typ 3 or 4) their five
// lines each followed by "#" and "#" for lines 6 to 8; other kinds goods "#"
// unit price; "~" and "#" inside a part become "-".
std::array<QString, 8> composedLines(const std::optional<int> &typ, const PanelValues &p);

// SaveStateColumns: Castka, Dat_vyriz and objWF only. False when no row
// (not looked for when `rowKnown`).
bool saveStateColumns(db::Connection &c, qint64 nom, const PanelValues &p, bool rowKnown = false);

// The editor's store: the Text marker and the HTML body of the row.
void saveText(db::Connection &c, qint64 nom, const QString &marker, const QString &html);

// Deletion is open to user types 2, 4 and 6.
bool mayDeleteOrders(int userType);
// Deletes the one row of `nom` for a user of `userType`: Refused (nothing
// done, core's rights message applies) for other types, Gone when there was
// no such row.
enum class DeleteResult { Deleted, Gone, Refused };
DeleteResult deleteOrder(db::Connection &c, qint64 nom, int userType);

// Pharmacy hand-over mark of an order.
struct HandOver {
    int coml = 0;     // NULL counts 0
    QString cisObj;
};
std::optional<HandOver> readHandOver(db::Connection &c, qint64 nom);
// The question before the toggle.
QString handOverQuestion(const HandOver &h);
// Writes coml; false when the order is gone.
bool writeHandOver(db::Connection &c, qint64 nom, int value);

} // namespace tv::orders
