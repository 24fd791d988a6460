// Helpers of the budget windows' bound grids: the typed text of an open cell
// editor written into the record before a key or a leave is handled, and the
// program's key code of a key event with the numeric keypad told apart.
#pragma once

class QKeyEvent;
class QTableView;

namespace tv::budgets::ui {

// Writes the text of an editor open on the view's current cell into the
// model now and closes the editor, so that Enter or a leave handler reads
// what was typed. Nothing when no editor is open.
void commitOpenEditor(QTableView *view);

// The key code as the program counts it (Windows virtual keys): the keypad's
// digits 96..105 and "*" 106, the comma 188; other keys as vbKeyCode.
int keyCodeOf(const QKeyEvent *e);

} // namespace tv::budgets::ui
