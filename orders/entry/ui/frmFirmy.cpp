/*
 * Shows the supplier table as a grid beside eighteen edit boxes and keeps grid, recordset and
 * boxes on the same row. build() makes the controls once; load() opens the data and must run
 * before the window is of use. Typed text goes from the boxes into the current row (writeRow) and
 * from there to the database (storeRow), while showRow goes the other way and overwrites the
 * boxes. A pick copies the box texts into public members, which the caller reads after the window
 * closes. Two flags steer the ends: closing_ for closes already settled, refusedThisPress_ for
 * double clicks.
 */
#include "orders/entry/ui/frmFirmy.h"

#include "core/Connections.h"
#include "core/commands/UserRights.h"
#include "orders/entry/SupplierRules.h"
#include "platform/db/DbError.h"
#include "platform/db/RecordsetModel.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tv::orders::ui {
namespace {

// One edit box of the form. The index ties everything together: entry i of kBoxes, txtFields[i]
// and supplierColumns()[i] stand for the same column, so the three orders may only change
// together.
struct BoxDef {
    const char *label;
    int maxLength; // the longest input; never more than the column holds
    bool subField; // part of the "#" supplier line an order (and a store item) takes
};
constexpr BoxDef kBoxes[18] = {
    {"Název firmy:", 100, true}, {"Z katalogu:", 100, true}, {"Adresa:", 100, true}, {"", 100, false},
    {"PSČ:", 7, true},           {"Město:", 100, true},      {"Fax:", 50, true},     {"E-mail:", 50, false},
    {"http://", 50, false},      {"Telefon:", 50, true},     {"Telefon:", 50, false}, {"IČO:", 50, false},
    {"DIČ:", 50, false},         {"Banka:", 50, false},      {"Účet:", 50, false},   {"DPH", 20, false},
    {"Poznámka:", 50, false},    {"Za firmu jedná:", 50, false},
};

// Box `i` takes at most its longest input and what its column holds; a
// longer text typed or pasted is refused with a message naming the box.
void limitText(QLineEdit *edit, int i)
{
    // The smaller of the two limits wins. Box 4 allows 7 characters here; a column holding 5 would
    // bring it down to 5, while one holding 50 leaves it at 7.
    tv::db::ColumnLimit limit =
        tv::db::columnLimit(tv::db::Schema::Work, u"adrfirm", tv::orders::supplierColumns()[size_t(i)]);
    if (kBoxes[i].maxLength < limit.size())
        limit = tv::db::ColumnLimit::characters(kBoxes[i].maxLength);
    // The second address line has no label of its own.
    QString name = QString::fromUtf8(kBoxes[i].label ? kBoxes[i].label : "");
    if (name.isEmpty())
        name = QString::fromUtf8(kBoxes[i - 1].label);
    if (name.endsWith(u':'))
        name.chop(1);
    tv::ui::limitText(edit, {limit, name});
}

const QColor kUpperTint(255, 255, 192);
const int kBoxHeight = tv::ui::twips::toPixels(285);

} // namespace

frmFirmy::frmFirmy(QWidget *parent) : QDialog(parent)
{
    build();
    tv::ui::plainTextLabels(this);
}

// build() put this object on the application as an event filter, and it is taken off here before
// the window's members go.
frmFirmy::~frmFirmy()
{
    qApp->removeEventFilter(this);
}

// The QPointer turns null when the window is deleted, for instance along with its parent, and the
// next call then makes a new one. While the window lives, `parent` is ignored.
frmFirmy *frmFirmy::shared(QWidget *parent)
{
    static QPointer<frmFirmy> w;
    if (!w)
        w = new frmFirmy(parent);
    return w;
}

