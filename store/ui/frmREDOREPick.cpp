// The store window's item grid: the selection and its item records, the
// pick and the take-over for an order, the cell edit cycle, the grid's
// keys and clicks, sorting by a heading and the year lists.
#include "store/ui/frmREDORE.h"

#include "core/Castka.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DataGrid.h"
#include "store/ItemRecord.h"
#include "store/OrderedReport.h"
#include "store/Quantity.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTableView>

namespace tv::store::ui {

namespace {

// Grid column -> the key its heading sorts by.
QString sortKeyOf(int col)
{
    switch (col) {
    case frmREDORE::ColNazev: return QStringLiteral("Nazev");
    case frmREDORE::ColZkatalog: return QStringLiteral("zkatalog");
    case frmREDORE::ColKatal: return QStringLiteral("Katal");
    case frmREDORE::ColMira: return QStringLiteral("Mira");
    case frmREDORE::ColCena: return QStringLiteral("Cena");
    case frmREDORE::ColPoznam: return QStringLiteral("poznam");
    case frmREDORE::ColDatObj: return QStringLiteral("dat_obj");
    default: return {};
    }
}

} // namespace

// Has to run before CreateComboRok(), whose closing signal reaches yearCondition_ through the
// Combo2 handler connected here.
void frmREDORE::connectPickControls()
{
    connect(cmdVyber, &QPushButton::clicked, this, &frmREDORE::cmdVyber_Click);
    connect(cmdTransfer, &QPushButton::clicked, this, &frmREDORE::cmdTransfer_Click);
    // A double click picks under the same condition as Enter in enterInGrid(): the pick button
    // must be enabled.
    connect(grid_, &tv::ui::DataGrid::DblClick, this, [this] {
        if (cmdVyber->isEnabled())
            PickCurrentItem();
    });
    connect(grid_, &tv::ui::DataGrid::Click, this, &frmREDORE::gridClick);
    connect(grid_, &tv::ui::DataGrid::HeadClick, this, &frmREDORE::headClick);
    connect(grid_, &tv::ui::DataGrid::BeforeColUpdate, this, &frmREDORE::beforeColUpdate);
    connect(grid_, &tv::ui::DataGrid::AfterColUpdate, this, &frmREDORE::afterColUpdate);
    // Typing or the edit key opens a cell. The double click is left out of the triggers because it
    // already means a pick.
    grid_->view()->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);

    // Year boxes: four digits at most, as typed or chosen.
    for (QComboBox *c : {Combo2, Combo5}) {
        c->setEditable(true);
        // The pattern also lets through an empty box and a half-typed year such as "20", so code
        // that reads these boxes must cope with text that is no year.
        c->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), c));
    }
    // The second date of the range is excluded from the condition, the first is included. Text
    // that gives no range clears the condition, so an earlier year does not linger.
    connect(Combo2, &QComboBox::currentTextChanged, this, [this](const QString &year) {
        const auto range = yearRange(year);
        yearCondition_ = range ? QStringLiteral("dat_obj >= '") + range->first.toString(Qt::ISODate)
                                     + QStringLiteral("' AND dat_obj < '") + range->second.toString(Qt::ISODate)
                                     + QLatin1Char('\'')
                               : QString();
    });
}

// Offers the current year and the four before it, newest first: in 2024 the list runs from 2024
// down to 2020.
void frmREDORE::CreateComboRok()
{
    const int year = today().year();
    for (QComboBox *c : {Combo5, Combo2}) {
        // Clearing and filling would otherwise fire currentTextChanged with passing values. The
        // blocker ends with each turn of the loop, so the emit below gets through.
        QSignalBlocker block(c);
        c->clear();
        for (int y = year; y > year - 5; --y)
            c->addItem(QString::number(y));
        c->setCurrentIndex(0);
    }
    // The new choice was made with signals blocked, so the year condition is brought up to date by
    // hand, once.
    emit Combo2->currentTextChanged(Combo2->currentText());
}

QString frmREDORE::sortText() const
{
    const db::Recordset rs = items();
    return rs.isOpen() ? rs.sort() : QString();
}

