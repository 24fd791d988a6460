// The postings window in its viewer uses: the postings of an account group
// of a grant with the figures its caller passes in (drill-down of the grant
// drawing window, layout 2) or with the group's opening amount, balance and
// percentage (layout 1). Properties are set before load().
#pragma once

#include "platform/db/Connection.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
}

namespace tv::import {

class frmImportPohyb : public QDialog {
    Q_OBJECT
public:
    explicit frmImportPohyb(QWidget *parent = nullptr);
    ~frmImportPohyb() override;

    QString TypImportu;
    QString NameArchiv;
    QString Cerpani;
    short SelIndex = 0;
    QString CastkaSelect;
    QString RozpPoskytn;
    QString NazevActiv;
    QString NazevActivGrant;
    QString ProcentAll;
    QString ImportActiv;
    QString Zustatek;
    QString SkupUctu;
    short TypeViewForm = 0;
    QString GrantActiv;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    // Opens the postings, runs BuildFiltr and lays the window out by
    // TypeViewForm. A database error becomes a message; false then.
    bool load();
    // Reads the postings of GrantActiv on the accounts of SkupUctu and their
    // signed total into txtCelkem and Cerpani.
    void BuildFiltr();

    db::Recordset postings() const { return rs_; }
    QPushButton *cmdDel() const { return cmdDel_; }
    QLineEdit *txtCelkem() const { return txtCelkem_; }
    QString SortColumn() const { return sortColumn_; }

    // Event handlers (public for the window's tests).
    void headClick(int col);
    void FindInColumn();
    // The postings shown as the list report (List.htm), opened in the
    // browser window; the viewer stays as it is.
    void printList();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showCounters();
    void layoutGroup();
    void layoutGrant();

    db::Connection conn_;
    db::Recordset rs_;
    bool byAmount_ = false;
    QString sortColumn_ = QStringLiteral("Datum");
    db::RecordsetModel *model_ = nullptr;
    ui::DataGrid *grid_ = nullptr;
    QLabel *info_ = nullptr;
    QLineEdit *txtCelkem_ = nullptr;
    QLineEdit *Text1_ = nullptr;
    QLineEdit *Text2_ = nullptr;
    QPushButton *cmdDel_ = nullptr;
    QPushButton *cmdFind_ = nullptr;
    QPushButton *cmdPrint_ = nullptr;
};

} // namespace tv::import
