// Menus, drop-down lists and toolbar commands installed into a main window:
// which window each command opens, with which properties, and the refusals.
#include "core/Globals.h"
#include "core/commands/ui/MainCommands.h"
#include "core/commands/ui/TrayActions.h"
#include "core/commands/ui/UpdateWindow.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/RecordingUiService.h"

#include <QAction>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tv::core;
using namespace tv::core::commands;
using namespace tv::core::commands::ui;

namespace {

// A window that records the properties it was given and what it was asked.
class FakeWindow : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int TypPicture MEMBER typPicture)
    Q_PROPERTY(QString TypImportu MEMBER typImportu)
    Q_PROPERTY(bool ViewMainNot MEMBER viewMainNot)
public:
    using QDialog::QDialog;
    // The MEMBER properties let code that does not know this class set these fields by property
    // name, through the meta-object.
    int typPicture = 0;
    QString typImportu;
    bool viewMainNot = false;
    bool recalculated = false;
    // Q_INVOKABLE makes the method callable by its name; the flag it sets is the only trace of the
    // call.
    Q_INVOKABLE void ActualSkupUctu() { recalculated = true; }
};

// What a window held when it was shown (a new window is gone afterwards).
struct Opened {
    QString window;
    int typPicture = 0;
    QString typImportu;
};

// Gives the commands a real main window with a toolbar, but fake windows and a recording message
// service. A test logs in with a user type, triggers a command and then looks at opened_ for the
// windows shown and at ui_ for the messages.
class MainCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so they are reset both before and after it.
        resetGlobals();
        opened_.clear();
        toolbar_ = main_.addToolBar("Toolbar1");
        for (const ToolbarButton &b : toolbarButtons()) {
            // Entries without a key get no action, and looking them up in buttons_ yields null.
            if (b.key.isEmpty())
                continue;
            QAction *a = toolbar_->addAction(b.key);
            buttons_.insert(b.key, a);
            if (b.kind == ButtonKind::DropDown)
                menus_.insert(b.key, new QMenu(&main_));
        }
        for (const char *name : {"frmProgressBuildTree", "frmImportPohyb", "frmGranty", "frmImportBegin"}) {
            const QString n = QString::fromUtf8(name);
            // The factory holds this fixture's address, so TearDown has to unregister the same
            // names; keep the two lists equal. The name is captured by value because n ends with
            // the loop pass.
            registerWindow(n, [this, n](QWidget *parent) {
                // The timer can fire only once an event loop runs, which for a modal window is
                // inside exec(), after the properties were set. With w as its context it is
                // dropped if the window is deleted first.
                auto *w = new FakeWindow(parent);
                // A modal window records its properties and closes once shown.
                QTimer::singleShot(0, w, [this, n, w] {
                    opened_.append({n, w->typPicture, w->typImportu});
                    w->accept();
                });
                return w;
            });
        }
        MainWindowHost host;
        host.window = &main_;
        host.mdiArea = nullptr;
        // value() returns null for an unknown key and adds nothing, whereas operator[] would
        // insert an empty entry.
        host.toolbarAction = [this](const QString &k) { return buttons_.value(k); };
        host.toolbarMenu = [this](const QString &k) { return menus_.value(k); };
        // Keeping the functions lets a test call one by its button key, in place of a click.
        host.setToolbarCommand = [this](const QString &k, std::function<void()> c) { commands_.insert(k, c); };
        // Comes last because the host functions look into buttons_ and menus_, which must be
        // filled by then.
        installMainCommands(host);
    }
    void TearDown() override
    {
        for (const char *name : {"frmProgressBuildTree", "frmImportPohyb", "frmGranty", "frmImportBegin"})
            unregisterWindow(QString::fromUtf8(name));
        resetGlobals();
    }

    // Type -1 means nobody is logged in. The refresh has to follow the assignment, since the
    // enabled states of the commands depend on the type.
    void login(int type)
    {
        globals().UserType = short(type);
        refreshCommandStates();
    }
    // Finds an item by its object name, which holds the item key, and gives null when there is
    // none. The button must be a drop-down one, as its menu is used without a check.
    QAction *dropItem(const QString &button, const QString &key)
    {
        for (QAction *a : menus_.value(button)->actions())
            if (a->objectName() == key)
                return a;
        return nullptr;
    }

    // Owns the toolbar with its actions and, as parent, the menus; the pointers kept below must
    // not be deleted.
    QMainWindow main_;
    QToolBar *toolbar_ = nullptr;
    QHash<QString, QAction *> buttons_;
    QHash<QString, QMenu *> menus_;
    QHash<QString, std::function<void()>> commands_;
    QList<Opened> opened_;
    tv::ui::RecordingUiService ui_;
    // Must stay below ui_: it is built from it, and members are destroyed in reverse order, so it
    // goes first.
    tv::ui::ScopedUiService scoped_{ui_};
};

