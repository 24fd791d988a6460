// "Nastavení programu": loading, rights, saving and the handlers.
#include "admin/ui/frmSYS.h"

#include "admin/CentreStore.h"
#include "admin/FooterBitmaps.h"
#include "admin/FooterStore.h"
#include "admin/GrantFilterText.h"
#include "admin/OrganisationData.h"
#include "admin/ui/frmLoginUser.h"
#include "admin/ui/frmSeznamUs.h"
#include "admin/ui/frmSeznamUz.h"
#include "core/Connections.h"
#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/commands/ui/FileDialogs.h"
#include "core/commands/ui/frmListDir.h"
#include "documents/FooterFiles.h"
#include "documents/ui/frmSysPageSetup.h"
#include "platform/db/DbError.h"
#include "platform/ui/FieldValidation.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/Twips.h"
#include "platform/ui/UiService.h"
#include "platform/ui/UnsavedQuestion.h"
#include "platform/ui/WindowFit.h"
#include "platform/ui/WindowHelpers.h"
#include "platform/WholeFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace tv::admin::ui {

using core::globals;

namespace {

// Both catch branches of load() build their message here: the fixed advice comes first, then the
// database or exception text after a blank line.
QString loadFailureMessage(const QString &detail)
{
    return QStringLiteral("Vaše PC není připojený k MySQL databáze nebo není funkční Apache WEB server, "
                          "obraťte se prosim na Administrátora sítě.\r\r")
           + detail;
}

// Captions and widths run in parallel over the six grid columns: running number, PC address,
// database, code, name and record id. A new column needs an entry in both lists, and the loops
// that count to 5 or 6 have to follow.
const QStringList kCentreCaptions{{}, QStringLiteral(" IP PC"), QStringLiteral(" MySQL DB"),
                                  QStringLiteral("    Kód "), QStringLiteral("   Název střediska"), {}};
// The address and id columns have width 0 but still carry data: centreRowChange copies them into
// the boxes, and saveCentre finds a row again by the id in column 5.
const int kCentreWidths[] = {400, 0, 1700, 1000, 2200, 0};

} // namespace

frmSYS::frmSYS(QWidget *parent)
    : QDialog(parent)
{
    // The controls have to exist before anything below, because the separator loops and
    // connectHandlers dereference the pointers it sets.
    buildControls();
    // The letterhead and the signature data go into the "~" records of orders
    // and letters.
    for (QLineEdit *e : txtFields)
        if (e)
            tv::ui::refuseSeparators(e, tv::ui::Separators::Tilde);
    for (QLineEdit *e : {Text[5], Text[4], Text[6], txtEmail})
        tv::ui::refuseSeparators(e, tv::ui::Separators::Tilde);
    tv::ui::plainTextLabels(this);
    // SelectFolder calls through this member, so the picker can be replaced by another function. A
    // blank result means that no folder was chosen.
    folderPicker = [](QWidget *owner) {
        core::commands::ui::frmListDir picker(owner);
        picker.setImportLoad(false);
        picker.exec();
        return picker.DirList();
    };
    connectHandlers();
}

frmSYS::~frmSYS() = default;

// Runs the work on a connection of its own. A DbError from connecting, working or closing is shown
// here and turned into false, so callers must not report it again. Other exceptions pass through.
// Results that the work writes into captured variables keep their earlier values when it fails
// before reaching them.
bool frmSYS::withConnection(const std::function<void(db::Connection &)> &work)
{
    try {
        db::Connection conn(core::ConnStrSys());
        work(conn);
        conn.close();
        return true;
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        return false;
    }
}

