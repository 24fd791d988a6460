// Helpers of the budget windows' bound grids.
#include "budgets/ui/GridEditing.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"
#include "platform/ui/VbEvents.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTableView>

namespace tv::budgets::ui {

namespace {

class EnterCommitsDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                return false; // the editor ignores Enter: it goes on to the view
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

void followGridRow(const tv::ui::DataGrid &grid, db::Recordset &rs)
{
    const int row = grid.recordRow();
    if (rs.isOpen() && row >= 0 && row < rs.recordCount() && row != rs.currentPosition())
        rs.setAbsolutePosition(row + 1);
}

bool writePendingEdit(QTableView *view, db::Recordset &rs, bool &refused)
{
    commitOpenEditor(view);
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
    const int pos = rs.isOpen() ? rs.absolutePosition() : 0;
    return QString::number(pos > 0 ? pos : 0);
}

void commitOnEnter(QTableView *view)
{
    view->setItemDelegate(new EnterCommitsDelegate(view));
}

void commitOpenEditor(QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    QWidget *editor = view->indexWidget(current);
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(current);
    if (!editor || !delegate)
        return;
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int keyCodeOf(const QKeyEvent *e)
{
    const int key = e->key();
    if (e->modifiers() & Qt::KeypadModifier) {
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
