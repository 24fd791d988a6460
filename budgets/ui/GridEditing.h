// Helpers of the budget windows' bound grids: the recordset following the
// grid's row and its record number, the pending edit written before the
// window closes, and the program's key code of a key event with the numeric
// keypad told apart. (The grid's own edit cycle writes a typed cell before
// KeyDown, Validate or a click elsewhere: see DataGrid.)
#pragma once

#include <QString>

class QKeyEvent;

namespace tv::db {
class Recordset;
}
namespace tv::ui {
class DataGrid;
}

namespace tv::budgets::ui {

// Moves the recordset to the grid's current row (a pending edit of the row
// left is written on the way); a refused write throws db::DbError.
void followGridRow(const tv::ui::DataGrid &grid, db::Recordset &rs);

// Before a window closes: writes the text of an open cell editor and the
// recordset's pending edit. A refused write is shown with the driver's text
// and gives false the first time (the window stays, the row keeps what was
// typed, so it can be corrected); at the next close after a refusal the
// edit is dropped and the window may close. `refused` keeps that state.
bool writePendingEdit(tv::ui::DataGrid &grid, db::Recordset &rs, bool &refused);

// The record number box: the current row's 1-based position, "0" without one.
QString recordNumberText(const db::Recordset &rs);

// The key code as the program counts it (Windows virtual keys): the keypad's
// digits 96..105 and "*" 106, the comma 188; other keys as vbKeyCode.
int keyCodeOf(const QKeyEvent *e);

} // namespace tv::budgets::ui
