// DataGrid over a QTableView.
#include "platform/ui/DataGrid.h"

#include "platform/ui/GridFit.h"

#include "platform/db/RecordsetModel.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbEvents.h"

#include <QCoreApplication>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>

namespace tv::ui {

// The grid's view of the model: captions, locked columns, AllowUpdate, alignment.
class DataGridProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Overrides by column number. A column with no entry falls through to the source model, and
    // the entries stay when the source model is replaced.
    QHash<int, QString> captions;
    QHash<int, Qt::Alignment> alignments;
    QSet<int> lockedColumns;
    bool allowUpdate = true;

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && captions.contains(section))
            return captions.value(section);
        return QIdentityProxyModel::headerData(section, o, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && alignments.contains(index.column()))
            return QVariant::fromValue(alignments.value(index.column()));
        return QIdentityProxyModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Editability is only taken away here: a cell the source model makes read-only stays so in
        // an unlocked column with allowUpdate on.
        Qt::ItemFlags f = QIdentityProxyModel::flags(index);
        if (!allowUpdate || lockedColumns.contains(index.column()))
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    // With no columns, columnCount() - 1 is -1; the max keeps the last section from falling below
    // the first.
    void columnsChanged() { emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1)); }
};

// The grid's cell editors: every edit of the text raises Change, the write
// goes through the grid's edit cycle, and the keys that leave the cell are
// the grid's before the editor's own handling.
class DataGridDelegate : public QStyledItemDelegate {
public:
    explicit DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // textEdited comes from the user's edits and not from QLineEdit::setText, so text set
            // by the program raises no Change.
            connect(line, &QLineEdit::textEdited, grid_, [g = grid_] { emit g->Change(); });
            if (const auto limit = grid_->textLimit(index.column()))
                limitText(line, TextLimit{*limit, grid_->caption(index.column()).trimmed()});
        }
        return editor;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // Only line edits go through BeforeColUpdate and AfterColUpdate; an editor of another kind
        // is written straight to the model.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            grid_->writeEdited(index, line->text());
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }
    void commitAndClose(QWidget *editor)
    {
        // The commit must come first: closing makes the view let go of the editor, and the typed
        // text with it. NoHint keeps the view from opening an editor in a neighbouring cell.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()
            && grid_->editorKey(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
        // The window went away: the editor stays as it is, to type on.
        if (event->type() == QEvent::FocusOut && grid_->editOutlastsWindow()
            && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason)
            return false;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    DataGrid *grid_;
};

namespace {

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// Keys that end an edit: the editor is committed before KeyDown sees them.
bool leavesCell(int key)
{
    // Left, Right, Home and End are not listed, so they go on moving the caret within the text.
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

} // namespace

DataGrid::DataGrid(QTableView *view)
    : QObject(view), view_(view), proxy_(new DataGridProxy(this)), delegate_(new DataGridDelegate(this))
{
    // setModel gives the view a new selection model, so connectSelection() has to run after it.
    // Later model changes happen behind the proxy, which leaves that selection model and its
    // connections in place.
    view->setModel(proxy_);
    view->setSortingEnabled(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // A text wider than its cell shows its beginning, ended by "…".
    view->setWordWrap(false);
    keepColumnsWithinView(view);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setItemDelegate(delegate_);
    view->installEventFilter(this);
    setMarqueeStyle(HighlightRowRaiseCell);

    connect(view->horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::HeadClick);
    connect(view, &QAbstractItemView::clicked, this, &DataGrid::Click);
    connect(view, &QAbstractItemView::doubleClicked, this, &DataGrid::DblClick);
    // GotFocus when the focus comes from outside the grid, not back from
    // the grid's own cell editor.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Cell editors are descendants of the view and count as inside. A null widget counts as
        // outside, so focus that arrives with no previous widget raises GotFocus.
        auto inside = [this](QWidget *w) { return w && (w == view_ || view_->isAncestorOf(w)); };
        if (inside(now) && !inside(old))
            emit GotFocus();
    });
    connectSelection();
}

void DataGrid::connectSelection()
{
    QItemSelectionModel *sel = view_->selectionModel();
    connect(sel, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // The first cell to become current reports -1, -1 as the place left.
                if (current.row() != previous.row() || current.column() != previous.column())
                    emit RowColChange(previous.isValid() ? previous.row() : -1,
                                      previous.isValid() ? previous.column() : -1);
            });
    connect(sel, &QItemSelectionModel::selectionChanged, this, [this] { syncSelection(); });
}

