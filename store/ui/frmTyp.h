// "Sklady": the store list. Creates, renames, deletes and chooses stores.
// Opened to open stores (VyberSklad true, StoreFromOrder false: a chosen
// store opens in a store window while the list waits hidden) or as a picker
// (StoreFromOrder true: the choice is left in mOpenFile, the name, and
// mOpenTable, its table).
// Set the properties, call load(), then exec().
#pragma once

#include "store/StoreCommon.h"

#include <QDateTime>
#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class QTableView;

namespace tv::db {
class DataControl;
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
}

namespace tv::store::ui {

class frmTyp : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool VyberSklad MEMBER VyberSklad)
    Q_PROPERTY(QString mOpenFile MEMBER mOpenFile)
    Q_PROPERTY(QString mOpenTable MEMBER mOpenTable)
public:
    explicit frmTyp(QWidget *parent = nullptr);
    ~frmTyp() override;

    bool VyberSklad = false;
    QString mOpenFile;
    QString mOpenTable;
    StoreRef chosen() const { return {mOpenFile, mOpenTable}; }
    // The working database; ConnStrDb() and GetDbName() unless set before load().
    QString connectionString;
    QString databaseName;

    // Opens a chosen store in a store window and returns when it has closed.
    // Defaults to a modal frmREDORE.
    std::function<void(const StoreRef &store)> openStore;
    // The clock that names new store tables (tests fix it).
    static std::function<QDateTime()> clock;

    // Reads the list; a database failure is shown, and false returned.
    bool load();

    tv::ui::DataGrid &grid() const { return *grid_; }

    // Event handlers (public for the window's tests).
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdEdit_Click();
    void cmdOk_Click();
    void cmdExit_Click();

    QPushButton *cmdAdd = nullptr, *cmdDelete = nullptr, *cmdEdit = nullptr, *cmdOk = nullptr, *cmdExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildUi();
    void refresh(const QString &currentTable = {});
    void syncRecordset();
    void lockName();
    void renameCurrent(const QString &text);
    QString currentField(const QString &field) const;

    std::unique_ptr<db::DataControl> adodc1_;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
};

} // namespace tv::store::ui
