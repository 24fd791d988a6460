// The login check and the letterhead data against the private server.
#include "core/Globals.h"
#include "core/Letterhead.h"
#include "core/Login.h"
#include "core/Settings.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "core/commands/ui/MainCommands.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/PasswordHash.h"
#include "platform/ProfileFile.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using namespace tv::core;
using tv::db::Connection;

namespace {

// Runs the login check, the login dialog, the main window and the letterhead loading against a
// real database. The fixture builds the system tables with one cost centre and four users before
// each test; a test logs in and then compares the global state, the stored row and the recorded
// message boxes. Globals, the end-program handler and the window registry are shared by the whole
// process, so they are put back afterwards. Tests that open the modal dialog must queue its typing
// first.
const PcInfo kPc{"1024x768", "Windows OS", "2.4.1"};

// The four users cover separate paths: a hashed password, quotes in the login and password, a
// password stored as plain text, and a centre, P999, that has no row in sys_db_qel.
class LoginDbTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetGlobals();
        ui::resetProgramEnding();
        // Records the exit code in place of ending the program, which would take the test run down
        // with it. The previous handler is kept for TearDown.
        previousEnd_ = ui::setEndProgramHandler([this](int code) { endCodes_.append(code); });
        sys_ = createSystemDatabases();
        Connection c(sys_);
        c.execute("INSERT INTO sys_db_qel (code_stredisko, mysql_db, ip_server, ip_pc) "
                  "VALUES ('P000', 'tarvido_p000', '10.0.0.1', '10.0.0.2')");
        addUser("admin", tv::password::hash("Tajne-heslo1"), 2, "P000");
        addUser("o'brien", tv::password::hash("pa'ss"), 4, "P000");
        addUser("stary", "plain-pw", 1, "P000");
        addUser("bezstrediska", tv::password::hash("heslo"), 1, "P999");
    }
    void TearDown() override
    {
        // The handler installed in SetUp captures this fixture, so it has to be taken out before
        // the object is destroyed.
        ui::setEndProgramHandler(previousEnd_);
        ui::resetProgramEnding();
        resetGlobals();
        DbTest::TearDown();
    }

    // The login dialog that opens next gets the administrator's login and
    // password typed and Enter.
    static void typeAdminLogin()
    {
        // Call this before the code that opens the dialog: that call blocks, and the queued
        // function runs inside the dialog's own event loop.
        QTimer::singleShot(0, [] {
            auto *prompt = qobject_cast<ui::frmLogin *>(QApplication::activeModalWidget());
            // A failure returns from the lambda only, before the null pointer is used.
            ASSERT_NE(prompt, nullptr);
            QTest::keyClicks(prompt->loginBox(), "admin");
            QTest::keyClicks(prompt->passwordBox(), "Tajne-heslo1");
            QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
        });
    }

    // Logs in through `w` with the settings file holding a windows-1250
    // line: the login succeeds, and the one box before it names the file
    // and the line.
    static void loginSaysWindows1250Lines(ui::frmMDIMain &w, const tv::ui::RecordingUiService &rec,
                                          const QString &path, QList<int> lines)
    {
        typeAdminLogin();
        w.Relogin();
        EXPECT_EQ(globals().UserType, 2);
        // One box in all: a second notice, or a message about a failed login, would raise the
        // count.
        ASSERT_EQ(rec.calls().size(), 1);
        // The list is passed by value, so taking its last number is local. For {7, 8} this leaves
        // 7 and the plural text is expected; for {2} nothing is left and the singular one is.
        const QString last = QString::number(lines.takeLast());
        EXPECT_EQ(rec.last().prompt,
                  lines.isEmpty()
                      ? QStringLiteral("Soubor nastavení %1 je označen jako UTF-8, ale řádek %2 je v kódování "
                                       "windows-1250: program ho přečetl v tomto kódování, ostatní v UTF-8. "
                                       "Zkontrolujte jeho nastavení.")
                            .arg(QDir::toNativeSeparators(path), last)
                      : QStringLiteral("Soubor nastavení %1 je označen jako UTF-8, ale řádky %2 a %3 jsou v kódování "
                                       "windows-1250: program je přečetl v tomto kódování, ostatní v UTF-8. "
                                       "Zkontrolujte jejich nastavení.")
                            .arg(QDir::toNativeSeparators(path), QString::number(lines.first()), last));
    }

    void addUser(const QString &login, const QString &password, int typ, const QString &centre)
    {
        // The blanks around the surname are deliberate: the login has to trim them. The password
        // goes in exactly as given, so a test can store a hash or plain text.
        Connection(sys_).execute("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, "
                                 "code_stredisko) VALUES (?, ?, ' Správce ', 'Demo', ?, '0', ?)",
                                 {login, password, typ, centre});
    }
    QVariant column(const QString &login, const QString &field)
    {
        // A column name cannot be bound as a parameter, so it is joined into the text; callers
        // pass literal names, and the login is bound.
        return Connection(sys_).scalar("SELECT `" + field + "` FROM sys_users WHERE login = ?", {login});
    }

    QString sys_;
    QList<int> endCodes_;
    ui::EndProgramHandler previousEnd_;
};

} // namespace

