// FlexGrid over a QTableWidget.
#include "platform/ui/FlexGrid.h"

#include "platform/ui/GridFit.h"

#include "platform/ui/Twips.h"
#include "platform/ui/VbEvents.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>

namespace tv::ui {

namespace {

// Colours set by the program, kept apart from the painted fixed-cell colour.
constexpr int BackColorRole = Qt::UserRole + 101;
// Kept next to the item's own ForegroundRole so that cellForeColor() can tell a colour the program
// set from the default.
constexpr int ForeColorRole = Qt::UserRole + 102;

// A missing item or an unset role gives an invalid QColor, which the callers take as "no colour of
// its own".
QColor storedColor(const QTableWidgetItem *item, int role)
{
    return item ? item->data(role).value<QColor>() : QColor();
}

} // namespace

// Sets the table up and turns its signals into the grid's. The helper is a child of the table and
// is destroyed with it.
FlexGrid::FlexGrid(QTableWidget *table) : QObject(table), table_(table)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // topRow() and setTopRow() need this: the scroll bar then counts rows, not pixels.
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A text wider than its cell shows its beginning, ended by "…", never a
    // later line of the text wrapped in a row of one line.
    table->setWordWrap(false);
    keepColumnsWithinView(table);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setSectionsClickable(true);
    // Without tracking, the viewport gets moves only while a button is held, and mouseRow() and
    // mouseCol() would go stale on a plain hover.
    table->setMouseTracking(true);
    // Mouse events go to the viewports, not to the table itself, so the filter sits on both: the
    // cells' and the header's.
    table->viewport()->installEventFilter(this);
    table->horizontalHeader()->viewport()->installEventFilter(this);

    // A move of the current cell shrinks the selection range to that cell before RowColChange goes
    // out, so a slot already reads the new rowSel() and colSel().
    connect(table, &QTableWidget::currentCellChanged, this, [this](int r, int c, int pr, int pc) {
        // Negative numbers mean that no cell is current any more, for example after the last row
        // went.
        if (r < 0 || c < 0 || (r == pr && c == pc))
            return;
        // row() and not r, because rowSel_ counts the header: table row 2 under a header is grid
        // row 3. Columns have no such shift.
        rowSel_ = row();
        colSel_ = c;
        emit RowColChange();
    });
    connect(table, &QTableWidget::cellClicked, this, &FlexGrid::Click);
    connect(table, &QTableWidget::cellDoubleClicked, this, &FlexGrid::DblClick);
    // The header is row 0 of the grid, so a click on it is reported like a click on a cell.
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, &FlexGrid::Click);
    connect(table->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, &FlexGrid::DblClick);
}

// At most one row lives in the header. With fixedRows_ = 2 the second fixed row is table row 0,
// merely styled as fixed.
int FlexGrid::rows() const { return table_->rowCount() + headerRows(); }

// The count includes the header: setRows(10) with a fixed row makes 9 table rows. A count below
// the header's leaves no data rows, and rows() still gives 1.
void FlexGrid::setRows(int rows)
{
    table_->setRowCount(std::max(0, rows - headerRows()));
    styleFixedCells();
}

int FlexGrid::cols() const { return table_->columnCount(); }

void FlexGrid::setCols(int cols)
{
    table_->setColumnCount(std::max(0, cols));
    styleFixedCells();
}

// Only the step between no fixed row and some moves cells, as headerRows() is 0 or 1; going from 1
// to 2 just restyles. The texts keep their grid row numbers both ways.
void FlexGrid::setFixedRows(int fixedRows)
{
    const int before = headerRows();
    fixedRows_ = std::max(0, fixedRows);
    if (headerRows() > before && table_->rowCount() > 0) {
        // Row 0 becomes the header.
        for (int c = 0; c < cols(); ++c)
            table_->setHorizontalHeaderItem(c, table_->takeItem(0, c));
        // The items were taken out first: removeRow() deletes those still in the row, and the
        // header owns them now.
        table_->removeRow(0);
    } else if (headerRows() < before) {
        // The way back: the header's items return to a new first table row, so the data rows keep
        // their grid numbers.
        table_->insertRow(0);
        for (int c = 0; c < cols(); ++c)
            table_->setItem(0, c, table_->takeHorizontalHeaderItem(c));
    }
    table_->horizontalHeader()->setVisible(headerRows() > 0);
    styleFixedCells();
}