TEST_F(MainCommandsTest, MenuBarHoldsTheTopLevelMenusInOrder)
{
    QStringList captions;
    // The & signs mark the access keys and are part of what text() returns.
    for (QAction *a : main_.menuBar()->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Čerpání &nákladů GRANTu", "S&práva GRANTu", "&Objednávky",
                                     "Skladové &hospodářství", "Archivy", "&Správa programu", "&HELP", "&Konec",
                                     "Protokoly"}));
    ASSERT_NE(menuAction("mnuBuildTree"), nullptr);
    EXPECT_EQ(menuAction("mnuBuildTree")->text(), "&Tvorbá  \"stromů\" účtů");
    EXPECT_FALSE(menuAction("mnuZalohaItem")->isEnabled()) << "an item without action is disabled";
}

TEST_F(MainCommandsTest, MenuCommandsOpenTheirWindowsWithTheirProperties)
{
    login(2);
    // Each trigger() returns only after the fake window has closed itself, so the entries in
    // opened_ stand in the order of the calls.
    menuAction("mnuBuildTree")->trigger();
    menuAction("mnuAktuaImport")->trigger();
    menuAction("mnuImportDal")->trigger();
    ASSERT_EQ(opened_.size(), 3);
    EXPECT_EQ(opened_[0].window, "frmProgressBuildTree");
    EXPECT_EQ(opened_[0].typPicture, 1);
    EXPECT_EQ(opened_[1].typPicture, 2);
    EXPECT_EQ(opened_[2].window, "frmImportPohyb");
    EXPECT_EQ(opened_[2].typImportu, "Dal");
}

TEST_F(MainCommandsTest, GroupUpdateRecalculatesWithoutShowing)
{
    login(2);
    menuAction("mnuActualSkup")->trigger();
    auto *w = qobject_cast<FakeWindow *>(sharedWindow("frmGranty"));
    ASSERT_NE(w, nullptr) << "the shared window stays loaded";
    EXPECT_TRUE(w->viewMainNot);
    EXPECT_TRUE(w->recalculated);
    EXPECT_FALSE(w->isVisible());
    // The factory's timer has been set but no event loop has run, so nothing could be appended.
    EXPECT_TRUE(opened_.isEmpty()) << "never shown";
    // The shared window would otherwise stay loaded after the test. Deleting it also drops its
    // pending timer, which refers to this fixture.
    delete w;
}

TEST_F(MainCommandsTest, TypeFiveRefusalsAreSilentAndMarkTheArchive)
{
    login(5);
    // Cleared first, so that the true found below can come only from the refused item.
    globals().RefreshArchObj = false;
    runDropDownItem("mnu31");
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(ui_.calls().isEmpty()) << "no message";
    EXPECT_TRUE(globals().RefreshArchObj) << "every item marks the order archive";
}

TEST_F(MainCommandsTest, RightsTableRefusesWithAMessage)
{
    login(1);
    EXPECT_FALSE(menuAction("mnuBuildTree")->isEnabled()) << "type 1 has no import rights";
    // A disabled QAction ignores trigger(), so the action is run directly to reach the refusal and
    // its message.
    runAction(Action::TreeBuild);
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().prompt, rightsRefusedMessage());
    // The account list opens for every user (read-only for type 1).
    EXPECT_TRUE(menuAction("mnuImport")->isEnabled());
    menuAction("mnuImport")->trigger();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].window, "frmImportBegin");
    // Type 5 opens the account import and the amount update from the menu,
    // not through the SPRAVA GR button, which only type 2 has.
    login(5);
    EXPECT_TRUE(menuAction("mnuImport")->isEnabled());
    menuAction("mnuAktuaImport")->trigger();
    ASSERT_EQ(opened_.size(), 2);
    EXPECT_EQ(opened_[1].typPicture, 2);
    // This refusal adds a second message to the one type 1 received, while opened_ stays at two.
    commands_["SPRAVA GR"]();
    EXPECT_EQ(opened_.size(), 2);
    EXPECT_EQ(ui_.calls().size(), 2);
}