TEST_F(LoginDbTest, RightPasswordFillsTheUserAndWritesOnlyThatRow)
{
    ASSERT_EQ(CheckLogin("admin", "Tajne-heslo1", kPc).result, LoginResult::Ok);
    const Globals &g = globals();
    EXPECT_EQ(g.UserType, 2);
    EXPECT_EQ(g.UserTypeLogin, 2);
    EXPECT_EQ(g.UserLogin, "admin");
    EXPECT_EQ(g.UserPrijmeni, "Správce");
    EXPECT_EQ(g.UserJmeno, "Demo");
    EXPECT_EQ(g.UserFiltrGrant, "0");
    // The key comes from the database, so it is compared with the row and then checked to be above
    // 0, since 0 stands for no user.
    EXPECT_EQ(g.UserKey, column("admin", "_key").toLongLong());
    EXPECT_GT(g.UserKey, 0);
    EXPECT_EQ(g.CurrentDbName, "tarvido_p000");
    EXPECT_EQ(g.CentreIpServer, "10.0.0.1");
    EXPECT_EQ(g.CentreIpPc, "10.0.0.2");
    EXPECT_EQ(column("admin", "screen").toString(), "1024x768");
    EXPECT_EQ(column("admin", "os").toString(), "Windows OS");
    EXPECT_EQ(column("admin", "version").toString(), "2.4.1");
    // Month and day may have one digit or two, while the time parts have two.
    EXPECT_TRUE(column("admin", "last_login").toString().contains(QRegularExpression(R"(^\d{4}-\d{1,2}-\d{1,2} \d\d:\d\d:\d\d$)")));
    // Another user's row must stay untouched, which shows that the update is limited to the user
    // who logged in.
    EXPECT_TRUE(column("stary", "screen").isNull());
}

TEST_F(LoginDbTest, WrongPasswordLogsTheUserOut)
{
    // Logs in first so that the refusal below has a filled user to clear: the type must fall back
    // to -1 and the key to 0.
    ASSERT_EQ(CheckLogin("admin", "Tajne-heslo1", kPc).result, LoginResult::Ok);
    EXPECT_EQ(CheckLogin("admin", "spatne", kPc).result, LoginResult::Refused);
    EXPECT_EQ(globals().UserType, -1);
    EXPECT_EQ(globals().UserKey, 0);
    EXPECT_EQ(CheckLogin("nikdo", "x", kPc).result, LoginResult::Refused);
    // Passwords differ by case even where the database would compare text without regard to it.
    EXPECT_EQ(CheckLogin("admin", "TAJNE-HESLO1", kPc).result, LoginResult::Refused);
}

TEST_F(LoginDbTest, LineBreaksAreRemoved)
{
    EXPECT_EQ(CheckLogin("admin\r\n", "Tajne-heslo1\n", kPc).result, LoginResult::Ok);
}

TEST_F(LoginDbTest, QuotesNeitherBreakNorChangeTheQuery)
{
    EXPECT_EQ(CheckLogin("o'brien", "pa'ss", kPc).result, LoginResult::Ok);
    EXPECT_EQ(globals().UserLogin, "o'brien");
    // Joined into the query text, this input would make the condition true for every row; as a
    // bound value it is just an unknown login.
    EXPECT_EQ(CheckLogin("x' OR '1'='1", "x' OR '1'='1", kPc).result, LoginResult::Refused);
    EXPECT_EQ(CheckLogin("admin' -- ", "x", kPc).result, LoginResult::Refused);
}

