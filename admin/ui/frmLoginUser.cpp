// "Users": user administration.
#include "admin/ui/frmLoginUser.h"

#include "admin/GrantFilterText.h"
#include "admin/UserTypes.h"
#include "admin/ui/frmKontakty.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/TextLimit.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/WindowHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::admin::ui {

using core::globals;

namespace {

// Lists the users in a grid and edits the current one in the boxes below it. A move in the grid
// runs rowColChange(), which first settles values typed over the user on screen, then has
// ShowUserRow() copy the new row into the boxes and remember their texts in shown_. Saving, adding
// and deleting all go through SaveUser(), which brings the grid up to date. Column 9 carries the
// user's key and ties a row to the boxes. busy_ keeps row moves made by code from being handled as
// the user's, and also makes SaveUser() return at once.
const QColor kDarkBlue(0, 0, 192);

// The picture of a type (1..6): a small coloured square with its number.
QIcon typePicture(int number)
{
    static const QColor colours[] = {Qt::gray, QColor(200, 60, 60), QColor(40, 120, 200), QColor(60, 160, 60),
                                     QColor(200, 140, 40), QColor(140, 60, 160)};
    QPixmap pm(16, 16);
    // Numbers outside 1..6 take the nearest colour but are drawn as they are: 4 uses index 3,
    // while 0 uses index 0 and still shows "0".
    pm.fill(colours[qBound(1, number, 6) - 1]);
    QPainter p(&pm);
    p.setPen(Qt::white);
    p.drawText(pm.rect(), Qt::AlignCenter, QString::number(number));
    return QIcon(pm);
}

struct Column {
    const char *caption;
    int width;
};
// One entry for each of the ten grid columns, in the order in which FillUserGrid() builds its
// cells. The title (4) and the key (9) have width 0 but are still read from the grid by other
// methods.
const Column kColumns[] = {{"", 300}, {"", 300}, {"   Příjmení", 1200}, {"  Jméno", 900}, {"Titul", 0},
                           {"   Uživatel", 1100}, {"     Heslo", 2000}, {"         Typ", 1600},
                           {"     Filtr GRANTu", 1980}, {"", 0}};

} // namespace

frmLoginUser::frmLoginUser(QWidget *parent)
    : QDialog(parent)
{
    buildControls();
    // Runs after buildControls() because the labels must exist by then.
    tv::ui::plainTextLabels(this);
}

frmLoginUser::~frmLoginUser() = default;