void frmSYS::connectHandlers()
{
    validation_ = new tv::ui::FieldValidation(this);
    // The index is captured by value because the validator runs long after the loop has ended.
    // Each letterhead field is written on its own, apart from the settings that saveSettings
    // stores.
    for (int i = 0; i < 9; ++i)
        validation_->setValidator(txtFields[i], [this, i] { return writeLetterheadField(i); });
    // Rewrites the filter in its normal form and accepts it, so this validator never holds the
    // user in the field.
    validation_->setValidator(Text[8], [this] {
        Text[8]->setText(normaliseGrantFilter(Text[8]->text()));
        return true;
    });
    // saveCentre collects all the centre boxes, so a changed code or database name is stored
    // together with the name when this box is validated.
    validation_->setValidator(txtStredisko, [this] { return saveCentre(); });
    for (int i = 0; i < 6; ++i) {
        validation_->setValidator(txtFile[i], [this] { return saveCentre(); });
        connect(cmdFile[i], &QPushButton::clicked, this, [this, i] { cmdFile_Click(i); });
    }
    // QCheckBox emits clicked for the user's action and not for setChecked, so filling the boxes
    // in showSettings does not run the handler.
    for (int i = 0; i < 4; ++i)
        connect(chkTyp[i], &QCheckBox::clicked, this, [this, i] { chkTyp_Click(i); });
    for (int i = 0; i < 2; ++i)
        connect(cmdOk[i], &QPushButton::clicked, this, [this, i] { cmdOk_Click(i); });
    // QComboBox emits activated for a choice by the user and not when the list is cleared or
    // filled from code, so refillPickList cannot overwrite the signature boxes.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { txtPrikaz->setText(Combo3->currentText()); });
    connect(Combo4, &QComboBox::activated, this, [this] { txtSprav->setText(Combo4->currentText()); });
    connect(Command1_23, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(grid_, &tv::ui::FlexGrid::RowColChange, this, [this] { centreRowChange(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Tick(); });
    connect(cmdPageSetup, &QPushButton::clicked, this,
            [this] { documents::ui::frmSysPageSetup::showPageSetup(this); });
    connect(cmdUsers, &QPushButton::clicked, this, [this] {
        frmLoginUser users(this);
        if (users.load())
            users.exec();
    });
    // The name-list editors; afterwards their pick list is filled again, by name.
    const auto editNames = [this](const QString &table, const QString &heading, QComboBox *combo) {
        frmSeznamUs list(this);
        list.NameTable = table;
        list.LabelTitul = heading;
        if (list.load())
            list.exec();
        // Runs even when the editor could not load or was cancelled. The list is then simply read
        // again from the table.
        refillPickList(combo, table, QStringLiteral("Jmeno"), QStringLiteral("Jmeno"));
    };
    // editNames is a local of connectHandlers, so the slot keeps its own copy; a reference would
    // dangle as soon as this method returns.
    connect(cmdPrik, &QPushButton::clicked, this, [editNames, this] {
        editNames(QStringLiteral("sys_prikazce"), QStringLiteral("Seznam přikazce objednávek"), Combo3);
    });
    connect(cmdSprav, &QPushButton::clicked, this, [editNames, this] {
        editNames(QStringLiteral("sys_spravcerozp"), QStringLiteral("Seznam správce objednávek"), Combo4);
    });
    connect(cmdSeznam_1, &QPushButton::clicked, this, [this] {
        frmSeznamUz list(this);
        if (list.load())
            list.exec();
        refillPickList(Combo1, QStringLiteral("sys_nastaveniobj"), QStringLiteral("Vyrizuje"), {});
    });
}

// Fills the window and must succeed before it is shown. Letterhead and centres are read over one
// connection, while the pick lists open their own. A database or other standard exception gives
// one message and false, leaving the controls filled as far as the load had got.
bool frmSYS::load()
{
    tv::ui::HourglassGuard hourglass;
    try {
        db::Connection conn(core::ConnStrSys());
        // The tables the window works on; a missing one ends the load.
        for (const char *table : {"sys_nastaveniobj", "sys_prikazce", "sys_spravcerozp"})
            conn.openRecordset(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(QString::fromLatin1(table)));
        // Without a stored letterhead the list is empty, and value(i) then yields an empty text
        // for each of the nine boxes instead of reading past the end.
        letterhead_ = LoadLetterhead(conn).value_or(QStringList());
        for (int i = 0; i < 9; ++i)
            txtFields[i]->setText(letterhead_.value(i));

        showSettings(LoadPcSettings());
        // The baseline is taken back from the controls and not from the loaded record, so a value
        // that a control shows differently does not count as a change typed by the user.
        read_ = shownSettings();
        for (int i = 0; i < 4; ++i)
            txtFile[i]->setText(documents::GetFooterFileName(i + 1));
        // A pick list that cannot be read shows its own message and stays empty; it does not end
        // the load, because withConnection catches the DbError.
        fillPickLists();

        txtFile[4]->setText(documents::GetFooterFileName(5));
        // Kept for Timer1_Tick, which flips the picture and shows it later.
        logoSurface_ = WriteLogoBitmap();
        QImage picture;
        picture.loadFromData(documents::StoredFooterPicture(globals().UserLogin));
        showPicture(Image1, picture);
        txtFile[5]->setText(documents::GetFooterFileName(6));

        // Besides enabling controls this fills rights_, which writeLetterheadField, saveCentre and
        // settleTyped consult before they write or ask.
        applyRights();

        const QList<Centre> centres = LoadCentres(conn, core::GetDbName(), core::GetIpServer());
        conn.close();
        SetupCentreGrid();
        LoadCentreGrid(centres);

        txtDNS->setText(core::GetDbName());
        txtIP->setText(core::GetIpServer());
        txtIPDB->setText(core::GetIpServer());
    } catch (const db::DbError &e) {
        tv::ui::MsgBoxPos(loadFailureMessage(e.text()), tv::ui::mb::Critical);
        return false;
    } catch (const std::exception &e) {
        tv::ui::MsgBoxPos(loadFailureMessage(QString::fromUtf8(e.what())), tv::ui::mb::Critical);
        return false;
    }
    // Zero lets the next showEvent start the timer and its delayed steps.
    ticks_ = 0;
    return true;
}

// Starts the delayed steps once per load. When the window is shown again after the ticks have
// begun, the count is no longer 0 and the steps are not repeated.
void frmSYS::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (ticks_ == 0 && !Timer1->isActive())
        Timer1->start();
}

void frmSYS::done(int result)
{
    // A letterhead field being edited is written however the window closes.
    validation_->validateCurrent();
    // accept() arrives with Accepted after cmdOk_Click has saved, so the question is skipped. For
    // other results a false answer returns before QDialog::done, which keeps the window open and
    // the timer running.
    if (result != Accepted && !settleTyped())
        return;
    Timer1->stop();
    QDialog::done(result);
}

// Counterpart of shownSettings: a setting added to one must be added to the other, or it is lost
// on saving or missed by the comparison in settingsTyped.
void frmSYS::showSettings(const PcSettings &s)
{
    Text[10]->setText(s.fontSize);
    Text[12]->setText(s.textShift);
    Check1->setChecked(s.browserMenu);
    Option1[s.orderForm ? 0 : 1]->setChecked(true);
    Text[14]->setText(s.textLines);
    Text[16]->setText(s.uctyNotControl);
    Text[7]->setText(s.addressShift);
    Text[8]->setText(s.grantFilter);
    Text[5]->setText(s.vyrizuje);
    Text[4]->setText(s.telefon);
    Text[6]->setText(s.linka);
    txtEmail->setText(s.email);
    txtSprav->setText(s.sprav);
    txtPrikaz->setText(s.prikaz);
    Text[23]->setText(s.ordersFolder);
    // Sets all four boxes, so a footer type of 2 ticks the third and clears the rest. A value
    // outside 0 to 3 leaves none ticked.
    for (int i = 0; i < 4; ++i)
        chkTyp[i]->setChecked(s.footerType == i);
}

PcSettings frmSYS::shownSettings() const
{
    PcSettings s;
    s.fontSize = Text[10]->text();
    s.textShift = Text[12]->text();
    s.browserMenu = Check1->isChecked();
    s.orderForm = Option1[0]->isChecked();
    s.textLines = Text[14]->text();
    s.uctyNotControl = Text[16]->text();
    s.addressShift = Text[7]->text();
    s.grantFilter = Text[8]->text();
    s.vyrizuje = Text[5]->text();
    s.telefon = Text[4]->text();
    s.linka = Text[6]->text();
    s.email = txtEmail->text();
    s.sprav = txtSprav->text();
    s.prikaz = txtPrikaz->text();
    s.ordersFolder = Text[23]->text();
    // The first ticked box gives the type. With none ticked the default of PcSettings stays, which
    // settingsTyped handles when it is negative.
    for (int i = 0; i < 4; ++i)
        if (chkTyp[i]->isChecked() && s.footerType < 0)
            s.footerType = i;
    return s;
}

// Takes the rights from the type of the logged-in user and applies them to the controls. Disabling
// alone is not the whole check, since the methods that write the letterhead and the centres test
// rights_ again.
void frmSYS::applyRights()
{
    rights_ = settingsRights(globals().UserType);
    for (QLineEdit *e : txtFields)
        e->setEnabled(rights_.letterhead);
    // The list type is spelled out because the pointers are of different widget classes, from
    // which the compiler could not deduce a common element type.
    for (QWidget *w : std::initializer_list<QWidget *>{Text[5], Text[4], Text[6], txtEmail, Combo1, txtPrikaz,
                                                       txtSprav, Combo3, Combo4, Option1[0], Option1[1]})
        w->setEnabled(rights_.signature);
    Frame11->setVisible(rights_.centres);
    Text[8]->setEnabled(rights_.grantFilter);
    Command1_23->setEnabled(rights_.folderButton);
    cmdPrik->setEnabled(rights_.authoriserLists);
    cmdSprav->setEnabled(rights_.authoriserLists);
    cmdSeznam_1->setEnabled(rights_.handlingPersons);
    for (int i = 0; i < 4; ++i)
        cmdFile[i]->setEnabled(rights_.footerButtons);
    cmdFile[4]->setEnabled(rights_.pictureButton);
    cmdFile[5]->setEnabled(rights_.logoButton);
    cmdOk[0]->setEnabled(rights_.save);
    Text[16]->setVisible(rights_.excludedAccounts);
    lblUctyNotControl->setVisible(rights_.excludedAccounts);
    // Without the cost centres the buttons stand below the footer section.
    const int top = rights_.windowHeightTwips == 11445 ? 10980 : 9435;
    // Only the vertical position changes. A window height of 11445 twips puts both buttons at
    // 10980, any other height at 9435, so a new height in settingsRights also needs a look at this
    // choice.
    for (QPushButton *b : cmdOk)
        b->move(b->x(), tv::ui::twips::toPixels(top));
    tv::ui::setDesignSize(this, tv::ui::twips::toPixels(QSize(13050, rights_.windowHeightTwips)));
}

void frmSYS::fillPickLists()
{
    refillPickList(Combo1, QStringLiteral("sys_nastaveniobj"), QStringLiteral("Vyrizuje"), QStringLiteral("Vyrizuje"));
    refillPickList(Combo3, QStringLiteral("sys_prikazce"), QStringLiteral("jmeno"), QStringLiteral("jmeno"));
    refillPickList(Combo4, QStringLiteral("sys_spravcerozp"), QStringLiteral("Jmeno"), {});
}

// The list is cleared before connecting, so after a failed read it is empty and does not show old
// names. An empty sort leaves the rows in the order the table delivers them.
void frmSYS::refillPickList(QComboBox *combo, const QString &table, const QString &column, const QString &sort)
{
    combo->clear();
    withConnection([&](db::Connection &conn) {
        db::Recordset rs = conn.openTable(table);
        if (!sort.isEmpty())
            rs.setSort(sort);
        for (; !rs.eof(); rs.moveNext())
            combo->addItem(rs.text(column));
    });
}

// Copies the chosen name at once and the contact data when the person is found; otherwise those
// three boxes keep their text. Nothing is stored here, the values wait for saveSettings.
void frmSYS::Combo1_Click()
{
    const QString name = Combo1->currentText();
    Text[5]->setText(name);
    withConnection([&](db::Connection &conn) {
        if (const auto person = FindHandlingPerson(conn, name)) {
            Text[4]->setText(person->telefon);
            Text[6]->setText(person->linka);
            txtEmail->setText(person->email);
        }
    });
}

// Validator of one letterhead field. It passes the value last read along with the new one, and a
// refusal comes back as text. It returns true in every case, so the user can leave the field;
// after a refusal or a database error the boxes go back to the known stored values.
bool frmSYS::writeLetterheadField(int index)
{
    const QString value = txtFields[index]->text();
    if (!rights_.letterhead || value == letterhead_.value(index))
        return true;
    QString refusal;
    const bool ok = withConnection([&](db::Connection &conn) {
        refusal = WriteLetterheadField(conn, index, letterhead_.value(index), value, core::loggedInActor());
    });
    if (!refusal.isEmpty())
        tv::ui::MsgBoxPos(refusal, tv::ui::mb::Information);
    if (ok && refusal.isEmpty()) {
        // With no letterhead read the list is empty. It is padded to nine entries first, because
        // writing to letterhead_[index] beyond its size is not allowed.
        while (letterhead_.size() < 9)
            letterhead_.append(QString());
        letterhead_[index] = value;
        return true;
    }
    // Refused: the nine fields show what is stored.
    withConnection([&](db::Connection &conn) { letterhead_ = LoadLetterhead(conn).value_or(QStringList()); });
    for (int i = 0; i < 9; ++i)
        txtFields[i]->setText(letterhead_.value(i));
    return true;
}

// Makes the four check boxes exclusive, yet unlike radio buttons they can all be empty: a click on
// the ticked box clears it and the loop ticks no other.
void frmSYS::chkTyp_Click(int index)
{
    if (footerTypeBusy_)
        return;
    footerTypeBusy_ = true;
    for (int i = 0; i < 4; ++i)
        if (i != index)
            chkTyp[i]->setChecked(false);
    footerTypeBusy_ = false;
}

void frmSYS::Command1_Click()
{
    SelectFolder(23);
    Text[23]->setFocus();
}

// Puts the picked folder into the box with this index. An index without a box does nothing, and a
// blank choice keeps the folder that was there.
bool frmSYS::SelectFolder(int index)
{
    QLineEdit *field = Text.value(index);
    if (!field)
        return true;
    const QString remembered = field->text();
    const QString chosen = folderPicker ? folderPicker(this) : QString();
    field->setText(chosen.trimmed().isEmpty() ? remembered : chosen);
    return true;
}

void frmSYS::cmdFile_Click(int index)
{
    const QString path = core::commands::ui::OpenDocumentDialog(short(index));
    // A picture of the letterhead or a footer: what one row of the server takes.
    constexpr qint64 kMaxFooterFileBytes = qint64(15) << 20;
    // The limit works out as 15 × 1,048,576 = 15,728,640 bytes. The file is read before a
    // connection is opened, so a file that cannot be read never reaches the database.
    const files::WholeFile file = path.isEmpty() ? files::WholeFile() : files::readWholeFile(path, kMaxFooterFileBytes);
    if (!file.ok()) {
        tv::ui::MsgBoxPos(files::wholeFileMessage(file, path), tv::ui::mb::Critical);
    } else if (!path.isEmpty()) {
        const QString before = txtFile[index]->text();
        txtFile[index]->setText(path);
        const QByteArray &bytes = file.bytes;
        tv::ui::HourglassGuard hourglass;
        FooterOutcome outcome;
        const bool connected = withConnection([&](db::Connection &conn) {
            outcome = StoreFooterFile(conn, index, globals().UserLogin, path, bytes, core::loggedInActor());
        });
        // The path was put into the box before storing, so it is taken back here. The outcome's
        // message is shown only if the connection held, since withConnection has already reported
        // its own failure.
        if (!outcome.stored) {
            txtFile[index]->setText(before);
            if (connected)
                tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Critical);
        }
    }
    txtFile[index]->setFocus();
}