TEST_F(LoginDbTest, PlainPasswordIsAcceptedOnceAndRewrittenAsAHash)
{
    ASSERT_EQ(CheckLogin("stary", "plain-pw", kPc).result, LoginResult::Ok);
    // The first login replaces the plain text with a hash, so the second one below is checked by
    // way of the hash.
    const QString stored = column("stary", "password").toString();
    EXPECT_TRUE(tv::password::isHash(stored));
    EXPECT_TRUE(tv::password::verify(stored, "plain-pw"));
    EXPECT_EQ(CheckLogin("stary", "plain-pw", kPc).result, LoginResult::Ok);
    // The stored hash typed as the password is refused; a fallback to plain comparison would let
    // it in.
    EXPECT_EQ(CheckLogin("stary", stored, kPc).result, LoginResult::Refused);
}

TEST_F(LoginDbTest, DollarTextThatIsNoValidHashNeverLogsIn)
{
    const char *stored[] = {"$2y$10$abcdefghijklmnopqrstuuPlainLookingBcryptHashValue12",
                            "$argon2id$v=19$m=65536", "$1$salt$hash", "$"};
    for (const char *text : stored) {
        // The hash of the text gives each case its own login, so the rows do not collide.
        const QString login = QStringLiteral("cizi%1").arg(qHash(QByteArray(text)));
        addUser(login, QString::fromLatin1(text), 1, "P000");
        // The typed password equals the stored text, so a plain comparison would succeed. Text
        // starting with "$" must not reach that comparison.
        EXPECT_EQ(CheckLogin(login, QString::fromLatin1(text), kPc).result, LoginResult::Refused) << text;
        EXPECT_EQ(column(login, "password").toString(), QString::fromLatin1(text)); // not rewritten
    }
    // A plain password has to match in full: one character short and one too many are both
    // refused.
    EXPECT_EQ(CheckLogin("stary", "plain-p", kPc).result, LoginResult::Refused);
    EXPECT_EQ(CheckLogin("stary", "plain-pwX", kPc).result, LoginResult::Refused);
}

TEST_F(LoginDbTest, MissingCostCentreFailsAndTheDialogEndsTheProgram)
{
    const LoginOutcome o = CheckLogin("bezstrediska", "heslo", kPc);
    // The password is right but the centre is missing, so the outcome is Failed and not Refused;
    // the detail names the centre.
    EXPECT_EQ(o.result, LoginResult::Failed);
    EXPECT_TRUE(o.detail.contains("P999"));

    tv::ui::RecordingUiService rec;
    // Message boxes go to the recorder while this object lives, so no real box waits for an
    // answer.
    tv::ui::ScopedUiService scoped(rec);
    ui::frmLogin dialog;
    dialog.show();
    dialog.loginBox()->setText("bezstrediska");
    dialog.passwordBox()->setText("heslo");
    // The click runs the whole login before it returns, so the box and the exit code can be
    // checked straight after.
    dialog.findChild<QPushButton *>("cmdLogin")->click();
    ASSERT_EQ(rec.calls().size(), 1);
    EXPECT_TRUE(rec.last().prompt.startsWith(loginFailureMessage()));
    EXPECT_EQ(rec.last().buttons, 16);
    // Exactly one request to end, with code 1.
    EXPECT_EQ(endCodes_, (QList<int>{1}));
}

TEST_F(LoginDbTest, DialogTrimsATrailingBlankAndCloses)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    ui::frmLogin dialog;
    dialog.show();
    dialog.loginBox()->setText("admin ");
    dialog.passwordBox()->setText("Tajne-heslo1");
    dialog.findChild<QPushButton *>("cmdLogin")->click();
    EXPECT_TRUE(dialog.LoginAno());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(rec.calls().isEmpty());
    // The login was trimmed for the check only; the remembered text keeps the blank as typed.
    EXPECT_EQ(globals().LastLoginText, "admin ");
}

TEST_F(LoginDbTest, MenuBarItemsFollowALoginWithoutAnActivation)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    // A stand-in window makes the grant drawing command wired.
    commands::ui::registerWindow("frmGranty", [](QWidget *parent) { return new QWidget(parent); });
    // Set before the window is built, so that the menu starts in the state of nobody logged in.
    globals().UserType = -1;
    ui::frmMDIMain w;
    QAction *drawing = commands::ui::menuAction("mnuGrantTree");
    ASSERT_NE(drawing, nullptr);
    EXPECT_FALSE(drawing->isEnabled()) << "nobody is logged in";
    typeAdminLogin();
    w.Relogin();
    ASSERT_EQ(globals().UserType, 2);
    EXPECT_TRUE(drawing->isEnabled()) << "the menu bar's own item is not refreshed by a menu opening";
    commands::ui::unregisterWindow("frmGranty");
}