void FlexGrid::setFixedCols(int fixedCols)
{
    fixedCols_ = std::max(0, fixedCols);
    styleFixedCells();
}

// Null both outside the grid and for a cell nothing was written to yet; the readers answer with a
// default in either case.
QTableWidgetItem *FlexGrid::cell(int row, int col) const
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return nullptr;
    if (row < headerRows())
        return table_->horizontalHeaderItem(col);
    return table_->item(row - headerRows(), col);
}

// Creates the missing item, so null here means only that the position is outside the grid. The
// table owns the new item.
QTableWidgetItem *FlexGrid::cellForWrite(int row, int col)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return nullptr;
    if (QTableWidgetItem *item = cell(row, col))
        return item;
    auto *item = new QTableWidgetItem;
    if (row < headerRows()) {
        table_->setHorizontalHeaderItem(col, item);
    } else {
        item->setFlags(isFixed(row, col) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // Painted without setting BackColorRole: that is how styleFixedCells() knows it may remove
        // this colour later.
        if (isFixed(row, col))
            item->setBackground(table_->palette().button());
        table_->setItem(row - headerRows(), col, item);
    }
    return item;
}

// Runs after a change of size or of the fixed counts. Missing items of fixed cells are created;
// data cells without an item are left without one.
void FlexGrid::styleFixedCells()
{
    if (headerRows() > 0)
        for (int c = 0; c < cols(); ++c)
            cellForWrite(0, c); // no header numbers
    for (int r = headerRows(); r < rows(); ++r) {
        for (int c = 0; c < cols(); ++c) {
            if (isFixed(r, c)) {
                cellForWrite(r, c);
            } else if (QTableWidgetItem *item = cell(r, c)) {
                // The cell may have been fixed before: it becomes selectable, and loses the
                // painted background unless the program gave it a colour.
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
                if (!storedColor(item, BackColorRole).isValid())
                    item->setData(Qt::BackgroundRole, QVariant());
            }
        }
    }
}

QString FlexGrid::textMatrix(int row, int col) const
{
    const QTableWidgetItem *item = cell(row, col);
    return item ? item->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (QTableWidgetItem *item = cellForWrite(row, col))
        item->setText(text);
    if (row < headerRows())
        fitHeading(col);
}

// Only widens, and leaves a hidden column alone. ColumnFit takes the width set here as the
// column's designed one.
void FlexGrid::fitHeading(int col)
{
    const QTableWidgetItem *head = headerRows() > 0 ? table_->horizontalHeaderItem(col) : nullptr;
    if (!head || head->text().isEmpty() || table_->isColumnHidden(col))
        return;
    const int needed = table_->horizontalHeader()->sectionSizeHint(col);
    if (table_->columnWidth(col) < needed)
        table_->setColumnWidth(col, needed);
}

// With no current cell this is the first row that is not fixed, so row() does not go negative.
int FlexGrid::row() const
{
    const int r = table_->currentRow();
    return r < 0 ? fixedRows_ : r + headerRows();
}

// A fixed row shown as the header cannot be current, and such a number is ignored. A real move
// goes through currentCellChanged, so it also resets rowSel_ and colSel_.
void FlexGrid::setRow(int row)
{
    if (row >= headerRows() && row < rows())
        table_->setCurrentCell(row - headerRows(), std::max(0, col()));
}

int FlexGrid::col() const
{
    const int c = table_->currentColumn();
    return c < 0 ? fixedCols_ : c;
}

// Needs a table row, since a current cell cannot exist in the header alone.
void FlexGrid::setCol(int col)
{
    if (col >= 0 && col < cols() && table_->rowCount() > 0)
        table_->setCurrentCell(std::max(0, row() - headerRows()), col);
}

// To be called after setRow() and setCol(): moving the current cell resets the range.
void FlexGrid::setRowSel(int rowSel)
{
    rowSel_ = rowSel;
    applySelection();
}

void FlexGrid::setColSel(int colSel)
{
    colSel_ = colSel;
    applySelection();
}

