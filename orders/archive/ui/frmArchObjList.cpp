// frmArchObj: the order list in the grid: the choices applied, page fills
// with colours, totals and hand-over pictures, paging, the grid's rows,
// keys and mouse, selection with Space, the hand-over and deletion.
#include "orders/archive/ui/frmArchObj.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "orders/archive/OrderStore.h"
#include "orders/archive/ui/ArchivePictures.h"
#include "orders/archive/ui/BusyScope.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/UiService.h"
#include "platform/ui/ValueWidth.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>

namespace tv::orders {
namespace {

using core::globals;

// Header captions, widths (twips) and alignment of the list grid.
const struct {
    const char *caption;
    int width;
    Qt::Alignment align;
} kColumns[9] = {
    {" iD", 500, Qt::AlignRight | Qt::AlignVCenter},
    {"  Číslo dokladu", 1300, Qt::AlignCenter},
    {"  Zapsáno", 950, Qt::AlignCenter},
    {"  GRANT", 850, Qt::AlignCenter},
    {"          Název firmy", 1880, Qt::AlignLeft | Qt::AlignVCenter},
    {"  Skut. Kč ", 950, Qt::AlignRight | Qt::AlignVCenter},
    {"  Zaúčt. Kč", 950, Qt::AlignRight | Qt::AlignVCenter},
    {"  L", 350, Qt::AlignCenter},
    {"", 0, Qt::AlignLeft},
};


} // namespace

// Cuts the grid down to the header row. FillGridPage calls it before it knows whether there are
// rows to show, so an empty list stays at one row, which hasDataRow and currentNom take to mean
// that there is no order.
void frmArchObj::ResetGrid()
{
    grid_->setFixedCols(0);
    grid_->setCols(9);
    grid_->setRows(1);
}

// Sets the fixed widths from kColumns first and then fits columns 1, 2, 5 and 6 to sample values.
// The order matters, because a fixed width set afterwards would replace the fitted one.
void frmArchObj::SetGridHeader()
{
    grid_->setCols(9);
    for (int c = 0; c < 9; ++c) {
        grid_->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].caption));
        grid_->setColWidth(c, kColumns[c].width);
    }
    // The number, the date and the amounts show whole in the window's font.
    ui::fitColumnTo(table_, 1, ui::sample::OrderNumber);
    ui::fitColumnTo(table_, 2, ui::sample::DateTime);
    ui::fitColumnTo(table_, 5, ui::sample::Amount);
    ui::fitColumnTo(table_, 6, ui::sample::Amount);
}

// --- the list ----------------------------------------------------------------

ListFilter frmArchObj::filterFromCombos() const
{
    ListFilter f;
    const QComboBox *c2 = combo(QStringLiteral("Combo2"));
    const QComboBox *c5 = combo(QStringLiteral("Combo5"));
    f.stateIndex = c2->currentIndex();
    f.grantItem = c2->currentText();
    f.year = c5->currentText();
    // The text counts as a chosen year only when it equals the current item. With item "2023"
    // current and "202" in the edit field the result is false. An index of -1 also gives false,
    // before any item is asked for.
    f.yearSelected = c5->currentIndex() >= 0 && c5->itemText(c5->currentIndex()) == c5->currentText();
    f.pharmacy = viewType_ == 3;
    return f;
}

// Refills the current page from the combos but keeps the connection string already in listCs_.
// While mRsDrawNot is set it does nothing, so a change made by the form itself does not start a
// second fill.
void frmArchObj::SelectSQL()
{
    if (mRsDrawNot)
        return;
    listFilter_ = filterFromCombos();
    FillGridPage(CurrentPage);
    mRsDrawNot = false;
}