// The settings file with lines put in for the old installation in
// windows-1250: those lines read as windows-1250 after its mark, the rest as
// UTF-8 (the login reaches the server and the database the file names), and
// said once, before the first login, naming the file and the lines; a sound
// file says nothing, and a UTF-8 line typed beside them reads as UTF-8.
TEST_F(LoginDbTest, SettingsFileWithAWindows1250LineIsReadSoAndSaidOnce)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    // The file is still sound here, so the notices below come from the lines added by the test.
    EXPECT_EQ(takeSettingsNotice(), "");
    const QString path = tv::settings::settingsFile().path();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray sound = file.readAll();
    // The mark makes the file count as UTF-8, and the final line feed makes the appended text
    // start on a line of its own.
    ASSERT_TRUE(sound.startsWith("\xEF\xBB\xBF") && sound.endsWith('\n'));
    // With 5 line feeds in the file, the first added line is number 6.
    const int line = int(sound.count('\n')) + 1;
    // Reading to the end left the position there, so this write appends. The first line is a
    // comment and the second a setting; both have to be named in the notice.
    file.write("; p\xF8id\xE1no ru\xE8n\xEC pro starou instalaci\nLast Dir=C:\\\xDA\xE8ty\n");
    file.close();

    globals().UserType = -1;
    ui::frmMDIMain w;
    loginSaysWindows1250Lines(w, rec, path, {line, line + 1});
    EXPECT_EQ(GetLastDir(), QStringLiteral("C:\\Účty"));
    typeAdminLogin();
    w.Relogin();
    EXPECT_EQ(globals().UserType, 2);
    EXPECT_EQ(rec.calls().size(), 1) << "said once";

    // A UTF-8 line typed beside them reads as UTF-8; the same lines are not
    // said again.
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[FORMULAR]\nVYRIZUJE=Ji\xC5\x99\xC3\xAD\n");
    file.close();
    // New text alone brings no new notice: the added lines are valid UTF-8 and the two old ones
    // have been said.
    EXPECT_EQ(takeSettingsNotice(), "");
    EXPECT_EQ(GetVyrizuje(), QStringLiteral("Jiří"));
    EXPECT_EQ(GetLastDir(), QStringLiteral("C:\\Účty"));
    // Another windows-1250 line is.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Byte 0x96 is a dash in windows-1250 but cannot start a character in UTF-8. The section and
    // VYRIZUJE took two lines, so this is line + 4.
    file.write("TELEFON=+420 541 \x96 2\n");
    file.close();
    // A new line brings the full list again, with the two lines already said.
    EXPECT_EQ(takeSettingsNotice(),
              QStringLiteral("Soubor nastavení %1 je označen jako UTF-8, ale řádky %2, %3 a %4 jsou v kódování "
                             "windows-1250: program je přečetl v tomto kódování, ostatní v UTF-8. Zkontrolujte "
                             "jejich nastavení.")
                  .arg(QDir::toNativeSeparators(path), QString::number(line), QString::number(line + 1),
                       QString::number(line + 4)));
    EXPECT_EQ(GetTelefon(), QStringLiteral("+420 541 – 2"));

    // A UTF-8 line cut inside its last character reads garbled in either
    // encoding ("JiĹ™Ă­ NovĂ" as windows-1250): its setting is not used and
    // the line is said beside the others; a write of the program keeps its
    // bytes for the administrator to mend.
    ASSERT_TRUE(file.open(QIODevice::Append));
    // C3 opens a two-byte character in UTF-8, and the line feed after it cannot complete it.
    file.write("SpravObj=Ji\xC5\x99\xC3\xAD Nov\xC3\n");
    file.close();
    EXPECT_EQ(takeSettingsNotice(),
              QStringLiteral("Soubor nastavení %1 je označen jako UTF-8, ale řádky %2, %3 a %4 jsou v kódování "
                             "windows-1250: program je přečetl v tomto kódování, ostatní v UTF-8. Zkontrolujte "
                             "jejich nastavení. Dále řádek %5 nelze jednoznačně přečíst v UTF-8 ani v kódování "
                             "windows-1250 (je useknutý uprostřed znaku, nebo smíšený z obou kódování): program "
                             "jeho nastavení nepoužil a v souboru ho ponechal beze změny. Opravte ho.")
                  .arg(QDir::toNativeSeparators(path), QString::number(line), QString::number(line + 1),
                       QString::number(line + 4), QString::number(line + 5)));
    EXPECT_EQ(takeSettingsNotice(), "") << "said once";
    // The unreadable setting gives an empty value, while the line before it is still read.
    EXPECT_EQ(GetSpravObj(), "");
    EXPECT_EQ(GetTelefon(), QStringLiteral("+420 541 – 2"));
    ASSERT_TRUE(tv::settings::settingsFile().write("FORMULAR", "EMAIL", "jiri.novak@example.org"));
    EXPECT_EQ(GetEmail(), "jiri.novak@example.org");
    EXPECT_EQ(GetSpravObj(), "");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file still ends with the same raw bytes, so the new EMAIL line went in above them and
    // the broken line was not re-encoded.
    EXPECT_TRUE(file.readAll().endsWith("\nSpravObj=Ji\xC5\x99\xC3\xAD Nov\xC3\n"));
    file.close();
}

