// Helpers of the budget windows' bound grids.
#include "budgets/ui/GridEditing.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"
#include "platform/ui/VbEvents.h"

#include <QKeyEvent>

namespace tv::budgets::ui {

void followGridRow(const tv::ui::DataGrid &grid, db::Recordset &rs)
{
    const int row = grid.recordRow();
    // Grid rows count from 0 and absolute positions from 1, so row 4 becomes position 5. A row of
    // -1 or past the end is ignored, and staying on the same row causes no move.
    if (rs.isOpen() && row >= 0 && row < rs.recordCount() && row != rs.currentPosition())
        rs.setAbsolutePosition(row + 1);
}

bool writePendingEdit(tv::ui::DataGrid &grid, db::Recordset &rs, bool &refused)
{
    // The open editor's text has to reach the recordset first, or update() would write the row
    // without it.
    grid.commitEdit();
    try {
        if (rs.isOpen())
            rs.update();
        return true;
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), 48, QString());
        if (!refused) {
            refused = true;
            return false;
        }
        rs.cancelUpdate();
        return true;
    }
}

QString recordNumberText(const db::Recordset &rs)
{
    // A position of 0 or below means there is no current row.
    const int pos = rs.isOpen() ? rs.absolutePosition() : 0;
    return QString::number(pos > 0 ? pos : 0);
}

int keyCodeOf(const QKeyEvent *e)
{
    const int key = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
        // Keypad 7 gives 96 + 7 = 103, while the 7 of the main row falls through to vbKeyCode.
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return 96 + (key - Qt::Key_0);
        if (key == Qt::Key_Asterisk)
            return 106;
    }
    if (key == Qt::Key_Comma)
        return 188;
    return tv::ui::vbKeyCode(key);
}

} // namespace tv::budgets::ui
