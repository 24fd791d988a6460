/*
 * Builds scratch databases from the demo's scripts and an import run, then turns the main window's
 * menu items, toolbar buttons and drop-down entries into one uniform list that a test can click
 * through. SetUp has to come first, because login checks that the session landed in the database
 * named by work_, and showLoggedIn in turn reads what the login left in the globals. While a
 * command runs, a ModalCloser working from the event loop ends modal windows that would otherwise
 * block the click. Between commands, openWindows tells what is left open and closeOthers clears
 * it.
 */
#include "tests/app/DemoWorld.h"

#include "app/wiring/WorkingWindows.h"
#include "core/Globals.h"
#include "core/Login.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmMDIMain.h"
#include "platform/PasswordHash.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace tv::test {

using namespace tv::core;
using namespace tv::core::commands;

namespace {

QString readSource(const QString &relative)
{
    // An unset variable leaves root empty, so "db/demo/demo_sys.sql" turns into
    // "/db/demo/demo_sys.sql"; a file that cannot be opened throws instead of passing an empty
    // script on.
    QString root = qEnvironmentVariable("TARVIDO_SOURCE_DIR");
    QFile f(root + QStringLiteral("/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing " + relative.toStdString());
    return QString::fromUtf8(f.readAll());
}

} // namespace

ModalCloser::ModalCloser(std::function<void(QWidget *)> look) : look_(std::move(look))
{
    // Interval 0 fires once per pass of the event loop, including the nested loop a modal dialog
    // runs in exec(). That is how windows get closed while the click that opened them has not yet
    // returned, so the closer must exist before the click.
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        // Closed one pass after it showed: what its showing queued has run.
        if (w != pending_) {
            // First pass: dialog A is remembered and left alone; second pass: A is still the
            // active one and gets closed. As a QPointer, pending_ turns null if A dies in between,
            // so a new window at the same address is not taken for it.
            pending_ = w;
            return;
        }
        pending_ = nullptr;
        // The count covers the closer's whole life, not one window: the 51st attempt stops the
        // timer and fails the test, which keeps a stubborn dialog from looping forever.
        if (++closes_ > 50) { // a window that refuses to close
            timer_.stop();
            ADD_FAILURE() << "modal window does not close: " << nameOf(w).toStdString();
            return;
        }
        seen << nameOf(w);
        if (look_) {
            // The callback may itself close and delete the window; the guard is then null and w
            // must not be touched again.
            QPointer<QWidget> guard(w);
            look_(w);
            if (!guard)
                return;
        }
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    });
    timer_.start();
}

QString ModalCloser::nameOf(const QWidget *w)
{
    // The class name comes with its namespaces, so "tv::core::ui::frmLogin" is cut to "frmLogin".
    // An object name, where set, wins over it.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? cls.section(QStringLiteral("::"), -1) : w->objectName();
}

bool isErrorBox(const tv::ui::UiCall &c)
{
    if (c.kind != tv::ui::UiCallKind::MsgBox && c.kind != tv::ui::UiCallKind::MsgBoxPos)
        return false;
    // The icon is packed into the same value as the buttons, so it is extracted before comparing;
    // question and information boxes do not count as errors.
    const int icon = tv::ui::mb::icon(c.buttons);
    return icon == tv::ui::mb::Critical || icon == tv::ui::mb::Exclamation;
}

void DemoWorld::SetUp()
{
    DbTest::SetUp();
    resetGlobals();
    core::ui::resetProgramEnding();
    // Ending the program only records its exit code here, so a test can check it and the process
    // lives on. The former handler is kept for TearDown.
    previousEnd_ = core::ui::setEndProgramHandler([this](int code) { endCodes_.append(code); });
    writeServerSettings();

    const QString sys = testSysDatabase();
    const QString granty = testGrantyDatabase();
    work_ = uniqueDatabaseName(QStringLiteral("tvt_smoke_work"));
    createDatabase(sys, {"tarvido_sys.sql"});
    createDatabase(granty, {"tarvido_granty.sql"});
    createDatabase(work_, {"workdb.sql", "workdb_protocols.sql"});
    runScript(sys, readSource("db/demo/demo_sys.sql"));
    runScript(granty, readSource("db/demo/demo_granty.sql"));
    runScript(work_, readSource("db/demo/demo_store.sql"));
    db::Connection c(testConnectionString(sys));
    // Points station P000, to which both users below belong, at this run's work database. An
    // UPDATE changes only rows that already exist, so it has to follow the scripts.
    c.execute("UPDATE sys_db_qel SET mysql_db = ? WHERE code_stredisko = 'P000'", {work_});
    // Both users get the hash of the password that login() types, and the names from which
    // showLoggedIn expects "Demo Správce" in the status bar.
    for (auto [login, typ] : {std::pair{"admin", 2}, std::pair{"reader", 1}})
        c.execute("INSERT INTO sys_users (login, password, prijmeni, jmeno, typ, filtr_grant, code_stredisko) "
                  "VALUES (?, ?, 'Správce', 'Demo', ?, '0', 'P000')",
                  {QString::fromLatin1(login), password::hash(QStringLiteral("Heslo-1")), typ});
    importDemoPostings();
    app::wiring::registerWorkingWindows();
}

void DemoWorld::TearDown()
{
    // Windows go first, and their deferred deletions are run by hand, so that their destructors
    // still find the databases and the handler in place.
    QApplication::closeAllWindows();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dropDatabase(work_);
    dropDatabase(testGrantyDatabase());
    dropDatabase(testSysDatabase());
    // The handler set in SetUp captures this fixture, so it must be replaced before the fixture is
    // destroyed.
    core::ui::setEndProgramHandler(previousEnd_);
    core::ui::resetProgramEnding();
    resetGlobals();
    DbTest::TearDown();
}