// Creates the controls, lays them out and connects them; it reads no rows. It runs once, from the
// constructor, as a second run would add a second set of controls and connections.
void frmFirmy::build()
{
    setObjectName(QStringLiteral("frmFirmy"));
    setWindowTitle(QStringLiteral("Seznam firem"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    setFixedSize(tv::ui::twips::toPixels(QSize(12090, 6600)));

    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("DataGrid"));
    grid_ = new tv::ui::DataGrid(view);
    model_ = new tv::db::RecordsetModel(this);

    // Boxes 0 to 7 above, bold on a tinted background; the others in a frame
    // below them. Boxes of one height, close together, so that all fit.
    auto *upper = new QGridLayout;
    upper->setVerticalSpacing(1);
    auto *lowerFrame = new QFrame(this);
    lowerFrame->setObjectName(QStringLiteral("Frame1"));
    lowerFrame->setFrameShape(QFrame::Box);
    auto *lower = new QGridLayout(lowerFrame);
    lower->setContentsMargins(6, 3, 6, 3);
    lower->setVerticalSpacing(1);
    for (int i = 0; i < 18; ++i) {
        QWidget *parent = i < 8 ? static_cast<QWidget *>(this) : lowerFrame;
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("txtFields(%1)").arg(i));
        limitText(edit, i);
        edit->setFixedHeight(kBoxHeight);
        if (kBoxes[i].subField)
            tv::ui::refuseSeparators(edit, tv::ui::Separators::TildeAndHash);
        txtFields[size_t(i)] = edit;
        auto *label = new QLabel(QString::fromUtf8(kBoxes[i].label), parent);
        QGridLayout *grid = i < 8 ? upper : lower;
        // The lower grid counts its rows from 0 again: box 8 lands in row 0 and box 17 in row 9,
        // which leaves row 10 for the record number below.
        const int row = i < 8 ? i : i - 8;
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        // Box 15 is hidden but stays in use: showRow fills it and writeRow writes it back like the
        // others, so its column keeps its value.
        if (i == 15) {
            label->hide();
            edit->hide();
        }
        if (i < 8) {
            QFont f = edit->font();
            f.setBold(true);
            edit->setFont(f);
            QPalette tint = edit->palette();
            tint.setColor(QPalette::Base, kUpperTint);
            edit->setPalette(tint);
        }
    }
    txtFields[8]->setText(QStringLiteral("WWW."));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->hide();
    // `activated` comes from a user's choice and not from filling the list, so load() can refill
    // Combo1 without touching box 15.
    connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this] { txtFields[15]->setText(Combo1->currentText()); });
    Text1 = new QLineEdit(lowerFrame);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setEnabled(false);
    Text1->setFixedHeight(kBoxHeight);
    auto *numberRow = new QHBoxLayout;
    auto *label2 = new QLabel(QStringLiteral("Záznam číslo : "), lowerFrame);
    label2->setObjectName(QStringLiteral("Label2"));
    numberRow->addWidget(label2);
    numberRow->addWidget(Text1);
    lower->addLayout(numberRow, 10, 0, 1, 2);

    cmdFind = new QPushButton(QStringLiteral("F7-&Najit"), this);
    cmdFind->setObjectName(QStringLiteral("cmdFind"));
    cmdVyber = new QPushButton(QStringLiteral("&Vyber"), this);
    cmdVyber->setObjectName(QStringLiteral("cmdVyber"));
    cmdAdd = new QPushButton(QStringLiteral("Přidat"), this);
    cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    cmdDelete = new QPushButton(QStringLiteral("Smazat"), this);
    cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    cmdClose = new QPushButton(QStringLiteral("Zavřít"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter in an edit box clicks this button, which stores the row and closes the window
    // (closeClicked).
    cmdClose->setDefault(true);

    auto *left = new QVBoxLayout;
    left->addWidget(view, 1);
    auto *leftButtons = new QHBoxLayout;
    leftButtons->addWidget(cmdFind);
    leftButtons->addWidget(cmdVyber);
    left->addLayout(leftButtons);
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    right->addLayout(upper);
    right->addWidget(lowerFrame);
    auto *rightButtons = new QHBoxLayout;
    rightButtons->addWidget(cmdAdd);
    rightButtons->addWidget(cmdDelete);
    rightButtons->addWidget(cmdClose);
    right->addLayout(rightButtons);
    auto *main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right, 1);

    // The grid holds the focus at opening; Tab then runs through the boxes in
    // the order of their use, the buttons, and last the rarely used boxes.
    view->setTabKeyNavigation(false);
    QList<QWidget *> chain = {view};
    for (int i : {0, 1, 2, 4, 5, 3, 8, 9, 10, 11, 12, 13, 14, 17})
        chain << txtFields[size_t(i)];
    chain << cmdFind << cmdDelete << cmdAdd << cmdVyber << cmdClose;
    for (int i : {16, 6, 7})
        chain << txtFields[size_t(i)];
    // Each call links one neighbouring pair, so the chain has to be walked from its start. Box 15
    // is missing from it because it is hidden.
    for (qsizetype k = 1; k < chain.size(); ++k)
        setTabOrder(chain[k - 1], chain[k]);

    // The validators return true in each case, so leaving a box is never refused here; they serve
    // to run leaveBox, which takes the text into the row.
    validation_ = new tv::ui::FieldValidation(this);
    for (int i = 0; i < 18; ++i) {
        validation_->setValidator(txtFields[size_t(i)], [this, i] {
            leaveBox(i);
            return true;
        });
    }
    connect(cmdFind, &QPushButton::clicked, this, [this] {
        if (data_.recordset().isOpen() && data_.recordset().hasCurrentRow())
            FindFirma();
    });
    connect(cmdVyber, &QPushButton::clicked, this, [this] {
        // A firm gone meanwhile is not picked: the list shows who is left.
        if (data_.recordset().isOpen() && data_.recordset().hasCurrentRow() && storeRow() == Saved::Stored)
            VyberFirma();
    });
    connect(cmdAdd, &QPushButton::clicked, this, &frmFirmy::addFirma);
    connect(cmdDelete, &QPushButton::clicked, this, &frmFirmy::deleteFirma);
    connect(cmdClose, &QPushButton::clicked, this, &frmFirmy::closeClicked);
    connect(grid_, &tv::ui::DataGrid::RowColChange, this, [this](int, int) { rowChanged(); });
    connect(grid_, &tv::ui::DataGrid::HeadClick, this, &frmFirmy::headClick);
    // Going from a box to the grid stores the edit. The result is not needed here: a failure has
    // shown its message and set refusedThisPress_, which the double click below looks at.
    connect(grid_, &tv::ui::DataGrid::GotFocus, this, [this] { SaveFirma(); });
    // The first press of the double click has already given the grid the focus and so stored the
    // row, which is why VyberFirma is called without storeRow. The button's state tells whether a
    // pick is allowed at all.
    connect(grid_, &tv::ui::DataGrid::DblClick, this, [this] {
        if (!refusedThisPress_ && cmdVyber->isEnabled() && data_.recordset().isOpen()
            && data_.recordset().hasCurrentRow())
            VyberFirma();
    });
    connect(model_, &tv::db::RecordsetModel::errorOccurred, this,
            [this](const QString &text) { showError(QStringLiteral("Firmu"), text); });
    // The filter sits on the application because a key press goes to the child with the focus, not
    // to the dialog; this way F7 and F8 work from the grid and from each box.
    qApp->installEventFilter(this);
}

