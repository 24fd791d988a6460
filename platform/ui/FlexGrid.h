// FlexGrid: the code-filled grid over a QTableWidget. Rows and columns are
// counted as the program counts them: fixed rows first (row 0 is shown as the
// column header), then the data rows. Widths and mouse positions in twips.
#pragma once

#include <QColor>
#include <QIcon>
#include <QObject>

#include <functional>

class QTableWidget;
class QTableWidgetItem;

namespace tv::ui {

class FlexGrid : public QObject {
    Q_OBJECT
public:
    // Takes over `table` (a child of it): no editing, no own header numbers.
    explicit FlexGrid(QTableWidget *table);

    QTableWidget *table() const { return table_; }

    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    int fixedRows() const { return fixedRows_; }
    void setFixedRows(int fixedRows);
    int fixedCols() const { return fixedCols_; }
    void setFixedCols(int fixedCols);

    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The current cell's text.
    QString text() const { return textMatrix(row(), col()); }
    void setText(const QString &text) { setTextMatrix(row(), col(), text); }

    // The current cell; moving it (also by code) emits RowColChange at once.
    int row() const;
    void setRow(int row);
    int col() const;
    void setCol(int col);
    // Highlights the cells from (row, col) to (rowSel, colSel).
    int rowSel() const { return rowSel_; }
    void setRowSel(int rowSel);
    int colSel() const { return colSel_; }
    void setColSel(int colSel);
    void setSelectionColors(const QColor &back, const QColor &fore);

    // First visible data row.
    int topRow() const;
    void setTopRow(int row);

    // Width in twips; 0 hides the column, -1 restores the default width.
    int colWidth(int col) const;
    void setColWidth(int col, int widthTwips);
    int rowHeight(int row) const;
    void setRowHeight(int row, int heightTwips);

    // Cell formatting. An invalid colour means the grid's default.
    Qt::Alignment cellAlignment(int row, int col) const;
    void setCellAlignment(int row, int col, Qt::Alignment alignment);
    // VB alignment values 0..9 (left/centre/right x top/centre/bottom, 9 general).
    static Qt::Alignment flexAlignment(int value);
    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    bool cellFontBold(int row, int col) const;
    void setCellFontBold(int row, int col, bool bold);
    bool cellFontItalic(int row, int col) const;
    void setCellFontItalic(int row, int col, bool italic);
    QIcon cellPicture(int row, int col) const;
    void setCellPicture(int row, int col, const QIcon &picture);

    // Adds a row (cells separated by tabs) at `index` (-1 = at the end).
    void addItem(const QString &tabbedText, int index = -1);
    void removeItem(int row);
    // Empties all cells, keeping the size.
    void clear();

    // The cell under the mouse at its last move or press (-1 outside the cells).
    int mouseRow() const { return mouseRow_; }
    int mouseCol() const { return mouseCol_; }

    // Stops repainting while the grid is filled (Redraw = False).
    void setRedraw(bool redraw);

signals:
    void RowColChange();
    void Click();
    void DblClick();
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int headerRows() const { return fixedRows_ > 0 ? 1 : 0; }
    bool isFixed(int row, int col) const { return row < fixedRows_ || col < fixedCols_; }
    QTableWidgetItem *cell(int row, int col) const;
    // Widens a column to its heading (the widths were laid out for a narrower font).
    void fitHeading(int col);
    QTableWidgetItem *cellForWrite(int row, int col);
    void styleFixedCells();
    QFont cellFont(int row, int col) const;
    void changeCellFont(int row, int col, const std::function<void(QFont &)> &change);
    void applySelection();

    QTableWidget *table_;  // owns this helper
    int fixedRows_ = 0;
    int fixedCols_ = 0;
    int rowSel_ = -1;
    int colSel_ = -1;
    int mouseRow_ = -1;
    int mouseCol_ = -1;
};

// Stops repainting for a scope ("hide while filling").
class FlexGridFillGuard {
public:
    explicit FlexGridFillGuard(FlexGrid &grid) : grid_(grid) { grid_.setRedraw(false); }
    ~FlexGridFillGuard() { grid_.setRedraw(true); }
    FlexGridFillGuard(const FlexGridFillGuard &) = delete;
    FlexGridFillGuard &operator=(const FlexGridFillGuard &) = delete;

private:
    FlexGrid &grid_;
};

} // namespace tv::ui
