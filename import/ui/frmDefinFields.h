// "Pozice pole v souboře při importu": the column positions and header names
// of an accounting export, from the settings file. DefinFieldsExport edits
// the postings export, frmDefinFieldsExp the budget export. The positions
// can be read from a sample file's header line; closing saves what the boxes
// hold. Users who may not import see the definitions read-only.
#pragma once

#include "import/ColumnDefinitions.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;

namespace tv::ui {
class FieldValidation;
}

namespace tv::import {

class ColumnDefinitionWindow : public QDialog {
    Q_OBJECT
public:
    QLineEdit *txtName(int i) const { return names_.value(i); }
    QLineEdit *txtCod(int i) const { return positions_.value(i); }
    QPushButton *cmdFile() const { return cmdFile_; }
    QPushButton *cmdClose() const { return cmdClose_; }

    // Fills the boxes from the settings file.
    void load();
    void ChooseSampleFile();
    // Positions from the sample's header line, then everything written.
    void ReadHeaderPositions(const QString &fileName);

protected:
    ColumnDefinitionWindow(const DefinitionLayout &layout, const QString &name, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int r) override;

private:
    bool save();
    QStringList texts(const QList<QLineEdit *> &boxes) const;

    const DefinitionLayout &layout_;
    bool editable_ = false;
    QList<QLineEdit *> names_;
    QList<QLineEdit *> positions_;
    QPushButton *cmdFile_ = nullptr;
    QPushButton *cmdClose_ = nullptr;
    ui::FieldValidation *validation_ = nullptr;
};

class DefinFieldsExport : public ColumnDefinitionWindow {
    Q_OBJECT
public:
    explicit DefinFieldsExport(QWidget *parent = nullptr);
};

class frmDefinFieldsExp : public ColumnDefinitionWindow {
    Q_OBJECT
public:
    explicit frmDefinFieldsExp(QWidget *parent = nullptr);
};

} // namespace tv::import