// Besides telling the user, it marks the mouse gesture as refused. Both arguments go into one
// arg() call, so a "%1" inside the database's message is not replaced in turn.
void frmFirmy::showError(const QString &what, const QString &text)
{
    refusedThisPress_ = true;
    tv::ui::MsgBoxPos(QStringLiteral("%1 nelze uložit: %2").arg(what, text), tv::ui::mb::Exclamation);
}

// Opens the table, fills the grid and ends on the current row. It disables the pick button, so a
// caller that wants a pick calls setVyberSet after load(), not before.
bool frmFirmy::load()
{
    cmdVyber->setEnabled(false);
    closing_ = false;
    try {
        data_.setConnectionString(tv::core::ConnStrDb());
        data_.setRecordSource(QStringLiteral("ADRFIRM"));
        data_.refresh();
        tv::db::Recordset rs = data_.recordset();
        // Each firm written reads the register's right again.
        rs.setWriteCheck(tv::core::actionWriteCheck(tv::core::commands::Action::Suppliers));
        rs.setSort(QStringLiteral("firma ASC"));
        if (rs.recordCount() > 0)
            rs.moveFirst();
        tv::db::Connection sys(tv::core::ConnStrSys());
        tv::db::Recordset dph = sys.openTable(QStringLiteral("sys_DPH"));
        Combo1->clear();
        for (; !dph.eof(); dph.moveNext())
            Combo1->addItem(dph.text(QStringLiteral("Nazev")));
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBoxPos(QStringLiteral("Seznam firem nelze otevřít: ") + e.message(), tv::ui::mb::Exclamation);
        return false;
    }
    std::vector<tv::db::RecordsetModel::Column> columns;
    const QStringList bound = {"Firma", "Pobocka", "Adres_1", "Adres_2", "Tel", "Tel2", "Fax", "PSC", "Mesto", "ICO",
                               "DIC", "Email", "HTTP", "Bank", "Ucet", "DPH", "Poznam", "Jednat", "nom"};
    // The grid's own column order, which differs from the order of the boxes: column 4 here is
    // Tel, while box 4 is the postcode. Code that takes a grid column must not index txtFields
    // with it.
    for (const QString &f : bound)
        columns.push_back({f, f, false, {}});
    columns[0].caption = QString(19, QLatin1Char(' ')) + QStringLiteral("Název FIRMY");
    columns[1].caption = QString(12, QLatin1Char(' ')) + QStringLiteral("Z katalogu");
    model_->setRecordset(data_.recordset());
    model_->setColumns(columns);
    // The grid only shows rows; changes go through the boxes, where the length limits and
    // separators are checked.
    model_->setAllowUpdate(false);
    grid_->setSourceModel(model_);
    grid_->setColWidth(0, tv::ui::twips::fromPixels(210));
    grid_->setColWidth(1, tv::ui::twips::fromPixels(148));
    // The other columns get width 0: they are part of the model, `nom` included, but take no room.
    for (int c = 2; c < int(columns.size()); ++c)
        grid_->setColWidth(c, 0);
    tv::ui::setHourglass(false);
    const tv::db::Recordset rs = data_.recordset();
    // Grid rows and currentPosition() count from 0, absolutePosition() from 1. The first firm is
    // row 0 and record number 1.
    if (rs.hasCurrentRow())
        grid_->setRecordRow(rs.currentPosition());
    showRow();
    grid_->view()->setFocus();
    return true;
}

