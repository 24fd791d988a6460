// "Import": the budget export read into RozpocetFakt and the granted amounts
// of the grant plans the user sees recomputed from it, in one transaction.
// Choosing a file guards against importing it twice, checks its headers and
// imports it at once.
#pragma once

#include "core/commands/ImportFileText.h"
#include "import/ui/WindowProgress.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tipmora {
class TipmoraCmd;
}
namespace tv::ui {
class FieldValidation;
}

namespace tv::import {

class frmImportRozpocet : public QDialog {
    Q_OBJECT
public:
    explicit frmImportRozpocet(QWidget *parent = nullptr);
    ~frmImportRozpocet() override;

    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;
    QString BudgetFileName;

    // Sets every NULL Poskytnute to "0,00" and reads the account filter. A
    // database error becomes a message; false then.
    bool load();

    QPushButton *button(const QString &name) const;
    QLineEdit *txtUcty() const { return txtUcty_; }
    QProgressBar *progressBar() const { return progressBar_; }
    // The heading; while another PC's budget import holds the guard it
    // says importGuardWaitText().
    QLabel *heading() const { return heading_; }
    tipmora::TipmoraCmd *help() const { return TipmoraCmd1_; }

    void cmdOpenFile_Click();
    void cmdImportAct_Click();

private:
    QString connection() const;

    WindowProgress progress_;
    // The chosen file's format from its header check, for the import it
    // presses.
    std::optional<core::ImportFileFormat> budgetFormat_;
    bool importing_ = false;
    QLineEdit *txtUcty_ = nullptr;
    QLineEdit *Text1_ = nullptr;
    QLineEdit *datDatumOd_ = nullptr;
    QLineEdit *datDatumDo_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QLabel *heading_ = nullptr;
    tipmora::TipmoraCmd *TipmoraCmd1_ = nullptr;
    ui::FieldValidation *validation_ = nullptr;
};

} // namespace tv::import
