// The settings window, user administration, the person lists and the
// contact list offscreen against the private server, driven as a user does:
// typing, Tab, clicks, function keys.
#include "AdminTestDb.h"

#include "admin/CentreStore.h"
#include "admin/ContactStore.h"
#include "admin/FooterBitmaps.h"
#include "admin/UserStore.h"
#include "admin/ui/frmKontakty.h"
#include "admin/ui/frmLoginUser.h"
#include "admin/ui/frmSYS.h"
#include "admin/ui/frmSeznamUs.h"
#include "admin/ui/frmSeznamUz.h"
#include "core/commands/CommandTable.h"
#include "platform/PasswordHash.h"
#include "platform/Paths.h"
#include "platform/SecretBox.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/SeparatorGuard.h"
#include "platform/db/DbError.h"
#include "platform/db/OwnStatement.h"
#include "tests/platform/db/OtherPc.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/KeyFileModes.h"
#include "tests/support/WindowChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

using namespace tv::admin::ui;
using tv::test::typeText;
using tv::test::userClick;
using tv::ui::UiCallKind;

namespace {

// Keys and focus changes reach the widgets as for a user only in the active window, so the window
// is activated explicitly after it is shown.
void showActive(QWidget *w)
{
    w->show();
    QApplication::setActiveWindow(w);
}

// Focus into a field, replace its text by typing, and leave it with Tab.
void retype(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // Delete clears the selected text even when there is nothing to type, so retyping with an
    // empty string really empties the field.
    QTest::keyClick(field, Qt::Key_Delete);
    typeText(field, text);
    // Leaving the field matters as much as the typing: the letterhead, the centre fields and the
    // grant filter are handled when the focus goes.
    QTest::keyClick(field, Qt::Key_Tab);
}

// Clicks the row of the user `login` in the user list; its row number, -1
// when the list does not hold it.
int clickUser(frmLoginUser &w, const QString &login)
{
    // Row 0 of the grid is its header, which the table's model does not count, so grid row r is
    // model row r - 1. Column 5 holds the login; the click lands in column 3 of the same row.
    tv::ui::FlexGrid &g = w.grid();
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 5) == login) {
            QTest::mouseClick(g.table()->viewport(), Qt::LeftButton, {},
                              g.table()->visualRect(g.table()->model()->index(r - 1, 3)).center());
            return r;
        }
    return -1;
}

// A 2 by 2 picture with one colour per row, so that a preview turned upside down shows the other
// colour at its top left pixel.
QByteArray png(QRgb top, QRgb bottom)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(bottom);
    image.setPixel(0, 0, top);
    image.setPixel(1, 0, top);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    image.save(&buf, "PNG");
    return bytes;
}

// Adds to the database fixture the rows the windows list, and a recording user interface that
// answers prompts from values queued beforehand and keeps each call. A test queues the answer
// first, then clicks or presses the key that asks.
class AdminWindows : public AdminTestDb {
protected:
    void SetUp() override
    {
        AdminTestDb::SetUp();
        // Row 1 is the letterhead the tests edit; row 2 is there to show that an edit leaves it
        // alone.
        exec("INSERT INTO sys_nastaveni (id, Firma) VALUES (1, 'QEL'), (2, 'QEL EN')");
        // Centres and authorisers go in out of order, and one name ends in blanks, so that sorting
        // and trimming show in the windows.
        exec("INSERT INTO sys_db_qel (code_stredisko, name_stredisko, mysql_db, ip_pc) VALUES "
             "('B02', 'Druhé', 'qel_b', '1.1.1.2'), ('A01', 'První  ', 'qel_a', '1.1.1.1')");
        exec("INSERT INTO sys_prikazce (jmeno) VALUES ('Zelený'), ('Adam')");
    }

    // The timer is stopped before and after showing, so no tick runs by itself; a test that needs
    // the steps calls Timer1_Tick. A failed load is only recorded, because the ASSERT macros
    // cannot be used in a function that returns a value.
    std::unique_ptr<frmSYS> openSettings()
    {
        auto w = std::make_unique<frmSYS>();
        EXPECT_TRUE(w->load());
        w->Timer1->stop();
        showActive(w.get());
        w->Timer1->stop();
        return w;
    }

    // The list of the orders' approvers, loaded.
    static bool loadApprovers(frmSeznamUs &w)
    {
        // The window serves several tables, so the table name has to be set before load reads it.
        w.NameTable = "sys_prikazce";
        w.LabelTitul = "Seznam přikazce objednávek";
        return w.load();
    }

    // Looks at the positioned message boxes only. The question whether to save typed settings
    // comes through MsgBox and is checked separately; with no message yet the result is an empty
    // string.
    QString lastMessage() const
    {
        const auto boxes = ui_.callsOf(UiCallKind::MsgBoxPos);
        return boxes.isEmpty() ? QString() : boxes.last().prompt;
    }

    // The order of these members counts: scoped_ refers to ui_, so it is declared after it and
    // destroyed before it.
    QTemporaryDir temp_;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scoped_{ui_};
};

} // namespace