void DataGrid::setSourceModel(QAbstractItemModel *model)
{
    // Bookmarks are row numbers of the old model. The reset clears the view's selection without
    // emitting selectionChanged, so syncSelection() would not drop them.
    selBookmarks_.clear();
    proxy_->setSourceModel(model);
    fitCaptions();
}

// A column narrower than its caption in the window's font is widened to it.
void DataGrid::fitCaptions()
{
    QHeaderView *header = view_->horizontalHeader();
    // Columns are only ever widened here, and hidden ones are skipped. The size hint is based on
    // the proxy's header text, so a caption has to be stored before this runs.
    for (int c = 0; c < proxy_->columnCount(); ++c)
        if (!view_->isColumnHidden(c) && view_->columnWidth(c) < header->sectionSizeHint(c))
            view_->setColumnWidth(c, header->sectionSizeHint(c));
}

QAbstractItemModel *DataGrid::sourceModel() const { return proxy_->sourceModel(); }

void DataGrid::setColumn(int col, const DataGridColumn &column)
{
    setCaption(col, column.caption);
    setLocked(col, column.locked);
    // An empty alignment leaves one set by an earlier call in force.
    if (column.alignment)
        proxy_->alignments.insert(col, column.alignment);
    view_->setColumnHidden(col, !column.visible);
    // The width of an invisible column is not applied, because setColWidth() with a positive width
    // would show it again. A visible column with width 0 ends up hidden.
    if (column.visible && column.widthTwips >= 0)
        setColWidth(col, column.widthTwips);
}

QString DataGrid::caption(int col) const { return proxy_->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(); }

void DataGrid::setCaption(int col, const QString &caption)
{
    proxy_->captions.insert(col, caption);
    proxy_->columnsChanged();
    fitCaptions();
}

bool DataGrid::locked(int col) const { return proxy_->lockedColumns.contains(col); }

void DataGrid::setLocked(int col, bool locked)
{
    if (locked)
        proxy_->lockedColumns.insert(col);
    else
        proxy_->lockedColumns.remove(col);
}

bool DataGrid::allowUpdate() const { return proxy_->allowUpdate; }

void DataGrid::setAllowUpdate(bool allow) { proxy_->allowUpdate = allow; }

int DataGrid::colWidth(int col) const
{
    return view_->isColumnHidden(col) ? 0 : twips::fromPixels(view_->columnWidth(col));
}

void DataGrid::setColWidth(int col, int widthTwips)
{
    // Zero hides the column, a positive width shows and sizes it, and a negative one shows it at
    // the width it had. As fitCaptions() may then widen it, colWidth() can return more than was
    // set.
    view_->setColumnHidden(col, widthTwips == 0);
    if (widthTwips > 0)
        view_->setColumnWidth(col, twips::toPixels(widthTwips));
    fitCaptions();
}

void DataGrid::setTextLimit(int col, const db::ColumnLimit &limit)
{
    limits_.insert(col, limit);
}

std::optional<db::ColumnLimit> DataGrid::textLimit(int col) const
{
    // A limit set by setTextLimit() wins over the one looked up from the table.
    if (const auto it = limits_.constFind(col); it != limits_.constEnd())
        return *it;
    const auto *model = qobject_cast<const db::RecordsetModel *>(sourceModel());
    if (!model || model->fieldOfColumn(col) < 0)
        return std::nullopt;
    const db::FieldInfo f = model->recordset().fieldInfo(model->fieldOfColumn(col));
    // A field that doesn't come straight from a table column, such as a computed one, has no limit
    // to look up.
    if (f.baseTable.isEmpty() || f.baseColumn.isEmpty())
        return std::nullopt;
    return db::limitOfTableColumn(f.baseTable, f.baseColumn);
}

void DataGrid::setMarqueeStyle(int style)
{
    marqueeStyle_ = style;
    view_->setSelectionBehavior(style == HighlightRowRaiseCell ? QAbstractItemView::SelectRows
                                                               : QAbstractItemView::SelectItems);
}

int DataGrid::recordRow() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::setRecordRow(int modelRow)
{
    // Keeps the current column; with no current cell col() is -1 and column 0 is taken. A row out
    // of range leaves the current cell alone.
    if (modelRow >= 0 && modelRow < proxy_->rowCount())
        view_->setCurrentIndex(proxy_->index(modelRow, std::max(0, col())));
}