// Writing false leaves the texts and cancelForm_ as they are, so closeClicked can report its
// cancel first and then call this. The pick button is enabled for both values.
void frmFirmy::setVyberSet(bool value)
{
    if (value) {
        // A new pick starts without the texts of an earlier one.
        ObjednFirma.clear();
        VyberFirmaInsert.clear();
        VyberZKataloguInsert.clear();
        VyberPoznamInsert.clear();
        cancelForm_ = false;
    }
    vyberSet_ = value;
    cmdVyber->setEnabled(true);
}

// Puts the boxes into the current row without storing it. Columns whose text already matches are
// skipped, so an untouched row without nulls gets no edit from here; a null column takes its box's
// text, be it empty.
void frmFirmy::writeRow()
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return;
    const auto &columns = tv::orders::supplierColumns();
    for (int i = 0; i < 18; ++i)
        if (rs.text(columns[size_t(i)]) != txtFields[size_t(i)]->text() || rs.isNull(columns[size_t(i)]))
            rs.setValue(columns[size_t(i)], txtFields[size_t(i)]->text());
}

// Writes the boxes and updates the row, turning each database error into an outcome the caller can
// act on. With no current row there is nothing to lose, which counts as Stored; callers that need
// a firm check hasCurrentRow() themselves.
frmFirmy::Saved frmFirmy::storeRow()
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return Saved::Stored;
    try {
        writeRow();
        rs.update();
    } catch (const tv::db::DbError &e) {
        // This test comes first, since firmGone has its own message and reads the list again; the
        // general text below would announce the same loss a second time.
        if (e.kind() == tv::db::DbError::Kind::Gone) {
            // Deleted on another PC: nothing can take the edit. Said once,
            // the list read again; the window may close.
            firmGone(rs.absolutePosition());
            return Saved::Gone;
        }
        if (e.failure() == tv::db::Failure::StoredUnread) {
            // Stored, only not read back: said as it is, never as refused;
            // the press stops so that the user reads the list again.
            refusedThisPress_ = true;
            tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Exclamation);
            showRow();
            return Saved::Refused;
        }
        showError(QStringLiteral("Firmu"), e.message());
        if (tv::core::isRightsRefusal(e)) {
            // The user may no longer write: the edit is dropped, the boxes
            // show the stored row, and the window may close.
            rs.cancelUpdate();
            // The edit is cancelled before the boxes are filled, otherwise they would show the
            // refused values again.
            showRow();
            return Saved::Dropped;
        }
        // Changed on another PC meanwhile: the boxes show the stored row.
        if (e.kind() == tv::db::DbError::Kind::Changed)
            showRow();
        // For the remaining errors the typed text stays in the boxes, so the user can correct it
        // and store again.
        return Saved::Refused;
    }
    return Saved::Stored;
}

