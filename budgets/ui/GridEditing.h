// Helpers of the budget windows' bound grids: Enter in a cell editor writes
// the typed text at once (before the window's key handler runs), the text of
// an open editor written before a leave is handled, and the program's key
// code of a key event with the numeric keypad told apart.
#pragma once

class QKeyEvent;
class QTableView;

namespace tv::budgets::ui {

// Gives the view a cell delegate that, on Enter or Return in an editor,
// writes the text into the model and closes the editor at once; the key then
// goes on to the view (its key handler reads the written value).
void commitOnEnter(QTableView *view);

// Writes the text of an editor open on the view's current cell into the
// model now and closes the editor. Nothing when no editor is open.
void commitOpenEditor(QTableView *view);

// The key code as the program counts it (Windows virtual keys): the keypad's
// digits 96..105 and "*" 106, the comma 188; other keys as vbKeyCode.
int keyCodeOf(const QKeyEvent *e);

} // namespace tv::budgets::ui