// The demo's settings and figures by the demo set-up's own tool: its
// settings merged, its account list and postings exports run through the
// imports, the amount update, the tree build and the groups' recalculation.
void DemoWorld::importDemoPostings()
{
    // EXPECT is used because the lambda returns a value, and ASSERT works only in functions
    // returning void. Standard output is returned for checking; standard error goes into the
    // failure message.
    const auto run = [](const QStringList &args) {
        QProcess tool;
        tool.start(QStringLiteral(TARVIDO_DEMO_IMPORT), args);
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        return tool.readAllStandardOutput();
    };
    run({QStringLiteral("--settings"),
         qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/db/demo/demo-settings.ini")});
    // The tool gets the path that tests later read through exportFile(), and the current year,
    // which matches the January to December range of the file check in SmokeWalkTest.cpp.
    ASSERT_TRUE(run({exportFile(), QString::number(QDate::currentDate().year())}).contains("imported: 3000 rows"));
}

void DemoWorld::showLoggedIn(core::ui::frmMDIMain &main)
{
    main.show();
    main.activateMain();
    commands::ui::refreshCommandStates();
    commands::ui::refreshProtocolMenu();
    EXPECT_EQ(main.statusText(1), "Otevřená databáze - " + globals().CurrentDbName + ": Demo Správce");
    // The demo's two document types.
    EXPECT_EQ(main.toolbarMenu(QStringLiteral("PROTOKOL"))->actions().size(), 2);
}

void DemoWorld::login(const QString &name)
{
    const LoginOutcome out = CheckLogin(name, QStringLiteral("Heslo-1"), {"1024x768", "Linux", "test"});
    ASSERT_EQ(out.result, LoginResult::Ok) << out.detail.toStdString();
    // Holds only if the station row was redirected in SetUp; a failed ASSERT leaves this function
    // alone, not the calling test.
    ASSERT_EQ(globals().CurrentDbName, work_);
}

// The entries hold raw pointers to actions and buttons of main, so the list must not outlive that
// window.
QList<Command> DemoWorld::commandsOf(core::ui::frmMDIMain &main)
{
    QList<Command> out;
    for (const MenuItem &m : menuItems()) {
        if (m.action == Action::None || m.action == Action::Exit)
            continue;
        QAction *a = commands::ui::menuAction(m.name);
        const Action what = m.action;
        out.append({"menu " + m.name, what, actionAllowed(what, 1), [a] { a->trigger(); }, a,
                    [what] { commands::ui::runAction(what); }, {}});
    }
    for (const ToolbarButton &b : toolbarButtons()) {
        if (b.action == Action::None || b.action == Action::Exit)
            continue;
        QAction *a = main.toolbarAction(b.key);
        // Rights of a button are asked by key as well as action, unlike those of menu and
        // drop-down items.
        const bool allowed = buttonActionAllowed(b.key, b.action, 1);
        std::function<void()> click = [a] { a->trigger(); };
        // A button carrying a menu is clicked as a widget, the way the user hits it; where the
        // cast yields null or there is no menu, triggering the action stays.
        if (auto *button = qobject_cast<QToolButton *>(main.toolbar()->widgetForAction(a)); button && button->menu())
            click = [button] { button->click(); };
        const QString key = b.key;
        out.append({"button " + key, b.action, allowed, click, a, [key] { commands::ui::runToolbarButton(key); }, {}});
    }
    for (const DropDownItem &d : dropDownItems()) {
        if (d.isLine() || d.action == Action::None)
            continue;
        QAction *a = main.toolbarMenu(d.button)->findChild<QAction *>(d.key);
        const QString key = d.key;
        out.append({"drop-down " + key, d.action, actionAllowed(d.action, 1), [a] { a->trigger(); }, a,
                    [key] { commands::ui::runDropDownItem(key); }, {}});
    }
    // The protocol drop-down's document types open the form studio.
    for (QAction *a : main.toolbarMenu(QStringLiteral("PROTOKOL"))->actions())
        out.append({"protocol " + a->text(), Action::None, true, [a] { a->trigger(); }, a, {},
                    QStringLiteral("frmDocDesignForm")});
    return out;
}

QStringList DemoWorld::openWindows(core::ui::frmMDIMain &main)
{
    QStringList names;
    for (QMdiSubWindow *s : main.mdiArea()->subWindowList())
        names << (s->widget() ? ModalCloser::nameOf(s->widget()) : QStringLiteral("(empty frame)"));
    // An open QMenu is a top-level widget too, but not a window a command opened, so it is left
    // out.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible() && !qobject_cast<QMenu *>(w))
            names << ModalCloser::nameOf(w);
    return names;
}

void DemoWorld::closeOthers(core::ui::frmMDIMain &main)
{
    main.mdiArea()->closeAllSubWindows();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != &main && w->isVisible())
            w->close();
    // openWindows lists subwindows even when hidden, so those awaiting deletion must really be
    // gone before the next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

WindowRequest DemoWorld::requestOf(const Command &cmd)
{
    WindowRequest request = actionRequest(cmd.action);
    // Protocol entries carry Action::None, so the table cannot name their window; studio
    // "frmDocDesignForm" is put in as a modeless request instead.
    if (!cmd.studio.isEmpty()) {
        request.window = cmd.studio;
        request.showing = Showing::Modeless;
    }
    return request;
}

} // namespace tv::test
