// Helpers of the budget windows' bound grids.
#include "budgets/ui/GridEditing.h"

#include "platform/ui/VbEvents.h"

#include <QAbstractItemDelegate>
#include <QKeyEvent>
#include <QTableView>

namespace tv::budgets::ui {

void commitOpenEditor(QTableView *view)
{
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return;
    QWidget *editor = view->indexWidget(current);
    if (!editor)
        return;
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(current);
    if (!delegate)
        return;
    delegate->setModelData(editor, view->model(), current);
    // Closed here, so that the view's own (queued) commit of Enter finds no
    // editor and cannot write the raw text over what the handler stores.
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
