// Boxes and grid cells where a user types an amount or a quantity: the typed
// text read by the one rule (core/Castka.h); a refusal is said in a message,
// the stored value stays, and the save the box belongs to does not run.
#pragma once

#include "core/TypedNumber.h"

#include <optional>

class QFocusEvent;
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
// writes it; the stored text itself is only formatted. Refused: the box keeps
// what the user typed, to mend it, and the result is false (the caller keeps
// the focus there and saves nothing).
bool takeTypedAmount(QLineEdit *box, const QString &stored, int width = 0);

// A quantity box left: a changed text is checked and stays as typed ("1 000",
// "2,5 kg"); a blank box is emptied; refused as above.
bool takeTypedQuantity(QLineEdit *box, const QString &stored);

// A refused box of a save: it gets the focus with its text selected, to mend.
void focusRefused(QLineEdit *box);
// True when the focus came in by the user's own move (a click, Tab, Backtab,
// a shortcut), not back from a message or another window, nor sent back by
// focusRefused: the moment a box's shown value is taken as the one typed over.
bool userEntered(const QFocusEvent *event);

} // namespace tv::core::ui
