// The postings window. Import mode (TypeViewForm 0, TypImportu "MD" or
// "Dal"): the whole postings table in pages, the period, and the import of a
// postings export for one side, which replaces that side's postings of the
// period and then runs the update of the imported amounts, all in one
// transaction of the progress window, begun once every question is answered;
// the results show after its commit. Viewer uses: the postings of an account group of a grant with
// the figures its caller passes in (drill-down of the grant drawing window,
// layout 2) or with the group's opening amount, balance and percentage
// (layout 1). Properties are set before load().
#pragma once

#include "core/commands/ImportFileText.h"
#include "import/ErrorEntries.h"
#include "import/ui/WindowProgress.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}

namespace tv::import {

class frmProgressBuildTree;

class frmImportPohyb : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString TypImportu MEMBER TypImportu)
    Q_PROPERTY(short TypeViewForm MEMBER TypeViewForm)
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
    // TypeViewForm (0: import mode). A database error becomes a message;
    // false then.
    bool load();

    // The date picker of the calendar buttons: the preset date in, the chosen
    // date or "00:00:00" (cancelled) out. Set by the program.
    static std::function<QString(const QString &preset)> datePicker;
    // Shows the error entries of an import (title "Seznam chyb v import
    // souboru :"). Set by the program; without it a message box lists them.
    static std::function<void(const QString &title, const ErrorEntries &entries)> errorList;
    // Runs the import and the update of the imported amounts in the
    // progress window (TypPicture 2); by default the window, modal.
    static std::function<int(frmProgressBuildTree &window)> runProgressWindow;
    // Reads the postings of GrantActiv on the accounts of SkupUctu and their
    // signed total into txtCelkem and Cerpani.
    void BuildFiltr();

    db::Recordset postings() const { return rs_; }
    QPushButton *cmdDel() const { return cmdDel_; }
    QPushButton *button(const QString &name) const;
    QLineEdit *datDatumOd() const { return datDatumOd_; }
    QLineEdit *datDatumDo() const { return datDatumDo_; }
    QLabel *importLabel(const QString &name) const;
    QLineEdit *counter(int n) const { return n == 1 ? Text1_ : Text2_; }
    bool importing() const { return importing_; }
    QLineEdit *txtCelkem() const { return txtCelkem_; }
    QString SortColumn() const { return sortColumn_; }

    // Event handlers (public for the window's tests).
    void headClick(int col);
    void FindInColumn();
    // The postings shown as the list report (List.htm), opened in the
    // browser window; the viewer stays as it is.
    void printList();
    void cmdOpenFile_Click();
    void cmdImportAct_Click();
    void cmdDel_Click();
    void cmdKalendar_Click(int index);
    // The file check of a chosen postings file for the window's period.
    bool CheckMovementFile();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildImportPanel();
    bool loadImport();
    void showPage(const QString &column, const QString &from = {}, bool like = false);
    void refreshImportView();
    void ShowImportFileDate();
    bool checkPeriodBox(QLineEdit *box);
    void runImport();

    void showCounters();
    // Date, amount and text columns wide enough for what they show.
    void fitPostingColumns();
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

    // Import mode.
    bool importMode_ = false;
    bool importing_ = false;
    qint64 pageOffset_ = 0;
    qint64 totalRows_ = 0;
    QString ImportFileName;
    // Set by "Otevřít soubor" once every question is answered: the file's
    // format and the period, for the import it presses.
    std::optional<core::ImportFileFormat> importFormat_;
    QDate importFrom_;
    QDate importTo_;
    WindowProgress progress_;
    ui::FieldValidation *validation_ = nullptr;
    QWidget *importPanel_ = nullptr;
    QLabel *totalLabel_ = nullptr;
    QLineEdit *datDatumOd_ = nullptr;
    QLineEdit *datDatumDo_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *progressLabel_ = nullptr;
};

} // namespace tv::import