// Reads one page using listCs_ and listFilter_ and shows it. It returns false only when the
// database read throws. An empty list is a success: it leaves the header row, zero totals and
// listCount_ at the count read.
bool frmArchObj::FillGridPage(int page)
{
    int count = 0;
    PageWindow w;
    QList<ListRow> rows;
    // A state's list is totalled as a whole, the others page by page.
    std::optional<ListSummary> whole;
    // All database work is done before the first widget or listCount_ changes, so after a failed
    // read the previous page is still on screen and still matches its count.
    try {
        db::Connection c(listCs_);
        OrderListReader reader(c);
        if (listFilter_.isStateChoice()) {
            whole = reader.summary(listFilter_);
            count = whole->count;
        } else {
            count = reader.count(listFilter_);
        }
        w = pageWindow(count, page);
        if (count > 0)
            rows = reader.read(listFilter_, w.offset, w.limit, count);
    } catch (const std::exception &e) {
        showDbError(QStringLiteral("Seznam objednávek nelze načíst."), e);
        return false;
    }
    BusyScope busy(mRsDrawNot);
    listCount_ = count;
    ResetGrid();
    label(QStringLiteral("Label20"))->setText(core::FormatCastka(QString(), 0));
    label(QStringLiteral("Label21"))->setText(core::FormatCastka(QString(), 0));
    if (count <= 0)
        return true;
    // The list may have shrunk since the page was asked for. If page 5 is requested and 3 pages
    // remain, CurrentPage becomes 3, so the next step starts from a page that exists.
    if (page > w.pages)
        CurrentPage = w.pages;
    field(QStringLiteral("txtPages"))->setText(QString::number(w.pages));
    field(QStringLiteral("txtPage"))->setText(QString::number(w.page));
    setPageButtons(count, w);

    // The callback lets the layout ask which order numbers are marked. Marks live in selected_,
    // not in the grid, so they survive paging and are coloured again whenever their order comes
    // back into view.
    const GridPage gp = layOutPage(rows, listFilter_.stateIndex, viewType_,
                                   [this](const QString &key) { return selected_.contains(key); });
    {
        ui::FlexGridFillGuard fill(*grid_);
        // A page whose records are all of other states keeps one empty row.
        grid_->setRows(1 + std::max<int>(1, int(gp.lines.size())));
        for (int i = 0; i < gp.lines.size(); ++i)
            paintLine(i + 1, gp.lines[i]);
    }
    // An amount beyond the range is listed, and the total says it left it out.
    label(QStringLiteral("Label20"))->setText((whole ? whole->actual : gp.totalActual).text());
    label(QStringLiteral("Label21"))->setText((whole ? whole->booked : gp.totalBooked).text());
    return true;
}

void frmArchObj::setPageButtons(int count, const PageWindow &w)
{
    // Down and Bot lead towards page 1, Up and Top towards the last page. With 60 orders on page
    // 1, Down and Bot are off while Up and Top are on; on the last page it is the other way round.
    // With 28 orders or fewer all four are off.
    const bool down = !(count <= 28 || w.page == 1);
    const bool up = !(w.page == w.pages || count <= 28);
    button(QStringLiteral("cmdDown"))->setEnabled(down);
    button(QStringLiteral("cmdBot"))->setEnabled(down);
    button(QStringLiteral("cmdUp"))->setEnabled(up);
    button(QStringLiteral("cmdTop"))->setEnabled(up);
}

void frmArchObj::paintLine(int row, const GridLine &line)
{
    static const QIcon pictures[] = {handOverIcon(HandOverPicture::HandedOver),
                                     handOverIcon(HandOverPicture::NotHandedOver),
                                     handOverIcon(HandOverPicture::ManagerView),
                                     handOverIcon(HandOverPicture::PharmacyView)};
    for (int c = 0; c < 9; ++c) {
        // Column 7 carries the hand-over picture, set after the loop, so it gets no text. Column 8
        // has a header width of 0 but is still filled, because ToggleRowSelection reads the
        // order's number from it.
        if (c != 7)
            grid_->setTextMatrix(row, c, line.cells[c]);
        grid_->setCellAlignment(row, c, kColumns[c].align);
        if (c <= 6)
            grid_->setCellBackColor(row, c, rowColour(line.colour));
        if (c >= 1 && c <= 6)
            grid_->setCellFontItalic(row, c, line.italic);
    }
    // This must follow the loop, which has just given column 0 the colour of the line. Only column
    // 0 shows the mark; the other cells keep the state's colour.
    if (line.selected)
        grid_->setCellBackColor(row, 0, rowColour(RowColour::Cyan));
    // The picture values start at 1 and the array at 0, hence the subtraction. The array order
    // must follow the enum, and a line must carry a value from 1 to 4.
    grid_->setCellPicture(row, 7, pictures[int(line.picture) - 1]);
}