// Copies the current grid row into the centre boxes, whose order matches columns 1 to 5. Moving
// the column and selecting the row can raise RowColChange again, and gridBusy_ stops that
// recursion.
void frmSYS::centreRowChange()
{
    if (gridBusy_)
        return;
    gridBusy_ = true;
    grid_->setCols(6);
    QLineEdit *fields[] = {txtIPstred, txtDBStred, txtKodStred, txtStredisko, txtIDstred};
    for (int c = 1; c <= 5; ++c)
        fields[c - 1]->setText(grid_->textMatrix(grid_->row(), c));
    grid_->setCol(0);
    SelectCentreRow();
    gridBusy_ = false;
}

void frmSYS::SetupCentreGrid()
{
    // Restores the earlier value of the flag instead of setting false, so a caller that is already
    // busy stays so.
    const QScopedValueRollback busy(gridBusy_, true);
    grid_->setRow(0);
    grid_->setCols(6);
    grid_->setFixedRows(1);
    for (int c = 0; c < 6; ++c) {
        grid_->setTextMatrix(0, c, kCentreCaptions[c]);
        grid_->setColWidth(c, kCentreWidths[c]);
    }
}

void frmSYS::LoadCentreGrid(const QList<Centre> &centres)
{
    gridBusy_ = true;
    // Row 0 holds the captions, so centre n - 1 goes to row n: three centres make four rows, and
    // the last one is numbered "3.".
    grid_->setRows(int(centres.size()) + 1);
    for (int n = 1; n <= centres.size(); ++n) {
        const Centre &c = centres[n - 1];
        const QStringList cells{QStringLiteral("%1.").arg(n), c.ipPc, c.db, c.code, c.name, QString::number(c.id)};
        for (int col = 0; col < 6; ++col) {
            grid_->setTextMatrix(n, col, cells[col]);
            grid_->setCellAlignment(n, col, col == 0 ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
            grid_->setCellBackColor(n, col, Qt::white);
        }
    }
    grid_->setColWidth(0, 405);
    gridBusy_ = false;
}

// Extends the selection from the current column to the last. Callers set column 0 first, so that
// the whole row is marked, and hold gridBusy_ meanwhile.
void frmSYS::SelectCentreRow()
{
    grid_->setColSel(5);
    grid_->table()->setFocus();
}

// Validator of the centre boxes. It sends SaveCentre both the values shown before and those typed,
// then brings grid and boxes in line with the outcome. It returns true in every case, so leaving a
// box is never blocked.
bool frmSYS::saveCentre()
{
    if (gridBusy_ || !rights_.centres)
        return true;
    Centre c;
    c.id = txtIDstred->text().trimmed().toLongLong();
    c.ipPc = txtIPstred->text();
    c.name = txtStredisko->text();
    c.code = txtKodStred->text();
    c.db = txtDBStred->text();
    // toLongLong gives 0 for an empty or unreadable id, which means that no centre is selected and
    // there is nothing to save.
    if (c.id <= 0)
        return true;
    tv::ui::HourglassGuard hourglass;
    const int row = grid_->row();
    // The grid row the fields were filled from is what they showed.
    Centre shown;
    shown.id = c.id;
    // The old values are taken from the row only if it still carries the same id. Otherwise shown
    // holds the id alone, with empty texts.
    if (row > 0 && grid_->textMatrix(row, 5).trimmed().toLongLong() == c.id) {
        shown.ipPc = grid_->textMatrix(row, 1);
        shown.db = grid_->textMatrix(row, 2);
        shown.code = grid_->textMatrix(row, 3);
        shown.name = grid_->textMatrix(row, 4);
    }
    CentreOutcome outcome;
    withConnection([&](db::Connection &conn) { outcome = SaveCentre(conn, shown, c, core::loggedInActor()); });
    // Covers the grid updates and the messages below: a validation or row change that comes in
    // meanwhile returns at once instead of saving again.
    gridBusy_ = true;
    if (outcome.result == CentreSave::Saved && row > 0) {
        // The grid row shows what was stored.
        const QStringList cells{c.ipPc, c.db, c.code, c.name};
        for (int col = 1; col <= 4; ++col)
            grid_->setTextMatrix(row, col, cells[col - 1]);
    } else if (outcome.result == CentreSave::Changed) {
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
        // Every row shows what is stored now.
        QList<Centre> centres;
        withConnection([&](db::Connection &conn) { centres = LoadCentres(conn, core::GetDbName(), core::GetIpServer()); });
        // Rows are matched by id and not by position, since the fresh list may be ordered
        // differently or have another length. A row whose id is not found stays as it is.
        for (int r = 1; r < grid_->rows(); ++r)
            for (const Centre &stored : std::as_const(centres))
                if (grid_->textMatrix(r, 5).trimmed().toLongLong() == stored.id) {
                    const QStringList cells{stored.ipPc, stored.db, stored.code, stored.name};
                    for (int col = 1; col <= 4; ++col)
                        grid_->setTextMatrix(r, col, cells[col - 1]);
                }
    } else if (outcome.result == CentreSave::Refused) {
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
    } else if (outcome.result == CentreSave::NoRow && !outcome.message.isEmpty()) {
        // Deleted on another PC: said, and the list shows the centres left.
        tv::ui::MsgBoxPos(outcome.message, tv::ui::mb::Information);
        QList<Centre> centres;
        withConnection([&](db::Connection &conn) { centres = LoadCentres(conn, core::GetDbName(), core::GetIpServer()); });
        LoadCentreGrid(centres);
        // Keeps the row number within the shorter list: if row 5 of five centres was deleted,
        // rows() is now 5 and row 4 is chosen. With no centre left this gives row 0, and the boxes
        // are cleared below.
        grid_->setRow(std::min(row, grid_->rows() - 1));
    }
    // The boxes are refilled from the grid after every outcome. After a refusal the row still has
    // the earlier values, so the typed ones disappear.
    if (grid_->row() > 0) {
        QLineEdit *fields[] = {txtIPstred, txtDBStred, txtKodStred, txtStredisko, txtIDstred};
        for (int col = 1; col <= 5; ++col)
            fields[col - 1]->setText(grid_->textMatrix(grid_->row(), col));
    } else if (outcome.result == CentreSave::NoRow) {
        for (QLineEdit *field : {txtIPstred, txtDBStred, txtKodStred, txtStredisko, txtIDstred})
            field->clear();
    }
    gridBusy_ = false;
    return true;
}

void frmSYS::showPicture(QLabel *box, const QImage &image)
{
    box->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
}

// Three delayed steps, counted in ticks with the interval's own number added: at an interval of
// 100 they come at ticks 120, 140 and 180. The tests are for equality, so the interval must stay
// unchanged while the count runs.
void frmSYS::Timer1_Tick()
{
    ++ticks_;
    const int interval = Timer1->interval();
    if (ticks_ == interval + 20) {
        // The arguments mean no horizontal but a vertical flip, so the stored rows are shown in
        // reverse order.
        logoPreview_ = logoSurface_.isNull() ? QImage() : logoSurface_.mirrored(false, true);
        showPicture(Image2, logoPreview_);
    } else if (ticks_ == interval + 40) {
        // The error is caught here because Qt does not support exceptions that leave a slot and
        // pass through its event loop.
        try {
            WriteFooterPictureBitmap();
        } catch (const db::DbError &e) {
            tv::ui::MsgBoxPos(e.text(), tv::ui::mb::Critical);
        }
    } else if (ticks_ == interval + 80) {
        Timer1->stop();
        if (grid_->rows() > 1) {
            // Done before gridBusy_ is set, so that the row change can run centreRowChange and
            // fill the boxes with the first centre. The column move after it is kept quiet.
            grid_->setRow(1);
            gridBusy_ = true;
            grid_->setCol(0);
            SelectCentreRow();
            gridBusy_ = false;
        }
    }
}

// Validates the focused field first, so that a grant filter still being edited is normalised
// before it is read. Returned error texts and database errors end in the same message, and false
// keeps the window open.
bool frmSYS::saveSettings()
{
    if (!validation_->validateCurrent())
        return false;
    tv::ui::HourglassGuard hourglass;
    QString error;
    try {
        error = SavePcSettings(shownSettings(), core::loggedInActor());
    } catch (const db::DbError &e) {
        error = e.text();
    }
    if (!error.isEmpty()) {
        tv::ui::MsgBoxPos(error, tv::ui::mb::Critical);
        return false;
    }
    // The saved values become the new baseline, so settingsTyped no longer reports them.
    read_ = shownSettings();
    return true;
}

bool frmSYS::settingsTyped() const
{
    PcSettings shown = shownSettings();
    // The grant filter is not written here, nor is an untick of every
    // footer type.
    shown.grantFilter = read_.grantFilter;
    // If type 2 was read and all boxes are now empty, the two compare equal; ticking another type
    // counts as a change.
    if (shown.footerType < 0)
        shown.footerType = read_.footerType;
    return shown != read_;
}

bool frmSYS::settleTyped()
{
    // No question is asked while one is already open, for users who may not save, or when nothing
    // differs. True lets done() go on closing.
    if (settling_ || !rights_.save || !settingsTyped())
        return true;
    QScopedValueRollback guard(settling_, true);
    return tv::ui::settleUnsaved(QStringLiteral("Změny nastavení nejsou uloženy. Uložit je?"),
                                 QStringLiteral("Informace"), [this] { return saveSettings(); });
}

// Button 0 saves and closes only on success. The other button rejects, which leads through done()
// and its question about unsaved changes.
void frmSYS::cmdOk_Click(int index)
{
    if (index == 0) {
        if (saveSettings())
            accept();
        return;
    }
    reject();
}

} // namespace tv::admin::ui
