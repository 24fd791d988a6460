// A list of one-line texts that may hold millions of rows: it keeps nothing
// per row (a QListView lays every row out and keeps its position), asks its
// model only for the rows it draws, and scrolls by rows. Keys Up, Down,
// PageUp, PageDown, Home and End move the current row; a click makes one
// current. Texts are drawn as plain text, TABs expanded, line ends as blanks.
#pragma once

#include <QAbstractScrollArea>
#include <QModelIndex>
#include <QPointer>

class QAbstractItemModel;

namespace tv::ui {

class LongListView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LongListView(QWidget *parent = nullptr);

    // The rows: column 0 of the model's top level, its DisplayRole texts.
    void setModel(QAbstractItemModel *model);
    QAbstractItemModel *model() const { return model_; }

    // The current row's index; invalid when there is none.
    QModelIndex currentIndex() const;
    // Makes `row` current (clamped to the rows) and scrolls it into sight.
    void setCurrentRow(int row);
    void scrollToBottom();

protected:
    void paintEvent(QPaintEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rows() const;
    int rowHeight() const;
    int visibleRows() const;
    void updateScrollBars();

    QPointer<QAbstractItemModel> model_;
    int current_ = -1;
    int widest_ = 0; // the widest text drawn so far, in pixels
};

} // namespace tv::ui
