/*
 * Shows the stores listed in the Typ table and lets the user choose, add, rename or delete one.
 * load() has to succeed before the dialog is shown: it opens the table and feeds its recordset
 * through the model to the grid. Moves in the grid are carried over to the recordset, and
 * choosing, renaming and deleting then work on its current row. After a change the table is read
 * again and the grid is put back on a row. A choice either returns to the caller in mOpenFile and
 * mOpenTable or opens the store window over the list, depending on the global StoreFromOrder.
 */
#include "store/ui/frmTyp.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"
#include "store/StoreList.h"
#include "store/ui/StoreMessages.h"
#include "store/ui/frmREDORE.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::store::ui {

namespace {

// These indexes must match the order of the columns that load() gives to the model.
constexpr int ColTyp = 0;
constexpr int ColFile = 1;

// The name cell's editor hands the finished text to the window, which
// stores it itself (trimmed, checked, with the store right).
class NameDelegate : public QStyledItemDelegate {
public:
    NameDelegate(std::function<void(const QString &)> finished, QObject *parent)
        : QStyledItemDelegate(parent), finished_(std::move(finished))
    {
    }
    // The model is deliberately not written. The grid shows the new name only when renameCurrent()
    // has stored it and read the table again.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &) const override
    {
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            finished_(line->text());
    }

private:
    std::function<void(const QString &)> finished_;
};

} // namespace

// The source of the current time for new stores; it can be replaced by another function.
std::function<QDateTime()> frmTyp::clock = [] { return QDateTime::currentDateTime(); };

frmTyp::frmTyp(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmTyp"));
    setWindowTitle(QStringLiteral("Sklady"));
    buildUi();
    tv::ui::plainTextLabels(this);
    // The default way to open a store, which can be replaced. It reads the connection when it is
    // called, so it sees what load() fills in later. A store window that fails to load is not
    // shown.
    openStore = [this](const StoreRef &chosen) {
        frmREDORE store(this);
        store.OpenFile = chosen.name;
        store.OpenTable = chosen.table;
        store.connectionString = connectionString;
        store.databaseName = databaseName;
        if (store.load())
            store.exec();
    };
}

frmTyp::~frmTyp() = default;

void frmTyp::buildUi()
{
    auto *lay = new QVBoxLayout(this);
    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid"));
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    // No key or click opens the editor; only cmdEdit_Click() starts it.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->horizontalHeader()->setStretchLastSection(true);
    grid_ = new tv::ui::DataGrid(view);
    model_ = new db::RecordsetModel(this);
    lay->addWidget(view);
    // The callback uses this window, and the delegate is its child, so the delegate does not
    // outlive it.
    view->setItemDelegateForColumn(ColTyp, new NameDelegate([this](const QString &t) { renameCurrent(t); }, this));
    // cmdAdd_Click() refuses the same separator in the name of a new store.
    tv::ui::refuseSeparatorsInCells(view, tv::ui::Separators::Tilde);

    auto *bar = new QHBoxLayout;
    // Buttons stand in the bar in the order of these calls, and each is stored in the member
    // passed as the first argument.
    const auto button = [&](QPushButton *&b, const char *name, const char *text, const char *tip) {
        b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromUtf8(name));
        b->setToolTip(QString::fromUtf8(tip));
        // Without this, Enter in the dialog could press a button, while in the grid it has to
        // choose the store.
        b->setAutoDefault(false);
        bar->addWidget(b);
    };
    button(cmdAdd, "cmdAdd", "&Nový", "");
    button(cmdDelete, "cmdDelete", "Smazat", "Smazat sklad");
    button(cmdEdit, "cmdEdit", "Změnit", "Změnit název ");
    button(cmdOk, "cmdOk", "Vybrat", "Vybrat sklad");
    button(cmdExit, "cmdExit", "Zavřít", "");
    lay->addLayout(bar);
    // Both stay off until load() sets them from VyberSklad.
    cmdAdd->setEnabled(false);
    cmdDelete->setEnabled(false);

    connect(cmdAdd, &QPushButton::clicked, this, &frmTyp::cmdAdd_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTyp::cmdDelete_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmTyp::cmdEdit_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmTyp::cmdOk_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmTyp::cmdExit_Click);
    // Each move carries the grid's row over to the recordset and locks the name again, so an
    // unlocked name does not stay open for another store.
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) {
        syncRecordset();
        lockName();
    });
    connect(grid_, &tv::ui::DataGrid::DblClick, this, &frmTyp::cmdOk_Click);
    connect(grid_, &tv::ui::DataGrid::KeyDown, this, [this](int &key, int) {
        // Keys that the name's cell editor passes on are its own.
        if (QApplication::focusWidget() != grid_->view())
            return;
        // The key comes by reference, and one handled here goes back as 0. It is cleared before
        // the action, which may open a modal window.
        if (key == 13) {
            key = 0;
            cmdOk_Click();
        } else if (key == 27 || key == 121) {
            key = 0;
            reject();
        }
    });
    resize(360, 420);
}