// Dropped and Gone count as success here, because no edit is left that could hold the window. The
// pick button asks storeRow directly, as it needs a firm that was really stored.
bool frmFirmy::SaveFirma()
{
    return storeRow() != Saved::Refused;
}

// Settles the edit by asking, where closeClicked stores at once. writeRow moves the typed text
// into the row first, so that editMode() shows whether anything differs from what is stored.
bool frmFirmy::settleTyped()
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return true;
    writeRow();
    if (rs.editMode() == tv::db::Recordset::EditMode::None)
        return true;
    // An edit still pending after a true answer means "Ne" was chosen. The recordset is fetched
    // anew for that test, because SaveFirma may have read the list again through firmGone.
    if (!tv::ui::settleUnsaved(QStringLiteral("Změny firmy nejsou uloženy. Uložit je?"), QStringLiteral("Informace"),
                               [this] { return SaveFirma(); }))
        return false;
    // "Ne": the row as stored.
    if (tv::db::Recordset now = data_.recordset(); now.isOpen() && now.editMode() != tv::db::Recordset::EditMode::None) {
        now.cancelUpdate();
        showRow();
    }
    return true;
}

// Callers read `position` before the call, as the reload moves the current row. An invalid
// `shown`, the default, leaves the choice of the next firm to the position.
void frmFirmy::firmGone(int position, const QVariant &shown)
{
    refusedThisPress_ = true;
    tv::ui::MsgBoxPos(QStringLiteral("Firma již v seznamu není."), tv::ui::mb::Exclamation);
    reloadList(position, shown);
}

// After the third of five firms is gone, position 3 now holds the former fourth, and the list
// stands there. After the fifth is gone, position 5 no longer exists and the fourth, now last, is
// taken.
void frmFirmy::reloadList(int position, const QVariant &shown)
{
    try {
        data_.refresh();
        tv::db::Recordset rs = data_.recordset();
        rs.setWriteCheck(tv::core::actionWriteCheck(tv::core::commands::Action::Suppliers));
        rs.setSort(QStringLiteral("firma ASC"));
        // The firm asked for, else the row that took the place of the one
        // gone, else the last.
        int target = tv::orders::positionAfterDelete(position, rs.recordCount());
        const int nom = rs.fieldIndex(QStringLiteral("nom"));
        // The scan counts from 0 and the target from 1: a match at i = 6 gives target 7, and the
        // grid is then set to row 6. Without a valid `shown` the loop does not run.
        for (int i = 0; shown.isValid() && i < rs.recordCount(); ++i)
            if (rs.valueAt(i, nom) == shown)
                target = i + 1;
        if (target > 0) {
            rs.setAbsolutePosition(target);
            grid_->setRecordRow(target - 1);
        }
    } catch (const tv::db::DbError &e) {
        tv::ui::MsgBoxPos(QStringLiteral("Seznam firem nelze načíst: ") + e.message(), tv::ui::mb::Exclamation);
    }
    // Runs after a failed read too, so that the boxes match whatever recordset there is now.
    showRow();
}