// Reloads the list from the combos over the given connection, goes to the last page and shows its
// last order. It returns false when the form is busy or the read failed, and the caller then still
// has the old list.
bool frmArchObj::refreshList(const QString &cs)
{
    if (mRsDrawNot)
        return false;
    if (!bindAndFill(cs, filterFromCombos(), 0))
        return false;
    const PageWindow w = pageWindow(listCount_, 0);
    if (listCount_ <= 0) {
        showEmptyList();
        field(QStringLiteral("txtPage"))->setText(QStringLiteral("1"));
        field(QStringLiteral("txtPages"))->setText(QStringLiteral("1"));
    } else {
        CurrentPage = w.pages;
        const bool more = listCount_ > 28;
        // The list now stands on its last page, so only moves towards page 1 can be offered, and
        // only when there are more than 28 orders.
        button(QStringLiteral("cmdDown"))->setEnabled(more);
        button(QStringLiteral("cmdBot"))->setEnabled(more);
        button(QStringLiteral("cmdUp"))->setEnabled(false);
        button(QStringLiteral("cmdTop"))->setEnabled(false);
        setListButtons(true);
        qint64 nom = 0;
        {
            // Moving the current cell would otherwise run MSFlexGrid2_RowColChange, which loads
            // the order itself. Under the busy flag the row is set quietly and the order is loaded
            // once, here.
            BusyScope busy(mRsDrawNot);
            grid_->setRow(grid_->rows() - 1);
            grid_->setTopRow(grid_->rows() - 1);
            grid_->setCol(0);
            nom = currentNom();
            LoadDataGrant(nom);
        }
        ShowDocument(nom);
        FocusGridRow();
    }
    // The page box holds the page really shown, or "1" for an empty list, so CurrentPage is taken
    // from it in both cases.
    CurrentPage = field(QStringLiteral("txtPage"))->text().toInt();
    SetCtlForm();
    return true;
}

// FillGridPage reads its connection and filter from the members, so they are set first. If the
// fill fails the old pair is put back, because it still describes the rows on screen, and later
// paging and saving rely on it.
bool frmArchObj::bindAndFill(const QString &cs, const ListFilter &f, int page)
{
    const QString previousCs = listCs_;
    const ListFilter previousFilter = listFilter_;
    listCs_ = cs;
    listFilter_ = f;
    const bool ok = FillGridPage(page);
    if (!ok) {
        listCs_ = previousCs;
        listFilter_ = previousFilter;
    }
    mRsDrawNot = false;
    return ok;
}

void frmArchObj::Combo2_Click()
{
    if (!mRsDrawNot)
        refreshList(core::ConnStrDb());
}

void frmArchObj::Combo5_Click()
{
    Combo2_Click();
}

// The step counts only when neither first nor last is given. View types 2, 3 and 4 read the combos
// and the connection string anew on each move; the others page through the list with the stored
// ones.
void frmArchObj::pageButtonClick(int step, bool first, bool last)
{
    if (mRsDrawNot)
        return;
    // The row is remembered before the fill, which resets the grid. If row 20 was current and the
    // new page has 8 orders, the clamp below gives row 8.
    const int r = grid_->row();
    const bool rebind = viewType_ == 2 || viewType_ == 3 || viewType_ == 4;
    // Page 0 is the last page as the server counts it now.
    const int page = first ? 1 : last ? 0 : CurrentPage + step;
    if (!bindAndFill(rebind ? core::ConnStrDb() : listCs_, rebind ? filterFromCombos() : listFilter_, page))
        return;
    if (listCount_ > 0)
        CurrentPage = pageWindow(listCount_, page).page;
    mRsDrawNot = false;
    if (first)
        grid_->setCol(0);
    // The same row position on the new page (the last row when it is shorter).
    grid_->setRow(std::clamp(r, 1, std::max(1, grid_->rows() - 1)));
    // A page with nothing to list has one row with an empty column 0, so the row count alone would
    // not tell that there is no order to load.
    if (!hasDataRow()) {
        // The orders shown are gone (or none of the page is listed).
        showEmptyList();
        FocusGridRow();
        return;
    }
    MSFlexGrid2_RowColChange();
    FocusGridRow();
}

