// Splash, login dialog and main window, offscreen, without a database.
#include "core/Globals.h"
#include "core/ui/CoreWindowHelpers.h"
#include "core/ui/ProgramEnd.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "core/ui/frmZast.h"
#include "platform/ui/RecordingUiService.h"
#include "platform/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace tv::core;
using namespace tv::core::ui;

namespace {

// Drives the splash, the login dialog and the main window and checks what they show and what they
// leave in the globals. Message boxes go to ui_, which records them, and a request to end the
// program goes to a handler that only notes the exit code in endCodes_, so the test process lives
// on. The globals and the mark that the program is ending outlast a single window, so SetUp and
// TearDown both reset them. The rights and status tests change globals first and then call the
// function that brings the window up to date.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetGlobals();
        resetProgramEnding();
        previous_ = setEndProgramHandler([this](int code) { endCodes_.append(code); });
    }
    void TearDown() override
    {
        // The handler installed by SetUp captures this fixture, so the previous one must be back
        // before the fixture is destroyed.
        setEndProgramHandler(previous_);
        resetProgramEnding();
        resetGlobals();
    }

    // Must stay declared before scoped_, which is built from it: members are created in this order
    // and destroyed in reverse.
    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scoped_{ui_};
    QList<int> endCodes_;
    EndProgramHandler previous_;
};

} // namespace

TEST_F(WindowsTest, SplashClosesItselfOnThe40thTick)
{
    frmZast splash;
    // Forty ticks of 40 ms keep the splash up for about 1.6 seconds.
    EXPECT_EQ(splash.timer()->interval(), 40);
    EXPECT_TRUE(splash.timer()->isActive());
    // The ticks are driven by hand: the running timer must not add its own
    // when showing the window lets events through on a slow machine.
    splash.timer()->stop();
    EXPECT_TRUE(splash.findChild<QLabel *>("lblVerze")->text().startsWith("verze "));
    EXPECT_FALSE(globals().WindowsFolder.isEmpty());
    splash.show();
    // After 39 ticks the window must still be there; one more closes it with Accepted.
    for (int i = 0; i < 39; ++i)
        splash.tick();
    EXPECT_TRUE(splash.isVisible());
    splash.tick();
    EXPECT_FALSE(splash.isVisible());
    EXPECT_EQ(splash.result(), QDialog::Accepted);
}

TEST_F(WindowsTest, LoginWithAnEmptyBoxShowsTheMessageWithoutAQuery)
{
    globals().UserType = 2;
    globals().LastLoginText = "admin";
    frmLogin dialog;
    EXPECT_EQ(dialog.loginBox()->text(), "admin"); // the login typed before
    EXPECT_EQ(dialog.passwordBox()->echoMode(), QLineEdit::Password);
    dialog.show();
    // Only the password is empty, as the login was filled in from LastLoginText. One empty box is
    // enough to stop the attempt before any query, which matters here because there is no
    // database.
    dialog.findChild<QPushButton *>("cmdLogin")->click();
    EXPECT_FALSE(dialog.LoginAno());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui_.callsOf(tv::ui::UiCallKind::MsgBox).size(), 1);
    EXPECT_EQ(ui_.last().prompt, "Mate uvedeno špatné přihlašovací JMÉNO nebo HESLO...");
    EXPECT_EQ(ui_.last().buttons, 16);
    EXPECT_EQ(globals().UserType, 2); // no attempt reached the check
    EXPECT_TRUE(endCodes_.isEmpty());
}

TEST_F(WindowsTest, CloseButtonEndsTheProgram)
{
    frmLogin dialog;
    dialog.show();
    // The click returns as usual because the handler only notes the code; the test can then check
    // both the code 0 and the mark that the program is ending.
    dialog.findChild<QPushButton *>("Command2")->click();
    EXPECT_EQ(endCodes_, (QList<int>{0}));
    EXPECT_TRUE(programEnding());
}

