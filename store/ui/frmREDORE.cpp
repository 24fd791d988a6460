// The store window's frame: binding the store, the row change and the
// detail fill, activation, keys, change of store and closing.
#include "store/ui/frmREDORE.h"

#include "core/Castka.h"
#include "core/commands/ui/TypedAmountBox.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/TextHelpers.h"
#include "core/commands/UserRights.h"
#include "platform/db/DataControl.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/ValueWidth.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"
#include "store/Bookings.h"
#include "store/StoreList.h"
#include "store/ui/StoreMessages.h"
#include "core/commands/ui/ViewHtml.h"
#include "store/ui/frmFindAll.h"
#include "store/ui/frmVydeji.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTableView>

namespace tv::store::ui {

std::function<QDate()> frmREDORE::today = [] { return QDate::currentDate(); };

frmREDORE::frmREDORE(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmREDORE"));
    setWindowTitle(QStringLiteral("Sklad"));
    buildUi();
    // Item texts go into "~" item records and, as name, price and unit, into
    // the "#" lines of orders.
    for (QLineEdit *b : detailBoxes())
        tv::ui::refuseSeparators(b, tv::ui::Separators::TildeAndHash);
    tv::ui::refuseSeparatorsInCells(grid_->view(), tv::ui::Separators::TildeAndHash);
    tv::ui::plainTextLabels(this);
    openArchive = [this](const StoreRef &store) {
        frmVydeji archive(this);
        archive.OpenFile = store.name;
        archive.OpenTable = store.table;
        archive.connectionString = connectionString;
        if (archive.load())
            archive.exec();
    };
    showReport = [](const QString &path) { core::commands::ui::ShowHtmlWindow(path); };
}

frmREDORE::~frmREDORE() = default;

db::Recordset frmREDORE::items() const
{
    return adodc1_ ? adodc1_->recordset() : db::Recordset();
}

qint64 frmREDORE::currentKey() const
{
    const db::Recordset rs = items();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return 0;
    return rs.value(QStringLiteral("nom")).toLongLong();
}

QString frmREDORE::cellText(int column) const
{
    const db::Recordset rs = items();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return {};
    return rs.text(storeColumns().at(column));
}

bool frmREDORE::load()
{
    tv::ui::HourglassGuard hourglass;
    CreateComboRok();
    if (connectionString.isEmpty())
        connectionString = core::ConnStrDb();
    if (databaseName.isEmpty())
        databaseName = core::GetDbName();
    if (sysConnectionString.isEmpty())
        sysConnectionString = core::ConnStrSys();
    try {
        if (core::trimBlanks(OpenFile).isEmpty() && core::trimBlanks(OpenTable).isEmpty()) {
            // No store given: the first store of the list.
            db::DataControl adodc0;
            adodc0.setConnectionString(connectionString);
            adodc0.setRecordSource(QStringLiteral("Typ"));
            adodc0.refresh();
            db::Recordset first = adodc0.recordset();
            if (first.hasCurrentRow()) {
                table_ = core::trimBlanks(first.text(QStringLiteral("File")));
                Label1->setText(first.text(QStringLiteral("Typ")));
            }
            OpenFile = table_;
            OpenTable = table_;
        } else {
            table_ = core::trimBlanks(OpenTable);
            Label1->setText(OpenFile);
        }
        if (!isStoreTable(connectionString, table_)) {
            say(QStringLiteral("Sklad nemá tabulku: ") + table_);
            return false;
        }
        adodc1_ = std::make_unique<db::DataControl>();
        adodc1_->setConnectionString(connectionString);
        adodc1_->setRecordSource(table_);
        adodc1_->refresh();
        // Each write of the grid reads the store right again from the user's row.
        adodc1_->recordset().setWriteCheck(core::actionWriteCheck(core::commands::Action::Stores));
        adodc1_->recordset().setSortByAmount(QStringLiteral("CENA"));
        if (TypeLoad != 1)
            adodc1_->recordset().setSort(QStringLiteral("Nazev"));
    } catch (const db::DbError &e) {
        sayDbError(e);
        return false;
    }

    // The grid's columns by position; the shown headings are centred by blanks.
    const QHash<int, QString> shown = {
        {1, QStringLiteral("                    Název zboží")}, {2, QStringLiteral("   Z katalogu")},
        {3, QStringLiteral("  Katalogové číslo")},                {5, QStringLiteral("   Míra")},
        {6, QStringLiteral("    C e n a")},                       {10, QStringLiteral("          Poznámka")},
        {20, QStringLiteral(" Zůstatek, kusů")},
    };
    std::vector<db::RecordsetModel::Column> columns;
    for (const QString &field : storeColumns())
        columns.push_back({field, field, field != QLatin1String("nom"), {}});
    columns[15].caption = QStringLiteral("Zápis dne");
    for (auto it = shown.begin(); it != shown.end(); ++it)
        columns[it.key()].caption = it.value();
    model_->setColumns(std::move(columns));
    model_->setAllowUpdate(true);
    model_->setRecordset(adodc1_->recordset());
    grid_->setSourceModel(model_);
    connect(grid_->view()->selectionModel(), &QItemSelectionModel::selectionChanged, this, &frmREDORE::syncSelRecords,
            Qt::UniqueConnection);
    for (int c = 0; c < int(storeColumns().size()); ++c) {
        const bool visible = shown.contains(c);
        grid_->setColumn(c, {model_->headerData(c, Qt::Horizontal).toString(), c == 1 ? 4000 : 1400, false, visible, {}});
    }
    // A price shows whole in the grid's font; a unit takes no more than its heading.
    tv::ui::fitColumnTo(grid_->view(), 6, tv::ui::sample::Amount);
    tv::ui::fitColumnToHeading(grid_->view(), ColMira, QStringLiteral("balení"));
    // Wide enough for every shown column beside the item's panels, where the
    // screen has the room.
    tv::ui::widenForColumns(this, grid_->view());
    grid_->setAllowUpdate(true);
    selKeys_.clear();
    mSelRecords = QStringList(adodc1_->recordset().recordCount() + 1, QString());

    Frame5->hide();
    Command3->hide();
    if (core::globals().StoreFromOrder)
        cmdSklady->setEnabled(false);
    setDetailLocked(false);
    closeReceipt(true);
    setBoxBack(TypBal1, QColor(0xE0, 0xE0, 0xE0));
    setBoxBack(TypBal2, QColor(0xE0, 0xE0, 0xE0));
    cmdTransfer->setVisible(TypeLoad == 1);
    cmdVyber->setEnabled(core::globals().StoreFromOrder || TypeLoad == 1);
    if (model_->rowCount() > 0) {
        QScopedValueRollback guard(inRowChange_, true);
        grid_->setRecordRow(0);
        grid_->setCol(ColNazev);
    }
    rowChanged();
    return true;
}

void frmREDORE::showPosition()
{
    const db::Recordset rs = items();
    const int pos = rs.isOpen() ? rs.absolutePosition() : 0;
    Text1->setText(pos >= 1 ? QString::number(pos) : QStringLiteral("0"));
}

void frmREDORE::rowChanged()
{
    if (inRowChange_)
        return;
    DetailFill fill = DetailFill::Shown;
    qint64 saveTo = 0;
    {
        QScopedValueRollback guard(inRowChange_, true);
        db::Recordset rs = items();
        if (!rs.isOpen())
            return;
        const int row = grid_->recordRow();
        if (row >= 0 && row < rs.recordCount() && rs.currentPosition() != row)
            rs.setAbsolutePosition(row + 1);
        showPosition();
        if (!rs.hasCurrentRow()) {
            showNoItem();
            return;
        }
        const qint64 key = currentKey();
        if (detailTyped() && key != detailKey_) {
            saveTo = key;
        } else {
            ChangeNazev = cellText(ColNazev) + QStringLiteral(", (") + cellText(ColKatal) + QLatin1Char(')');
            Combo1->hide();
            // The same row shown again keeps what is typed in its boxes.
            if (key && !(key == detailKey_ && detailTyped()))
                fill = fillDetail(key);
            followIssue();
        }
        // Setting the same cell again would redo the user's selection.
        if (grid_->col() != ColNazev)
            grid_->setCol(ColNazev);
    }
    if (saveTo != 0) {
        // Another row chosen while the detail holds typed text: saved into the
        // row it was filled from, then the chosen row shows; a refused save
        // keeps the typed row current.
        const qint64 typedKey = detailKey_;
        if (!saveDetail(saveTo)) {
            QScopedValueRollback guard(inRowChange_, true);
            db::Recordset rs = items();
            if (detailKey_ == typedKey && rs.find(QStringLiteral("nom = ") + QString::number(typedKey)))
                grid_->setRecordRow(rs.currentPosition());
            showPosition();
        }
        return;
    }
    if (fill == DetailFill::Gone) {
        // Deleted on another PC: said, and the list read again.
        say(QStringLiteral("Položka již neexistuje."));
        reloadItems(0);
    }
}

void frmREDORE::SetDataTxt(qint64 nom)
{
    fillDetail(nom);
}

frmREDORE::DetailFill frmREDORE::fillDetail(qint64 nom)
{
    try {
        const std::optional<ItemDetail> item = readItem(connectionString, table_, nom);
        if (!item) {
            // A row that is gone leaves no stale detail behind to be saved into another row.
            showNoItem();
            return DetailFill::Gone;
        }
        if (noItem_)
            setDetailLocked(false);
        shownItem_ = *item;
        setDetail(shownItem_);
        detailKey_ = nom;
        return DetailFill::Shown;
    } catch (const db::DbError &e) {
        detailKey_ = 0;
        sayDbError(e);
        return DetailFill::Failed;
    }
}

void frmREDORE::showNoItem()
{
    shownItem_ = {};
    setDetail(shownItem_);
    detailKey_ = 0;
    hideIssuePanel();
    closeReceipt(true);
    setDetailLocked(true);
}

void frmREDORE::setDetailLocked(bool noItem)
{
    noItem_ = noItem;
    // Without an item every box is locked; with one they are as the window
    // opens: all but the price, until edit mode.
    for (QLineEdit *b : detailBoxes()) {
        b->setReadOnly(noItem || b != Text9);
        setBoxBack(b, QColor(0xE0, 0xE0, 0xE0));
    }
    cmdKalendar->setEnabled(false);
    cmdFirmy->setEnabled(false);
}

void frmREDORE::setDetail(const ItemDetail &d)
{
    Text2->setText(d.firma);
    Text3->setText(d.datObj);
    Text4->setText(d.nazev);
    Text5->setText(d.katal);
    Text6->setText(d.poznam);
    Text7->setText(d.mira);
    Text8->setText(d.zkatalog);
    Text9->setText(d.cena);
}

ItemDetail frmREDORE::detail() const
{
    return {Text2->text(), Text3->text(), Text4->text(), Text5->text(),
            Text6->text(), Text7->text(), Text8->text(), Text9->text()};
}

QList<QLineEdit *> frmREDORE::detailBoxes() const
{
    return {Text4, Text8, Text5, Text6, Text2, Text7, Text9, Text3};
}

void frmREDORE::setBoxBack(QLineEdit *box, const QColor &color)
{
    box->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
}

void frmREDORE::reloadItems(qint64 nom)
{
    db::Recordset rs = items();
    const QString sort = rs.sort();
    try {
        adodc1_->refresh();
        rs.setSort(sort);
        int row = rs.recordCount() > 0 ? 0 : -1;
        if (nom != 0 && rs.find(QStringLiteral("nom = ") + QString::number(nom)))
            row = rs.currentPosition();
        else if (row == 0)
            rs.moveFirst();
        if (row >= 0) {
            QScopedValueRollback guard(inRowChange_, true);
            grid_->setRecordRow(row);
            grid_->setCol(ColNazev);
        }
    } catch (const db::DbError &e) {
        sayDbError(e);
    }
    rowChanged();
}

void frmREDORE::activated()
{
    hideIssuePanel();
    rowChanged();
    grid_->view()->setFocus();
}

bool frmREDORE::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate && adodc1_) {
        if (ownDialog_)
            ownDialog_ = false; // back from the window's own message box
        else
            activated();
    }
    return QDialog::event(e);
}

