// Reads and writes of single ArchObj rows by their key nom: the order for
// the record panel, the guarded saves of the panel and its editor, deletion
// and the pharmacy hand-over. Every value is bound; key 0 names no row.
#pragma once

#include "core/commands/UserRights.h"
#include "orders/archive/RecordPanel.h"
#include "platform/db/RowChanges.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariantHash>
#include <optional>

namespace tv::orders {

// The whole row (columns by lower-case name); nullopt when there is none.
std::optional<QVariantHash> readOrder(db::Connection &c, qint64 nom);

// The order numbers among `keys` (as the list shows them: without leading and
// trailing blanks; compared without regard to case) that no ArchObj row holds
// any more. One read on the indexed order number for all keys; a stored
// number with leading blanks is found too.
QStringList vanishedOrderNumbers(db::Connection &c, const QStringList &keys);

// SaveRecord: writes into the row `nom` what the panel changed since it was
// shown (panelChanges of the whole panel; `editedHtml` the editor's document
// when it was edited), each column and "#"-part guarded by `row`, the row as
// shown (columns by lower-case name). Saved: `row` and `shown` take what was
// written. Changed: another PC changed one of those columns or parts since
// it was shown; nothing written. Gone: key 0 or no such row. `check` runs
// first in the writing transaction when there is something to write (the
// user's right read again: archiveWriteCheck; none for a tool run without a
// login). Throws DbError (the check's refusal too).
db::RowSave saveRecord(db::Connection &c, qint64 nom, QVariantHash &row, PanelValues &shown,
                       const PanelValues &now, const std::optional<QString> &editedHtml = std::nullopt,
                       const core::WriteCheck &check = {});

// The item-line holders of the whole panel: letters (Typ 3 or 4) their five
// lines each followed by "#" and "#" for lines 6 to 8; other kinds goods "#"
// unit price; "~" and "#" inside a part become "-".
std::array<QString, 8> composedLines(const std::optional<int> &typ, const PanelValues &p);

// SaveStateColumns: as saveRecord for Castka, Dat_vyriz and objWF only.
db::RowSave saveStateColumns(db::Connection &c, qint64 nom, QVariantHash &row, PanelValues &shown,
                             const PanelValues &now, const core::WriteCheck &check = {});

// The editor's store: the Text marker and the HTML body of the row, guarded
// by `row` as shown, which takes them when saved; `check` as for saveRecord.
db::RowSave saveText(db::Connection &c, qint64 nom, QVariantHash &row, const QString &marker, const QString &html,
                     const core::WriteCheck &check = {});

// Who writes into an archived order, by the login's type: the whole panel
// and the text every type but the pharmacy (3) and the order manager (5),
// who only browse it; the state columns (Castka, Dat_vyriz, objWF) every
// type but the order manager.
bool mayEditOrders(int loginType);
bool mayEditOrderState(int loginType);
// The right of a save (mayEditOrders, or mayEditOrderState for the state
// columns) read again for the user `actor` (the login's type and key).
core::WriteCheck archiveWriteCheck(const core::Actor &actor, bool stateColumnsOnly);

// Deletion is open to user types 2, 4 and 6.
bool mayDeleteOrders(int userType);
// Deletes the one row of `nom`: Refused (nothing done, core's rights message
// applies) when the actor's type (the archive's view) or the type stored now
// in the user's row, read in the deleting transaction, may not delete; Gone
// when there was no such row.
enum class DeleteResult { Deleted, Gone, Refused };
DeleteResult deleteOrder(db::Connection &c, qint64 nom, const core::Actor &actor);

// Pharmacy hand-over mark of an order.
struct HandOver {
    int coml = 0;     // NULL counts 0
    QVariant stored;  // coml as read (NULL kept): the guard of the toggle
    QString cisObj;
};
std::optional<HandOver> readHandOver(db::Connection &c, qint64 nom);
// The question before the toggle.
QString handOverQuestion(const HandOver &h);
// The toggle: coml := 0 when it was 1, else 1, written when coml still
// holds what `shown` read, as saveRecord saves (Changed: another PC toggled
// it meanwhile; Gone: no such order). `check` runs first in the writing
// transaction: archiveWriteCheck(actor, false), as the pharmacy and the
// order manager only browse. Returns the outcome and the value written.
struct HandOverSave {
    db::RowSave saved = db::RowSave::Gone;
    int coml = 0;
};
HandOverSave writeHandOver(db::Connection &c, qint64 nom, const HandOver &shown, const core::WriteCheck &check = {});

} // namespace tv::orders
