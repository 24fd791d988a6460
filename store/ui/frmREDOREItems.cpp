// The store window's item maintenance: adding, edit mode, the detail save,
// deleting the current or the selected items, and the unit list.
#include "store/ui/frmREDORE.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"
#include "store/StoreItems.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace tv::store::ui {

void frmREDORE::cmdAdd_Click()
{
    if (ask(QStringLiteral("Chcete opravdu přídat položku ?"), QStringLiteral("Informace")) != tv::ui::vb::OK)
        return;
    const QString name = cellText(ColNazev); // NULL or no current row: ""
    try {
        const AddedItem added = addItem(connectionString, table_, name, today());
        if (!added.outcome.ok) {
            say(added.outcome.message);
            return;
        }
        reloadItems(added.nom);
    } catch (const db::DbError &e) {
        sayDbError(e);
    }
    grid_->view()->setFocus();
}

void frmREDORE::Command2_Click()
{
    if (noItem_)
        return; // no item to edit
    const bool editable = Text4->isReadOnly();
    for (QLineEdit *b : detailBoxes()) {
        b->setReadOnly(!editable);
        setBoxBack(b, editable ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xE0, 0xE0, 0xE0));
    }
    cmdKalendar->setEnabled(editable);
    cmdFirmy->setEnabled(editable && bool(chooseSupplier));
    Text4->setFocus();
}

bool frmREDORE::validateDate()
{
    saveDetail(detailKey_);
    // A text that is no date keeps the focus in the box.
    return dateBoxValue(Text3->text()).has_value();
}

void frmREDORE::cmdSave_Click()
{
    if (saveDetail(detailKey_))
        grid_->view()->setFocus();
}

bool frmREDORE::saveDetail(qint64 showAfter)
{
    // The boxes go back into the row they were filled from, never into another.
    const qint64 key = detailKey_;
    if (key == 0 || currentKey() == 0) {
        // Texts typed for an item that is gone are not dropped without a word.
        if (detail() != shownItem_)
            say(QStringLiteral("Položka již neexistuje."));
        return key == 0;
    }
    // A price the rule refuses stops the save; the box keeps it to be mended.
    if (!checked([this] { return core::ui::takeTypedAmount(Text9, shownItem_.cena); })) {
        core::ui::focusRefused(Text9);
        return false;
    }
    for (QLineEdit *b : {Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9})
        b->setText(core::trimBlanks(b->text()));
    try {
        const Outcome saved = saveItem(connectionString, table_, key, shownItem_, detail());
        if (!saved.ok) {
            say(saved.message);
            // The boxes stay to mend the date, or to save again once the other PC is done.
            if (saved.message != QStringLiteral("Špatný formát datumu.") && saved.message != db::rowsInUseMessage())
                reloadItems(0);
            return false;
        }
    } catch (const db::DbError &e) {
        sayDbError(e);
        return false;
    }
    shownItem_ = detail();
    items().setSort(QStringLiteral("nazev"));
    reloadItems(showAfter);
    return true;
}

void frmREDORE::cmdDelete_Click()
{
    db::Recordset rs = items();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return;
    QList<qint64> keys;
    const int position = rs.absolutePosition();
    if (rs.isNull(QStringLiteral("Nazev"))) {
        keys << currentKey();
    } else {
        const QList<int> selected = grid_->selBookmarks();
        if (selected.isEmpty()) {
            if (ask(deleteItemQuestion(rs.text(QStringLiteral("Nazev"))), QStringLiteral("Smazat položku ?"))
                == tv::ui::vb::OK)
                keys << currentKey();
        } else {
            const int nazev = rs.fieldIndex(QStringLiteral("Nazev"));
            const int nom = rs.fieldIndex(QStringLiteral("nom"));
            QStringList names;
            QList<qint64> chosen;
            for (int row : selected) {
                names << rs.valueAt(row, nazev).toString();
                chosen << rs.valueAt(row, nom).toLongLong();
            }
            if (ask(deleteSelectedQuestion(names), QStringLiteral("Smazat vybrané položky ?")) == tv::ui::vb::OK)
                keys = chosen;
        }
        grid_->clearSelBookmarks();
    }
    if (!keys.isEmpty()) {
        try {
            const Outcome deleted = deleteItems(connectionString, table_, keys);
            say(deleted.message);
        } catch (const db::DbError &e) {
            sayDbError(e);
        }
        reloadItems(0);
        // The row that now stands where the first deleted one stood.
        db::Recordset after = items();
        const int count = after.recordCount();
        if (count > 0) {
            const int row = qBound(1, position - int(keys.size()) + 1, count) - 1;
            grid_->setRecordRow(row);
        }
    }
    grid_->view()->setFocus();
}

void frmREDORE::openUnitList()
{
    try {
        db::Connection c(sysConnectionString);
        db::Recordset units = c.openTable(QStringLiteral("sys_MIRA"));
        Combo1->clear();
        for (; !units.eof(); units.moveNext())
            Combo1->addItem(units.text(QStringLiteral("Nazev")));
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    Combo1->setParent(Text7->parentWidget());
    Combo1->setGeometry(Text7->geometry());
    Combo1->setCurrentText(Text7->text());
    Combo1->setCurrentIndex(Combo1->findText(Text7->text()));
    Combo1->show();
    Combo1->raise();
    Combo1->setFocus();
}

} // namespace tv::store::ui