// Two ways of saving meet here. The letterhead is written as soon as Tab leaves its field, while
// the print parameters and the form settings wait for the OK button.
TEST_F(AdminWindows, AdministratorEditsTheLetterheadAndSavesTheSettings)
{
    auto w = openSettings();
    EXPECT_EQ(w->txtFields[0]->text(), "QEL");
    EXPECT_TRUE(w->Frame11->isVisible());
    EXPECT_FALSE(w->cmdFile[5]->isEnabled()) << "administrators cannot store the logo";
    EXPECT_TRUE(w->cmdOk[0]->isEnabled());

    // The apostrophes check that the text reaches the database as a value and does not end the SQL
    // string.
    retype(w->txtFields[0], "Ústav 'QEL'");
    EXPECT_EQ(text("SELECT Firma FROM sys_nastaveni WHERE id = 1"), "Ústav 'QEL'");
    EXPECT_EQ(text("SELECT Firma FROM sys_nastaveni WHERE id = 2"), "QEL EN");

    // The letter and the stop are refused while typing, leaving "12,,34,"; leaving the field then
    // turns this into "12,34".
    retype(w->Text[8], "12,,3a4.,");
    EXPECT_EQ(w->Text[8]->text(), "12,34") << "letters and stops dropped, commas collapsed";

    // Phone and extension are two fields but one stored value: "777 111" and "22" are saved as
    // "777 111 22".
    retype(w->Text[4], "777 111");
    retype(w->Text[6], "22");
    retype(w->Text[10], "");
    // The boxes exclude each other: ticking 1 clears 2, and the index of the one left is what gets
    // stored.
    userClick(w->chkTyp[2]);
    userClick(w->chkTyp[1]);
    EXPECT_FALSE(w->chkTyp[2]->isChecked());
    w->Combo3->setFocus();
    EXPECT_EQ(w->Combo3->itemText(0), "Adam") << "authorisers sorted by name";
    userClick(w->cmdOk[0]);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(store("FORMULAR", "TELEFON-ENG"), "777 111 22");
    EXPECT_EQ(store("FORMULAR", "SelectTypBottom"), "1");
    EXPECT_EQ(store("FORMULAR", "TypFormulara"), "True");
    EXPECT_EQ(text("SELECT param_1 FROM sys_users_print WHERE login = 'admin'"), "4") << "an empty field keeps it";
}

// Type 1 opens the window with its editing parts hidden or disabled, and closing it must not write
// even default values.
TEST_F(AdminWindows, OrdinaryUserClosesWithoutWriting)
{
    logIn("novak");
    auto w = openSettings();
    EXPECT_FALSE(w->Frame11->isVisible());
    EXPECT_FALSE(w->cmdOk[0]->isEnabled());
    EXPECT_FALSE(w->txtFields[0]->isEnabled());
    EXPECT_FALSE(w->Text[5]->isEnabled());
    EXPECT_TRUE(w->cmdFile[4]->isEnabled());
    EXPECT_FALSE(w->cmdFile[0]->isEnabled());
    // Heights are given in twips, 15 to a pixel, so 9900 makes 660 pixels.
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("content"))->height(), 9900 / 15);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(store("FORMULAR", "TELEFON"), "<none>");
    EXPECT_EQ(store("NASTAVENI", "ZADANKY_SAVE"), "<none>");
}

// The table goes before the window is made, so the failure comes from the load itself. The user
// gets the database's own text, which names the table.
TEST_F(AdminWindows, MissingTableAtLoadShowsTheDriversTextAndCloses)
{
    exec("DROP TABLE sys_prikazce");
    frmSYS w;
    EXPECT_FALSE(w.load());
    const QString m = lastMessage();
    EXPECT_TRUE(m.startsWith("Vaše PC není připojený k MySQL databáze")) << m.toStdString();
    EXPECT_TRUE(m.contains("sys_prikazce", Qt::CaseInsensitive)) << m.toStdString();
    // This sentence announces the end of the program; here only the window fails to open, so it
    // must be absent.
    EXPECT_FALSE(m.contains("Nyní program bude ukončen."));
}

TEST_F(AdminWindows, TimerStepsThenCentreEditedAndRefused)
{
    // The backslash is escaped twice, once for C++ and once for SQL: four in the source reach the
    // server as two and are stored as one, so the field shows C:\logo.png.
    exec("INSERT INTO sys_logo_qel (typ, filename, oleObrazek) VALUES (1, 'C:\\\\logo.png', ?)",
         {png(qRgb(255, 0, 0), qRgb(0, 0, 255))});
    exec("INSERT INTO sys_paticky_obrazky (typ, login, filename, oleObrazek) VALUES (4, 'admin', 'C:\\\\x.png', ?)",
         {png(qRgb(255, 0, 0), qRgb(0, 0, 255))});
    auto w = openSettings();
    // The logo file is there right after loading, before any tick is run by hand.
    EXPECT_TRUE(QFile::exists(QDir(tv::paths::tempFolder()).filePath(tv::admin::kLogoBitmap)));
    EXPECT_EQ(w->txtFile[5]->text(), "C:\\logo.png");
    // The rest of the loading is spread over the timer. Running 82 ticks by hand covers it without
    // waiting, after which the footer picture, the logo preview and the centres are checked.
    for (int i = 0; i < 82; ++i)
        w->Timer1_Tick();
    EXPECT_TRUE(QFile::exists(QDir(tv::paths::tempFolder()).filePath(tv::admin::kFooterPictureBitmap)));
    ASSERT_FALSE(w->logoPreview().isNull());
    // The stored picture is red above blue, so blue at the top left means it was turned over.
    EXPECT_EQ(w->logoPreview().pixel(0, 0), qRgb(0, 0, 255)) << "the logo preview stands upside down";
    EXPECT_EQ(w->txtKodStred->text(), "A01") << "first centre by code";
    EXPECT_EQ(w->txtStredisko->text(), "První");
    // Grid row 1 is the first centre: column 0 holds its running number, column 3 its code and
    // column 4 its name.
    EXPECT_EQ(w->centreGrid().textMatrix(1, 0), "1.");

    retype(w->txtStredisko, "Laboratoř");
    EXPECT_EQ(text("SELECT name_stredisko FROM sys_db_qel WHERE code_stredisko = 'A01'"), "Laboratoř");
    EXPECT_EQ(w->centreGrid().textMatrix(1, 4), "Laboratoř") << "the grid row shows what was saved";

    // The database name is typed without Tab; moving on to the centre's name leaves the field.
    w->txtDBStred->setFocus();
    w->txtDBStred->selectAll();
    typeText(w->txtDBStred, "qel;x");
    retype(w->txtStredisko, "Jiný");
    EXPECT_EQ(lastMessage(), tv::admin::badDatabaseNameMessage("qel;x"));
    // The refusal covers the whole row: neither "qel;x" nor the new name "Jiný" is written, and
    // the row keeps the values of the earlier save.
    EXPECT_EQ(text("SELECT CONCAT(name_stredisko, '|', mysql_db) FROM sys_db_qel WHERE code_stredisko = 'A01'"),
              "Laboratoř|qel_a");
    EXPECT_EQ(w->txtDBStred->text(), "qel_a") << "fields show the row as it is";
}

