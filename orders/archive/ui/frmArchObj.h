// "Seznam zádanek": the order archive window. Lists the orders of the working
// database page by page (state, grant and year choices, colours, totals),
// shows the current order in the record panel, marks orders with Space,
// hands them to the pharmacy, deletes them, recalculates prices and switches
// the cost centre. One shared instance, a modeless MDI child.
#pragma once

#include "core/commands/UserRights.h"
#include "orders/archive/OrderList.h"
#include "orders/archive/PageFill.h"
#include "orders/archive/RecordPanel.h"
#include "orders/archive/SelectedOrders.h"
#include "orders/archive/StorePick.h"

#include <QVariantHash>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class QStatusBar;

namespace tv::ui {
class FieldValidation;
class FlexGrid;
}
namespace tv::orders::editor {
class HtmlEditorPanel;
}
namespace tv::db {
enum class RowSave;
}

namespace tv::orders {

class frmArchObj : public QWidget {
    Q_OBJECT
public:
    explicit frmArchObj(QWidget *parent = nullptr);
    ~frmArchObj() override;

    // The store's windows as pickers for an item line; the store buttons
    // stay disabled while either is unset.
    // Search in all stores (frmFindAll) from a name prefix: the chosen item's
    // name, its store's name and table; an empty store name when the window
    // was closed without a choice.
    struct FoundItem {
        QString itemName;
        QString storeName;
        QString storeTable;
    };
    static std::function<FoundItem(const QString &prefix, QWidget *parent)> findAllPicker;
    // The shared store window (frmREDORE) as item picker on a store table of
    // the database `connectionString`, started on `startItem` (at the end of
    // the list when nullopt). Returns the picked item, or empty texts: the
    // window's returned values are cleared before it is shown.
    struct StoreItemRequest {
        QString connectionString;
        QString storeName;
        QString storeTable;
        std::optional<qint64> startItem;
    };
    static std::function<PickedItem(const StoreItemRequest &request, QWidget *parent)> storeItemPicker;
    // The date picker: the date ("DD.MM.YYYY") or "00:00:00" when cancelled.
    static std::function<QString(const QString &preset, QWidget *parent)> datePicker;

    // Busy flag of the list: while set, the list's handlers do nothing.
    bool mRsDrawNot = false;
    // Page of the list shown.
    int CurrentPage = 0;
    // True while the cost-centre switch re-reads the list.
    bool CentreSwitching = false;

    // The view's user type (UserType at the opening; the pharmacy view sets
    // it). Every rule by user type reads it.
    int viewType() const { return viewType_; }
    void setViewType(int type) { viewType_ = type; }

    // The choices last applied to the list (the copy command re-applies them).
    const orders::ListFilter &listFilter() const { return listFilter_; }
    const orders::SelectedOrders &selectedOrders() const { return selected_; }
    // The working database the list was bound on.
    const QString &listConnectionString() const { return listCs_; }
    // The order shown in the record panel (read once per row change).
    const std::optional<QVariantHash> &currentOrder() const { return currentOrder_; }
    // Orders matching the list's choices at its last read.
    int listCount() const { return listCount_; }
    // The key of the order shown in the record panel (0: none).
    qint64 shownNom() const;
    // The editor and its mode (0 editing, 1 browsing).
    editor::HtmlEditorPanel *editor() const { return editor_; }
    int editMode() const { return editMode_; }

    // The opening sequence. Database errors become a message; false when the
    // list could not be read.
    bool load();

    // Procedures of the window.
    void SelectSQL();
    void CreateComboRok();
    void CreateComboRozpocet();
    void CreateComboStrediska();
    // Looks the centre up; a found centre with a usable database becomes the
    // current one (label, CurrentDbName, status line). False otherwise.
    bool GetDataStrediska(const QString &column, const QString &value);
    void LoadDataGrant(qint64 nom);
    void ShowDocument(qint64 nom);
    void SetCtlForm();
    void EnableRecordPanel(bool enable);
    void EnableRowTotal(int line, bool enable);
    void RecalcPrices(bool saveAfter);
    void RefreshRowState(orders::RowColour start);
    // The saves of the panel: what it changed since the order was shown,
    // guarded by the values shown. Skipped: busy, or no order shown (the
    // panel is locked then: nothing written); Failed: the database refused
    // (message shown, the panel keeps its values), another PC changed the
    // same column meanwhile (message shown, the order loaded anew), or the
    // order is gone (message shown, the list read again).
    // Gone: the order was deleted meanwhile (said, the list read again).
    enum class SaveResult { Written, Skipped, Failed, Gone };
    SaveResult SaveRecord();
    SaveResult SaveStateColumns();
    // The save of the login's type: SaveStateColumns for a pharmacy login,
    // SaveRecord for every other.
    SaveResult saveByLogin();
    // Fills the grid with a page (0 = the last); false on a read error
    // (message shown, grid unchanged).
    bool FillGridPage(int page);
    void SetGridHeader();
    // No fixed columns, 9 columns and the header row alone (widths and
    // captions stay).
    void ResetGrid();
    void FocusGridRow();
    void ToggleRowSelection();

