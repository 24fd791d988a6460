// Every command of the main window run once, as a user runs it, on one set of
// databases made like the demo: each menu item, toolbar button and drop-down
// item through its real action. A modal window is closed once it has shown;
// no command may show a database error or open another window than its own.
#include "app/wiring/WorkingWindows.h"
#include "core/Globals.h"
#include "core/Login.h"
#include "core/commands/CommandTable.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "documents/OrderSettings.h"
#include "import/FileCheck.h"
#include "platform/PasswordHash.h"
#include "platform/ProfileFile.h"
#include "platform/db/Connection.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tv::core;
using namespace tv::core::commands;
using tv::ui::UiCallKind;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString readSource(const QString &relative)
{
    QString root = qEnvironmentVariable("TARVIDO_SOURCE_DIR");
    QFile f(root + QStringLiteral("/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relative.toStdString());
    return QString::fromUtf8(f.readAll());
}

// One command as the user reaches it.
struct Command {
    QString label;   // "menu mnuGrantTree", "button GRANT", "drop-down mnu31"
    Action action = Action::None;
    bool allowedForType1 = false;
    std::function<void()> run;      // the user's click
    QAction *item = nullptr;        // what the user clicks (off or hidden: not reachable)
    std::function<void()> dispatch; // the command's own dispatch behind the click
    QString studio;                 // the window of an item outside the command table
};

// Closes every modal window that shows while it lives, noting their names.
class ModalCloser {
public:
    ModalCloser()
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            // Closed one pass after it showed: what its showing queued has run.
            if (w != pending_) {
                pending_ = w;
                return;
            }
            pending_ = nullptr;
            if (++closes_ > 50) { // a window that refuses to close
                timer_.stop();
                ADD_FAILURE() << "modal window does not close: " << nameOf(w).toStdString();
                return;
            }
            seen << nameOf(w);
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        timer_.start();
    }
    static QString nameOf(const QWidget *w)
    {
        const QString cls = QString::fromLatin1(w->metaObject()->className());
        return w->objectName().isEmpty() ? cls.section(QStringLiteral("::"), -1) : w->objectName();
    }
    QStringList seen;

private:
    QTimer timer_;
    QPointer<QWidget> pending_;
    int closes_ = 0;
};

// A message box of the kinds that report a failure.
bool isErrorBox(const tv::ui::UiCall &c)
{
    if (c.kind != UiCallKind::MsgBox && c.kind != UiCallKind::MsgBoxPos)
        return false;
    const int icon = tv::ui::mb::icon(c.buttons);
    return icon == tv::ui::mb::Critical || icon == tv::ui::mb::Exclamation;
}

class SmokeWalk : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetGlobals();
        tv::core::ui::resetProgramEnding();
        previousEnd_ = tv::core::ui::setEndProgramHandler([this](int code) { endCodes_.append(code); });
        tv::test::writeServerSettings();

        using namespace tv::test;
        const QString sys = testSysDatabase();
        const QString granty = testGrantyDatabase();
        work_ = uniqueDatabaseName(QStringLiteral("tvt_smoke_work"));
        createDatabase(sys, {"tarvido_sys.sql"});
        createDatabase(granty, {"tarvido_granty.sql"});
        createDatabase(work_, {"workdb.sql", "workdb_protocols.sql"});
        runScript(sys, readSource("db/demo/demo_sys.sql"));
        runScript(granty, readSource("db/demo/demo_granty.sql"));
        runScript(work_, readSource("db/demo/demo_store.sql"));
        tv::db::Connection c(testConnectionString(sys));
        c.execute("UPDATE sys_db_qel SET mysql_db = ? WHERE code_stredisko = 'P000'", {work_});
        for (auto [login, typ] : {std::pair{"admin", 2}, std::pair{"reader", 1}})
            c.execute("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, code_stredisko) "
                      "VALUES (?, ?, 'Správce', 'Demo', ?, '0', 'P000')",
                      {QString::fromLatin1(login), tv::password::hash(QStringLiteral("Heslo-1")), typ});
        importDemoPostings();
        tv::app::wiring::registerWorkingWindows();
    }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tv::test::dropDatabase(work_);
        tv::test::dropDatabase(tv::test::testGrantyDatabase());
        tv::test::dropDatabase(tv::test::testSysDatabase());
        tv::core::ui::setEndProgramHandler(previousEnd_);
        tv::core::ui::resetProgramEnding();
        resetGlobals();
        DbTest::TearDown();
    }

    // The demo's settings and figures by the demo set-up's own tool: its
    // settings merged, its account list and postings exports run through the
    // imports, the amount update, the tree build and the groups' recalculation.
    void importDemoPostings()
    {
        const auto run = [](const QStringList &args) {
            QProcess tool;
            tool.start(QStringLiteral(TARVIDO_DEMO_IMPORT), args);
            EXPECT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
            return tool.readAllStandardOutput();
        };
        run({QStringLiteral("--settings"),
             qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/db/demo/demo-settings.ini")});
        ASSERT_TRUE(run({exportFile(), QString::number(QDate::currentDate().year())}).contains("imported: 3000 rows"));
    }
    QString exportFile() const { return exports_.filePath(QStringLiteral("demo-export.txt")); }

    // The main window after a login, as the login dialog leaves it.
    static void showLoggedIn(tv::core::ui::frmMDIMain &main)
    {
        main.show();
        main.activateMain();
        commands::ui::refreshCommandStates();
        commands::ui::refreshProtocolMenu();
        EXPECT_EQ(main.statusText(1), "Otevřená databáze - " + globals().CurrentDbName + ": Demo Správce");
        // The demo's two document types.
        EXPECT_EQ(main.toolbarMenu(QStringLiteral("PROTOKOL"))->actions().size(), 2);
    }

    void login(const QString &name)
    {
        const LoginOutcome out = CheckLogin(name, QStringLiteral("Heslo-1"), {"1024x768", "Linux", "test"});
        ASSERT_EQ(out.result, LoginResult::Ok) << out.detail.toStdString();
        ASSERT_EQ(globals().CurrentDbName, work_);
    }

    // Every menu item, toolbar button and drop-down item that runs an action,
    // in the order the user meets them (Exit left to the end by the caller).
    static QList<Command> commandsOf(tv::core::ui::frmMDIMain &main)
    {
        QList<Command> out;
        for (const MenuItem &m : menuItems()) {
            if (m.action == Action::None || m.action == Action::Exit)
                continue;
            QAction *a = commands::ui::menuAction(m.name);
            const Action what = m.action;
            out.append({"menu " + m.name, what, actionAllowed(what, 1), [a] { a->trigger(); }, a,
                        [what] { commands::ui::runAction(what); }});
        }
        for (const ToolbarButton &b : toolbarButtons()) {
            if (b.action == Action::None || b.action == Action::Exit)
                continue;
            QAction *a = main.toolbarAction(b.key);
            const bool allowed = buttonActionAllowed(b.key, b.action, 1);
            std::function<void()> click = [a] { a->trigger(); };
            if (auto *button = qobject_cast<QToolButton *>(main.toolbar()->widgetForAction(a));
                button && button->menu())
                click = [button] { button->click(); };
            const QString key = b.key;
            out.append({"button " + key, b.action, allowed, click, a,
                        [key] { commands::ui::runToolbarButton(key); }});
        }
        for (const DropDownItem &d : dropDownItems()) {
            if (d.isLine() || d.action == Action::None)
                continue;
            QAction *a = main.toolbarMenu(d.button)->findChild<QAction *>(d.key);
            const QString key = d.key;
            out.append({"drop-down " + key, d.action, actionAllowed(d.action, 1), [a] { a->trigger(); }, a,
                        [key] { commands::ui::runDropDownItem(key); }});
        }
        // The protocol drop-down's document types open the form studio.
        for (QAction *a : main.toolbarMenu(QStringLiteral("PROTOKOL"))->actions())
            out.append({"protocol " + a->text(), Action::None, true, [a] { a->trigger(); }, a, {},
                        QStringLiteral("frmDocDesignForm")});
        return out;
    }

    // The windows open besides the main window, by name.
    static QStringList openWindows(tv::core::ui::frmMDIMain &main)
    {
        QStringList names;
        for (QMdiSubWindow *s : main.mdiArea()->subWindowList())
            if (s->widget())
                names << ModalCloser::nameOf(s->widget());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible() && !qobject_cast<QMenu *>(w))
                names << ModalCloser::nameOf(w);
        return names;
    }

    static void closeOthers(tv::core::ui::frmMDIMain &main)
    {
        main.mdiArea()->closeAllSubWindows();
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != &main && w->isVisible())
                w->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs the command as the user does and checks that its own window opened
    // (a modal one is closed at once) without an error box or an exception;
    // then closes what is open.
    void expectOpens(tv::core::ui::frmMDIMain &main, const Command &cmd)
    {
        SCOPED_TRACE(cmd.label.toStdString());
        ui_.clear();
        WindowRequest request = actionRequest(cmd.action);
        if (!cmd.studio.isEmpty()) {
            request.window = cmd.studio;
            request.showing = Showing::Modeless;
        }
        {
            ModalCloser closer;
            try {
                cmd.run();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "exception: " << e.what();
            }
            QApplication::processEvents();
            if (request.showing == Showing::Modal)
                EXPECT_EQ(closer.seen.value(0), request.window) << closer.seen.join(", ").toStdString();
            else
                EXPECT_TRUE(closer.seen.isEmpty()) << closer.seen.join(", ").toStdString();
        }
        for (const tv::ui::UiCall &c : ui_.calls()) {
            const bool helpMissing = cmd.action == Action::Help && c.prompt.startsWith("Soubor nápovědy nebyl nalezen");
            EXPECT_FALSE(isErrorBox(c) && !helpMissing) << c.prompt.toStdString();
        }
        if (request.showing == Showing::Modeless)
            EXPECT_TRUE(openWindows(main).contains(request.window)) << openWindows(main).join(", ").toStdString();
        closeOthers(main);
        EXPECT_TRUE(openWindows(main).isEmpty()) << openWindows(main).join(", ").toStdString();
    }

    QTemporaryDir exports_;
    QString work_;
    QList<int> endCodes_;
    tv::core::ui::EndProgramHandler previousEnd_;
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(SmokeWalk, AdministratorOpensEveryWindow)
{
    login(QStringLiteral("admin"));
    ASSERT_EQ(globals().UserType, 2);
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);

    for (const Command &cmd : commandsOf(main))
        expectOpens(main, cmd);

    // The last command ends the program.
    commands::ui::menuAction(QStringLiteral("mnuKonecItem"))->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(endCodes_, (QList<int>{0}));
}