// Pages are numbered towards the end of the list, so Up adds one and Down takes one away: from
// page 4 they ask for 5 and 3. Bot is page 1 and Top is the last page.
void frmArchObj::cmdUp_Click() { pageButtonClick(1, false, false); }
void frmArchObj::cmdDown_Click() { pageButtonClick(-1, false, false); }
void frmArchObj::cmdBot_Click() { pageButtonClick(0, true, false); }
void frmArchObj::cmdTop_Click() { pageButtonClick(0, false, true); }

void frmArchObj::cmdRefresh_Click()
{
    // Marks are dropped before the reload so that the new page is painted with the remaining
    // selection.
    dropVanishedMarks();
    CurrentPage = pageWindow(listCount_, 0).pages;
    cmdTop_Click();
    // The list may have filled or emptied since the window opened.
    setListButtons(hasDataRow());
}

// A marked order that another PC deleted can no longer be unmarked in the
// grid; left in the selection it would keep Copy disabled for good.
void frmArchObj::dropVanishedMarks()
{
    if (selected_.count() == 0)
        return;
    try {
        db::Connection c(listCs_);
        for (const QString &key : vanishedOrderNumbers(c, selected_.keys()))
            selected_.remove(key);
    } catch (const std::exception &) {
        return; // the reload that follows reports the database
    }
    button(QStringLiteral("cmdTransfer"))->setEnabled(selected_.count() > 0);
}

// --- the grid ------------------------------------------------------------------

bool frmArchObj::hasDataRow() const
{
    // The last check rules out the blank row that FillGridPage leaves on a page with no lines.
    return grid_->rows() > 1 && grid_->row() >= 1 && !grid_->textMatrix(grid_->row(), 0).isEmpty();
}

qint64 frmArchObj::currentNom() const
{
    if (grid_->rows() <= 1 || grid_->row() < 1)
        return 0;
    return nomFromText(grid_->textMatrix(grid_->row(), 0));
}

// Stretches the selection from the current column to column 8. Callers set column 0 first, so that
// the whole row is highlighted.
void frmArchObj::FocusGridRow()
{
    grid_->setRowSel(grid_->row());
    grid_->setColSel(8);
    table_->setFocus();
}

void frmArchObj::MSFlexGrid2_RowColChange()
{
    // The busy flag also stops this handler from answering its own setCol calls below.
    if (mRsDrawNot || grid_->text().isEmpty())
        return;
    const qint64 nom = currentNom();
    {
        BusyScope busy(mRsDrawNot);
        grid_->setCol(0);
        LoadDataGrant(nom);
    }
    // An order deleted on another PC is said once (a click runs this twice).
    if (nom > 0 && !currentOrder_ && nom != goneNom_)
        ui::MsgBox(QStringLiteral("Objednávka již v archivu není."), ui::mb::Exclamation, QStringLiteral("Informace"));
    // An order that loads clears the remembered number, so the next missing order is reported
    // again.
    goneNom_ = currentOrder_ ? 0 : nom;
    ShowDocument(nom);
    if (currentOrder_)
        RecalcPrices(false);
    // This comes after ShowDocument and RecalcPrices, so the panel ends up disabled for these two
    // view types whatever they did to it.
    if (viewType_ == 3 || viewType_ == 5) {
        EnableRecordPanel(false);
        button(QStringLiteral("cmdPristup"))->hide();
    }
    BusyScope busy(mRsDrawNot);
    grid_->setCol(0);
    FocusGridRow();
}

