// Every command of the main window run once, as a user runs it, on one set of
// databases made like the demo: each menu item, toolbar button and drop-down
// item through its real action. A modal window is closed once it has shown;
// no command may show a database error or open another window than its own.
#include "tests/app/DemoWorld.h"

#include "core/Globals.h"
#include "core/commands/CommandTable.h"
#include "core/Settings.h"
#include "core/commands/ImportColumns.h"
#include "core/commands/ui/MainCommands.h"
#include "core/ui/frmLogin.h"
#include "core/ui/frmMDIMain.h"
#include "documents/OrderSettings.h"
#include "import/FileCheck.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace tv::core;
using namespace tv::core::commands;
using tv::test::Command;
using tv::test::ModalCloser;

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class SmokeWalk : public tv::test::DemoWorld {
protected:
    // Runs the command as the user does and checks that its own window opened
    // (a modal one is closed at once) without an error box or an exception;
    // then closes what is open.
    void expectOpens(tv::core::ui::frmMDIMain &main, const Command &cmd)
    {
        SCOPED_TRACE(cmd.label.toStdString());
        ui_.clear();
        const WindowRequest request = requestOf(cmd);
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
            EXPECT_FALSE(tv::test::isErrorBox(c) && !helpMissing) << c.prompt.toStdString();
        }
        if (request.showing == Showing::Modeless)
            EXPECT_TRUE(openWindows(main).contains(request.window)) << openWindows(main).join(", ").toStdString();
        closeOthers(main);
        EXPECT_TRUE(openWindows(main).isEmpty()) << openWindows(main).join(", ").toStdString();
    }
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
    const tv::core::ImportHeaderCheck header = CheckImportHeader(exportFile(), 0, 10);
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
    EXPECT_EQ(flagged.lines.all(), QStringList()) << "every account of the export is in the account list or exempt";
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