// Returns false after telling a database error. A connection or database name set beforehand is
// kept; only empty ones are filled in.
bool frmTyp::load()
{
    if (connectionString.isEmpty())
        connectionString = core::ConnStrDb();
    if (databaseName.isEmpty())
        databaseName = core::GetDbName();
    // VyberSklad must therefore be set before load() is called.
    cmdAdd->setEnabled(VyberSklad);
    cmdDelete->setEnabled(VyberSklad);
    try {
        adodc1_ = std::make_unique<db::DataControl>();
        adodc1_->setConnectionString(connectionString);
        // The source is described in full before refresh() reads it.
        adodc1_->setCommandType(db::DataControl::CommandType::Table);
        adodc1_->setRecordSource(QStringLiteral("Typ"));
        adodc1_->refresh();
    } catch (const db::DbError &e) {
        tellDbError(e);
        return false;
    }
    model_->setColumns({{QStringLiteral("Typ"), QStringLiteral("Název skladu"), true, {}},
                        {QStringLiteral("File"), QStringLiteral("File"), false, {}}});
    model_->setRecordset(adodc1_->recordset());
    grid_->setSourceModel(model_);
    grid_->setColumn(ColTyp, {QStringLiteral("Název skladu"), 4500, true, true, {}});
    grid_->setColumn(ColFile, {QStringLiteral("File"), 0, true, false, {}});
    // Starts on the first store so that the buttons have a row to work on; an empty list stays
    // without one.
    if (model_->rowCount() > 0)
        grid_->setRecordRow(0);
    tv::ui::setHourglass(false);
    return true;
}

// Reads the table again and goes to the store with the given table name. With no name or no match
// it goes to the first row, and in an empty list it leaves the grid's row alone. After a failed
// read the grid is not moved.
void frmTyp::refresh(const QString &currentTable)
{
    try {
        adodc1_->refresh();
    } catch (const db::DbError &e) {
        tellDbError(e);
        return;
    }
    db::Recordset rs = adodc1_->recordset();
    int row = rs.recordCount() > 0 ? 0 : -1;
    // Quoted, so that an apostrophe in the table name does not break the criterion.
    if (!currentTable.isEmpty() && rs.find(QStringLiteral("File = ") + db::filterQuote(currentTable)))
        row = rs.currentPosition();
    if (row >= 0)
        grid_->setRecordRow(row);
}

// Grid rows start at 0 and absolute positions at 1, so row 2 becomes position 3. Nothing moves
// when the recordset is already there or the row lies outside it.
void frmTyp::syncRecordset()
{
    db::Recordset rs = adodc1_ ? adodc1_->recordset() : db::Recordset();
    const int row = grid_->recordRow();
    if (rs.isOpen() && row >= 0 && row < rs.recordCount() && rs.currentPosition() != row)
        rs.setAbsolutePosition(row + 1);
}

// Gives an empty text when the list is not open or has no current row, so callers need no test of
// their own.
QString frmTyp::currentField(const QString &field) const
{
    db::Recordset rs = adodc1_ ? adodc1_->recordset() : db::Recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return {};
    return rs.text(field);
}

void frmTyp::lockName()
{
    grid_->setLocked(ColTyp, true);
}

void frmTyp::cmdAdd_Click()
{
    if (tv::ui::MsgBox(QStringLiteral("Opravdu si přejete přídat nový sklad?"), tv::ui::mb::OKCancel | tv::ui::mb::Question,
                       QStringLiteral("Informace"))
        != tv::ui::vb::OK)
        return;
    // The length limit comes from the column that stores the name, so a name that is too long is
    // dealt with at the box and not by the database.
    const QString name = tv::ui::InputBox(
        QStringLiteral("Zadejte název skladu"), QStringLiteral("New:"), QString(),
        tv::ui::TextLimit{db::columnLimit(db::Schema::Work, u"typ", u"Typ"), QStringLiteral("Název skladu")},
        tv::ui::Separators::Tilde);
    // A name of blanks only, or one with the separator, creates nothing.
    if (core::trimBlanks(name).isEmpty() || tv::ui::refusedForSeparators(name, tv::ui::Separators::Tilde)) {
        grid_->view()->setFocus();
        return;
    }
    tv::ui::HourglassGuard hourglass;
    const CreatedStore created = createStore(connectionString, name, clock());
    if (!created.outcome.ok) {
        tell(created.outcome.message);
    } else {
        // The new store is found by its table name, and the grid moves to it.
        refresh(created.table);
    }
    grid_->view()->setFocus();
}