bool frmArchObj::eventFilter(QObject *watched, QEvent *event)
{
    if (panelKey(watched, event))
        return true;
    if (watched == table_->viewport() && event->type() == QEvent::MouseMove) {
        // The hand pointer over column "L", for every user type.
        const QPoint p = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (grid_->rows() > 1 && table_->columnAt(p.x()) == 7 && table_->rowAt(p.y()) >= 0)
            table_->viewport()->setCursor(Qt::PointingHandCursor);
        else
            table_->viewport()->unsetCursor();
    }
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        switch (key) {
        case Qt::Key_F3:
        case Qt::Key_F5:
        case Qt::Key_F7:
        case Qt::Key_F8:
        case Qt::Key_F10:
        case Qt::Key_Escape:
        case Qt::Key_Space:
            gridKeyDown(key);
            // The listed keys stop here, so the table's own handling, such as its reaction to
            // Space, does not run as well. Arrows and other keys go on to the table.
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmArchObj::gridKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F8:
        // Without the right F8 is silently ignored, whereas cmdDelete_Click called directly shows
        // a refusal.
        if (mayDeleteOrders(viewType_))
            cmdDelete_Click();
        break;
    case Qt::Key_F10:
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Space:
        ToggleRowSelection();
        break;
    case Qt::Key_F3:
        cmdView_Click();
        break;
    default: // F5 and F7 do nothing here
        break;
    }
}

void frmArchObj::ToggleRowSelection()
{
    if (!hasDataRow())
        return;
    const int row = grid_->row();
    std::optional<QVariantHash> order;
    if (!fetchOrder(nomFromText(grid_->textMatrix(row, 8)), order))
        return;
    // An order no longer in the database leaves the marks as they are.
    if (order) {
        // RefreshRowState paints the current cell and asks selected_ for the mark, so column 0
        // must be current and the selection updated before it is called.
        grid_->setCol(0);
        const QString key = grid_->textMatrix(row, 1);
        if (!selected_.contains(key))
            selected_.add(key, selectionLine(*order));
        else
            selected_.remove(key);
        RefreshRowState(RowColour::None);
    }
    const bool any = selected_.count() > 0;
    // Transfer needs at least one marked order and Copy needs none, so exactly one of the two is
    // enabled after a toggle.
    button(QStringLiteral("cmdTransfer"))->setEnabled(any);
    button(QStringLiteral("cmdCopy"))->setEnabled(!any);
}

