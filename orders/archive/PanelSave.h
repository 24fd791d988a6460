// What a save of the record panel writes: the ArchObj columns, and the parts
// of its "#"-composites, whose value differs between the panel as it was
// shown and the panel now, each guarded by the row's value as shown. Another
// PC's edit of the same column or part refuses the save; its edits of other
// columns and parts stay.
#pragma once

#include "orders/archive/RecordPanel.h"
#include "platform/db/RowChanges.h"

#include <QString>
#include <QVariantHash>
#include <optional>

namespace tv::orders {

// The whole panel (SaveRecord) or the pharmacy's Castka, Dat_vyriz and
// objWF (SaveStateColumns).
enum class SaveScope { Record, StateColumns };

// The changes from `shown` to `now` for the order row `row` (columns by
// lower-case name, as read): supplier, item or letter lines by the row's Typ
// (goods and unit price as parts 0 and 1 of LineRec; letter lines whole),
// quantities, Poc10, the three parts of Castka, part 1 of Prikazce,
// Dat_vyriz, GRANT, Text1, Cis_global, objWF, objZauct. `editedHtml`, the
// editor's document when it was edited, becomes file_html_text when it
// differs from the row's.
db::RowChanges panelChanges(const QVariantHash &row, const PanelValues &shown, const PanelValues &now,
                            SaveScope scope, const std::optional<QString> &editedHtml = std::nullopt);

// After a save that wrote `changes`: the row as shown holds the written
// values and parts (other PCs' edits of other columns stay unseen until the
// next load), and `shown` the panel's values of the scope.
void takeSaved(QVariantHash &row, PanelValues &shown, const PanelValues &now, SaveScope scope,
               const db::RowChanges &changes);

// The refusal when the order changed meanwhile on another PC.
QString orderChangedMessage();

} // namespace tv::orders
