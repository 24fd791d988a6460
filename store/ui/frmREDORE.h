// "Sklad": the store window. Lists the items of one store table sorted by
// name, shows the current item in "Informace o zboží", and adds, edits,
// saves and deletes items, books receipts and issues, and opens the store's
// issue archive. Set the properties, call load(), then exec().
#pragma once

#include "store/StoreCommon.h"
#include "store/StoreItems.h"

#include <QDate>
#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace tipmora {
class TipmoraCmd;
}
namespace tv::db {
class DataControl;
class DbError;
class Recordset;
class RecordsetModel;
}
namespace tv::ui {
class DataGrid;
class FieldValidation;
}

namespace tv::store::ui {

class frmREDORE : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString OpenFile MEMBER OpenFile)
    Q_PROPERTY(QString OpenTable MEMBER OpenTable)
    Q_PROPERTY(int TypeLoad MEMBER TypeLoad)
    Q_PROPERTY(QString ChangeNazev MEMBER ChangeNazev)
    Q_PROPERTY(QString ChangeCena MEMBER ChangeCena)
    Q_PROPERTY(QString ChangeBaleni MEMBER ChangeBaleni)
    Q_PROPERTY(QString mLineInput MEMBER mLineInput)
public:
    // Grid positions of the store columns.
    enum Column {
        ColNom = 0, ColNazev = 1, ColZkatalog = 2, ColKatal = 3, ColMira = 5, ColCena = 6,
        ColPoznam = 10, ColDatObj = 15, ColKusPr = 20
    };

    explicit frmREDORE(QWidget *parent = nullptr);
    ~frmREDORE() override;

    // The store shown: its name (the heading) and its table. Both blank at
    // load: the first store of the list, and OpenFile becomes its table.
    QString OpenFile;
    QString OpenTable;
    StoreRef store() const { return {OpenFile, OpenTable}; }
    int TypeLoad = 0;
    QString ChangeNazev;
    QString ChangeCena;
    QString ChangeBaleni;
    QString mLineInput;
    // Records of the selected rows ("~" texts, entry i for the i-th selected
    // row, entry 0 unused) and beside them the rows' keys.
    QStringList mSelRecords;
    QList<qint64> selectedKeys() const { return selKeys_; }

    // The working and system databases; ConnStrDb(), GetDbName() and
    // ConnStrSys() unless set before load().
    QString connectionString;
    QString databaseName;
    QString sysConnectionString;

    // Opens the issue archive of a store modally; defaults to frmVydeji.
    std::function<void(const StoreRef &store)> openArchive;
    // Shows an HTML report; defaults to the browser window.
    std::function<void(const QString &path)> showReport;
    // The orders folder of the reports; GetZadankySaveDir() when empty.
    QString reportFolder;
    // The store list as a picker for the copy; pickStore() by default.
    std::function<StoreRef(QWidget *owner)> chooseStore;
    // The supplier register as a picker: true with the firm's name and
    // "Z katalogu" value when one was chosen; frmFirmy by default.
    static std::function<bool(QString &firma, QString &zkatalog)> chooseSupplier;
    // Today (tests fix it).
    static std::function<QDate()> today;

    // Binds the store; "Sklad nemá tabulku: " and false when its table is missing.
    bool load();

    // The store table shown.
    QString table() const { return table_; }
    tv::ui::DataGrid &grid() const { return *grid_; }
    db::Recordset items() const;
    // The key of the current item, 0 when there is none.
    qint64 currentKey() const;

    // Fills the detail boxes from the item `nom`; a missing row empties and
    // locks them.
    void SetDataTxt(qint64 nom);
    // Makes the item `nom` current (the first row when it is not listed).
    void moveToItem(qint64 nom);
    // Ends the record source: no current row.
    void moveToEnd();

    // The sort text of the item list.
    QString sortText() const;
    // Year of the ordered-goods check (Combo2), as its date range text.
    QString yearCondition() const { return yearCondition_; }
    QString GetNazevHtmlSoub() const;
    class frmFindAll *findAllWindow() const { return findAll_; }

    // Event handlers (public for the window's tests).
    void cmdAdd_Click();
    void Command2_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdPrijem_Click();
    void cmdOk_Click();
    void completeReceipt();
    void cmdVydej_Click();
    void cmdSaveVydej_Click();
    void Command4_Click();
    void cmdArchVyd_Click();
    void cmdSklady_Click();
    void cmdClose_Click();
    void openUnitList();
    void SelectCurrentItem();
    void PickCurrentItem();
    void cmdVyber_Click();
    void cmdTransfer_Click();
    void cmdCopy_Click();
    void cmdFind_Click();
    void findInStore();
    void cmdFindAll_Click();
    void headClick(int col);
    void CreateComboRok();
    void cmdOrder_Click();
    void cmdPolozkaObjedn_Click();
    void cmdArchObjedn_Click();
    void cmdKalendar_Click();
    void cmdKalendar2_Click();
    void cmdFirmy_Click();

    // Controls by their names.
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr, *Text5 = nullptr,
              *Text6 = nullptr, *Text7 = nullptr, *Text8 = nullptr, *Text9 = nullptr;
    QComboBox *Combo1 = nullptr, *Combo2 = nullptr, *Combo5 = nullptr;
    QLineEdit *TypBal1 = nullptr, *TypBal2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QFrame *Frame4 = nullptr, *Frame5 = nullptr;
    QLineEdit *txtDatVyd = nullptr, *txtNazevVydej = nullptr, *txtKatalVydej = nullptr, *txtMira = nullptr,
              *txtKomuVydej = nullptr, *Text10 = nullptr, *Text11 = nullptr, *txtMnoz = nullptr;
    QPushButton *cmdAdd = nullptr, *Command2 = nullptr, *cmdSave = nullptr, *cmdDelete = nullptr,
                *cmdPrijem = nullptr, *cmdOk = nullptr, *cmdVydej = nullptr, *cmdSaveVydej = nullptr,
                *Command4 = nullptr, *Command3 = nullptr, *cmdArchVyd = nullptr, *cmdSklady = nullptr,
                *cmdClose = nullptr, *cmdVyber = nullptr, *cmdTransfer = nullptr, *cmdCopy = nullptr,
                *cmdFind = nullptr, *cmdFindAll = nullptr, *cmdOrder = nullptr, *cmdArchObjedn = nullptr,
                *cmdPolozkaObjedn = nullptr, *cmdFirmy = nullptr, *cmdKalendar = nullptr,
                *cmdKalendar2 = nullptr;
    tipmora::TipmoraCmd *TipmoraCmd1 = nullptr;

    // Every road that closes the window ("Zavřít", "Sklady", Esc, the title
    // bar) saves the typed detail first and asks about an open receipt or
    // issue; a refused save or the user's "Storno" keeps the window open.
    void done(int result) override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildDetailPanel(QWidget *parent);
    void buildIssuePanel(QWidget *parent);
    QWidget *buildCommandPanel(QWidget *parent);
    void connectControls();
    QList<QLineEdit *> detailBoxes() const;
    void setBoxBack(QLineEdit *box, const QColor &color);

    void activated();
    void rowChanged();
    void showPosition();
    // Re-reads the items, keeps the sort, and makes `nom` current (the first
    // row when it is gone or 0).
    void reloadItems(qint64 nom);
    void setDetail(const ItemDetail &detail);
    enum class DetailFill { Shown, Gone, Failed };
    DetailFill fillDetail(qint64 nom);
    // No current item (the list empty, at its end, or the item gone): the
    // detail empty and locked, the receipt and the issue closed.
    void showNoItem();
    // Every detail box locked (no item), or as the window opens.
    void setDetailLocked(bool noItem);
    ItemDetail detail() const;
    bool validateDate();
    // The detail boxes written into the row they were filled from, the focus
    // left where it is; then the list read again with `showAfter` current.
    // True when saved or nothing was typed.
    bool saveDetail(qint64 showAfter);
    // The detail differs from what the boxes were filled with.
    bool detailTyped() const { return detailKey_ != 0 && detail() != shownItem_; }
    // An open receipt with a quantity typed, an open issue with anything
    // typed (a recipient without a quantity too): booked on the user's
    // "Ano", dropped on "Ne"; false on "Storno" or a refused booking.
    bool settleBookings();
    // The issue panel's typed boxes: name, catalogue number, unit,
    // recipient, date.
    QStringList issueBoxes() const;
    void closeReceipt(bool disableOk);
    // A receipt box left: its quantity checked and shown grouped; refused: said, "0,00".
    // A receipt box's quantity by the rule: shown grouped, or refused with
    // the message and kept as typed (false).
    bool receiptQuantityRead(QLineEdit *box);
    // The quantity shown grouped when the rule reads it; else left as typed.
    void showReceiptQuantity(QLineEdit *box);
    void hideIssuePanel();
    // An open issue follows the row current in the grid: its item boxes show
    // that row, what the user typed stays.
    void followIssue();
    QString cellText(int column) const;
    void connectPickControls();
    void syncSelRecords();
    void gridClick();
    void beforeColUpdate(int col, const QString &old, bool &cancel);
    void afterColUpdate(int col);
    bool enterInGrid();
    void pickDate(QLineEdit *box);
    void writeReport(const QString &head, const QStringList &searchLists);

    // Message boxes of the window itself: their closing does not count as
    // an activation of the window.
    void say(const QString &message);
    void sayDbError(const db::DbError &error);
    int ask(const QString &prompt, const QString &title);
    int askYesNoCancel(const QString &prompt);

    std::unique_ptr<db::DataControl> adodc1_;
    db::RecordsetModel *model_ = nullptr;
    tv::ui::DataGrid *grid_ = nullptr;
    QScrollArea *sideScroll_ = nullptr; // the detail and issue panels
    tv::ui::FieldValidation *validation_ = nullptr;
    QString table_;
    qint64 detailKey_ = 0; // the item the detail boxes were filled from
    bool noItem_ = false;  // the detail shows no item and is locked
    ItemDetail shownItem_;  // what they were filled with (the guard of the save)
    qint64 receiptKey_ = 0; // the receipt is open (it books the row current when completed)
    qint64 issueKey_ = 0;
    QStringList issueShown_; // the issue boxes as the panel filled them
    bool ownDialog_ = false;
    bool closing_ = false;
    // Runs a check of a typed value, which says in a message box of its own
    // why it refuses: the activation as that box closes is no activation of
    // the window (which would move the focus to the grid). True: accepted.
    template <typename Check>
    bool checked(Check check)
    {
        const bool before = ownDialog_;
        ownDialog_ = true;
        const bool ok = bool(check());
        if (ok)
            ownDialog_ = before;
        return ok;
    }
    bool inRowChange_ = false;
    QList<qint64> selKeys_;
    QString yearCondition_;
    QString searchText_; // remembered answer of both search prompts
    class frmFindAll *findAll_ = nullptr;
};

} // namespace tv::store::ui