void frmREDORE::say(const QString &message)
{
    ownDialog_ = !message.isEmpty();
    tell(message);
}

void frmREDORE::sayDbError(const db::DbError &error)
{
    ownDialog_ = true;
    tellDbError(error);
}

int frmREDORE::ask(const QString &prompt, const QString &title)
{
    ownDialog_ = true;
    return tv::ui::MsgBox(prompt, tv::ui::mb::OKCancel | tv::ui::mb::Question, title);
}

int frmREDORE::askYesNoCancel(const QString &prompt)
{
    ownDialog_ = true;
    return tv::ui::MsgBox(prompt, tv::ui::mb::YesNoCancel | tv::ui::mb::Question, QStringLiteral("Sklad"));
}

void frmREDORE::cmdArchVyd_Click()
{
    openArchive(store());
}

void frmREDORE::cmdSklady_Click()
{
    // The store list that opened this window shows again when it closes;
    // a store chosen there opens in a new window.
    core::globals().StoreFromOrder = false;
    done(QDialog::Rejected);
}

void frmREDORE::done(int result)
{
    if (!closing_) {
        QScopedValueRollback guard(closing_, true);
        if (detailTyped() && !saveDetail(detailKey_))
            return;
        if (!settleBookings())
            return;
    }
    QDialog::done(result);
}

