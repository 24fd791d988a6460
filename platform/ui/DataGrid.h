// DataGrid: the bound grid over a QTableView and a record model. Columns are
// the model's columns; captions, widths (twips), Locked and visibility are
// the grid's own. Row is counted among the visible rows (0 = the first row
// shown), as the program counts it.
//
// A column whose width (twips) is too narrow for its caption in the
// window's font is widened to the caption.
//
// Edit cycle: a typed cell reaches the model only through commitEdit():
// BeforeColUpdate (the window may change the text with setText or refuse it
// with cancel), the write, then AfterColUpdate. An open editor is committed
// before KeyDown is raised for Enter, Tab, arrow and page keys, before
// Validate runs and before a click elsewhere acts. Enter never leaves the
// grid (a dialog's default button does not see it).
#pragma once

#include "platform/db/ColumnLimits.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <optional>

class QAbstractItemModel;
class QKeyEvent;
class QModelIndex;
class QTableView;
class QWidget;

namespace tv::ui {

class DataGridDelegate;
class DataGridProxy;
class FieldValidation;

struct DataGridColumn {
    QString caption;
    int widthTwips = -1;   // -1 keeps the current width
    bool locked = false;
    bool visible = true;
    Qt::Alignment alignment = {};  // {} keeps the model's
};

class DataGrid : public QObject {
    Q_OBJECT
public:
    // Marquee styles used by the program.
    static constexpr int DottedCellBorder = 0;
    static constexpr int SolidCellBorder = 1;
    static constexpr int HighlightRowRaiseCell = 4;

    // Takes over `view` (a child of it).
    explicit DataGrid(QTableView *view);

    QTableView *view() const { return view_; }
    // The record model (e.g. a recordset's model); the grid shows it through
    // its own thin proxy.
    void setSourceModel(QAbstractItemModel *model);
    QAbstractItemModel *sourceModel() const;

    void setColumn(int col, const DataGridColumn &column);
    QString caption(int col) const;
    void setCaption(int col, const QString &caption);
    bool locked(int col) const;
    void setLocked(int col, bool locked);
    bool allowUpdate() const;
    void setAllowUpdate(bool allow);
    int colWidth(int col) const;  // twips, 0 when hidden
    void setColWidth(int col, int widthTwips);

    // Cell editors take at most what their column holds: over a recordset
    // model, the limit of the field's table column; `setTextLimit` sets it
    // for a column that has none there (or another). The message of a
    // refused change names the column's caption.
    void setTextLimit(int col, const db::ColumnLimit &limit);
    std::optional<db::ColumnLimit> textLimit(int col) const;

    int marqueeStyle() const { return marqueeStyle_; }
    void setMarqueeStyle(int style);

    // Current row among the visible rows; -1 when there is no current row.
    int row() const;
    void setRow(int visibleRow);
    // Current row as the model's row index (the record's position).
    int recordRow() const;
    void setRecordRow(int modelRow);
    int col() const;
    void setCol(int col);
    // Model row shown first; scrolls so that `modelRow` is shown first.
    int firstRow() const;
    void setFirstRow(int modelRow);
    int visibleRows() const;

    // The current cell's text: while the cell is being edited, the editor's
    // text (during BeforeColUpdate, the text about to be written). Setting
    // it writes the model, or, during BeforeColUpdate, replaces the text
    // about to be written.
    QString text() const;
    void setText(const QString &text);
    // True while a cell editor is open.
    bool editing() const;
    // Commits an open cell editor (BeforeColUpdate, write, AfterColUpdate)
    // and closes it; nothing when none is open.
    void commitEdit();
    // Starts editing the current cell with all its text selected.
    void selectCellText();

    // Multi-row selection, in the order the rows were selected (model rows).
    QList<int> selBookmarks() const { return selBookmarks_; }
    void addSelBookmark(int modelRow);
    void removeSelBookmark(int position);
    void clearSelBookmarks();

    // Makes the grid a validated field of `validation`: leaving it emits Validate.
    void attachValidation(FieldValidation &validation);

    // Esc in a cell editor keeps what was typed and acts on the grid as on a
    // cell (where Esc closes the window); by default it drops the edit.
    void setEscapeKeepsTyped(bool on) { escapeKeepsTyped_ = on; }
    // A cell editor outlasts its window's going away (another window in
    // front, the window minimized): the caret is back in the cell with what
    // was typed when the window is, to type on; the roads out of the cell
    // take it as ever (commitEdit before a window's command or close). By
    // default the edit ends there, taken into the row.
    void setEditOutlastsWindow(bool on) { editOutlastsWindow_ = on; }
    bool editOutlastsWindow() const { return editOutlastsWindow_; }

signals:
    void HeadClick(int col);
    // lastRow: the model row left (-1 none); lastCol: the column left.
    void RowColChange(int lastRow, int lastCol);
    void Change();
    void Validate(bool &cancel);
    // Before a typed text is written: text() is the typed text; setText
    // changes it; cancel drops the edit (the cell keeps oldValue).
    void BeforeColUpdate(int col, const QString &oldValue, bool &cancel);
    void AfterColUpdate(int col);
    // Set keyCode to 0 to swallow the key.
    void KeyDown(int &keyCode, int shift);
    void Click();
    void DblClick();
    void GotFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class DataGridDelegate;
    void connectSelection();
    void fitCaptions();
    // The delegate's write of an editor's text into the model.
    void writeEdited(const QModelIndex &index, const QString &typed);
    // A key pressed in an open editor; true when the grid took it.
    bool editorKey(QWidget *editor, QKeyEvent *event);
    // Raises KeyDown; true when the key was swallowed.
    bool raiseKeyDown(QKeyEvent *event);
    void syncSelection();

    QTableView *view_;  // owns this helper
    DataGridProxy *proxy_;
    DataGridDelegate *delegate_;
    std::optional<QString> pending_; // the text being written (BeforeColUpdate)
    QHash<int, db::ColumnLimit> limits_;
    int marqueeStyle_ = HighlightRowRaiseCell;
    QList<int> selBookmarks_;
    bool syncing_ = false;
    bool escapeKeepsTyped_ = false;
    bool editOutlastsWindow_ = false;
};

} // namespace tv::ui
