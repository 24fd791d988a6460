// Print parameters per login against the private server, and the browser
// window's menu bar that the fifth parameter decides.
#include "core/Globals.h"
#include "core/commands/PrintParams.h"
#include "core/commands/ui/ViewHtml.h"
#include "platform/ProfileFile.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tv::core;
using tv::db::Connection;

namespace {

// Gives each test system databases set up anew and a login with an apostrophe. The helpers read
// sys_users_print by plain SQL, so what PrintParam1 to PrintParam5 claim to have stored is checked
// without going through them.
class PrintParamsDbTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetGlobals();
        sys_ = createSystemDatabases();
        // Pasted into a statement unescaped, this login would end the SQL string early, so the
        // tests that use its row also check how the login is passed.
        globals().UserLogin = "o'brien";
    }
    void TearDown() override
    {
        // Tests write FORMULAR values here; left behind, they would become the defaults of the
        // next test.
        QFile::remove(ini().path());
        resetGlobals();
        DbTest::TearDown();
    }
    static tv::settings::ProfileFile ini() { return tv::settings::settingsFile(); }
    QVariant column(const QString &login, const char *name)
    {
        // A column name cannot be bound as a parameter, so it goes into the text and only the
        // login is bound. Callers pass literals.
        return Connection(sys_).scalar(QString("SELECT `%1` FROM sys_users_print WHERE login = ?").arg(name), {login});
    }
    int rows() { return Connection(sys_).scalar("SELECT COUNT(*) FROM sys_users_print").toInt(); }

    QString sys_;
};

TEST_F(PrintParamsDbTest, FirstReadCreatesTheRowWithTheDefault)
{
    EXPECT_EQ(PrintParam2(""), "24");
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(column("o'brien", "param_2").toString(), "24");
    EXPECT_TRUE(column("o'brien", "param_1").isNull()) << "other columns wait for their first read";
    EXPECT_EQ(PrintParam1(" "), "4") << "a blank argument reads";
    EXPECT_EQ(column("o'brien", "param_1").toString(), "4");
    EXPECT_EQ(PrintParam5(""), "1") << "a NULL param_5 without a settings value";
    EXPECT_EQ(column("o'brien", "param_5").toString(), "1");
    // Three parameters have been read by now and there is still one row: the later reads filled
    // columns of the row that the first one inserted.
    EXPECT_EQ(rows(), 1);
}

TEST_F(PrintParamsDbTest, DefaultsComeFromTheSettingsFile)
{
    ini().write("FORMULAR", "Size", "12345");
    ini().write("FORMULAR", "Otstup nad oknem", " 3 ");
    // Five characters do not fit: a buffer of 5 holds four and the terminating zero, so "12345"
    // comes back as "1234".
    EXPECT_EQ(PrintParam1(""), "1234") << "a buffer of 5";
    EXPECT_EQ(PrintParam3(""), "3");
    EXPECT_EQ(PrintParam4(""), "0");
}

TEST_F(PrintParamsDbTest, WriteThenReadRoundTrip)
{
    // The read is needed first: it creates the row, and a write without a row is lost.
    PrintParam1("");
    EXPECT_EQ(PrintParam1("6"), "");
    EXPECT_EQ(PrintParam1(""), "6");
    // param_5 has not been read yet, but the row exists, so the write takes effect.
    EXPECT_EQ(PrintParam5("0"), "");
    EXPECT_EQ(PrintParam5(""), "0");
    // Other logins keep their own rows.
    globals().UserLogin = "admin";
    EXPECT_EQ(PrintParam1(""), "4");
    EXPECT_EQ(column("o'brien", "param_1").toString(), "6");
}

TEST_F(PrintParamsDbTest, WriteWithoutRowChangesNothing)
{
    EXPECT_EQ(PrintParam4("7"), "");
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(PrintParam4(""), "0") << "a later read inserts the default";
}

TEST_F(PrintParamsDbTest, ValueWithQuotesIsStoredAsTyped)
{
    PrintParam2("");
    EXPECT_EQ(PrintParam2("2' OR 1"), "");
    EXPECT_EQ(PrintParam2(""), "2' OR 1");
}

TEST_F(PrintParamsDbTest, NullValueIsRepaired)
{
    // Only the login is given, so the next read must update this row and not insert a second one.
    Connection(sys_).execute("INSERT INTO sys_users_print (login) VALUES (?)", {QString("o'brien")});
    ini().write("FORMULAR", "Pocet radku v textu", "30");
    EXPECT_EQ(PrintParam2(""), "30");
    EXPECT_EQ(column("o'brien", "param_2").toString(), "30");
    EXPECT_EQ(rows(), 1);
}

TEST_F(PrintParamsDbTest, BrowserMenuBarFollowsTheFifthParameter)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("doklad.htm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html><body>x</body></html>");
    f.close();

    tv::ui::RecordingUiService rec;
    // ViewHTML now reaches the recorder, which notes the call. The recorder is declared first and
    // so outlives this scope object.
    tv::ui::ScopedUiService scoped(rec);
    commands::ui::ViewHTML(dir.path() + "//doklad.htm");
    ASSERT_EQ(rec.calls().size(), 1);
    EXPECT_EQ(rec.last().kind, tv::ui::UiCallKind::ShowHtml);
    EXPECT_EQ(rec.last().prompt, file) << "doubled separators made single";
    EXPECT_TRUE(rec.last().html.menuBar) << "default \"1\"";
    EXPECT_EQ(rec.last().html.size->width(), 780);
    EXPECT_EQ(*rec.last().html.position, QPoint(10, 10));
    ASSERT_TRUE(rec.last().html.printMarginsMm.has_value()) << "prints with the stored page setup";
    EXPECT_NEAR(rec.last().html.printMarginsMm->left(), 0.31596 * 25.4, 1e-9);

    // The first ViewHTML call read the parameter and so created the row; without that this write
    // would change nothing.
    PrintParam5("0");
    commands::ui::ViewHTML(file);
    EXPECT_FALSE(rec.last().html.menuBar);

    rec.clear();
    commands::ui::ViewHTML(dir.filePath("chybi.htm"));
    EXPECT_TRUE(rec.calls().isEmpty()) << "a missing file: no window, no message";
}

TEST(ViewHtmlOptionsTest, SizeAndBars)
{
    const tv::ui::HtmlWindowOptions o = commands::ui::htmlWindowOptions(" 1 ", 768);
    EXPECT_TRUE(o.menuBar);
    // The height is the screen's less 50: 768 gives 718.
    EXPECT_EQ(*o.size, QSize(780, 718));
    EXPECT_TRUE(o.addressBar && o.statusBar && o.toolBar && o.resizable);
    // An empty value hides the menu bar just as "0" does; the default "1" has to come from
    // PrintParam5.
    EXPECT_FALSE(commands::ui::htmlWindowOptions("", 768).menuBar);
    EXPECT_FALSE(commands::ui::htmlWindowOptions("0", 768).menuBar);
}

} // namespace
