// The store window's searches (in this store, in all stores through
// "Find") and the copy of the selected items into another store.
#include "store/ui/frmREDORE.h"

#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlText.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/UiService.h"
#include "store/ItemCopy.h"
#include "store/StoreList.h"
#include "store/StoreSearch.h"
#include "store/ui/StorePicker.h"
#include "store/ui/frmFindAll.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTableView>

namespace tv::store::ui {

namespace {

// "<column> LIKE '<prefix>%'" with the prefix quoted for the criterion.
QString startsWith(const QString &column, const QString &prefix)
{
    return column + QStringLiteral(" LIKE ") + db::filterQuote(prefix + QLatin1Char('%'));
}

} // namespace

void frmREDORE::cmdFind_Click()
{
    const db::Recordset rs = items();
    if (rs.isOpen() && rs.hasCurrentRow())
        findInStore();
}

// Looks for names, or other search columns, that begin with the typed text and moves the grid to
// the first hit. Text that is too short only returns the focus to the grid.
void frmREDORE::findInStore()
{
    ownDialog_ = true;
    // The last text is offered again. cmdFindAll_Click() shares it, so a search can be carried on
    // from one to the other.
    searchText_ = tv::ui::InputBox(QStringLiteral("Zadejte název zboží"), QStringLiteral("Vyhledávání v aktuálním skladu"),
                                   searchText_);
    QString bare = searchText_;
    bare.remove(QLatin1Char('*'));
    // Asterisks do not count towards the three characters: "ab*" is too short, "abc" is enough.
    if (core::trimBlanks(bare).size() >= 3 && adodc1_) {
        QString t = searchText_;
        // An asterisk inside the text becomes the criterion's wildcard, so "ab*cd" is searched as
        // "ab%cd%".
        t.replace(QLatin1Char('*'), QLatin1Char('%'));
        db::Recordset rs = items();
        bool found = false;
        try {
            adodc1_->refresh();
            // The columns are tried in their given order and the first with a hit wins. The sort
            // is set before moving to the first row because it changes which row is first; the
            // list keeps the sort of the last column tried.
            for (const QString &column : currentStoreSearchColumns()) {
                // The note is searched in the server's order, the rest by name.
                rs.setSort(column == QLatin1String("POZNAM") ? QString() : QStringLiteral("nazev"));
                rs.moveFirst();
                if (rs.recordCount() > 0 && rs.find(startsWith(column, t))) {
                    found = true;
                    break;
                }
            }
        } catch (const db::DbError &e) {
            sayDbError(e);
        }
        if (!found) {
            ownDialog_ = true;
            tv::ui::MsgBoxPos(QStringLiteral("Položka nenajdena!"), tv::ui::mb::Exclamation, QStringLiteral("Find"), 0, 0, 0);
            // After a search without a hit the list goes back to its first row, so that the grid
            // has a row to stand on.
            if (rs.recordCount() > 0)
                rs.moveFirst();
        }
        if (rs.hasCurrentRow()) {
            QScopedValueRollback guard(inRowChange_, true);
            grid_->setRecordRow(rs.currentPosition());
            grid_->setCol(ColNazev);
        }
        rowChanged();
    }
    grid_->view()->setFocus();
}

// Works in three steps: the text is asked for, findAll_ offers the stores and items, and the
// window then switches to the chosen store and looks up the item there.
void frmREDORE::cmdFindAll_Click()
{
    const db::Recordset rs = items();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    ownDialog_ = true;
    searchText_ = tv::ui::InputBox(QStringLiteral("Zadejte název zboží (maximálně 2 znaky)"),
                                   QStringLiteral("Najit ve všech skladech"), searchText_);
    QString chosen;
    if (core::trimBlanks(searchText_).size() >= 2) {
        // Created at the first search and kept as a child of this window, so its connection and
        // search text are set anew before each run.
        if (!findAll_)
            findAll_ = new frmFindAll(this);
        findAll_->connectionString = connectionString;
        findAll_->mLineInput = searchText_;
        ownDialog_ = true;
        findAll_->exec();
        chosen = findAll_->mLineOutput;
        const QString name = findAll_->mNazActualSklad;
        const QString table = findAll_->mActualSklad;
        // No store name means that nothing was chosen, and the window stays on its present store.
        if (name.isEmpty())
            return;
        try {
            // Tested before table_ changes, so a refusal leaves the window on the store it had.
            if (!table.isEmpty() && !isStoreTable(connectionString, table)) {
                say(QStringLiteral("Sklad nemá tabulku: ") + table);
                return;
            }
            // A name without a table keeps the present table and changes only the name shown.
            if (!table.isEmpty()) {
                table_ = table;
                adodc1_->setRecordSource(table_);
            }
            Label1->setText(name);
            // The name and table are kept in step with the label and the record source; the
            // reports take their store name from OpenFile.
            OpenFile = name;
            OpenTable = table_;
            adodc1_->refresh();
            items().setSort(QStringLiteral("Nazev"));
        } catch (const db::DbError &e) {
            sayDbError(e);
            return;
        }
        // The selection is held as row numbers, which would point at unrelated items in the new
        // list.
        grid_->clearSelBookmarks();
        moveToItem(0);
    }
    // A chosen name of at least three characters is looked up from the first row, where
    // moveToItem(0) has just put the list.
    if (core::trimBlanks(chosen).size() > 2) {
        db::Recordset now = items();
        if (now.hasCurrentRow() && now.find(QStringLiteral("Nazev LIKE ") + db::filterQuote(chosen + QLatin1Char('*')))) {
            QScopedValueRollback guard(inRowChange_, true);
            grid_->setRecordRow(now.currentPosition());
        }
        rowChanged();
    }
    grid_->view()->setFocus();
}

// Copies the selected items, or the current one when none is selected, into a store the user
// chooses. The selection is cleared at the end whether or not the copy went through.
void frmREDORE::cmdCopy_Click()
{
    db::Recordset rs = items();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    if (grid_->selBookmarks().isEmpty())
        SelectCurrentItem();
    syncSelRecords();
    // A copy of its own, because the selection and selKeys_ are cleared further down.
    const QList<qint64> keys = selKeys_;
    QStringList names;
    // Records count from 1, and the loop is bounded by the number of keys, so records left from a
    // larger selection are not read.
    for (int i = 1; i <= keys.size(); ++i)
        names << core::GetField(mSelRecords.value(i), 0, 126);
    QString copiedName;
    QString target;
    if (!keys.isEmpty() && ask(copyQuestion(names), QString()) == tv::ui::vb::OK) {
        // Saved and put back around the picker, because frmTyp::cmdOk_Click() decides by this flag
        // whether to return a store or open it.
        const bool fromOrder = core::globals().StoreFromOrder;
        ownDialog_ = true;
        const StoreRef ref = chooseStore ? chooseStore(this) : pickStore(this);
        core::globals().StoreFromOrder = fromOrder;
        target = core::trimBlanks(ref.table);
        // An empty table name means no store was chosen, and nothing is copied.
        if (!target.isEmpty()) {
            try {
                const CopiedItems copied = copyItems(connectionString, table_, target, keys);
                if (!copied.outcome.ok) {
                    say(copied.outcome.message);
                } else {
                    // Set only after a successful copy, so the search below does not run after a
                    // refusal.
                    copiedName = names.last();
                    ownDialog_ = true;
                    tv::ui::MsgBox(copyResultMessage(copied.written, ref.name), tv::ui::mb::Information);
                }
            } catch (const db::DbError &e) {
                sayDbError(e);
            }
        }
    }
    grid_->clearSelBookmarks();
    syncSelRecords();
    // Rows copied into this store show at its next load; the list moves to
    // the first row from here on whose name begins with the last one copied.
    if (!copiedName.isEmpty() && target == table_ && rs.hasCurrentRow()) {
        const int from = rs.currentPosition();
        if (rs.find(startsWith(QStringLiteral("Nazev"), copiedName))) {
            QScopedValueRollback guard(inRowChange_, true);
            grid_->setRecordRow(rs.currentPosition());
        } else {
            // Positions read from the recordset start at 0 and those set start at 1: a list that
            // stood at 4 is put back with 5 when the name is not found.
            rs.setAbsolutePosition(from + 1);
        }
        rowChanged();
    }
    // Undoes the cell border that SelectCurrentItem() may have set.
    grid_->setMarqueeStyle(tv::ui::DataGrid::HighlightRowRaiseCell);
    grid_->view()->setFocus();
}

} // namespace tv::store::ui
