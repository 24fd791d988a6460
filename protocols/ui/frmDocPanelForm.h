// The form studio's tool panel "Tarvido - Studio": the selected field's
// parameters, the buttons that add, delete and save fields, export and import
// form files, preview the form as PDF and close the studio. It also creates
// the canvas's field controls (CreateNewControl) in every mode.
#pragma once

#include "protocols/ParamStrings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv::protocols {

class frmDocDesignForm;

class frmDocPanelForm : public QWidget
{
    Q_OBJECT
public:
    explicit frmDocPanelForm(frmDocDesignForm *canvas, QWidget *parent = nullptr);

    // Fills the type, value-list and patient-column boxes (FieldTypeNames
    // too). False after a message (database).
    bool FillFieldTypeLists();

    // Creates the control of a field: with fromDocument from item `index` of
    // CurrentDocument, else from the panel's boxes (key = the canvas's
    // KeyActiv). storedValue is the archived value in edit mode.
    QWidget *CreateNewControl(int index, int typ, bool fromDocument, const QString &storedValue);
    // Shows a canvas control's parameters in the boxes.
    void GetFieldParam(QWidget *ctl);

    // The boxes as a field's values; the type and linked column.
    PanelValues values() const;
    int selectedType() const;
    QString selectedColumn() const;
    // Puts the defaults of a new field into the boxes.
    void setDefaults(const QString &caption);
    void setHeightText(const QString &text);

    // Only import and close (no document type yet).
    void setImportOnly(bool on);

    bool FieldChanged = false;

    // The selected field's values typed and not saved.
    bool fieldTyped() const;
    // Saves them, or lets them go, or keeps the user in, as the one question
    // answers; true when the user may go on.
    bool settleTyped();
    // The last settleTyped() let typed values go ("Ne").
    bool letGo() const { return m_letGo; }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    // cmbMDB: the empty entry, DATUMTVOR, CISLOPROT and the patient columns.
    void FillPatientColumns(const QStringList &columns);
    void exportClicked();
    void importClicked();
    void pdfClicked();
    void saveClicked();
    // The save button's store; false when refused or failed (said).
    bool saveField();
    void typeChosen();
    void columnChosen();
    QLineEdit *box(const char *name, const QString &label, int row);

    frmDocDesignForm *m_canvas;
    bool PanelFilling = false;
    QString SavedDescription;
    QString m_shownParam; // the selected field's values as shown or saved
    bool m_letGo = false;

public:
    QLineEdit *txtName = nullptr;
    QComboBox *cmbPole = nullptr;
    QLineEdit *txtPopis = nullptr;
    QLineEdit *txtTab = nullptr;
    QLineEdit *txtFont = nullptr;
    QLineEdit *txtSizeW = nullptr;
    QLineEdit *txtSizeH = nullptr;
    QCheckBox *chkPozLeft = nullptr;
    QLineEdit *txtLeft = nullptr;
    QCheckBox *chkPozTop = nullptr;
    QLineEdit *txtTop = nullptr;
    QCheckBox *chkBold = nullptr;
    QComboBox *cmbSezn = nullptr;
    QComboBox *cmbMDB = nullptr;
    QCheckBox *chkAccess = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdDel = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdImport = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPDF = nullptr;
    QPushButton *cmdQuit = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *lblPopis = nullptr;
    QLabel *lblTab = nullptr;
    QLabel *lblSezn = nullptr;
    QLabel *lblMDB = nullptr;
};

} // namespace tv::protocols