// Typed print parameters are written by "Uložit" only: every close asks.
// "Storno" and a refused save keep the window with the text, "Ne" closes
// without writing, "Ano" writes as "Uložit" does.
TEST_F(AdminWindows, ClosingWithTypedSettingsAsksToSaveThem)
{
    // The three closes use different ways out, Escape, the window's button and close(), since each
    // must ask the same question.
    const QString question = QStringLiteral("Změny nastavení nejsou uloženy. Uložit je?");
    const QString lines = QStringLiteral("SELECT param_2 FROM sys_users_print WHERE login = 'admin'");
    auto w = openSettings();
    ui_.clear();
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible()) << "nothing typed: closed at once";
    EXPECT_TRUE(ui_.calls().isEmpty());

    // A new window is needed because the first one was closed by the Escape above.
    w = openSettings();
    retype(w->Text[14], "30");
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Cancel);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox)[0].prompt, question);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text[14]->text(), "30");
    // 24 is the stored value before the edit; it has to survive each answer other than a
    // successful save.
    EXPECT_EQ(text(lines), "24");

    // The admin's type lowered meanwhile on another PC: the save is refused.
    exec("UPDATE sys_users SET typ = 1 WHERE login = 'admin'");
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Yes);
    userClick(w->cmdOk[1]);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->Text[14]->text(), "30");
    EXPECT_EQ(text(lines), "24");
    EXPECT_FALSE(lastMessage().isEmpty()) << "the refusal is said";
    // The type is put back so that the save near the end of the test is allowed again.
    exec("UPDATE sys_users SET typ = 2 WHERE login = 'admin'");

    ui_.clear();
    ui_.answerButton(tv::ui::vb::No);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(text(lines), "24");

    w = openSettings();
    retype(w->Text[14], "30");
    ui_.clear();
    ui_.answerButton(tv::ui::vb::Yes);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(text(lines), "30");
    // Exactly one question: saving on "Ano" must not lead to a second one as the window then
    // closes.
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBox).size(), 1);
}

// The content goes in byte for byte, with accents and apostrophes, under the login of the user who
// chose it. Button 1 writes the row of typ 2.
TEST_F(AdminWindows, FooterButtonStoresTheFileAndRespectsRights)
{
    QFile f(temp_.filePath("paticka.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>Patička 'A'</p>");
    f.close();
    auto w = openSettings();
    // The queued text is the file name given to the button's prompt; without it the click would
    // have no file to store.
    ui_.answerText(f.fileName());
    userClick(w->cmdFile[1]);
    EXPECT_EQ(w->txtFile[1]->text(), f.fileName());
    EXPECT_EQ(conn().scalar("SELECT html FROM sys_paticky_html WHERE typ = 2 AND login = 'admin'").toByteArray(),
              QByteArray("<p>Patička 'A'</p>"));
    w->reject();

    logIn("novak");
    auto u = openSettings();
    EXPECT_FALSE(u->cmdFile[1]->isEnabled());
    // A disabled button takes no mouse click, so the handler is called directly to show that it
    // checks the rights on its own.
    u->cmdFile_Click(1); // a forged click
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_paticky_html WHERE login = 'novak'"), 0);
}

TEST_F(AdminWindows, AdministratorSetsAPasswordThatIsNeverShown)
{
    frmLoginUser w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    tv::ui::FlexGrid &g = w.grid();
    // The header and the three users of the fixture make four rows.
    ASSERT_EQ(g.rows(), 4);
    const int novak = clickUser(w, "novak");
    ASSERT_GT(novak, 0);
    EXPECT_EQ(w.txtUser->text(), "novak");
    // A stored password is never put back in the field; an empty field means none was typed.
    EXPECT_TRUE(w.txtHeslo->text().isEmpty());
    retype(w.txtHeslo, "Šifra 1");
    retype(w.txtTitul, "Bc.");
    userClick(w.cmdSave);
    EXPECT_EQ(lastMessage(), "Akce byla úspěšně provedena...");
    // The column holds a hash, so the test verifies the typed password against it instead of
    // comparing texts.
    EXPECT_TRUE(tv::password::verify(text("SELECT password FROM sys_users WHERE login = 'novak'"), "Šifra 1"));
    EXPECT_EQ(text("SELECT titul FROM sys_users WHERE login = 'novak'"), "Bc.");
    EXPECT_EQ(g.textMatrix(novak, 6), "*****");
    // The save writes the other fields and must leave the user type as it was.
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'novak'"), 1);
    // The password must not turn up in a message either, so the prompts of the recorded calls are
    // searched for it.
    for (const auto &call : ui_.calls())
        EXPECT_FALSE(call.prompt.contains("Šifra"));

    // Demoting the last administrator through the type box is refused.
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 5) == "admin")
            QTest::mouseClick(g.table()->viewport(), Qt::LeftButton, {},
                              g.table()->visualRect(g.table()->model()->index(r - 1, 3)).center());
    ASSERT_EQ(w.txtUser->text(), "admin");
    // Setting the index from code does not emit activated, which Qt sends for a user's choice
    // only, so the signal is sent by hand. Position 1 is type 1, which would leave nobody of type
    // 2.
    w.cmbTyp[0]->setCurrentIndex(1);
    emit w.cmbTyp[0]->activated(1);
    EXPECT_EQ(lastMessage(), tv::admin::lastAdministratorMessage());
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'admin'"), 2);
    EXPECT_EQ(w.cmbTyp[0]->currentText(), "Administrátor") << "the box shows the stored type again";
    // After the refusal the shown type counts as unchanged, so the box goes back to the stored
    // value with nothing pending.
    EXPECT_FALSE(w.typeChangedSinceShown());
    EXPECT_EQ(w.txtStredisko->text(), "P001");
}