int DataGrid::row() const
{
    const int r = recordRow();
    // With row 10 shown first, record row 12 is row 2; setRow(2) adds the 10 back.
    return r < 0 ? -1 : r - firstRow();
}

void DataGrid::setRow(int visibleRow) { setRecordRow(firstRow() + visibleRow); }

int DataGrid::col() const
{
    const QModelIndex current = view_->currentIndex();
    return current.isValid() ? current.column() : -1;
}

void DataGrid::setCol(int col)
{
    if (col < 0 || col >= proxy_->columnCount())
        return;
    // With no current row the first one is used; an empty model then fails the check below and
    // nothing changes.
    const int r = std::max(0, recordRow());
    if (r < proxy_->rowCount())
        view_->setCurrentIndex(proxy_->index(r, col));
}

int DataGrid::firstRow() const
{
    // rowAt() takes a viewport height, so 0 is the top edge; it gives -1 when there is no row
    // there, as in an empty grid.
    const int r = view_->rowAt(0);
    return r < 0 ? 0 : r;
}

void DataGrid::setFirstRow(int modelRow)
{
    // The scroll bar counts rows, not pixels, only because the constructor sets ScrollPerItem. Its
    // maximum caps the value, so a row near the end may not reach the top.
    if (modelRow >= 0 && modelRow < proxy_->rowCount())
        view_->verticalScrollBar()->setValue(modelRow);
}

int DataGrid::visibleRows() const
{
    const int first = view_->rowAt(0);
    if (first < 0)
        return 0;
    // A row cut off by the bottom edge counts as visible. When the rows end above that edge
    // rowAt() gives -1 and the model's last row is used: 15 rows with row 10 on top give 14 - 10 +
    // 1 = 5.
    int last = view_->rowAt(view_->viewport()->height() - 1);
    if (last < 0)
        last = proxy_->rowCount() - 1;
    return last - first + 1;
}

QString DataGrid::text() const
{
    if (pending_)
        return *pending_;
    if (auto *line = qobject_cast<QLineEdit *>(view_->indexWidget(view_->currentIndex())))
        return line->text();
    return view_->currentIndex().data(Qt::DisplayRole).toString();
}

void DataGrid::setText(const QString &text)
{
    // Called from a BeforeColUpdate handler: only the waiting text is replaced, and writeEdited()
    // picks it up when the signal returns.
    if (pending_) {
        pending_ = text;
        return;
    }
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return;
    // The open editor is brought into line with the model. Once both hold the same text, a later
    // commit finds nothing changed and raises no update events. The write below raises none
    // either.
    if (auto *line = qobject_cast<QLineEdit *>(view_->indexWidget(current)))
        line->setText(text);
    proxy_->setData(current, text, Qt::EditRole);
}

bool DataGrid::editing() const
{
    return qobject_cast<QLineEdit *>(view_->indexWidget(view_->currentIndex())) != nullptr;
}

void DataGrid::commitEdit()
{
    // The signals run synchronously through setModelData() to writeEdited(), so on return the
    // model has the text unless the write was cancelled or refused.
    if (QWidget *editor = view_->indexWidget(view_->currentIndex()); editor && editing())
        delegate_->commitAndClose(editor);
}

void DataGrid::writeEdited(const QModelIndex &index, const QString &typed)
{
    // An unchanged text ends here, so walking through cells with an open editor raises no update
    // events.
    const QString old = index.data(Qt::EditRole).toString();
    if (typed == old)
        return;
    // While pending_ is set, text() and setText() work on this text instead of the cell.
    pending_ = typed;
    bool cancel = false;
    emit BeforeColUpdate(index.column(), old, cancel);
    // Read after the signal because the handler may have replaced it: if "7" is typed over "5" and
    // the handler sets "7.0", "7.0" is written. pending_ is cleared before the write, so handlers
    // that the write or AfterColUpdate sets off see the cell itself.
    const QString text = *pending_;
    pending_.reset();
    if (cancel || !proxy_->setData(index, text, Qt::EditRole))
        return;
    emit AfterColUpdate(index.column());
}

bool DataGrid::editorKey(QWidget *editor, QKeyEvent *event)
{
    // Without escapeKeepsTyped_, Esc goes on to the base delegate, which drops the edit.
    if (!leavesCell(event->key()) && !(escapeKeepsTyped_ && event->key() == Qt::Key_Escape))
        return false;
    delegate_->commitAndClose(editor);
    // The view has the focus again: the key acts there as on a cell.
    QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat());
    // The resent key passes this grid's event filter, so KeyDown is raised with the cell already
    // written, and then gets the view's own handling. sendEvent() returns after delivery, so an
    // event on the stack is enough.
    QCoreApplication::sendEvent(view_, &again);
    return true;
}