// Deletes the store of the recordset's current row once the user agrees.
void frmTyp::cmdDelete_Click()
{
    db::Recordset rs = adodc1_ ? adodc1_->recordset() : db::Recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return;
    const QString name = rs.text(QStringLiteral("Typ"));
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu zrušit sklad - ") + name + QStringLiteral(" ?"),
                       tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Zrušit záznam ?"))
        == tv::ui::vb::OK) {
        try {
            const Outcome done = deleteStore(connectionString, rs.value(QStringLiteral("id")).toLongLong(),
                                             rs.text(QStringLiteral("File")));
            // The outcome's message is told for success and refusal alike.
            tell(done.message);
        } catch (const db::DbError &e) {
            tellDbError(e);
        }
        // The list is read again after a failure too, so it shows what the database really holds.
        refresh();
    }
    grid_->view()->setFocus();
}

// Opens the name for one edit. The finished text goes through NameDelegate to renameCurrent(),
// which locks the name again.
void frmTyp::cmdEdit_Click()
{
    if (grid_->recordRow() < 0)
        return;
    // The column is set and unlocked before edit(), which works on the grid's current cell.
    grid_->setCol(ColTyp);
    grid_->setLocked(ColTyp, false);
    grid_->view()->setFocus();
    grid_->view()->edit(grid_->view()->currentIndex());
}

// The store is identified by its table, because the name is the very thing that changes. The same
// table leads back to the row afterwards, and reading the list again restores the old name if the
// new one was refused.
void frmTyp::renameCurrent(const QString &text)
{
    const QString table = core::trimBlanks(currentField(QStringLiteral("File")));
    try {
        const Outcome done = renameStore(connectionString, table, text);
        tell(done.message);
    } catch (const db::DbError &e) {
        tellDbError(e);
    }
    refresh(table);
    lockName();
}

// Either returns the current store to the caller or opens it, after making sure that its table
// exists.
void frmTyp::cmdOk_Click()
{
    db::Recordset rs = adodc1_ ? adodc1_->recordset() : db::Recordset();
    if (!rs.isOpen() || rs.recordCount() == 0 || !rs.hasCurrentRow())
        return;
    // Cleared first, so that a path which ends without a choice does not leave an earlier one
    // behind.
    mOpenFile.clear();
    mOpenTable.clear();
    const QString name = rs.text(QStringLiteral("Typ"));
    const QString table = rs.text(QStringLiteral("File"));
    // For an order the store is only handed back: its table is not checked here and no store
    // window opens.
    if (core::globals().StoreFromOrder) {
        mOpenFile = name;
        mOpenTable = table;
        accept();
        tv::ui::setHourglass(false);
        return;
    }
    bool exists = false;
    {
        // This block ends before the store window opens, so the wait cursor does not stay on
        // behind it.
        tv::ui::HourglassGuard hourglass;
        try {
            exists = storeTableExists(connectionString, databaseName, table);
        } catch (const db::DbError &e) {
            tellDbError(e);
            return;
        }
        if (!exists) {
            // The store's table is gone: its row goes too.
            try {
                tell(removeStoreRow(connectionString, table).message);
            } catch (const db::DbError &e) {
                tellDbError(e);
            }
            refresh();
            return;
        }
    }
    // The store window opens modally over the list, which waits for it.
    if (VyberSklad) {
        // The list is read again when the store window closes, and the grid returns to the store
        // that was open. Without VyberSklad nothing opens.
        openStore({name, table});
        refresh(table);
    }
}

// Leaves the result fields empty, so a caller that reads them after closing finds no store.
void frmTyp::cmdExit_Click()
{
    mOpenFile.clear();
    mOpenTable.clear();
    reject();
}

// Closes the dialog by key when the focus is outside the grid, for instance on a button; the
// grid's own handler covers only the grid.
void frmTyp::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10 || event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace tv::store::ui