// Replaces the text of all the boxes without storing it, so an edit has to be stored, cancelled or
// already in the row before this is called.
void frmFirmy::showRow()
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen())
        return;
    const int pos = rs.absolutePosition();
    if (pos == tv::db::Recordset::PosUnknown || pos == tv::db::Recordset::PosBOF)
        Text1->setText(QStringLiteral("0"));
    // No firm current (none left): the boxes empty and locked, as nothing
    // typed there could be stored.
    const bool current = rs.hasCurrentRow();
    const auto &columns = tv::orders::supplierColumns();
    for (int i = 0; i < 18; ++i) {
        txtFields[size_t(i)]->setText(current ? rs.text(columns[size_t(i)]) : QString());
        txtFields[size_t(i)]->setEnabled(current);
    }
    if (current)
        Text1->setText(QString::number(pos));
}

// Makes the recordset follow the grid. Moving off a row stores its pending edit, which is why a
// mere move can fail with write errors.
void frmFirmy::rowChanged()
{
    if (AddingFirma)
        return;
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen())
        return;
    // The grid also reports a change of column alone. Comparing the positions then avoids a move;
    // otherwise row 4 of the grid becomes absolute position 5.
    const int row = grid_->recordRow();
    try {
        if (row >= 0 && row < rs.recordCount() && rs.currentPosition() != row)
            rs.setAbsolutePosition(row + 1);
    } catch (const tv::db::DbError &e) {
        if (e.kind() == tv::db::DbError::Kind::Gone) {
            // The row left was deleted on another PC: the list is read again
            // and shows the firm chosen.
            firmGone(rs.absolutePosition(), rs.valueAt(row, rs.fieldIndex(QStringLiteral("nom"))));
            return;
        }
        // A refusal for rights or a row changed elsewhere ends the edit, and the move is tried
        // once more. Other errors return before showRow, so the typed text stays in the boxes.
        showError(QStringLiteral("Firmu"), e.message());
        if (tv::core::isRightsRefusal(e))
            rs.cancelUpdate(); // never to be written by this user
        else if (e.kind() != tv::db::DbError::Kind::Changed)
            return;
        // The refused edit is dropped: the move goes through now.
        rs.setAbsolutePosition(row + 1);
    }
    showRow();
}

// Takes the typed text into the row when the focus leaves a box; storing follows later, on a move,
// a close or the grid's focus. Box 4 is the postcode and is formatted first, so that the row gets
// the formatted text.
void frmFirmy::leaveBox(int index)
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return;
    if (index == 4)
        txtFields[4]->setText(tv::orders::FormatPostcode(txtFields[4]->text()));
    writeRow();
}

void frmFirmy::headClick(int column)
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen())
        return;
    // No value means that a click on this heading changes nothing. The current sort goes in as
    // well, so the result can depend on it.
    const std::optional<QString> sort = tv::orders::headingSort(rs.sort(), column);
    if (!sort)
        return;
    try {
        rs.setSort(*sort);
    } catch (const tv::db::DbError &e) {
        showError(QStringLiteral("Firmu"), e.message());
        return;
    }
    // The same firm has a new position after sorting, so the grid is led to it, and showRow renews
    // the record number.
    if (rs.hasCurrentRow())
        grid_->setRecordRow(rs.currentPosition());
    showRow();
}