// While nobody is logged in, no command that shows or changes data runs,
// whichever way it is chosen; help, about, the calendar and the exit do.
TEST_F(MainCommandsTest, NothingRunsWhileNobodyIsLoggedIn)
{
    QStringList opened;
    QStringList names;
    // Collects the window of each action between these two enumerators, once per name. An action
    // placed outside this range is not picked up here.
    for (int a = int(Action::GrantDrawing); a <= int(Action::Exit); ++a)
        if (const QString n = actionRequest(Action(a)).window; !n.isEmpty() && !names.contains(n))
            names << n;
    // With an opener for each name, no command can stay quiet merely because its window is
    // unknown. The openers refer to a local list, so they are unregistered before the test ends.
    for (const QString &n : names)
        registerWindowOpener(n, [&opened, n](const WindowRequest &, QWidget *, QMdiArea *) {
            opened << n;
            return true;
        });
    login(-1);
    // Counts the runs that need a login over all three ways: menu, drop-down lists and toolbar.
    // Each must produce one refusal.
    int dataCommands = 0;
    for (const MenuItem &m : menuItems()) {
        if (m.action == Action::None || m.action == Action::Exit || m.action == Action::Help)
            continue;
        dataCommands += actionRights(m.action).needsLogin ? 1 : 0;
        // An item is enabled exactly when its action needs no login. It is run regardless of that
        // state, so the refusal does not rest on the greyed item alone.
        EXPECT_EQ(menuAction(m.name)->isEnabled(), !actionRights(m.action).needsLogin) << m.name.toStdString();
        runAction(m.action);
    }
    for (const DropDownItem &d : dropDownItems())
        if (!d.isLine() && d.action != Action::None) {
            dataCommands += actionRights(d.action).needsLogin ? 1 : 0;
            runDropDownItem(d.key);
        }
    // Buttons for which no command was installed are passed over.
    for (const ToolbarButton &b : toolbarButtons())
        if (commands_.contains(b.key) && b.action != Action::Exit && b.action != Action::Help) {
            dataCommands += actionRights(b.action).needsLogin ? 1 : 0;
            commands_[b.key]();
        }
    EXPECT_EQ(opened, (QStringList{"frmKalendar", "frmKalendar", "frmAbout"}));
    EXPECT_EQ(ui_.calls().size(), dataCommands); // one refusal each
    // Without a lower bound, empty tables would satisfy the comparison above with 0 equal to 0.
    EXPECT_GT(dataCommands, 40);
    for (const QString &n : names)
        unregisterWindow(n);
}

TEST_F(MainCommandsTest, DropDownItemForTypeTwo)
{
    login(2);
    dropItem("SPRAVA GR", "mnu35")->trigger();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].typPicture, 2);
    QStringList texts;
    for (QAction *a : menus_["SPRAVA GR"]->actions())
        texts << a->text();
    EXPECT_EQ(texts.size(), 17);
    // A line in the list is an action with 56 dashes as its text, disabled so that it cannot be
    // chosen. It counts among the 17 entries.
    EXPECT_EQ(texts[2], QString(56, '-'));
    EXPECT_FALSE(menus_["SPRAVA GR"]->actions()[2]->isEnabled());
}

TEST_F(MainCommandsTest, CommandsWithoutTheirWindowAreDisabled)
{
    login(2);
    EXPECT_FALSE(menuAction("mnuObjednVyd")->isEnabled()) << "the order archive does not exist yet";
    EXPECT_FALSE(dropItem("OBJEDN", "mnu81")->isEnabled());
    EXPECT_FALSE(buttons_["TISKY"]->isEnabled());
    EXPECT_TRUE(buttons_["GRANT"]->isEnabled());
    EXPECT_TRUE(menuAction("mnuKalendar")->isEnabled());
    EXPECT_TRUE(menuAction("mnuHelp")->isEnabled());
    // A click on a disabled command's button does nothing.
    commands_["TISKY"]();
    EXPECT_TRUE(opened_.isEmpty());
    // Unlike a refusal for missing rights, a missing window brings no message.
    EXPECT_TRUE(ui_.calls().isEmpty());
}