TEST_F(SmokeWalk, TypeOneOpensItsWindowsAndIsRefusedTheRest)
{
    login(QStringLiteral("reader"));
    ASSERT_EQ(globals().UserType, 1);
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);

    int refused = 0;
    for (const Command &cmd : commandsOf(main)) {
        if (cmd.allowedForType1) {
            expectOpens(main, cmd);
            continue;
        }
        SCOPED_TRACE(cmd.label.toStdString());
        // What the user cannot reach (off, or a button hidden for the type)
        // is run through the command's dispatch, as a stale click would.
        const bool reachable = cmd.item->isEnabled() && cmd.item->isVisible();
        ui_.clear();
        ModalCloser closer;
        reachable ? cmd.run() : cmd.dispatch();
        QApplication::processEvents();
        EXPECT_TRUE(closer.seen.isEmpty()) << closer.seen.join(", ").toStdString();
        EXPECT_TRUE(openWindows(main).isEmpty()) << openWindows(main).join(", ").toStdString();
        ASSERT_EQ(ui_.calls().size(), 1);
        EXPECT_EQ(ui_.last().prompt, rightsRefusedMessage());
        ++refused;
    }
    EXPECT_GE(refused, 15);
}

// A new login keeps the order archive only after the orders button.
TEST_F(SmokeWalk, NewLoginReopensTheArchiveAfterTheOrdersButton)
{
    login(QStringLiteral("admin"));
    tv::core::ui::frmMDIMain main;
    showLoggedIn(main);
    auto relogin = [&main] {
        QTimer::singleShot(0, [] {
            auto *prompt = qobject_cast<tv::core::ui::frmLogin *>(QApplication::activeModalWidget());
            ASSERT_NE(prompt, nullptr);
            QTest::keyClicks(prompt->loginBox(), "admin");
            QTest::keyClicks(prompt->passwordBox(), "Heslo-1");
            QTest::keyClick(prompt->passwordBox(), Qt::Key_Return);
        });
        main.findChild<QPushButton *>(QStringLiteral("cmdLogin"))->click();
    };
    auto *orders = qobject_cast<QToolButton *>(main.toolbar()->widgetForAction(main.toolbarAction("OBJEDN")));
    ASSERT_NE(orders, nullptr);
    orders->click();
    ASSERT_TRUE(openWindows(main).contains("frmArchObj"));
    closeOthers(main);

    relogin();
    EXPECT_EQ(openWindows(main), QStringList{"frmArchObj"});

    {
        ModalCloser closer;
        main.toolbarAction(QStringLiteral("GRANT"))->trigger();
    }
    relogin();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(openWindows(main).isEmpty()) << openWindows(main).join(", ").toStdString();
    EXPECT_TRUE(ui_.calls().isEmpty());
}