TEST_F(WindowsTest, EscapeAndTheCloseBoxLeaveTheLoginOpen)
{
    frmLogin dialog;
    dialog.show();
    // Escape is sent to a text box and then to the dialog itself, since a QDialog normally closes
    // on it from either place.
    QTest::keyClick(dialog.loginBox(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // A result of false means that the window refused the close event.
    EXPECT_FALSE(dialog.close()); // the window's close box
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.LoginAno());
    EXPECT_TRUE(endCodes_.isEmpty());
}

TEST_F(WindowsTest, ReloginPromptIsLeftOnlyByZavrit)
{
    frmMDIMain w;
    globals().UserType = -1;
    bool stayedOpen = false;
    // Relogin blocks while its modal prompt is open, so this step is queued beforehand and runs
    // inside the prompt's event loop. It tries Escape and the close box, notes whether the prompt
    // survived, and only then clicks Command2. Without that last click Relogin would not return
    // and the test would hang.
    QTimer::singleShot(0, [&] {
        auto *prompt = qobject_cast<frmLogin *>(QApplication::activeModalWidget());
        ASSERT_NE(prompt, nullptr);
        QTest::keyClick(prompt->passwordBox(), Qt::Key_Escape);
        prompt->close();
        stayedOpen = prompt->isVisible();
        prompt->findChild<QPushButton *>("Command2")->click();
    });
    w.Relogin();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(endCodes_, (QList<int>{0}));
    // Leaving the prompt without a login must not give the user any type.
    EXPECT_EQ(globals().UserType, -1);
}

TEST_F(WindowsTest, MainWindowRightsFollowTheUserType)
{
    frmMDIMain w;
    EXPECT_EQ(w.windowTitle(), "Tarvido");
    EXPECT_EQ(frmMDIMain::instance(), &w);
    EXPECT_TRUE(w.statusText(2).startsWith("Tarvido verze "));
    const QStringList six{"SPRAVA GR", "SKLAD", "FIRMY", "TISKY", "OBJEDN", "SPRAVA PR"};
    // Before any rights are applied the six buttons governed by the table are hidden, so nothing
    // restricted shows before a login.
    for (const QString &k : six)
        EXPECT_FALSE(w.toolbarAction(k)->isVisible()) << k.toStdString();
    EXPECT_TRUE(w.toolbarAction("GRANT")->isVisible());
    EXPECT_FALSE(w.toolbarAction("PROTOKOLS")->isEnabled());
    ASSERT_NE(w.toolbarMenu("SPRAVA PR"), nullptr);

    globals().UserType = 2;
    // Changing UserType alone does not touch the toolbar; the buttons follow only when this is
    // called.
    w.applyToolbarRights();
    for (const QString &k : six)
        EXPECT_TRUE(w.toolbarAction(k)->isVisible()) << k.toStdString();

    // A new login of another type hides the previous user's buttons.
    globals().UserType = 1;
    w.applyToolbarRights();
    for (const QString &k : six)
        EXPECT_EQ(w.toolbarAction(k)->isVisible(), k == "SPRAVA PR") << k.toStdString();

    globals().UserType = 0;
    w.applyToolbarRights();
    for (const QString &k : six)
        EXPECT_FALSE(w.toolbarAction(k)->isVisible()) << k.toStdString();
    // GRANT is not in the rights table, so it stays visible even for type 0, which hides all six
    // others.
    EXPECT_TRUE(w.toolbarAction("GRANT")->isVisible());
}

TEST_F(WindowsTest, StatusLineAndToolbarKey)
{
    frmMDIMain w;
    globals().CurrentDbName = "tarvido_p000";
    globals().UserJmeno = "Demo";
    globals().UserPrijmeni = "Správce";
    ShowDbStatus();
    EXPECT_EQ(w.statusText(1), "Otevřená databáze - tarvido_p000: Demo Správce");
    globals().CurrentDbName = "tarvido_p001"; // the archive switched the cost centre
    // The status text is built from the globals at the moment of the call, so code that changes
    // the database name has to call this again.
    ShowDbStatus();
    EXPECT_EQ(w.statusText(1), "Otevřená databáze - tarvido_p001: Demo Správce");

    // Buttons whose window is not registered in this test are disabled by the
    // installed commands; enable them to check the dispatch itself.
    w.toolbarAction("GRANT")->setEnabled(true);
    w.toolbarAction("GRAPH")->setEnabled(true);
    int runs = 0;
    // The click must do two things: run the command once and store the button's key in
    // LastToolbarKey.
    w.setToolbarCommand("GRANT", [&] { ++runs; });
    w.toolbarAction("GRANT")->trigger();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(globals().LastToolbarKey, "GRANT");
    w.toolbarAction("GRAPH")->trigger(); // no command yet: only the key is kept
    EXPECT_EQ(globals().LastToolbarKey, "GRAPH");
}

TEST_F(WindowsTest, WindowHelpersByFormName)
{
    QWidget panel;
    // ShowStudioPanel is given no window, so it has to find the panel by this title; with another
    // title the panel would stay hidden.
    panel.setWindowTitle("Tarvido - Studio");
    ShowStudioPanel(tv::ui::sw::Show);
    EXPECT_TRUE(panel.isVisible());
    ShowStudioPanel(tv::ui::sw::Hide);
    EXPECT_FALSE(panel.isVisible());
    FindShowWindow("frmGranty", tv::ui::sw::Show); // no title: nothing happens
    EXPECT_EQ(GetWindowTitle(&panel), "Tarvido - Studio");

    CheckScreenSize();
    // The size depends on the screen, so only the form is checked: digits, an x and digits, as in
    // 1024x768.
    EXPECT_TRUE(globals().ScreenResolution.contains(QRegularExpression("^\\d+x\\d+$")));
    EXPECT_FALSE(GetSpecialFolderPath(nullptr, 16).isEmpty());
}