// The settings file as an administrator rewrites it for the old
// installation: the program's mark kept, the server's address and port typed
// in windows-1250 under a Czech comment, CR LF. The login reaches the server
// the file names, and the comment's line is said.
TEST_F(LoginDbTest, AdministratorsWindows1250ServerSettingsAfterTheMarkReachTheServer)
{
    tv::ui::RecordingUiService rec;
    tv::ui::ScopedUiService scoped(rec);
    const tv::settings::ProfileFile ini = tv::settings::settingsFile();
    // The file is about to name the server itself, so it needs the port of the test server for the
    // login to get through.
    const QByteArray port = qgetenv("TARVIDO_DB_PORT");
    const QByteArray typed = "\xEF\xBB\xBF[NASTAVENI]\r\n"
                             "; Nov\xFD server \x96 zm\xECnil spr\xE1vce 15.12.2026\r\n"
                             "SERVER_IP=127.0.0.1\r\n"
                             "SERVER_PORT=" + port + "\r\n"
                             "SYS_DB=" + ini.value("NASTAVENI", "SYS_DB").value_or(QString()).toUtf8() + "\r\n"
                             "GRANTY_DB=" + ini.value("NASTAVENI", "GRANTY_DB").value_or(QString()).toUtf8() + "\r\n";
    QFile file(ini.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(typed);
    file.close();

    globals().UserType = -1;
    ui::frmMDIMain w;
    loginSaysWindows1250Lines(w, rec, ini.path(), {2});
    EXPECT_EQ(GetServerIP(), "127.0.0.1");
    EXPECT_EQ(GetServerPort(), QString::fromLatin1(port));
}

TEST_F(LoginDbTest, LetterheadFillsEmptyColumnsOnce)
{
    // The row with id 2 goes in first and holds other values, so a load that took the first row it
    // found would show "English".
    Connection(sys_).execute("INSERT INTO sys_nastaveni (id, Firma, Adresa, PSC, `Cislo uctu_2`, newdate_ucet) "
                             "VALUES (2, 'English', 'x', '1', 'a', '1'), (1, NULL, 'Lesní 12', ' 612 00 ', '', NULL)");
    const QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
    ASSERT_TRUE(LoadLetterhead(now));
    const Globals &g = globals();
    // An empty company name gets no default: the global is empty and the column stays NULL, unlike
    // the account number below.
    EXPECT_EQ(g.InstFirma, "");
    EXPECT_EQ(g.InstAdresa, "Lesní 12");
    EXPECT_EQ(g.InstPSC, "612 00");
    EXPECT_EQ(g.InstCisloUctu2, "99999-999/0100");
    // The local clock time is counted as if it were UTC: 5 March 2024 10:00 gives 1709632800 in
    // any time zone.
    const QString seconds = QString::number(QDateTime(now.date(), now.time(), Qt::UTC).toSecsSinceEpoch());
    EXPECT_EQ(g.InstNewdateUcet, seconds);

    Connection c(sys_);
    EXPECT_TRUE(c.scalar("SELECT Firma FROM sys_nastaveni WHERE id = 1").isNull());
    EXPECT_EQ(c.scalar("SELECT `Cislo uctu_2` FROM sys_nastaveni WHERE id = 1").toString(), "99999-999/0100");
    EXPECT_EQ(c.scalar("SELECT newdate_ucet FROM sys_nastaveni WHERE id = 1").toString(), seconds);
    EXPECT_EQ(c.scalar("SELECT Mesto FROM sys_nastaveni WHERE id = 1").toString(), "");

    // A second activation changes nothing.
    ASSERT_TRUE(LoadLetterhead(now.addSecs(3600)));
    // The second load runs an hour later, so a value written again would be 3600 higher.
    EXPECT_EQ(c.scalar("SELECT newdate_ucet FROM sys_nastaveni WHERE id = 1").toString(), seconds);
}