void frmREDORE::cmdClose_Click()
{
    delete findAll_;
    findAll_ = nullptr;
    ChangeNazev.clear();
    ChangeCena.clear();
    ChangeBaleni.clear();
    mLineInput.clear();
    done(QDialog::Rejected);
}

void frmREDORE::connectControls()
{
    // A move within the row (to another column) is no change of row.
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int lastRow, int) {
        if (lastRow != grid_->recordRow())
            rowChanged();
    });
    connect(grid_, &tv::ui::DataGrid::KeyDown, this, [this](int &key, int shift) {
        if (key == 13) {
            if (enterInGrid())
                key = 0;
        } else if (key == 33 || key == 34) {
            showPosition();
        } else if ((shift & 2) && key == 'A') {
            key = 0;
            cmdFind_Click();
        } else if ((shift & 2) && key == 'F') {
            key = 0;
            cmdFindAll_Click();
        }
    });
    connectPickControls();
    connect(cmdCopy, &QPushButton::clicked, this, &frmREDORE::cmdCopy_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmREDORE::cmdFind_Click);
    connect(cmdFindAll, &QPushButton::clicked, this, &frmREDORE::cmdFindAll_Click);
    connect(cmdOrder, &QPushButton::clicked, this, &frmREDORE::cmdOrder_Click);
    connect(cmdPolozkaObjedn, &QPushButton::clicked, this, &frmREDORE::cmdPolozkaObjedn_Click);
    connect(cmdArchObjedn, &QPushButton::clicked, this, &frmREDORE::cmdArchObjedn_Click);
    connect(cmdKalendar, &QPushButton::clicked, this, &frmREDORE::cmdKalendar_Click);
    connect(cmdKalendar2, &QPushButton::clicked, this, &frmREDORE::cmdKalendar2_Click);
    connect(cmdFirmy, &QPushButton::clicked, this, &frmREDORE::cmdFirmy_Click);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &frmREDORE::cmdCopy_Click);
    auto *f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(f7, &QShortcut::activated, this, &frmREDORE::findInStore);
    connect(cmdAdd, &QPushButton::clicked, this, &frmREDORE::cmdAdd_Click);
    connect(Command2, &QPushButton::clicked, this, &frmREDORE::Command2_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmREDORE::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmREDORE::cmdDelete_Click);
    connect(cmdPrijem, &QPushButton::clicked, this, &frmREDORE::cmdPrijem_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmREDORE::cmdOk_Click);
    connect(cmdVydej, &QPushButton::clicked, this, &frmREDORE::cmdVydej_Click);
    connect(cmdSaveVydej, &QPushButton::clicked, this, &frmREDORE::cmdSaveVydej_Click);
    connect(Command4, &QPushButton::clicked, this, &frmREDORE::Command4_Click);
    connect(cmdArchVyd, &QPushButton::clicked, this, &frmREDORE::cmdArchVyd_Click);
    connect(cmdSklady, &QPushButton::clicked, this, &frmREDORE::cmdSklady_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmREDORE::cmdClose_Click);
    connect(Combo1, &QComboBox::activated, this, [this](int) {
        Text7->setText(Combo1->currentText());
        Combo1->hide();
    });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &frmREDORE::cmdAdd_Click);

    for (QLineEdit *b : {Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, TypBal1, TypBal2})
        b->installEventFilter(this);
    validation_->setValidator(Text3, [this] { return validateDate(); });
    // A refused price or receipt quantity is said and stays typed, the focus
    // with it; nothing is saved or booked until it is mended.
    validation_->setValidator(Text9, [this] {
        return checked([this] { return core::ui::takeTypedAmount(Text9, shownItem_.cena); });
    });
    validation_->setValidator(TypBal1, [this] {
        if (!receiptQuantityRead(TypBal1))
            return false;
        saveDetail(detailKey_);
        return true;
    });
    // As typed, the number of packages loses its blanks and a decimal point
    // shows as the comma: "1.5" is 1,5, "1 000" is 1000 ("6 ks" keeps the
    // blank before its unit). Leaving the box shows it grouped ("1 000,00").
    connect(TypBal1, &QLineEdit::textEdited, this, [this](const QString &text) {
        int cursor = TypBal1->cursorPosition();
        const QString typed = receiptPackagesTyped(text, &cursor);
        if (typed == text)
            return;
        TypBal1->setText(typed);
        TypBal1->setCursorPosition(cursor);
    });
    validation_->setValidator(TypBal2, [this] { return receiptQuantityRead(TypBal2); });
    // Closing saves nothing: a refused value does not keep the user in.
    validation_->setCausesValidation(cmdClose, false);
}

