// "Importována data": the imported account list in a grid, the period of the
// imported postings and the time of the last chunk file. As the import window
// it reads an account-list export and rebuilds the grant tree from it in one
// transaction of the progress window; as the account picker (VyberUcet set before load) it returns
// the account of the chosen row in VyberUcetInsert.
#pragma once

#include "core/commands/ImportFileText.h"
#include "import/ui/WindowProgress.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tv::db {
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
}

namespace tv::import {

class frmProgressBuildTree;

class frmImportBegin : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool VyberUcet MEMBER VyberUcet)
    Q_PROPERTY(QString VyberUcetInsert MEMBER VyberUcetInsert)
public:
    explicit frmImportBegin(QWidget *parent = nullptr);
    ~frmImportBegin() override;

    bool VyberUcet = false;
    QString VyberUcetInsert;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    // Reads the lists and sets the window up for its mode. A database error
    // becomes a message; false then.
    bool load();
    // The time of the first chunk file into fileDateTime (nothing without one).
    void CrateFileTmp();

    // Runs the import and the tree build in the progress window
    // (TypPicture 1); by default the window, modal.
    static std::function<void(frmProgressBuildTree &window)> runProgressWindow;

    db::Recordset list() const { return rs_; }
    ui::DataGrid *grid() const { return grid_; }
    QPushButton *button(const QString &name) const;
    QLabel *label(const QString &name) const;
    QLineEdit *recordNumber() const { return Text1_; }

    void cmdOpenFile_Click();
    void cmdImportAct_Click();
    void FindImportGrant();
    void PickAccount();

private:
    void refreshList();
    void showRecordNumber();

    db::DataControl list_;
    db::Recordset rs_;
    WindowProgress progress_;
    QString ImportFileName;
    core::ImportFileFormat importFormat_; // decided when the file was chosen
    bool importing_ = false;
    db::RecordsetModel *model_ = nullptr;
    ui::DataGrid *grid_ = nullptr;
    QLineEdit *Text1_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *progressLabel_ = nullptr;
};

} // namespace tv::import