    // Event handlers (public for the window's tests).
    void Form_Activate();
    void Combo2_Click();
    void Combo5_Click();
    void cmbStrediska_Click();
    void cmdTop_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdBot_Click();
    void cmdDelete_Click();
    void cmdRecalk_Click();
    void cmdPristup_Click();
    void cmdRefresh_Click();
    void cmdRozpocet_Click();
    // The current order's document (requisition or letter) in the browser
    // window (also F3), and the drawing report of the grant chosen in "Stav:".
    void cmdView_Click();
    void cmdCerpani_Click();
    void cmdSetup_Click();
    void cmdClose_Click();
    void MSFlexGrid2_RowColChange();
    void Command3_Click();
    void cmdKalendar_Click();
    void Command2_Click();
    void Combo4_Click();
    void cmdCopy_Click();
    void cmdLekarna_Click();
    void cmdEdit_Click();
    void cmdSaveHTML_Click();
    void cmdSklad_Click(int index);
    // Leaving a field of the record panel (its validate step): false when its
    // amount or quantity is refused (said; the field keeps it; nothing saved).
    bool fieldLeft(QWidget *field);

    // Controls by their names (tests).
    tv::ui::FlexGrid &grid() const { return *grid_; }
    QLineEdit *txtFields(int index) const { return txtFields_[index]; }
    QLineEdit *field(const QString &name) const;
    QPushButton *button(const QString &name) const;
    QLabel *label(const QString &name) const;
    QComboBox *combo(const QString &name) const;

    // The record panel's texts / writes them into the panel.
    orders::PanelValues panelValues() const;
    void setPanelValues(const orders::PanelValues &p);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private slots:
    void frameStateChanged(Qt::WindowStates before, Qt::WindowStates now);

private:
    void buildLayout();
    void buildRecordPanel(QWidget *panel);
    void buildEditorFrame(QWidget *panel);
    void buildMailFrame();
    void connectHandlers();
    void connectPanelHandlers();
    bool panelKey(QObject *watched, QEvent *event);
    bool itemFieldLeft(int index);
    // The change handling of a goods field (txtFields 0 to 7, the item line):
    // its store button, number box and row total follow its text.
    void ItemFieldChanged(int index);
    void rebuildCastka();
    void leaveEditing();
    bool pickersRegistered() const;
    // The HTML body SaveRecord writes into `html`: the editor's document while
    // it edits the order and after it was edited; nothing otherwise. False when
    // the editor cannot give its document (the editor's failure() tells why).
    bool editedHtml(std::optional<QString> &html) const;
    // What a save's outcome leaves: the holders of a saved order follow its
    // lines; an order changed meanwhile is loaded anew after the message, and
    // after an order gone the list is read again.
    SaveResult afterSave(db::RowSave saved, qint64 nom);
    // A save that threw: the message (`what` and the driver's text; a rights
    // refusal alone, and the order is loaded anew, as its values can never
    // be written by this user). Failed.
    SaveResult saveFailed(const QString &what, const std::exception &e, qint64 nom);
    // The check of a save by the login's type (orders::archiveWriteCheck).
    static core::WriteCheck saveCheck(bool stateColumnsOnly);

    // The choices of the combos.
    orders::ListFilter filterFromCombos() const;
    // The state combo's refresh on `cs`; false on a read error (nothing changed).
    bool refreshList(const QString &cs);
    // Binds the list to `cs` with the choices `f` and fills `page`; after a
    // read error (message shown) database, choices and grid stay as they were.
    bool bindAndFill(const QString &cs, const orders::ListFilter &f, int page);
    void setPageButtons(int count, const orders::PageWindow &w);
    void paintLine(int row, const orders::GridLine &line);
    void applyRights();
    void setListButtons(bool enabled);
    // The commands on the shown order: view, PDF, the panel's save and the
    // editor's edit and save (by the rights of the view).
    void setOrderCommands(bool anyOrder);
    // A list without a data row, at the opening or after a reload: the panel
    // empty and locked, no document, the order commands off; the paging and
    // list commands too when no order is listed at all.
    void showEmptyList();
    void dropVanishedMarks();
    void pageButtonClick(int step, bool first, bool last);
    void handOverToggle(int row);
    void gridKeyDown(int key);
    bool hasDataRow() const;
    qint64 currentNom() const;
    void showDbError(const QString &what, const std::exception &e) const;
    // Reads an order on the list's database into `order` (nullopt when it is
    // gone); false after a read error, whose message has been shown.
    bool fetchOrder(qint64 nom, std::optional<QVariantHash> &order) const;

    int viewType_ = 0;
    orders::ListFilter listFilter_;
    orders::SelectedOrders selected_;
    QString listCs_;
    int listCount_ = 0;
    std::optional<QVariantHash> currentOrder_;
    qint64 goneNom_ = 0; // the row's order found deleted (said once)
    // The panel's values as the order was shown (and as last saved).
    orders::PanelValues shownPanel_;
    // HTML body written back by SaveRecord (the order's own until the editor
    // holds another).
    QString editorHtml_;
    editor::HtmlEditorPanel *editor_ = nullptr;
    int editMode_ = 1;
    bool editorShowsOrder_ = false;
    QStatusBar *statusBar_ = nullptr;
    tv::ui::FieldValidation *validation_ = nullptr;

    QTableWidget *table_ = nullptr;
    tv::ui::FlexGrid *grid_ = nullptr;
    std::array<QLineEdit *, orders::kTxtFieldsCount> txtFields_{};
    std::array<QLineEdit *, 9> txtData_{};
    std::array<QLineEdit *, 5> text1_{};
    std::array<QLineEdit *, 8> txtLabel1_{};
    std::array<QPushButton *, 8> cmdSklad_{};
};

} // namespace tv::orders