// What a new user meets in the demo: its export passes the postings window's
// header check and the file check flags no account; the account groups, the
// paid-from choices and the town of the requisitions are there from the
// start.
TEST_F(SmokeWalk, DemoIsWholeFromTheFirstLogin)
{
    const tv::core::ImportHeaderCheck header = checkImportHeader(exportFile(), 0);
    EXPECT_TRUE(header.ok) << header.message.toStdString();

    tv::db::Connection granty(tv::test::testConnectionString(tv::test::testGrantyDatabase()));
    tv::import::FileCheckRequest check;
    check.fileName = exportFile();
    check.from = QDate(QDate::currentDate().year(), 1, 1);
    check.to = QDate(QDate::currentDate().year(), 12, 31);
    check.accounts = tv::import::loadAccountSet(granty);
    check.exemptions = tv::import::exemptionPrefixes(GetUctyNotControl());
    tv::import::ImportProgress progress;
    const tv::import::FileCheckResult flagged = tv::import::CheckImportFile(check, progress);
    EXPECT_EQ(flagged.status, tv::import::FileCheckResult::Status::Done);
    EXPECT_EQ(flagged.lines, QStringList()) << "every account of the export is in the account list or exempt";
    // The check did read the postings: without the exemptions each credit side is listed.
    check.exemptions.clear();
    EXPECT_EQ(tv::import::CheckImportFile(check, progress).lines.size(), 3000);

    for (const char *grant : {"1001", "1002"}) {
        EXPECT_EQ(granty.scalar("SELECT COUNT(*) FROM memImport WHERE `Grant` = ? AND Ucet LIKE '5_____'",
                                {QString::fromLatin1(grant)}).toInt(), 6) << grant;
        // A row for each of the three groups, drawn from the postings.
        EXPECT_EQ(granty.scalar("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = ?",
                                {QString::fromLatin1(grant)}).toInt(), 3) << grant;
        EXPECT_GE(granty.scalar("SELECT COUNT(*) FROM SkupUctuGrant WHERE `Grant` = ? AND Castka_cerpani <> '0,00'",
                                {QString::fromLatin1(grant)}).toInt(), 2) << grant;
    }
    tv::db::Connection sys(tv::test::testConnectionString(tv::test::testSysDatabase()));
    EXPECT_EQ(sys.scalar("SELECT GROUP_CONCAT(Typ ORDER BY id) FROM sys_hrazeno").toString(), "GRANTU,VVZ,NS");
    login(QStringLiteral("admin"));
    EXPECT_EQ(tv::documents::townLocative(), "Brně");
}
