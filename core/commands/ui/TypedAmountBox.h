// Boxes and grid cells where a user types an amount or a quantity: the typed
// text read by the one rule (core/Castka.h); a refusal is said in a message
// and the stored value stays.
#pragma once

#include "core/TypedNumber.h"

#include <optional>

class QLineEdit;
namespace tv::ui {
class DataGrid;
}

namespace tv::core::ui {

// The typed text checked; refused: the message is shown and nothing returned.
std::optional<Castka> checkTypedAmount(const QString &typed);
std::optional<TypedNumber> checkTypedQuantity(const QString &typed);

// A grid cell's typed amount as it is to be written (FormatCastka with
// `width`); a text equal to `stored` (outer blanks aside) is only formatted.
// Refused: the message is shown and nothing returned (the cell keeps `stored`).
std::optional<QString> typedAmountCell(const QString &typed, const QString &stored, int width = 0);

// A DataGrid's BeforeColUpdate on an amount column: the cell's text as
// typedAmountCell writes it, or refused (`cancel` set).
void takeTypedAmountCell(tv::ui::DataGrid &grid, const QString &stored, bool &cancel);

// An amount box left: a text that differs from `stored` (outer blanks aside)
// is checked, then the box shows the amount as FormatCastka with `width`
// writes it; the stored text itself is only formatted. Refused: the box shows
// `stored` again and the result is false.
bool takeTypedAmount(QLineEdit *box, const QString &stored, int width = 0);

// A quantity box left: a changed text is checked and stays as typed ("1 000",
// "2,5 kg"); a blank box is emptied; refused as above.
bool takeTypedQuantity(QLineEdit *box, const QString &stored);

} // namespace tv::core::ui