TEST_F(AdminWindows, DemotedAdministratorsOpenWindowsWriteNothing)
{
    // With novak as a second administrator, the rule that protects the last one cannot be the
    // reason for the refusals below.
    exec("UPDATE sys_users SET typ = 2 WHERE login = 'novak'");
    frmLoginUser w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    frmSeznamUs names;
    names.NameTable = "sys_prikazce";
    ASSERT_TRUE(names.load());
    // Another PC demotes the administrator while both windows stay open.
    exec("UPDATE sys_users SET typ = 1 WHERE login = 'admin'");

    tv::ui::FlexGrid &g = w.grid();
    for (int r = 1; r < g.rows(); ++r)
        if (g.textMatrix(r, 5) == "novak2")
            QTest::mouseClick(g.table()->viewport(), Qt::LeftButton, {},
                              g.table()->visualRect(g.table()->model()->index(r - 1, 3)).center());
    ASSERT_EQ(w.txtUser->text(), "novak2");
    // Position 0 is type 2, so this tries to make novak2 an administrator.
    w.cmbTyp[0]->setCurrentIndex(0);
    emit w.cmbTyp[0]->activated(0);
    EXPECT_EQ(lastMessage(), tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(count("SELECT typ FROM sys_users WHERE login = 'novak2'"), 0) << "no new administrator";
    // The answer agrees to adding a user, so only the rights check stands between the click and a
    // fourth row.
    ui_.answerButton(tv::ui::vb::OK);
    userClick(w.cmdAdd);
    EXPECT_EQ(lastMessage(), tv::core::commands::rightsRefusedMessage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users"), 3);

    showActive(&names);
    QTableView *view = names.grid().view();
    view->setFocus();
    ui_.answerText("Nový");
    QTest::keyClick(view, Qt::Key_F7);
    // The person list sets the refusal inside a longer message, hence contains and not an equal
    // text.
    EXPECT_TRUE(lastMessage().contains(tv::core::commands::rightsRefusedMessage())) << lastMessage().toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce"), 2);
}

TEST_F(AdminWindows, OtherUsersSeeTheirOwnRowAndNoContacts)
{
    logIn("novak");
    frmLoginUser w;
    ASSERT_TRUE(w.load());
    // Header and one row. novak and novak2 have the same first name and surname, so the row has to
    // be picked by login.
    EXPECT_EQ(w.grid().rows(), 2) << "the namesake's row is not shown";
    EXPECT_EQ(w.txtUser->text(), "novak");
    EXPECT_TRUE(w.txtUser->isReadOnly());
    EXPECT_FALSE(w.cmdAdd->isEnabled());
    EXPECT_FALSE(w.cmdKontakty->isVisibleTo(&w));
    // Hiding the button is not the only barrier: load itself refuses a user of this type.
    frmKontakty k;
    EXPECT_FALSE(k.load()) << "checked again when it opens";
}

TEST_F(AdminWindows, WithoutTheInstallationsKeyTheContactsSaySoAndStayAsTheyAre)
{
    // The settings name a key file that was never made, so the contacts cannot be opened or
    // sealed.
    tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", temp_.filePath("chybi.key"));
    exec("INSERT INTO sys_kontakty (Email, `User`, Heslo) VALUES ('a@x.cz', 'A', 'plain')");
    frmKontakty w;
    EXPECT_FALSE(w.load());
    EXPECT_TRUE(lastMessage().contains(temp_.filePath("chybi.key"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains("nebyl nalezen")) << lastMessage().toStdString();
    // The load fails before it touches the rows, so the password is neither sealed nor lost.
    EXPECT_EQ(text("SELECT Heslo FROM sys_kontakty WHERE Email = 'a@x.cz'"), "plain");
}

// The installation's key, by the modes administrators give it: readable by
// the program's group is used, writable by anyone but its owner is refused
// and the stored passwords stay as they are.
TEST_F(AdminWindows, ContactsUseAKeyWrittenByItsOwnerAlone)
{
    // Each mode comes with the text of its refusal, or null when a key of that mode is accepted.
    // The key file, the contact and the recorded calls are new each round, because an accepted
    // round leaves its password sealed.
    for (const auto &r : tv::test::kKeyFileModes) {
        const QString mode = QString::number(r.mode, 8);
        SCOPED_TRACE(mode.toStdString());
        const QString key = writeKeyFile(temp_.filePath("hesla" + mode + ".key"));
        // The mode is set after writing, since writeKeyFile ends by giving the file to its owner
        // alone.
        ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), r.mode), 0);
        tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", key);
        exec("DELETE FROM sys_kontakty");
        exec("INSERT INTO sys_kontakty (Email, `User`, Heslo) VALUES ('a@x.cz', 'A', 'plain')");
        ui_.clear();
        frmKontakty w;
        if (r.refusal) {
            EXPECT_FALSE(w.load());
            EXPECT_TRUE(lastMessage().contains(key)) << lastMessage().toStdString();
            EXPECT_TRUE(lastMessage().contains(QString::fromUtf8(r.refusal))) << lastMessage().toStdString();
            EXPECT_EQ(text("SELECT Heslo FROM sys_kontakty"), "plain");
            continue;
        }
        ASSERT_TRUE(w.load()) << lastMessage().toStdString();
        // Column 4 is the password. The grid shows it opened while the table already holds the
        // sealed form, because loading seals what it finds in plain text.
        EXPECT_EQ(w.grid().view()->model()->index(0, 4).data().toString(), "plain");
        const QString sealed = text("SELECT Heslo FROM sys_kontakty");
        EXPECT_TRUE(tv::secret::SecretBox::isSealed(sealed));
        EXPECT_EQ(tv::secret::SecretBox(key).open(sealed).text, "plain");
    }
}

TEST_F(AdminWindows, ContactPasswordIsShownOpenedAndSealedHoweverTheWindowCloses)
{
    const QString key = writeKeyFile(temp_.filePath("hesla.key"));
    tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", key);
    exec("INSERT INTO sys_kontakty (Email, `User`, Heslo) VALUES ('a@x.cz', 'A', 'plain')");
    frmKontakty w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    // Opening the window is enough to seal a password stored in plain text; no edit is needed.
    EXPECT_TRUE(tv::secret::SecretBox::isSealed(text("SELECT Heslo FROM sys_kontakty WHERE Email = 'a@x.cz'")));
    QTableView *view = w.grid().view();
    EXPECT_EQ(view->model()->index(0, 4).data().toString(), "plain") << "shown opened while the window is open";

    // The blanks round the address are part of the value and are stored with it, as the query for
    // the sealed password further down shows.
    ui_.answerText(" b@x.cz ");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F5);
    ASSERT_EQ(count("SELECT COUNT(*) FROM sys_kontakty"), 2);
    ui_.answerText("a@x.cz");
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_TRUE(lastMessage().startsWith("Zadána hodnota")) << "duplicate address refused";
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty"), 2);

    const int row = w.recordset().currentPosition();
    view->setCurrentIndex(view->model()->index(row, 4));
    // The first key opens the cell editor, which then has the focus, so the remaining characters
    // go to the focus widget and not to the view.
    typeText(view, "a");
    ASSERT_NE(QApplication::focusWidget(), view) << "the cell editor is open";
    typeText(QApplication::focusWidget(), " b");
    w.reject(); // the close box, with the cell still being edited
    // No row may hold the typed text itself, not even for a cell that was still open when the
    // window closed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty WHERE Heslo LIKE '%a b%'"), 0);
    const QString sealed = text("SELECT Heslo FROM sys_kontakty WHERE Email = ' b@x.cz '");
    ASSERT_TRUE(tv::secret::SecretBox::isSealed(sealed));
    EXPECT_EQ(tv::secret::SecretBox(key).open(sealed).text, "a b") << "blanks kept";
}