bool frmREDORE::eventFilter(QObject *watched, QEvent *e)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QDialog::eventFilter(watched, e);
    const bool hasRows = items().isOpen() && items().recordCount() > 0;
    if (e->type() == QEvent::FocusIn) {
        if (box == Text3 && hasRows && core::trimBlanks(Text3->text()).isEmpty())
            Text3->setText(today().toString(QStringLiteral("dd.MM.yyyy")));
        if ((box == TypBal1 || box == TypBal2) || (box != Text7 && hasRows)) {
            if (box != TypBal1 && box != TypBal2)
                box->setText(core::trimBlanks(box->text()));
            box->selectAll();
        }
    } else if (e->type() == QEvent::FocusOut && (box == TypBal1 || box == TypBal2)) {
        // A quantity the rule reads is shown grouped; any other text stays
        // as typed (its check says why when the box is left or the receipt
        // completed).
        showReceiptQuantity(box);
    } else if (e->type() == QEvent::MouseButtonRelease && box == Text7) {
        openUnitList();
    } else if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (box == Text3 && (key == Qt::Key_Backspace || key == Qt::Key_Space || key == Qt::Key_Delete)) {
            // A locked date box keeps its date.
            if (Text3->isReadOnly())
                return true;
            Text3->clear();
        } else if (box == TypBal1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            // Enter moves on as Tab does, leaving the box as Tab leaves it.
            if (!receiptQuantityRead(TypBal1))
                return true;
            saveDetail(detailKey_);
            TypBal2->setFocus(Qt::TabFocusReason);
            return true;
        } else if (box == TypBal2 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            completeReceipt();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

} // namespace tv::store::ui