// The direction flips on the sort now in force, whichever column it belongs to. After "Nazev DESC"
// a click on the price heading gives "Cena ASC"; a list without DESC in its sort goes to DESC.
void frmREDORE::headClick(int col)
{
    const QString key = sortKeyOf(col);
    db::Recordset rs = items();
    if (key.isEmpty() || !rs.isOpen())
        return;
    // Taken before the sort, because the row numbers change with it and only the item's key finds
    // the same item again.
    const qint64 current = currentKey();
    const bool descending = rs.sort().toUpper().contains(QLatin1String("DESC"));
    try {
        rs.setSort(key + (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    } catch (const db::DbError &e) {
        sayDbError(e);
        return;
    }
    moveToItem(current);
}

// Puts the recordset and the grid on the item with this key. A key of 0, or one that is not in the
// list, leads to the first row; an empty list is left alone.
void frmREDORE::moveToItem(qint64 nom)
{
    db::Recordset rs = items();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    rs.moveFirst();
    int row = 0;
    if (nom != 0 && rs.find(QStringLiteral("nom = ") + QString::number(nom)))
        row = rs.currentPosition();
    else
        rs.moveFirst();
    {
        // The flag stays up while code moves the grid. The inner block puts it back before
        // rowChanged(), which then runs once for the finished move.
        QScopedValueRollback guard(inRowChange_, true);
        grid_->setRecordRow(row);
        grid_->setCol(ColNazev);
    }
    rowChanged();
}

// Leaves the list with no current item: stepping on from the last row puts the recordset past its
// end. The pick and take-over then do nothing, since they ask for a current row first.
void frmREDORE::moveToEnd()
{
    db::Recordset rs = items();
    if (!rs.isOpen() || rs.recordCount() == 0)
        return;
    QScopedValueRollback guard(inRowChange_, true);
    grid_->view()->setCurrentIndex(QModelIndex());
    rs.moveLast();
    rs.moveNext();
    showPosition();
}

// Rebuilds the keys and records of the selected rows, without moving the current row. Records
// count from 1, with an empty entry at 0, while keys count from 0: with rows 4 and 7 selected, row
// 7 has its record at index 2 and its key at index 1. The record list is not shortened here, so
// the number of selected items must be taken from selKeys_.
void frmREDORE::syncSelRecords()
{
    const db::Recordset rs = items();
    selKeys_.clear();
    if (!rs.isOpen())
        return;
    if (mSelRecords.isEmpty())
        mSelRecords << QString();
    const QList<int> rows = grid_->selBookmarks();
    const int nom = rs.fieldIndex(QStringLiteral("nom"));
    for (int i = 0; i < rows.size(); ++i) {
        const QString record = itemRecordAt(rs, rows.at(i));
        if (mSelRecords.size() <= i + 1)
            mSelRecords << record;
        else
            mSelRecords[i + 1] = record;
        selKeys_ << rs.valueAt(rows.at(i), nom).toLongLong();
    }
}

void frmREDORE::SelectCurrentItem()
{
    const db::Recordset rs = items();
    if (!rs.isOpen() || rs.recordCount() == 0 || !rs.hasCurrentRow())
        return;
    // cmdCopy_Click() sets the row highlight again when it is done.
    grid_->setMarqueeStyle(tv::ui::DataGrid::SolidCellBorder);
    grid_->addSelBookmark(rs.currentPosition());
    syncSelRecords();
}

void frmREDORE::cmdVyber_Click()
{
    if (items().isOpen() && items().hasCurrentRow())
        PickCurrentItem();
}

// Leaves the item's texts in the Change fields and mLineInput for whoever opened the window, then
// closes it as accepted. Without a current row the window stays open.
void frmREDORE::PickCurrentItem()
{
    if (!items().isOpen() || !items().hasCurrentRow())
        return;
    const PickTexts p = pickTexts(cellText(ColNazev), cellText(ColKatal), cellText(ColCena), cellText(ColMira));
    ChangeNazev = p.nazev;
    ChangeCena = p.cena;
    ChangeBaleni = p.baleni;
    mLineInput = p.lineInput;
    done(QDialog::Accepted);
}

// Unlike PickCurrentItem(), this takes its texts from takeOverTexts(), leaves mLineInput as it was
// and may write the price back to the store.
void frmREDORE::cmdTransfer_Click()
{
    if (!items().isOpen() || !items().hasCurrentRow())
        return;
    const PickTexts p = takeOverTexts(cellText(ColNazev), cellText(ColKatal), cellText(ColCena), cellText(ColMira));
    // The price cell takes its money form, as Enter gives it; a refused
    // write still hands the formatted price back.
    if (p.cena != cellText(ColCena) && !storeRightRefusal()) {
        db::Recordset rs = items();
        try {
            rs.setValue(storeColumns().at(ColCena), p.cena);
            rs.update();
        } catch (const db::DbError &) {
            // The pending change is dropped so that it does not stay on the row.
            rs.cancelUpdate();
        }
    }
    ChangeCena = p.cena;
    ChangeNazev = p.nazev;
    ChangeBaleni = p.baleni;
    done(QDialog::Accepted);
}

void frmREDORE::gridClick()
{
    const db::Recordset rs = items();
    if (!rs.isOpen())
        return;
    // In an empty list a click starts a new item instead of choosing one.
    if (rs.recordCount() == 0) {
        cmdAdd_Click();
        return;
    }
    if (grid_->col() == ColCena && rs.hasCurrentRow())
        ChangeCena = cellText(ColCena);
}

// Runs before the typed text is stored and refuses it by setting cancel. The store right is tested
// first, so without it no format message appears.
void frmREDORE::beforeColUpdate(int col, const QString &old, bool &cancel)
{
    if (const auto refusal = storeRightRefusal()) {
        say(*refusal);
        cancel = true;
        return;
    }
    const QString typed = grid_->text();
    if (col == ColCena) {
        // Refused: the cell keeps the stored price.
        checked([&] {
            // The helper sets cancel itself; the lambda only turns that into the success value
            // that checked() expects.
            core::ui::takeTypedAmountCell(*grid_, old, cancel);
            return !cancel;
        });
    } else if (col == ColDatObj || col == 16 || col == 17 || col == 18) {
        // Only an empty optional is refused. A result that holds a null value passes.
        if (!dateBoxValue(typed)) {
            say(QStringLiteral("Špatný formát datumu."));
            cancel = true;
        }
    } else if (col == ColKusPr) {
        // The balance keeps its own form: "1 000" is written 1000, "12,5 kg" 12.5.
        std::optional<core::TypedNumber> q;
        // The number is assigned inside the lambda so that it outlives the check and the next line
        // can write it in its plain form.
        if (checked([&] { return (q = core::ui::checkTypedQuantity(typed)).has_value(); }))
            grid_->setText(Quantity::fromVal(q->value()).text());
        else
            cancel = true;
    }
}

// Writes the edited row to the database. ChangeCena is renewed only after a successful write, so a
// refused price does not reach the order.
void frmREDORE::afterColUpdate(int col)
{
    db::Recordset rs = items();
    try {
        rs.update();
    } catch (const db::DbError &e) {
        // The cell shows the stored value again.
        rs.cancelUpdate();
        sayDbError(e);
        return;
    }
    if (col == ColCena)
        ChangeCena = cellText(ColCena);
}

// Returns true when Enter has been used up, by the price cell or by a pick. On another column with
// the pick button disabled it returns false.
bool frmREDORE::enterInGrid()
{
    db::Recordset rs = items();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return false;
    bool handled = false;
    if (grid_->col() == ColCena) {
        const QString shown = cellText(ColCena);
        const QString money = core::FormatCastka(shown, 0);
        // Nothing is written when the text already has its money form or the store right is
        // missing.
        if (money != shown && !storeRightRefusal()) {
            try {
                rs.setValue(storeColumns().at(ColCena), money);
                rs.update();
            } catch (const db::DbError &e) {
                rs.cancelUpdate();
                sayDbError(e);
            }
        }
        // The formatted price is kept for the order even when it could not be stored.
        ChangeCena = money;
        grid_->view()->setFocus();
        handled = true;
    }
    // Enter picks from any column. The price is put in form before this, because PickCurrentItem()
    // reads the cells again and sets ChangeCena anew.
    if (cmdVyber->isEnabled()) {
        PickCurrentItem();
        return true;
    }
    return handled;
}

} // namespace tv::store::ui