// Starts a new row that begins with the current firm's name and is otherwise empty. Nothing is
// stored here: the row waits for storeRow or a move. The early returns come before AddingFirma is
// set, so the flag cannot stay on.
void frmFirmy::addFirma()
{
    if (tv::ui::MsgBox(QStringLiteral("Chcete opravdu přídat položku ?"),
                       tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Vuruzuzur"))
        != tv::ui::vb::OK)
        return;
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen())
        return;
    // While this is set, rowChanged does nothing; otherwise setRecordRow below could move the
    // recordset or refill the boxes in the middle of the adding.
    AddingFirma = true;
    // Read before addNew(), after which the current row is the new one. Box 0 is left out of the
    // clearing loop, so it keeps showing this name.
    const QString firma = rs.hasCurrentRow() ? rs.text(QStringLiteral("Firma")) : QString();
    for (int i = 1; i < 18; ++i)
        txtFields[size_t(i)]->clear();
    try {
        rs.addNew();
        const auto &columns = tv::orders::supplierColumns();
        rs.setValue(columns[0], firma);
        // Empty texts are written on purpose: the columns would otherwise be null, and writeRow
        // treats null as a difference.
        for (int i = 1; i < 18; ++i)
            rs.setValue(columns[size_t(i)], QString());
    } catch (const tv::db::DbError &e) {
        showError(QStringLiteral("Firmu"), e.message());
    }
    if (rs.hasCurrentRow())
        grid_->setRecordRow(rs.currentPosition());
    AddingFirma = false;
    // In an empty list showRow had locked the boxes; with the new row they open again.
    for (QLineEdit *box : txtFields)
        box->setEnabled(rs.hasCurrentRow());
    txtFields[0]->setFocus();
}

// Deletes by the key `nom` with a statement of its own instead of through the recordset, then
// reads the list again. F8 gets here without a button, so the test for a current row has to be
// made here.
void frmFirmy::deleteFirma()
{
    tv::db::Recordset rs = data_.recordset();
    if (!rs.isOpen() || !rs.hasCurrentRow())
        return;
    const int answer = tv::ui::MsgBox(
        QStringLiteral("Opravdu si přejete smazat firmu: ") + rs.text(QStringLiteral("Firma")) + QStringLiteral(" ?"),
        tv::ui::mb::OKCancel | tv::ui::mb::Exclamation, QStringLiteral("Delete row"));
    if (answer == tv::ui::vb::OK) {
        // The key is read before cancelUpdate(), which may change what the current row is. If it
        // is null there is no stored row to name, and both DELETE and reload are left out.
        const QVariant nom = rs.value(QStringLiteral("nom"));
        try {
            if (rs.editMode() != tv::db::Recordset::EditMode::None)
                rs.cancelUpdate();
            if (!nom.isNull()) {
                const int position = rs.absolutePosition();
                {
                    // The inner block ends this connection before the list is read again. The
                    // user's right is checked on the same connection, inside the transaction and
                    // ahead of the DELETE.
                    tv::db::Connection c(tv::core::ConnStrDb());
                    tv::db::inTransaction(c, [&] {
                        tv::core::actionWriteCheck(tv::core::commands::Action::Suppliers)(c);
                        c.execute(QStringLiteral("DELETE FROM `adrfirm` WHERE `nom` = ?"), {nom});
                    });
                }
                reloadList(position);
            }
        } catch (const tv::db::DbError &e) {
            tv::ui::MsgBoxPos(QStringLiteral("Firmu nelze smazat: ") + e.message(), tv::ui::mb::Exclamation);
        }
    }
    // Focus coming back to the grid also runs SaveFirma through GotFocus, so after a cancelled
    // question a typed edit is stored at this point.
    grid_->view()->setFocus();
}