// The two corners may come in any order and are cut to the data rows and existing columns. With
// one header row, row() = 5 and rowSel_ = 2 select table rows 1 to 4.
void FlexGrid::applySelection()
{
    const int h = headerRows();
    const int r0 = std::max(h, std::min(row(), rowSel_)) - h;
    const int r1 = std::min(rows() - 1, std::max(row(), rowSel_)) - h;
    const int c0 = std::max(0, std::min(col(), colSel_));
    const int c1 = std::min(cols() - 1, std::max(col(), colSel_));
    // setRangeSelected() adds to what is selected, so the old range has to go first.
    table_->clearSelection();
    // With no data rows r1 is -1, below r0, and nothing is selected.
    if (r0 <= r1 && c0 <= c1)
        table_->setRangeSelected(QTableWidgetSelectionRange(r0, c0, r1, c1), true);
}

void FlexGrid::setSelectionColors(const QColor &back, const QColor &fore)
{
    QPalette p = table_->palette();
    // Both groups are set so that the highlight keeps its colours while another window is active.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Highlight, back);
        p.setColor(group, QPalette::HighlightedText, fore);
    }
    table_->setPalette(p);
}

int FlexGrid::topRow() const
{
    // Nothing at the viewport's top edge means an empty table; the answer is then the first data
    // row's number.
    const int r = table_->rowAt(0);
    return (r < 0 ? 0 : r) + headerRows();
}

void FlexGrid::setTopRow(int row)
{
    const int r = row - headerRows();
    if (r >= 0 && r < table_->rowCount())
        table_->verticalScrollBar()->setValue(r);
}

int FlexGrid::colWidth(int col) const
{
    if (col < 0 || col >= cols() || table_->isColumnHidden(col))
        return 0;
    return twips::fromPixels(table_->columnWidth(col));
}

void FlexGrid::setColWidth(int col, int widthTwips)
{
    if (col < 0 || col >= cols())
        return;
    // Hidden or shown before the width is set, because fitHeading() below skips hidden columns.
    table_->setColumnHidden(col, widthTwips == 0);
    if (widthTwips > 0)
        table_->setColumnWidth(col, twips::toPixels(widthTwips));
    else if (widthTwips < 0)
        table_->setColumnWidth(col, table_->horizontalHeader()->defaultSectionSize());
    // A width too narrow for the heading is widened again, so colWidth() may give more than was
    // asked for.
    fitHeading(col);
}

int FlexGrid::rowHeight(int row) const
{
    // The header has a height of its own, which setRowHeight() does not change.
    if (row < headerRows())
        return twips::fromPixels(table_->horizontalHeader()->height());
    return twips::fromPixels(table_->rowHeight(row - headerRows()));
}

void FlexGrid::setRowHeight(int row, int heightTwips)
{
    if (row >= headerRows() && row < rows())
        table_->setRowHeight(row - headerRows(), twips::toPixels(heightTwips));
}

