// "Find": the search in all stores. Set mLineInput, call exec(); the window
// fills its list when it is shown, and a choice ("Výběr", a double click)
// hands back the item name, the store name and the store's table; closed
// otherwise the three stay empty. Each hit keeps its own table, so stores
// of one name are told apart.
#pragma once

#include "store/StoreSearch.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace tv::ui {
class FlexGrid;
}

namespace tv::store::ui {

class frmFindAll : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString mLineInput MEMBER mLineInput)
    Q_PROPERTY(QString mLineOutput MEMBER mLineOutput)
    Q_PROPERTY(QString mNazActualSklad MEMBER mNazActualSklad)
    Q_PROPERTY(QString mActualSklad MEMBER mActualSklad)
public:
    explicit frmFindAll(QWidget *parent = nullptr);
    ~frmFindAll() override;

    QString mLineInput;
    QString mLineOutput;
    QString mNazActualSklad;
    QString mActualSklad;
    // The working database; ConnStrDb() when empty.
    QString connectionString;

    // Empties the outputs and lists the hits of mLineInput (done by exec()).
    void search();
    void cmdOk_Click();

    tv::ui::FlexGrid &grid() const { return *grid_; }
    QLabel *Label1 = nullptr;
    QPushButton *cmdOk = nullptr, *cmdExit = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void highlightRow();

    QTableWidget *table_ = nullptr;
    tv::ui::FlexGrid *grid_ = nullptr;
    QList<StoreHit> hits_;
};

} // namespace tv::store::ui