// Looks for the text in the firm's name first and, if that fails, in Pobocka. An empty input
// leaves the list where it is and just returns the focus to the grid.
void frmFirmy::FindFirma()
{
    const QString text = tv::ui::InputBox(QStringLiteral("Zadejte název "), QStringLiteral("Find :"), QString());
    if (!text.isEmpty()) {
        tv::db::Recordset rs = data_.recordset();
        try {
            if (!tv::orders::findContaining(rs, QStringLiteral("Firma"), text)) {
                data_.refresh(); // the table's own order
                rs = data_.recordset();
                if (!tv::orders::findContaining(rs, QStringLiteral("Pobocka"), text)) {
                    tv::ui::MsgBoxPos(QStringLiteral("Položka nenajdena!"), tv::ui::mb::Exclamation,
                                      QStringLiteral("Find"));
                    if (rs.recordCount() > 0)
                        rs.moveFirst();
                }
            }
        } catch (const tv::db::DbError &e) {
            showError(QStringLiteral("Firmu"), e.message());
        }
        // The search moves the recordset alone; grid and boxes are brought to its row here, also
        // after a search without a match.
        if (rs.hasCurrentRow()) {
            grid_->setRecordRow(rs.currentPosition());
            grid_->selectCellText();
        }
        showRow();
    }
    grid_->view()->setFocus();
}

// Takes the texts from the boxes, not from the table, so callers see to it that the row is stored
// first. The members are filled before done(), as the caller may read them as soon as the dialog
// ends.
void frmFirmy::VyberFirma()
{
    std::array<QString, 18> texts;
    for (int i = 0; i < 18; ++i)
        texts[size_t(i)] = txtFields[size_t(i)]->text();
    vyberSet_ = true;
    VyberFirmaInsert = texts[0];
    VyberPoznamInsert = texts[16];
    VyberZKataloguInsert = texts[1];
    ObjednFirma = tv::orders::SupplierLine(texts);
    // If done() sends a close event, closing_ lets closeEvent pass it without the question and
    // without reporting a cancel.
    closing_ = true;
    done(QDialog::Accepted);
    closing_ = false;
}

// Stores without asking and stays open if that is refused. cancelForm_ tells a picker that no firm
// was chosen, even though an edit may have been stored.
void frmFirmy::closeClicked()
{
    if (!SaveFirma())
        return;
    cancelForm_ = true;
    setVyberSet(false);
    closing_ = true;
    done(QDialog::Rejected);
    closing_ = false;
}

// Escape ends a dialog through reject(), so it behaves like the close button and does not drop the
// edit.
void frmFirmy::reject()
{
    closeClicked();
}

// Does not call the base version, which would go through reject() and so store the edit without
// asking. An ignored event keeps the window open.
void frmFirmy::closeEvent(QCloseEvent *event)
{
    if (!closing_) {
        // The title bar's close box: no pick; what was typed is stored or
        // let go as the user answers, or the window stays.
        if (!settleTyped()) {
            event->ignore();
            return;
        }
        cancelForm_ = true;
        vyberSet_ = false;
    }
    closing_ = false;
    event->accept();
    QDialog::done(QDialog::Rejected);
}

// Watches the whole application for two things: mouse presses, which mark where a gesture begins,
// and the keys F7 and F8, which count only inside this visible window. Presses are let through;
// the two keys are consumed.
bool frmFirmy::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A press begins a new gesture, unless it is the second press of a
        // double click.
        const quint64 at = static_cast<QMouseEvent *>(event)->timestamp();
        // With an interval of 400 ms, a press at 1300 after one at 1000 belongs to the same
        // gesture and keeps the flag; one at 2000 is 700 later and clears it.
        if (at - lastPressAt_ > quint64(QApplication::doubleClickInterval()))
            refusedThisPress_ = false;
        lastPressAt_ = at;
    }
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Keys meant for other windows, such as a message box on top, pass untouched.
    if (!w || !(w == this || isAncestorOf(w)))
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_F7) {
        if (data_.recordset().isOpen() && data_.recordset().hasCurrentRow())
            FindFirma();
        // Consumed even when there was nothing to search, so the key does not travel on to a
        // parent widget and arrive here again.
        return true;
    }
    if (key == Qt::Key_F8) {
        deleteFirma();
        return true;
    }
    return false;
}

} // namespace tv::orders::ui
