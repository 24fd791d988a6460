// Rules of the supplier register (adrfirm): the columns of its edit boxes,
// the supplier line handed to an order, the postcode layout, the sort a
// heading click gives, the row after a delete and the search.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace tv::db {
class Recordset;
}

namespace tv::orders {

// Column of edit box i (0..17).
const std::array<QString, 18> &supplierColumns();

// Firm, catalogue, street, postcode, town, phone and fax of the boxes
// (elements 0, 1, 2, 4, 5, 9, 6), each followed by "#"; "~" and "#" inside a
// box's text become "-".
QString SupplierLine(const std::array<QString, 18> &boxes);

// The postcode box's text when it is left: a text of digits only, three or
// more, gets a blank before its last two digits ("12345" -> "123 45",
// "01001" -> "010 01"); any other text stays as it is.
QString FormatPostcode(const QString &text);

// The sort after a click on heading `column` (0 name, 1 catalogue) when the
// current sort is `current`; nothing for another column.
std::optional<QString> headingSort(const QString &current, int column);

// The 1-based position to stand on after the row at `deletedPosition` was
// deleted and the list re-read with `remaining` rows; 0 for none.
int positionAfterDelete(int deletedPosition, int remaining);

// Moves to the first row whose `field` contains `text` (letter case
// ignored); false (and standing at the end) when none does.
bool findContaining(tv::db::Recordset &rs, const QString &field, const QString &text);

} // namespace tv::orders
