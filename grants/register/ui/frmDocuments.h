// "Dokumenty k GRANTu": the documents attached to one grant. Lists the
// grant's records, shows the selected one, adds and deletes records, stores a
// chosen file with a title, opens the stored file and removes it. Set
// GrantActiv and OnlyView, call load(), then exec().
#pragma once

#include "grants/register/DocumentStore.h"

#include <QDialog>
#include <QStringList>
#include <QMap>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tv::db {
class Connection;
}
namespace tv::ui {
class FlexGrid;
}

namespace tv::grants {

class frmDocuments : public QDialog {
    Q_OBJECT
public:
    explicit frmDocuments(QWidget *parent = nullptr);
    // Removes the files the window unpacked for viewing.
    ~frmDocuments() override;

    QString GrantActiv;
    bool OnlyView = false;
    // The grants database; ConnStrGranty() unless set before load().
    QString connectionString;

    bool load();

    tv::ui::FlexGrid &grid() const { return *grid_; }
    // Key of the selected record (0 when none).
    qint64 selectedId() const;

    // Event handlers (public for the window's tests).
    void cmdNewRow_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdView_Click();
    void cmdDelFile_Click();
    void Command1_Click(); // browse button (index 6)

    // Controls by their names.
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text8 = nullptr;
    QPushButton *cmdDelFile = nullptr, *cmdView = nullptr, *cmdDelete = nullptr, *cmdNewRow = nullptr,
                *cmdSave = nullptr, *cmdOk = nullptr, *Command1 = nullptr;
    QLabel *lblVlozit = nullptr;
    QStatusBar *StatusBar1 = nullptr;

private:
    void buildControls();
    void SetupDocumentGrid();
    void FillDocumentGrid();
    // The header row alone, no fixed column: every data row goes.
    void ResetDocumentGrid();
    void ShowDocumentFields(bool clear);
    void fileButtons();
    void FocusDocumentRow();
    void rowColChange();
    void selectRecord(qint64 id);
    bool mayChange();
    bool withConnection(const std::function<void(tv::db::Connection &)> &work);

    tv::ui::FlexGrid *grid_ = nullptr;
    bool gridLoading_ = false;
    QStringList unpackedFolders_;
};

} // namespace tv::grants