Qt::Alignment FlexGrid::cellAlignment(int row, int col) const
{
    const QTableWidgetItem *item = cell(row, col);
    return item ? Qt::Alignment(item->textAlignment()) : Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void FlexGrid::setCellAlignment(int row, int col, Qt::Alignment alignment)
{
    if (QTableWidgetItem *item = cellForWrite(row, col))
        item->setTextAlignment(alignment);
}

Qt::Alignment FlexGrid::flexAlignment(int value)
{
    // The original's rows are one line of text high, so top, centre and
    // bottom put the text at one height; these rows are higher, and a cell
    // set to top or bottom would stand apart from the rest of its row.
    static const Qt::Alignment horizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    if (value < 0 || value > 8)
        return Qt::AlignLeft | Qt::AlignVCenter; // general
    // Values run in threes: 0-2 left, 3-5 centre, 6-8 right. So 4 / 3 = 1 gives centre.
    return horizontal[value / 3] | Qt::AlignVCenter;
}

QColor FlexGrid::cellBackColor(int row, int col) const { return storedColor(cell(row, col), BackColorRole); }

void FlexGrid::setCellBackColor(int row, int col, const QColor &color)
{
    QTableWidgetItem *item = cellForWrite(row, col);
    if (!item)
        return;
    // An invalid colour clears the stored one, and the cell goes back to the button colour if
    // fixed, else to the view's default.
    item->setData(BackColorRole, color.isValid() ? QVariant(color) : QVariant());
    if (color.isValid())
        item->setBackground(color);
    else if (isFixed(row, col))
        item->setBackground(table_->palette().button());
    else
        item->setData(Qt::BackgroundRole, QVariant());
}

QColor FlexGrid::cellForeColor(int row, int col) const { return storedColor(cell(row, col), ForeColorRole); }

void FlexGrid::setCellForeColor(int row, int col, const QColor &color)
{
    QTableWidgetItem *item = cellForWrite(row, col);
    if (!item)
        return;
    item->setData(ForeColorRole, color.isValid() ? QVariant(color) : QVariant());
    item->setData(Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
}

QFont FlexGrid::cellFont(int row, int col) const
{
    const QTableWidgetItem *item = cell(row, col);
    return item ? item->font() : table_->font();
}

// Changes a copy of the item's present font, so setting bold keeps italic and the other way round.
// A changed heading may need more room, hence the refit.
void FlexGrid::changeCellFont(int row, int col, const std::function<void(QFont &)> &change)
{
    if (QTableWidgetItem *item = cellForWrite(row, col)) {
        QFont f = item->font();
        change(f);
        item->setFont(f);
    }
    if (row < headerRows())
        fitHeading(col);
}

bool FlexGrid::cellFontBold(int row, int col) const { return cellFont(row, col).bold(); }

void FlexGrid::setCellFontBold(int row, int col, bool bold)
{
    changeCellFont(row, col, [bold](QFont &f) { f.setBold(bold); });
}

bool FlexGrid::cellFontItalic(int row, int col) const { return cellFont(row, col).italic(); }

void FlexGrid::setCellFontItalic(int row, int col, bool italic)
{
    changeCellFont(row, col, [italic](QFont &f) { f.setItalic(italic); });
}

QIcon FlexGrid::cellPicture(int row, int col) const
{
    const QTableWidgetItem *item = cell(row, col);
    return item ? item->icon() : QIcon();
}

void FlexGrid::setCellPicture(int row, int col, const QIcon &picture)
{
    if (QTableWidgetItem *item = cellForWrite(row, col))
        item->setIcon(picture);
}

void FlexGrid::addItem(const QString &tabbedText, int index)
{
    const int h = headerRows();
    // An index inside the header or past the end appends. With one header row and rows() = 4,
    // index 2 inserts at table row 1, and index 0 appends.
    const int at = (index < h || index > rows()) ? table_->rowCount() : index - h;
    table_->insertRow(at);
    const QStringList cells = tabbedText.split('\t');
    for (int c = 0; c < cols(); ++c) {
        // A column without a text still gets its item, with the flags and colour of its place;
        // texts beyond the last column are dropped.
        cellForWrite(at + h, c);
        if (c < cells.size())
            setTextMatrix(at + h, c, cells[c]);
    }
}

void FlexGrid::removeItem(int row)
{
    if (row >= headerRows() && row < rows())
        table_->removeRow(row - headerRows());
}

// Only the texts go: colours, fonts, pictures and alignment stay on the items.
void FlexGrid::clear()
{
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c)
            if (QTableWidgetItem *item = cell(r, c))
                item->setText(QString());
}

// A plain switch, not a count: one call with true resumes painting, however many calls with false
// came before.
void FlexGrid::setRedraw(bool redraw) { table_->setUpdatesEnabled(redraw); }

// Notes the cell under the mouse, then emits, so a slot can read mouseRow() and mouseCol() for the
// same event. Returns false throughout, so the table still handles the event itself.
bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The cast below holds only for mouse events.
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *e = static_cast<QMouseEvent *>(event);
    const QPoint p = e->position().toPoint();
    if (watched == table_->viewport()) {
        const int r = table_->rowAt(p.y());
        // Below the last row rowAt() gives -1, which must not be shifted to a header row number.
        mouseRow_ = r < 0 ? -1 : r + headerRows();
        mouseCol_ = table_->columnAt(p.x());
    } else {
        mouseRow_ = headerRows() > 0 ? 0 : -1;
        mouseCol_ = table_->horizontalHeader()->logicalIndexAt(p.x());
    }
    // Positions are given from the table's corner: a press in the cells counts the header's height
    // in y.
    const QPoint inGrid = static_cast<QWidget *>(watched)->mapTo(table_, p);
    const int x = twips::fromPixels(inGrid.x());
    const int y = twips::fromPixels(inGrid.y());
    // Emitted before the table handles the press, so row() and col() still give the old current
    // cell in a MouseDown slot.
    if (type == QEvent::MouseButtonPress)
        emit MouseDown(vbButton(e->button()), vbShift(e->modifiers()), x, y);
    else if (type == QEvent::MouseButtonRelease)
        emit MouseUp(vbButton(e->button()), vbShift(e->modifiers()), x, y);
    return false;
}

} // namespace tv::ui