TEST_F(MainCommandsTest, ToolbarButtonsRunTheirActions)
{
    login(2);
    // Checked first because operator[] would insert an empty function for a missing key, and
    // calling that throws.
    ASSERT_TRUE(commands_.contains("SPRAVA GR"));
    commands_["SPRAVA GR"]();
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].typImportu, "MD") << "the button itself is the MD import";
    EXPECT_TRUE(commands_.contains("AUTOR")) << "the about picture button runs AUTOR";
    EXPECT_TRUE(commands_.contains("PROTOKOLS")) << "the patient register";
    EXPECT_EQ(buttons_["GRAPH"]->toolTip(), "Zobrazit Graf");
    EXPECT_FALSE(buttons_["GRAPH"]->icon().isNull());
}

TEST_F(MainCommandsTest, MissingHelpFileIsReported)
{
    // The folder does not exist, so the help file cannot be found; resetGlobals in TearDown undoes
    // the change.
    globals().ProgramFolder = "/nonexistent-tarvido";
    runAction(Action::Help);
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_TRUE(ui_.last().prompt.contains("Tarvido.chm"));
}

TEST_F(MainCommandsTest, DownloadPageGoesToTheSystemBrowserOrShowsItsAddress)
{
    const QUrl page("https://update.example.org/downtarvido.php");
    tv::core::commands::ui::openDownloadPage(page);
    ASSERT_EQ(ui_.calls().size(), 1);
    EXPECT_EQ(ui_.last().kind, tv::ui::UiCallKind::OpenUrl);
    EXPECT_EQ(ui_.last().prompt, page.toString());

    ui_.answer(tv::ui::UiAnswer::cancel()); // no browser takes it
    tv::core::commands::ui::openDownloadPage(page);
    // One call from the first attempt, then the refused OpenUrl and the message box that follows
    // it, which makes three.
    ASSERT_EQ(ui_.calls().size(), 3);
    EXPECT_EQ(ui_.last().kind, tv::ui::UiCallKind::MsgBox);
    EXPECT_TRUE(ui_.last().prompt.endsWith(page.toString())) << ui_.last().prompt.toStdString();
}

// The commands keep their main window's functions; once that window is gone
// (another may come later at its address) they reach into it no more.
TEST(MainCommands, AGoneMainWindowIsNotReached)
{
    // Lives outside the block, so the functions can still count after the window has been
    // destroyed.
    int reached = 0;
    {
        QMainWindow main;
        MainWindowHost host;
        host.window = &main;
        host.toolbarAction = [&reached](const QString &) {
            ++reached;
            return static_cast<QAction *>(nullptr);
        };
        host.toolbarMenu = [&reached](const QString &) {
            ++reached;
            return static_cast<QMenu *>(nullptr);
        };
        installMainCommands(host);
    }
    // Installing may already have used the functions; only calls made after the window is gone are
    // to count.
    reached = 0;
    refreshProtocolMenu();
    EXPECT_EQ(reached, 0);
}

TEST(TrayPress, MaximisedIgnoredMinimisedRestoredNormalOnTop)
{
    QWidget w;
    w.showMaximized();
    trayLeftPress(&w);
    EXPECT_TRUE(w.isMaximized());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.showMinimized();
    trayLeftPress(&w);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // The previous press restored the window without raising it. Now it is in its normal state, so
    // the same press sets the stay-on-top flag.
    trayLeftPress(&w);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(WindowRegistry, MdiChildWiderThanTheAreaKeepsItsLeftEdgeInside)
{
    QMdiArea area;
    area.resize(400, 300);
    area.show();
    registerWindow(QStringLiteral("frmWide"), [](QWidget *parent) {
        auto *w = new QWidget(parent);
        // The minimum width forces the child past the 400 of the area. Plain centring would put
        // its left edge at (400 - 900) / 2 = -250, out of reach, so x must not be negative.
        w->setMinimumSize(900, 200);
        return w;
    });
    WindowRequest request;
    request.window = QStringLiteral("frmWide");
    request.showing = Showing::Modeless;
    ASSERT_TRUE(openWindow(request, nullptr, &area));
    ASSERT_EQ(area.subWindowList().size(), 1);
    const QMdiSubWindow *sub = area.subWindowList().first();
    EXPECT_GE(sub->x(), 0);
    EXPECT_GE(sub->y(), 0);
    EXPECT_GE(sub->width(), 900);
    // The registry outlives the test, so the name is taken out again.
    unregisterWindow(QStringLiteral("frmWide"));
}

} // namespace

#include "MainCommandsTest.moc"