void frmArchObj::RefreshRowState(RowColour start)
{
    if (!hasDataRow())
        return;
    const qint64 nom = currentNom();
    std::optional<QVariantHash> order;
    if (!fetchOrder(nom, order))
        return;
    if (!order)
        return;
    // A null or absent column becomes an empty optional, which keeps it distinct from an empty
    // text when the colour is chosen.
    auto opt = [&](const char *name) -> std::optional<QString> {
        const QVariant v = order->value(QLatin1String(name));
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    const StateFields f{opt("castka"), opt("dat_vyriz"), opt("objwf"), opt("cis_global")};
    const int row = grid_->row();
    const RowColour c = refreshRowColour(f, start, grid_->col(), selected_.contains(grid_->textMatrix(row, 1)));
    grid_->setCellBackColor(row, grid_->col(), rowColour(c));
}

void frmArchObj::handOverToggle(int row)
{
    const qint64 nom = nomFromText(grid_->textMatrix(row, 0));
    try {
        db::Connection c(listCs_);
        // The state is read from the database at the click, and the same value serves both the
        // question and the save. If the order is not found, nothing is asked.
        const std::optional<HandOver> h = readHandOver(c, nom);
        if (h) {
            const int answer = ui::MsgBox(handOverQuestion(*h), ui::mb::OKCancel | ui::mb::Exclamation,
                                          QStringLiteral("Informace"));
            if (answer == ui::vb::OK) {
                const HandOverSave s = writeHandOver(c, nom, *h, saveCheck(false));
                if (s.saved == db::RowSave::Saved) {
                    // Only the mark: the panel's other columns stay as shown.
                    if (row == grid_->row() && shownNom() == nom)
                        currentOrder_->insert(QStringLiteral("coml"), s.coml);
                    BusyScope busy(mRsDrawNot);
                    grid_->setCellPicture(row, 7,
                                          handOverIcon(s.coml == 1 ? HandOverPicture::HandedOver
                                                                   : HandOverPicture::NotHandedOver));
                } else {
                    afterSave(s.saved, nom);
                }
            }
        }
    } catch (const std::exception &e) {
        saveFailed(QStringLiteral("Předání do Lékárny nelze uložit."), e, nom);
    }
    // Reached after a save, a Cancel or an error alike, so the keyboard always returns to the grid
    // row.
    BusyScope busy(mRsDrawNot);
    grid_->setCol(0);
    FocusGridRow();
}

// --- deletion -------------------------------------------------------------------

void frmArchObj::cmdDelete_Click()
{
    if (!mayDeleteOrders(viewType_)) {
        ui::MsgBox(core::commands::rightsRefusedMessage(), ui::mb::Exclamation, QStringLiteral("Informace"));
        return;
    }
    const qint64 nom = currentNom();
    // The order is read before the question, which quotes its number. If it has already gone, the
    // list is reloaded instead.
    std::optional<QVariantHash> order;
    if (!fetchOrder(nom, order))
        return;
    if (!order) {
        cmdTop_Click();
        return;
    }
    const QString question = QStringLiteral("Chcete opravdu zrušit tuto objednávku? Pozor, budou zrušene vše "
                                            "objednávky ID ") +
                             order->value(QStringLiteral("cis_obj")).toString() + QStringLiteral(".");
    if (ui::MsgBox(question, ui::mb::OKCancel | ui::mb::Exclamation, QStringLiteral("Informace")) == ui::vb::OK) {
        DeleteResult result = DeleteResult::Gone;
        try {
            db::Connection c(listCs_);
            result = deleteOrder(c, nom, {viewType_, globals().UserKey});
        } catch (const std::exception &e) {
            showDbError(QStringLiteral("Objednávku nelze smazat."), e);
            return;
        }
        // deleteOrder makes its own decision from the view type and user key, so a refusal can
        // still come after the check at the top.
        if (result == DeleteResult::Refused) {
            ui::MsgBox(core::commands::rightsRefusedMessage(), ui::mb::Exclamation, QStringLiteral("Informace"));
            return;
        }
        if (result == DeleteResult::Gone) {
            cmdTop_Click();
            return;
        }
        // The flag is set by hand here because it has to be lifted in the middle, around
        // Form_Activate.
        mRsDrawNot = true;
        // Row 2 or lower is removed directly. With row 1 current and other orders below, row 1
        // goes; if it was the only order, the grid is cut to its header.
        if (grid_->row() >= 2)
            grid_->removeItem(grid_->row());
        else if (grid_->rows() > 2)
            grid_->removeItem(1);
        else
            grid_->setRows(1);
        if (grid_->rows() <= 1 || grid_->row() <= 1) {
            globals().RefreshArchObj = true;
            // refreshList and the click handlers return at once while the flag is set, so it is
            // off during Form_Activate and raised again afterwards.
            mRsDrawNot = false;
            Form_Activate();
            mRsDrawNot = true;
        }
        mRsDrawNot = false;
    }
    if (!hasDataRow()) {
        showEmptyList();
    } else {
        // Read again because after a removal another order may stand on the current row. This part
        // also runs after a Cancel and then simply shows the same order anew.
        const qint64 shown = currentNom();
        field(QStringLiteral("txtRec"))->setText(grid_->textMatrix(grid_->row(), 0));
        {
            BusyScope busy(mRsDrawNot);
            LoadDataGrant(shown);
        }
        ShowDocument(shown);
    }
    BusyScope busy(mRsDrawNot);
    grid_->setCol(0);
    FocusGridRow();
}


} // namespace tv::orders