// In the person lists "~" is refused because it separates the fields of a record; a contact's
// address or password is free to contain it.
TEST_F(AdminWindows, ContactsTakeATildeWhereThePersonListsRefuseIt)
{
    tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", writeKeyFile(temp_.filePath("hesla.key")));
    {
        frmKontakty w;
        ASSERT_TRUE(w.load());
        showActive(&w);
        QTableView *view = w.grid().view();
        view->setFocus();
        ui_.answerText("ab~c@x.cz");
        QTest::keyClick(view, Qt::Key_F5);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty WHERE Email = 'ab~c@x.cz'"), 1);
        view->setCurrentIndex(view->model()->index(w.recordset().currentPosition(), 4));
        typeText(view, "p");
        ASSERT_NE(QApplication::focusWidget(), view) << "the cell editor is open";
        typeText(QApplication::focusWidget(), "a~ss");
        // Return ends the cell edit, and closing the window writes the row. No message in between
        // means the tilde passed both in the address and in the password.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        userClick(w.cmdClose);
        EXPECT_EQ(lastMessage(), QString());
    }
    const QString sealed = text("SELECT Heslo FROM sys_kontakty WHERE Email = 'ab~c@x.cz'");
    // contactKeyBox is built from the key named in the settings, so the value opens outside the
    // window that sealed it.
    EXPECT_EQ(tv::admin::contactKeyBox().open(sealed).text, "pa~ss");

    // The handling persons go into the "~" records of orders: refused.
    frmSeznamUz persons;
    ASSERT_TRUE(persons.load());
    showActive(&persons);
    QTableView *view = persons.grid().view();
    view->setFocus();
    ui_.answerText("Dvo~řák");
    QTest::keyClick(view, Qt::Key_F7);
    EXPECT_EQ(lastMessage(), tv::ui::separatorRefusedMessage(u'~'));
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_nastaveniobj WHERE Vyrizuje LIKE '%~%'"), 0);
}