bool DataGrid::raiseKeyDown(QKeyEvent *event)
{
    int code = vbKeyCode(event->key());
    if (code == 0)
        return false;
    emit KeyDown(code, vbShift(event->modifiers()));
    // Only a code set to 0 has an effect; if the handler changes it to another key, the view still
    // gets the original one.
    return code == 0;
}

void DataGrid::selectCellText()
{
    const QModelIndex current = view_->currentIndex();
    // The proxy's flags include Locked and AllowUpdate, so no editor opens in a cell that can't be
    // changed.
    if (!current.isValid() || !(proxy_->flags(current) & Qt::ItemIsEditable))
        return;
    view_->edit(current);
    if (auto *line = qobject_cast<QLineEdit *>(view_->indexWidget(current)))
        line->selectAll();
    else if (auto *focused = qobject_cast<QLineEdit *>(view_->focusWidget()))
        focused->selectAll();
}

void DataGrid::addSelBookmark(int modelRow)
{
    if (modelRow < 0 || modelRow >= proxy_->rowCount() || selBookmarks_.contains(modelRow))
        return;
    selBookmarks_.append(modelRow);
    // select() emits selectionChanged at once. Without the guard, bookmarking current row 4 as the
    // only selected row would look to syncSelection() like a plain move, and the new bookmark
    // would be cleared.
    syncing_ = true;
    view_->selectionModel()->select(proxy_->index(modelRow, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DataGrid::removeSelBookmark(int position)
{
    if (position < 0 || position >= selBookmarks_.size())
        return;
    // The position counts within the bookmarks, not the model: with rows 7, 2, 5 bookmarked,
    // position 1 deselects row 2 and leaves 7, 5.
    const int modelRow = selBookmarks_.takeAt(position);
    syncing_ = true;
    view_->selectionModel()->select(proxy_->index(modelRow, 0),
                                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    syncing_ = false;
}

void DataGrid::clearSelBookmarks()
{
    selBookmarks_.clear();
    syncing_ = true;
    view_->selectionModel()->clearSelection();
    syncing_ = false;
}

// Follows the user's selection: rows keep the order in which they were
// selected. A lone row selected by a plain move or click is only the
// highlighted current row, not a bookmark.
void DataGrid::syncSelection()
{
    if (syncing_)
        return;
    QList<int> rows;
    // The selection lists cells, so a row selected across several columns turns up several times
    // and is taken once.
    for (const QModelIndex &i : view_->selectionModel()->selection().indexes())
        if (!rows.contains(i.row()))
            rows.append(i.row());
    std::sort(rows.begin(), rows.end());
    // With Shift or Ctrl held, even a single selected current row is meant as a bookmark.
    const bool extending = QGuiApplication::keyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
    if (rows.size() == 1 && rows.first() == recordRow() && !extending) {
        selBookmarks_.clear();
        return;
    }
    // Bookmarks still selected keep their order and new rows follow from top to bottom: 7, 3 with
    // rows 1, 3, 5, 7 selected becomes 7, 3, 1, 5.
    selBookmarks_.erase(std::remove_if(selBookmarks_.begin(), selBookmarks_.end(),
                                       [&](int r) { return !rows.contains(r); }),
                        selBookmarks_.end());
    for (int r : rows)
        if (!selBookmarks_.contains(r))
            selBookmarks_.append(r);
}

void DataGrid::attachValidation(FieldValidation &validation)
{
    validation.setValidator(view_, [this] {
        // Committing first lets Validate handlers read the typed text from the model. The check is
        // registered on the view, so moving between a cell and its editor doesn't count as
        // leaving.
        commitEdit();
        bool cancel = false;
        emit Validate(cancel);
        return !cancel;
    });
}

bool DataGrid::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *e = static_cast<QKeyEvent *>(event);
        // Keys reach this point from the view itself or resent by editorKey(). Returning true
        // keeps the key from the view; other keys go on to it, so arrows still move the current
        // cell.
        const bool swallowed = raiseKeyDown(e);
        // Enter stays in the grid: a dialog's default button never sees it.
        return swallowed || isEnter(e->key());
    }
    return false;
}

} // namespace tv::ui