// Creates, names, lays out and connects the controls. No user is read here; load() fills the lists
// and the grid.
void frmLoginUser::buildControls()
{
    setObjectName(QStringLiteral("frmLoginUser"));
    setWindowTitle(QStringLiteral("Users"));
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Qt makes buttons in a dialog auto-default, so Enter in a text box could otherwise press
        // one of them.
        b->setAutoDefault(false);
        return b;
    };
    auto *heading = new QLabel(QStringLiteral("Seznam uživatelů Tarvido MySQL"), this);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);

    auto *table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("MSFlexGrid1"));
    grid_ = new tv::ui::FlexGrid(table);

    txtPrijmeni = edit("txtPrijmeni");
    txtJmeno = edit("txtJmeno");
    txtTitul = edit("txtTitul");
    txtUser = edit("txtUser");
    txtHeslo = edit("txtHeslo");
    txtHeslo->setEchoMode(QLineEdit::Password);
    Text8 = edit("Text(8)");
    // Lets through digits and commas in any order, even ",,5,"; the field validation set below
    // normalises the text.
    Text8->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), Text8));
    txtIDPac = edit("txtIDPac");
    // Holds the key of the user in the boxes. Empty means nobody is shown, and saving, deleting
    // and the test for typed changes all rely on it.
    txtIDPac->hide();
    txtStredisko = edit("txtStredisko");
    txtStredisko->setReadOnly(true);
    const auto limit = [](QLineEdit *box, QStringView column, const QString &caption) {
        tv::ui::limitText(box, db::Schema::System, u"sys_users", column, caption);
    };
    limit(txtPrijmeni, u"prijmeni", QStringLiteral("Přijmení"));
    limit(txtJmeno, u"jmeno", QStringLiteral("Jméno"));
    limit(txtTitul, u"titul", QStringLiteral("Titul"));
    limit(txtUser, u"login", QStringLiteral("Login"));
    limit(Text8, u"filtr_grant", QStringLiteral("Filtr"));
    // Index 0 is the type of the user shown, index 1 the filter over the list.
    for (int i = 0; i < 2; ++i) {
        cmbTyp[i] = new QComboBox(this);
        cmbTyp[i]->setObjectName(QStringLiteral("cmbTyp(%1)").arg(i));
    }
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(16, 16);
    cmdAdd = button("cmdAdd", QStringLiteral("Přidat"));
    cmdDelete = button("cmdDelete", QStringLiteral("Smazat"));
    cmdSave = button("cmdSave", QStringLiteral("Uložit"));
    cmdClose = button("cmdClose", QStringLiteral("Zavřít"));
    cmdKontakty = button("cmdKontakty", QStringLiteral("Kontakty"));

    // The boxes of the user shown: locked while the list shows nobody.
    auto *record = new QWidget(this);
    // ShowUserRow() finds this widget by its name, so the two texts must stay the same.
    record->setObjectName(QStringLiteral("UserRecord"));
    auto *boxes = new QGridLayout(record);
    boxes->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Adding to this layout makes the captions and boxes children of the record widget, so
    // disabling that one widget locks them all.
    auto addRow = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
        boxes->addWidget(new QLabel(caption, this), row, 0);
        boxes->addWidget(w, row, 1);
        if (extra)
            boxes->addWidget(extra, row, 2);
        ++row;
    };
    addRow(QStringLiteral("Přijmení:"), txtPrijmeni);
    addRow(QStringLiteral("Jméno:"), txtJmeno);
    addRow(QStringLiteral("Titul:"), txtTitul);
    addRow(QStringLiteral("Login:"), txtUser);
    addRow(QStringLiteral("Heslo:"), txtHeslo);
    addRow(QStringLiteral("Typ:"), cmbTyp[0], Image1);
    addRow(QStringLiteral("Středisko:"), txtStredisko);
    addRow(QStringLiteral("Filtr                    :"), Text8);
    addRow(QStringLiteral("\"Granty\""), Combo2);
    // The filter lies outside the record widget, so it can still be changed when the chosen type
    // matches no user and the boxes are locked.
    auto *filter = new QGridLayout;
    filter->addWidget(new QLabel(QStringLiteral("Filtr podle typu:"), this), 0, 0);
    filter->addWidget(cmbTyp[1], 0, 1);
    // The filter's column as wide as the boxes' above it.
    filter->setColumnMinimumWidth(0, boxes->itemAtPosition(0, 0)->widget()->sizeHint().width());

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {cmdAdd, cmdDelete, cmdKontakty})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto *main = new QVBoxLayout(this);
    main->addWidget(heading);
    main->addWidget(table, 1);
    main->addWidget(record);
    main->addLayout(filter);
    main->addLayout(buttons);
    resize(760, 560);

    validation_ = new tv::ui::FieldValidation(this);
    // Only rewrites the text and always accepts it, so it never holds up a save.
    validation_->setValidator(Text8, [this] {
        Text8->setText(normaliseGrantFilter(Text8->text()));
        return true;
    });
    connect(grid_, &tv::ui::FlexGrid::RowColChange, this, [this] { rowColChange(); });
    // activated is sent for a choice by the user, not for setCurrentIndex(). Showing another user
    // therefore does not save a type.
    connect(cmbTyp[0], &QComboBox::activated, this, [this] { typeChosen(); });
    connect(cmbTyp[1], &QComboBox::activated, this, [this] { typeFilterChosen(); });
    connect(Combo2, &QComboBox::activated, this, [this] { grantPicked(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
    connect(cmdDelete, &QPushButton::clicked, this, [this] { cmdDelete_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdKontakty, &QPushButton::clicked, this, [this] { cmdKontakty_Click(); });
    // reject() ends in done(), so closing with this button also asks about unsaved values.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

Viewer frmLoginUser::viewer() const { return {globals().UserType, globals().UserKey}; }

bool frmLoginUser::load()
{
    tv::ui::HourglassGuard hourglass;
    busy_ = true;
    try {
        db::Connection granty(core::ConnStrGranty());
        db::Recordset grants = granty.openTable(QStringLiteral("GrantyPlan"));
        grants.setSort(QStringLiteral("_GRANT"));
        for (; !grants.eof(); grants.moveNext())
            Combo2->addItem(grants.text(QStringLiteral("_GRANT")));
        granty.close();
    } catch (const db::DbError &e) {
        // Without the grants database the picker stays empty; users can still be kept.
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Information);
    }
    // A combo box selects the first item added to an empty list; -1 leaves no grant chosen.
    Combo2->setCurrentIndex(-1);
    cmbTyp[0]->addItems(userTypeLabels());
    // This extra first entry shifts the types by one against cmbTyp[0]; typeFilterChosen()
    // subtracts it again.
    cmbTyp[1]->addItem(QStringLiteral(" - Vše - "));
    cmbTyp[1]->addItems(userTypeLabels());
    cmbTyp[1]->setCurrentIndex(0);

    const bool admin = viewer().isAdministrator();
    // Anyone but an administrator keeps only the title and the password to edit. SaveUser()
    // updates the grid along the same split.
    if (!admin) {
        QPalette p = txtUser->palette();
        p.setColor(QPalette::Base, QColor(192, 192, 192));
        txtUser->setPalette(p);
        for (QLineEdit *e : {txtUser, txtJmeno, txtPrijmeni})
            e->setReadOnly(true);
        for (QWidget *w : std::initializer_list<QWidget *>{cmbTyp[0], cmbTyp[1], Combo2, Text8, cmdAdd, cmdDelete})
            w->setEnabled(false);
        grid_->table()->setMaximumHeight(tv::ui::twips::toPixels(480) + 8);
    }
    cmdKontakty->setVisible(admin);
    SetupUserGrid();
    busy_ = false;
    // Without the users there is nothing to work on, so this failure ends load(), unlike that of
    // the grants above.
    try {
        FillUserGrid();
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    }
    busy_ = false;
    // Row 0 is the header, so more than one row means at least one user. busy_ is off here, so the
    // move reaches rowColChange(), which fills the boxes with the last user.
    if (grid_->rows() > 1) {
        grid_->setRow(grid_->rows() - 1);
        grid_->setCol(1);
    }
    FocusUserGrid();
    return true;
}

void frmLoginUser::SetupUserGrid()
{
    grid_->setCols(10);
    grid_->setFixedRows(1);
    grid_->setRows(1);
    const bool admin = viewer().isAdministrator();
    for (int c = 0; c < 10; ++c) {
        grid_->setTextMatrix(0, c, QString::fromUtf8(kColumns[c].caption));
        grid_->setCellFontBold(0, c, true);
        grid_->setColWidth(c, c == 8 && !admin ? 1720 : kColumns[c].width);
    }
}

// Reads the users before touching the grid, so a database error leaves the old list standing. It
// returns with busy_ off whatever it was before, and callers that go on moving rows must set it
// again. The last user ends up as the current row.
void frmLoginUser::FillUserGrid()
{
    db::Connection conn(core::ConnStrSys());
    const QList<UserRow> users = loadUsers(conn, viewer(), typeFilter_);
    conn.close();
    busy_ = true;
    // The grid has no column for the centre, so it is kept here by user key for ShowUserRow().
    centres_.clear();
    for (const UserRow &u : users)
        centres_.insert(u.key, u.codeStredisko);
    tv::ui::FlexGridFillGuard fill(*grid_);
    grid_->setCols(10);
    // One row more for the header: three users give four rows, and users[0] goes into row 1.
    grid_->setRows(int(users.size()) + 1);
    for (int n = 1; n <= users.size(); ++n) {
        const UserRow &u = users[n - 1];
        // Other methods read these cells by number, so a change of order has to be made there and
        // in kColumns too. The password cell holds a mask or nothing, never the password.
        const QStringList cells{QStringLiteral("%1.").arg(n),
                                {},
                                u.prijmeni,
                                u.jmeno,
                                u.titul,
                                u.login,
                                u.hasPassword ? QString::fromLatin1(kPasswordMask) : QString(),
                                userTypeLabel(u.typ),
                                u.filtrGrant,
                                QString::number(u.key)};
        for (int c = 0; c < 10; ++c) {
            grid_->setTextMatrix(n, c, cells[c]);
            grid_->setCellAlignment(n, c, c == 0 ? Qt::AlignRight | Qt::AlignVCenter
                                                 : c == 1 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
            grid_->setCellBackColor(n, c, Qt::white);
        }
        grid_->setCellPicture(n, 1, typePicture(userTypePicture(u.typ)));
        grid_->setCellForeColor(n, 5, kDarkBlue);
        grid_->setCellForeColor(n, 6, kDarkBlue);
        grid_->setRow(n);
    }
    busy_ = false;
}

void frmLoginUser::rowColChange()
{
    if (busy_)
        return;
    // Users are remembered by key because a save can read the list anew and move them to other
    // rows.
    const QString shownKey = txtIDPac->text();
    int chosen = grid_->row();
    const QString chosenKey = grid_->textMatrix(chosen, 9);
    // Another cell of the user on screen: the typed boxes stay as typed.
    if (userTyped() && grid_->textMatrix(chosen, 9) == shownKey)
        return;
    if (userTyped()) {
        // Another user chosen with the one on screen typed over: that user's
        // row is current while the question is up and the save runs;
        // "Storno" keeps it.
        busy_ = true;
        // SaveUser() takes the values to compare with from the current row, so that row must be
        // the user's being saved. If user 7 in row 2 was typed over and row 5 clicked, the grid
        // goes back to row 2 for the question and then on to the user clicked.
        for (int r = 1; r < grid_->rows(); ++r)
            if (grid_->textMatrix(r, 9) == shownKey)
                grid_->setRow(r);
        // SaveUser() does nothing while busy_ is set, so the flag has to be off while the question
        // is settled.
        busy_ = false;
        const bool settled = settleTyped();
        busy_ = true;
        // The user chosen, where the save read the list anew.
        for (int r = 1; r < grid_->rows(); ++r)
            if (grid_->textMatrix(r, 9) == chosenKey)
                chosen = r;
        // If the chosen user is gone after the save, the old row number is kept; the range test
        // covers a list that became shorter.
        if (settled && chosen < grid_->rows())
            grid_->setRow(chosen);
        // The boxes are not filled again here, so the typed values survive.
        if (!settled) {
            FocusUserGrid();
            busy_ = false;
            return;
        }
        busy_ = false;
    }
    busy_ = true;
    ShowUserRow();
    FocusUserGrid();
    busy_ = false;
}

void frmLoginUser::ShowUserRow()
{
    const int r = grid_->row();
    auto *record = findChild<QWidget *>(QStringLiteral("UserRecord"));
    if (r < 1 || r >= grid_->rows()) {
        // Nobody listed: nothing shown, nothing to type into.
        for (QLineEdit *e : {txtPrijmeni, txtJmeno, txtTitul, txtUser, txtHeslo, Text8, txtIDPac, txtStredisko})
            e->clear();
        // With txtIDPac emptied, userTyped() is false and the blank boxes do not count as a
        // change.
        record->setEnabled(false);
        return;
    }
    record->setEnabled(true);
    txtPrijmeni->setText(grid_->textMatrix(r, 2));
    txtJmeno->setText(grid_->textMatrix(r, 3));
    txtTitul->setText(grid_->textMatrix(r, 4));
    txtUser->setText(grid_->textMatrix(r, 5));
    // The password is not in the grid, so the box starts empty, and text in it means a new one was
    // typed.
    txtHeslo->clear();
    const short position = userTypePosition(grid_->textMatrix(r, 7));
    cmbTyp[0]->setCurrentIndex(position);
    Image1->setPixmap(typePicture(GetIdUserPicture(position)).pixmap(16, 16));
    Text8->setText(grid_->textMatrix(r, 8));
    txtIDPac->setText(grid_->textMatrix(r, 9));
    typeChanged_ = false;
    txtStredisko->setText(centres_.value(txtIDPac->text().toLongLong()));
    // Must come after the boxes are filled; taken earlier, the user would look changed at once.
    shown_ = boxTexts();
}

// The type is left out because choosing one saves it straight away in typeChosen().
QStringList frmLoginUser::boxTexts() const
{
    QStringList texts;
    for (QLineEdit *e : {txtPrijmeni, txtJmeno, txtTitul, txtUser, txtHeslo, Text8})
        texts << e->text();
    return texts;
}

// Compares texts, not keystrokes: typing a value and then restoring the old one counts as no
// change.
bool frmLoginUser::userTyped() const
{
    return !txtIDPac->text().trimmed().isEmpty() && boxTexts() != shown_;
}

// True means the caller may go on to another user or close. A call that arrives while the question
// is already up returns true at once, so it is not asked twice; the guard resets the flag on every
// way out.
bool frmLoginUser::settleTyped()
{
    if (settling_ || !userTyped())
        return true;
    QScopedValueRollback guard(settling_, true);
    return tv::ui::settleUnsaved(QStringLiteral("Změny uživatele nejsou uloženy. Uložit je?"), QStringLiteral("Informace"),
                                 [this] {
                                     if (!validation_->validateCurrent())
                                         return false;
                                     const UserOutcome outcome = SaveUser(3);
                                     if (outcome.result == UserSaveResult::Saved
                                         || outcome.result == UserSaveResult::NothingSaved)
                                         return true;
                                     tv::ui::MsgBox(outcome.message, tv::ui::mb::Information);
                                     // A user deleted meanwhile leaves nothing to save: the
                                     // road goes on once that is said.
                                     return outcome.result == UserSaveResult::Gone;
                                 });
}

void frmLoginUser::done(int result)
{
    // Returning without the base call keeps the window open with the typed values in it.
    if (!settleTyped())
        return;
    QDialog::done(result);
}

void frmLoginUser::FocusUserGrid()
{
    // When busy_ is off, as in load(), the column moves below can run rowColChange() again; the
    // other callers set it first.
    const bool wasBusy = busy_;
    const int r = grid_->row();
    if (r >= 1) {
        grid_->setCol(1);
        grid_->setColSel(8);
        grid_->setCol(0);
    }
    busy_ = wasBusy;
    grid_->table()->setFocus();
}

void frmLoginUser::typeChosen()
{
    if (busy_)
        return;
    // Set before the save because SaveUser() reads it. The save takes all the boxes, so a name
    // typed but not yet saved is stored along with the type.
    typeChanged_ = true;
    const UserOutcome outcome = SaveUser(3);
    if (outcome.result == UserSaveResult::Refused || outcome.result == UserSaveResult::Changed
        || outcome.result == UserSaveResult::Gone) {
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
        // The box shows the stored type again.
        busy_ = true;
        const int r = grid_->row();
        if (r >= 1)
            cmbTyp[0]->setCurrentIndex(userTypePosition(grid_->textMatrix(r, 7)));
        // Otherwise the next save would send the refused type again.
        typeChanged_ = false;
        busy_ = false;
    }
}

void frmLoginUser::typeFilterChosen()
{
    // " - Vše - " at index 0 becomes -1, and the first type at index 1 becomes 0, the same
    // position as in cmbTyp[0].
    typeFilter_ = GetIdUserType(short(cmbTyp[1]->currentIndex() - 1));
    try {
        FillUserGrid();
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
    }
    // The boxes show the current row of the list filled anew (or nobody).
    busy_ = true;
    // FillUserGrid() moves the rows with busy_ set, so rowColChange() has not filled the boxes.
    ShowUserRow();
    busy_ = false;
}

void frmLoginUser::grantPicked()
{
    // Changes only the box; the grant is stored with the next save, and until then the user counts
    // as typed over.
    Text8->setText(addGrantToFilter(Text8->text(), Combo2->currentText()));
}

// Mode 3 saves the boxes, 1 adds a user and 0 deletes the one shown. It shows no message itself: a
// database error comes back as Refused with its text, so callers handle both alike.
UserOutcome frmLoginUser::SaveUser(int mode)
{
    if (busy_)
        return {};
    tv::ui::HourglassGuard hourglass;
    UserOutcome outcome;
    const qint64 key = txtIDPac->text().trimmed().toLongLong();
    try {
        db::Connection conn(core::ConnStrSys());
        if (mode == 3) {
            UserEdit e;
            e.key = key;
            e.prijmeni = txtPrijmeni->text();
            e.jmeno = txtJmeno->text();
            e.titul = txtTitul->text();
            e.login = txtUser->text();
            e.password = txtHeslo->text();
            e.typ = GetIdUserType(short(cmbTyp[0]->currentIndex()));
            e.typeChanged = typeChanged_ && viewer().isAdministrator();
            e.filtrGrant = Text8->text();
            // What the boxes were filled from: the grid's row of the user.
            const int r = grid_->row();
            // The grid row, not the boxes, supplies the values as last read. When the current row
            // belongs to another user, e.shown is left unset.
            if (r >= 1 && grid_->textMatrix(r, 9) == QString::number(key))
                e.shown = UserRow{key, grid_->textMatrix(r, 2), grid_->textMatrix(r, 3), grid_->textMatrix(r, 4),
                                  grid_->textMatrix(r, 5), false, 0, grid_->textMatrix(r, 8), {}};
            // The full name is needed because the member function of the same name hides the free
            // one.
            outcome = tv::admin::SaveUser(conn, e, viewer());
            conn.close();
            if (outcome.result == UserSaveResult::Gone) {
                // Deleted on another PC: the list shows who is left; the
                // move to that row asks nothing (the message says why the
                // typed values went).
                FillUserGrid();
                // FillUserGrid() has switched busy_ off, so it is set again before the row moves.
                busy_ = true;
                // Gives row 1 while users are left; with only the header, rows() is 1, the result
                // is 0 and ShowUserRow() empties the boxes.
                grid_->setRow(std::min(1, grid_->rows() - 1));
                ShowUserRow();
                busy_ = false;
                return outcome;
            }
            if (outcome.result == UserSaveResult::Changed) {
                // Another PC changed the user: the list and the boxes show what is stored.
                FillUserGrid();
                busy_ = true;
                for (int row = 1; row < grid_->rows(); ++row)
                    if (grid_->textMatrix(row, 9) == QString::number(key)) {
                        grid_->setRow(row);
                        ShowUserRow();
                    }
                busy_ = false;
                return outcome;
            }
            // The boxes keep what was typed, so the user can correct it and save again.
            if (outcome.result != UserSaveResult::Saved)
                return outcome;
            // The grid row shows what was stored.
            busy_ = true;
            if (r >= 1 && grid_->textMatrix(r, 9) == QString::number(key)) {
                // These fields are read-only or disabled for other users, so their cells have
                // nothing new to show.
                if (viewer().isAdministrator()) {
                    grid_->setTextMatrix(r, 2, e.prijmeni);
                    grid_->setTextMatrix(r, 3, e.jmeno);
                    grid_->setTextMatrix(r, 5, e.login);
                    grid_->setTextMatrix(r, 8, normaliseGrantFilter(e.filtrGrant));
                    if (e.typeChanged)
                        grid_->setTextMatrix(r, 7, cmbTyp[0]->currentText());
                }
                grid_->setTextMatrix(r, 4, e.titul);
                if (!e.password.isEmpty())
                    grid_->setTextMatrix(r, 6, QString::fromLatin1(kPasswordMask));
            }
            // The password box is emptied before the texts are remembered; the other way round,
            // the saved user would still count as typed over.
            txtHeslo->clear();
            typeChanged_ = false;
            shown_ = boxTexts();
            FocusUserGrid();
            busy_ = false;
            return outcome;
        }
        // Any mode other than 1 and 3 gets here as a delete.
        if (mode == 1)
            outcome = addUser(conn, viewer());
        else
            outcome = deleteUser(conn, key, viewer());
        conn.close();
        if (outcome.result == UserSaveResult::Refused)
            return outcome;
        FillUserGrid();
        busy_ = true;
        if (grid_->rows() > 1)
            grid_->setRow(1);
        ShowUserRow();
        FocusUserGrid();
        busy_ = false;
    } catch (const db::DbError &e) {
        // An error can leave the steps above half done. With busy_ still set, later row moves and
        // saves would be ignored.
        busy_ = false;
        return {UserSaveResult::Refused, e.text()};
    }
    return outcome;
}

void frmLoginUser::confirmAndSave(const QString &question, int mode)
{
    if (tv::ui::MsgBoxPos(question, tv::ui::mb::OKCancel | tv::ui::mb::Question, QStringLiteral("Informace"))
        != tv::ui::vb::OK)
        return;
    const UserOutcome outcome = SaveUser(mode);
    if (outcome.result == UserSaveResult::Refused)
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
}

void frmLoginUser::cmdAdd_Click()
{
    confirmAndSave(QStringLiteral("Opravdu si přejete přídat nového uživatele? "), 1);
    txtPrijmeni->setFocus();
}

void frmLoginUser::cmdDelete_Click()
{
    // Without a user shown there is no key to delete by, so the question is not asked.
    if (!txtIDPac->text().trimmed().isEmpty())
        confirmAndSave(QStringLiteral("Opravdu si přejete smazat uživatele? "), 0);
}

void frmLoginUser::cmdSave_Click()
{
    // Runs before the boxes are read, so the validator can tidy the grant filter first.
    if (!validation_->validateCurrent())
        return;
    const UserOutcome outcome = SaveUser(3);
    switch (outcome.result) {
    case UserSaveResult::Saved:
        tv::ui::MsgBoxPos(QStringLiteral("Akce byla úspěšně provedena..."), tv::ui::mb::Information);
        break;
    case UserSaveResult::NothingSaved:
        tv::ui::MsgBoxPos(nothingSavedMessage(), tv::ui::mb::Information);
        break;
    case UserSaveResult::Refused:
    case UserSaveResult::Changed:
    case UserSaveResult::Gone:
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
        break;
    }
}

void frmLoginUser::cmdKontakty_Click()
{
    frmKontakty contacts(this);
    // load() tells the user itself why the list cannot open, so a false result needs no message
    // here.
    if (contacts.load())
        contacts.exec();
}

} // namespace tv::admin::ui