// Goes through the life of one name with the list's duplicate check: added by F7, refused when it
// comes again, renamed by a double click and deleted by F8. The check has to follow each change,
// or a freed name would stay blocked.
TEST_F(AdminWindows, NameListAddsRefusesDuplicatesAndRenames)
{
    frmSeznamUs w;
    ASSERT_TRUE(loadApprovers(w));
    showActive(&w);
    QTableView *view = w.grid().view();
    view->setFocus();
    ui_.answerText("Nový 'O'");
    QTest::keyClick(view, Qt::Key_F7);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Nový ''O'''"), 1);
    // Outer blanks do not make a name different, so this counts as "Adam" and is refused.
    ui_.answerText("  Adam ");
    QTest::keyClick(view, Qt::Key_F7);
    EXPECT_TRUE(lastMessage().startsWith("Zadána hodnota  "));
    ui_.answerText("adam");
    QTest::keyClick(view, Qt::Key_F7);
    // Zelený, Adam, Nový 'O' and adam make four.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce"), 4) << "other letter case is accepted";

    // Rename "Adam" to "Bedřich": Adam is free again, Bedřich taken.
    w.recordset().moveFirst();
    int adamRow = -1;
    // The comparison minds letter case, which matters here because "adam" is in the list too.
    for (int r = 0; r < view->model()->rowCount(); ++r)
        if (view->model()->index(r, 0).data().toString() == "Adam")
            adamRow = r;
    ASSERT_GE(adamRow, 0);
    w.grid().setRecordRow(adamRow);
    ui_.answerText("Bedřich");
    // The handler works on the record made current just above, and takes the new name from the
    // queued answer.
    w.DataGrid_DblClick();
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Bedřich'"), 1);
    EXPECT_TRUE(w.duplicates().contains("Bedřich"));
    EXPECT_FALSE(w.duplicates().contains("Adam"));

    // Delete by the row's id.
    ui_.answerButton(tv::ui::vb::OK);
    // The renamed row is still the current one, so F8 deletes "Bedřich" and leaves three names.
    QTest::keyClick(view, Qt::Key_F8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Bedřich'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce"), 3);
}

// A name added (F7) or renamed (a double click) whose reading back the
// server ends each time it is asked, after the row is stored: the list says
// it is stored, shows it once and takes its value (the same name again is
// refused; a renamed row's old name is free), and shows it once when opened
// again.
TEST_F(AdminWindows, NameListRowStoredButNotReadBackStaysListedOnceAndTaken)
{
    // Counts the rows instead of looking for one, so that a name shown twice is noticed.
    const auto listed = [](QTableView *view, const QString &name) {
        int n = 0;
        for (int r = 0; r < view->model()->rowCount(); ++r)
            n += view->model()->index(r, 0).data().toString() == name ? 1 : 0;
        return n;
    };
    const struct {
        const char *what;
        bool rename; // "Adam" renamed, else a name added
    } cases[] = {{"added", false}, {"renamed", true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        // Removes the name left by the first round, which only added it; "Adam" is still there for
        // the second round to rename.
        exec("DELETE FROM sys_prikazce WHERE jmeno = 'Nový'");
        frmSeznamUs w;
        ASSERT_TRUE(loadApprovers(w));
        showActive(&w);
        QTableView *view = w.grid().view();
        view->setFocus();
        {
            // Acts for as long as the object lives. The block ends it before the checks, so that
            // their own queries run undisturbed.
            const tv::test::HeldAndEnded held(conn().scalar(QStringLiteral("SELECT DATABASE()")).toString(),
                                              tv::db::OwnStatement::RowReread, 2);
            ui_.answerText("Nový");
            if (k.rename) {
                int adamRow = -1;
                for (int r = 0; r < view->model()->rowCount(); ++r)
                    if (view->model()->index(r, 0).data().toString() == "Adam")
                        adamRow = r;
                ASSERT_GE(adamRow, 0);
                const QPoint at = view->visualRect(view->model()->index(adamRow, 0)).center();
                // The click makes the row current before the double click asks for its new name.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            } else {
                QTest::keyClick(view, Qt::Key_F7);
            }
        }
        EXPECT_EQ(lastMessage(), tv::db::storedUnreadMessage());
        EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Nový'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Adam'"), k.rename ? 0 : 1);
        EXPECT_EQ(listed(view, "Nový"), 1);
        EXPECT_EQ(listed(view, "Adam"), k.rename ? 0 : 1);
        EXPECT_TRUE(w.duplicates().contains("Nový"));
        EXPECT_EQ(w.duplicates().contains("Adam"), !k.rename);
        // The database holds the name already, so the list must refuse it although its row could
        // not be read back.
        ui_.answerText("Nový");
        QTest::keyClick(view, Qt::Key_F7);
        EXPECT_TRUE(lastMessage().startsWith("Zadána hodnota  ")) << lastMessage().toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM sys_prikazce WHERE jmeno = 'Nový'"), 1);

        // A second window reads the table anew, which shows that the single row does not depend on
        // what the first window remembered.
        frmSeznamUs again;
        ASSERT_TRUE(loadApprovers(again));
        EXPECT_EQ(listed(again.grid().view(), "Nový"), 1);
    }
}

// A contact's cell edit whose reading back the server ends each time it is
// asked is stored as the next address is added (F5): the list says the edit
// is stored, and the address typed, never added, is not taken: added again
// it is stored once.
TEST_F(AdminWindows, ContactEditStoredButNotReadBackTakesNoAddressNotAdded)
{
    tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", writeKeyFile(temp_.filePath("hesla.key")));
    exec("INSERT INTO sys_kontakty (Email, `User`, Param1, Param2) VALUES ('a@x.cz', 'Anna', ' ', ' ')");
    frmKontakty w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    QTableView *view = w.grid().view();
    view->setFocus();
    // Column 1 is the contact's name, so the edit changes "Anna" to "Bára".
    view->setCurrentIndex(view->model()->index(0, 1));
    typeText(view, "B");
    ASSERT_NE(QApplication::focusWidget(), view) << "the cell editor is open";
    typeText(QApplication::focusWidget(), "ára");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    {
        // Starts only after the edit is finished in its cell. The F5 below has to store that edit
        // before it can add the address, so the reading back that is ended is the edit's.
        const tv::test::HeldAndEnded held(conn().scalar(QStringLiteral("SELECT DATABASE()")).toString(),
                                          tv::db::OwnStatement::RowReread, 2);
        ui_.answerText("b@x.cz");
        QTest::keyClick(view, Qt::Key_F5);
    }
    EXPECT_EQ(lastMessage(), tv::db::storedUnreadMessage());
    EXPECT_EQ(text("SELECT `User` FROM sys_kontakty WHERE Email = 'a@x.cz'"), "Bára");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty WHERE Email = 'b@x.cz'"), 0);
    // Were the address marked as taken before its row exists, the second attempt below would be
    // refused as a duplicate.
    EXPECT_FALSE(w.duplicates().contains("b@x.cz"));
    ui_.answerText("b@x.cz");
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty WHERE Email = 'b@x.cz'"), 1);
    // The contact edited and the one added on the second attempt.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_kontakty"), 2);
}

TEST_F(AdminWindows, OrdersFolderPickerTouchesNoOtherSetting)
{
    auto w = openSettings();
    const QString before = w->Text[23]->text();
    // A single blank is what the picker returns when it is cancelled, so it must not be taken for
    // a path.
    w->folderPicker = [](QWidget *) { return QString(" "); };
    userClick(w->Command1_23);
    EXPECT_EQ(w->Text[23]->text(), before) << "cancelled: the field keeps its text";
    w->folderPicker = [this](QWidget *) { return temp_.path(); };
    userClick(w->Command1_23);
    EXPECT_EQ(w->Text[23]->text(), temp_.path());
    EXPECT_EQ(store("NASTAVENI", "ZADANKY_SAVE"), "<none>") << "stored only by the save";
    userClick(w->cmdOk[0]);
    EXPECT_EQ(store("NASTAVENI", "ZADANKY_SAVE"), temp_.path());
    // The other folder and database settings share this section, and the save must not create
    // them.
    for (const char *key : {"Dir k EXE", "Dir Lokal", "Databaze"})
        EXPECT_EQ(store("NASTAVENI", key), "<none>") << key;
}

TEST_F(AdminWindows, HandlingPersonsCellEditIsWrittenWhenTheWindowCloses)
{
    exec("INSERT INTO sys_nastaveniobj (Vyrizuje, Telefon) VALUES ('Dvořák', '1')");
    logIn("novak");
    {
        // Read as type 1 first; the block closes this window before the administrator logs in and
        // opens the one that edits.
        frmSeznamUz readOnly;
        ASSERT_TRUE(readOnly.load());
        EXPECT_FALSE(readOnly.cmdAdd->isEnabled()) << "type 1 only reads the list";
    }
    logIn("admin");
    frmSeznamUz w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    QTableView *view = w.grid().view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 1));
    typeText(view, "5");
    typeText(QApplication::focusWidget(), "55 123");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // Esc in the editor drops the edit
    // The cell is selected again because Escape closed its editor; the next key opens a new one.
    view->setCurrentIndex(view->model()->index(0, 1));
    typeText(view, "6");
    typeText(QApplication::focusWidget(), "02");
    // Closes with the editor still open. The stored "602" shows that the open edit was taken over
    // and the dropped "555 123" was not.
    w.reject();
    EXPECT_EQ(text("SELECT Telefon FROM sys_nastaveniobj WHERE Vyrizuje = 'Dvořák'"), "602");
}

// Another PC deletes the user shown: the save ("Uložit", or the question of
// a close answered "Ano") says so, and only that, and the list shows who is
// left ("Uložit" used to be answered with the question "Uložit je?" as the
// list moved to the next user). A type filter that lists nobody leaves the
// boxes empty and locked (the filter itself stays open); a filter that lists
// users shows one.
TEST_F(AdminWindows, AUserGoneMeanwhileIsSaidAndNobodyListedLocksTheBoxes)
{
    frmLoginUser w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    tv::ui::FlexGrid &g = w.grid();
    // Each road lists the prompts expected, in their order. The close asks first and then reports
    // the missing user; the save reports at once.
    const struct {
        const char *road;
        QStringList said;
    } roads[] = {
        {"Uložit", {"Uživatel již v seznamu není."}},
        {"Zavřít", {"Změny uživatele nejsou uloženy. Uložit je?", "Uživatel již v seznamu není."}},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        ASSERT_TRUE(w.load());
        showActive(&w);
        // The first letter of the road tells the two apart. Each round takes another user, since
        // the one before has been deleted.
        const QString login = road.road[0] == 'U' ? "novak" : "novak2";
        ASSERT_GT(clickUser(w, login), 0);
        ASSERT_EQ(w.txtUser->text(), login);
        exec("DELETE FROM sys_users WHERE login = ?", {login});
        retype(w.txtTitul, "Ing.");
        ui_.clear();
        // The answer is queued on both roads, but on "Uložit" no question may come to use it.
        ui_.answerButton(tv::ui::vb::Yes);
        if (road.road[0] == 'U')
            userClick(w.cmdSave);
        else
            userClick(w.cmdClose);
        // Prompts of every kind are collected, so an extra question or message fails the
        // comparison as surely as a missing one.
        QStringList said;
        for (const auto &c : ui_.calls())
            said << c.prompt;
        EXPECT_EQ(said, road.said);
        for (int r = 1; r < g.rows(); ++r)
            EXPECT_NE(g.textMatrix(r, 5), login);
        EXPECT_NE(w.txtUser->text(), login);
        // The title typed for the deleted user must not end up on the user the list moves to.
        EXPECT_EQ(count("SELECT COUNT(*) FROM sys_users WHERE titul = 'Ing.'"), 0);
    }
    ASSERT_TRUE(w.load());
    showActive(&w);

    QWidget *record = w.findChild<QWidget *>("UserRecord");
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->isEnabled());
    // "Lékárna": nobody of that type.
    const int pharmacy = w.cmbTyp[1]->findText(QStringLiteral("Lékárna"));
    // Index 0 is the filter entry that lists users again below, so the type looked for has to
    // stand after it.
    ASSERT_GT(pharmacy, 0);
    w.cmbTyp[1]->setCurrentIndex(pharmacy);
    emit w.cmbTyp[1]->activated(pharmacy);
    // Only the header row is left.
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(w.txtUser->text(), "");
    // The boxes are locked through their common container, so the surname is disabled with it; the
    // filter box stays usable to get out of the empty list.
    EXPECT_FALSE(record->isEnabled());
    EXPECT_FALSE(w.txtPrijmeni->isEnabled());
    EXPECT_TRUE(w.cmbTyp[1]->isEnabled());
    w.cmbTyp[1]->setCurrentIndex(0);
    emit w.cmbTyp[1]->activated(0);
    // Both novak users are deleted by now, so the row that returns is the administrator's.
    EXPECT_GT(g.rows(), 1);
    EXPECT_TRUE(record->isEnabled());
    EXPECT_FALSE(w.txtUser->text().isEmpty());
}

// A centre deleted on another PC while its fields are edited: the save says
// so, the list shows the centres left and the fields one of them.
TEST_F(AdminWindows, ACentreGoneMeanwhileIsSaid)
{
    auto w = openSettings();
    QTableWidget *t = w->centreGrid().table();
    // Model row 0 is grid row 1, the centre A01. The click puts it into the fields before it is
    // deleted behind the window's back.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(0, 3)).center());
    ASSERT_EQ(w->txtKodStred->text(), "A01");
    exec("DELETE FROM sys_db_qel WHERE code_stredisko = 'A01'");
    // Tab out of the field starts the save, which finds no row to change and must not insert one.
    retype(w->txtStredisko, "Laboratoř");
    EXPECT_EQ(lastMessage(), "Středisko již v seznamu není.");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sys_db_qel WHERE name_stredisko = 'Laboratoř'"), 0);
    // The header and the one centre left.
    EXPECT_EQ(w->centreGrid().rows(), 2);
    EXPECT_EQ(w->centreGrid().textMatrix(1, 3), "B02");
    EXPECT_EQ(w->txtKodStred->text(), "B02");
}

// The contact list takes what its columns hold: the new address's prompt its
// 100 characters, the password cell the 341 bytes whose sealed form fits the
// 512 characters of its column; one more is refused with the name and limit.
TEST_F(AdminWindows, ContactValuesTakeWhatTheirColumnsHold)
{
    const QString key = writeKeyFile(temp_.filePath("hesla.key"));
    tv::settings::settingsFile().write("NASTAVENI", "KLIC_HESEL", key);
    frmKontakty w;
    ASSERT_TRUE(w.load());
    showActive(&w);
    QTableView *view = w.grid().view();
    view->setFocus();
    // 95 letters and the 5 characters of "@x.cz" make exactly 100. The "z" added in the prompt is
    // the 101st and is refused, while the first 100 are kept and stored.
    const QString address = QString(95, u'a') + "@x.cz";
    ui_.answerText(address + "z");
    QTest::keyClick(view, Qt::Key_F5);
    EXPECT_EQ(lastMessage(), "Pole „E-mailová adresa“ pojme nejvýše 100 znaků. Delší text nelze zapsat.");
    ASSERT_EQ(count("SELECT COUNT(*) FROM sys_kontakty WHERE Email = ?", {address}), 1);

    // The letter "ř" takes 2 bytes in UTF-8, so 170 of them and one "a" make 341. The "b" typed
    // after them would be byte 342.
    const QString password = QString(170, u'ř') + "a"; // 341 bytes
    view->setCurrentIndex(view->model()->index(w.recordset().currentPosition(), 4));
    typeText(view, password.left(1));
    ASSERT_NE(QApplication::focusWidget(), view) << "the cell editor is open";
    typeText(QApplication::focusWidget(), password.mid(1) + "b");
    QCoreApplication::processEvents(); // the message comes once the box is done
    EXPECT_EQ(lastMessage(), "Pole „Heslo“ pojme nejvýše 341 bajtů textu (písmeno s diakritikou zabírá 2 bajty). "
                             "Delší text nelze zapsat.");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    userClick(w.cmdClose);
    const QString sealed = text("SELECT Heslo FROM sys_kontakty WHERE Email = ?", {address});
    // The longest password allowed fills the column to its last character, so a longer sealed form
    // would lower the limit of 341.
    EXPECT_EQ(sealed.size(), 512);
    EXPECT_EQ(tv::secret::SecretBox(key).open(sealed).text, password);
}

// The handling person's phone, extension and e-mail as users type them (a
// phone with the country code, an institute's address) show whole in their
// boxes; the boxes stand inside their section, none over another, each with
// its caption above it or on its left.
TEST_F(AdminWindows, SignatureBoxesShowAPhoneAndAnAddressWhole)
{
    auto w = openSettings();
    const QString phone = QStringLiteral("+420 220 183 456");
    const QString email = QStringLiteral("jana.novakova@uochb.cas.cz");
    retype(w->Text[4], phone);
    retype(w->Text[6], "1234");
    retype(w->txtEmail, email);
    EXPECT_EQ(w->Text[4]->text(), phone);
    // Joined into one text so that a failure prints the values that are cut; an empty text means
    // none is.
    EXPECT_EQ(tv::test::cutValues(w.get()).join(u'\n').toStdString(), "");
    // The width left for text: the contents less the style's frame on both sides and 4 pixels for
    // the inner margins.
    const auto room = [](const QLineEdit *e) {
        return e->contentsRect().width() - 2 * e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) - 4;
    };
    EXPECT_LE(w->txtEmail->fontMetrics().horizontalAdvance(email), room(w->txtEmail));

    QWidget *section = w->findChild<QGroupBox *>("Frame9");
    ASSERT_TRUE(section);
    const QList<QWidget *> boxes{w->Text[5], w->Combo1, w->Text[4], w->Text[6], w->txtEmail, w->cmdSeznam_1};
    for (QWidget *b : boxes) {
        SCOPED_TRACE(b->objectName().toStdString());
        // A widget's geometry is relative to its parent, so this holds only while the boxes are
        // direct children of the section.
        EXPECT_TRUE(section->rect().contains(b->geometry()));
        // The field Text[5] and Combo1 may share their place; any other two boxes must stay apart.
        for (QWidget *other : boxes)
            if (other != b && !(b == w->Text[5] && other == w->Combo1) && !(b == w->Combo1 && other == w->Text[5]))
                EXPECT_FALSE(b->geometry().intersects(other->geometry())) << other->objectName().toStdString();
    }
    const struct {
        QLineEdit *box;
        const char *caption;
    } captioned[] = {{w->Text[5], "Vyřizuje"}, {w->Text[4], "Telefon"}, {w->Text[6], "Linka"}, {w->txtEmail, "E-mail"}};
    for (const auto &c : captioned) {
        SCOPED_TRACE(c.caption);
        QLabel *caption = nullptr;
        // Captions are found by their text, and the last label that matches is taken, so each
        // caption should occur once in the section.
        for (QLabel *l : section->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(c.caption))
                caption = l;
        ASSERT_TRUE(caption);
        const QRect box = c.box->geometry(), cap = caption->geometry();
        // A caption above starts at the left edge of its box and higher up; one on the left ends
        // before the box and stays within its height.
        const bool above = cap.left() == box.left() && cap.top() < box.top();
        const bool onTheLeft = cap.right() < box.left() && cap.top() >= box.top() && cap.bottom() <= box.bottom();
        EXPECT_TRUE(above || onTheLeft);
        // One row of pixels shared with a box is tolerated; more would cover part of the caption.
        for (QWidget *b : boxes)
            EXPECT_LE(cap.intersected(b->geometry()).height(), 1) << b->objectName().toStdString();
    }
}
