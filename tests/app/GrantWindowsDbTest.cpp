// The shared grant drawing window as the main window's commands open it,
// against the run's own grants database.
#include "app/wiring/WorkingWindows.h"
#include "budgets/ui/frmStavyUctu.h"
#include "core/Globals.h"
#include "core/commands/ui/WindowRegistry.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/support/TestDb.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tv::core::commands;
using tv::ui::UiCallKind;

namespace {

class GrantWindowsTest : public tv::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        tv::core::resetGlobals();
        tv::core::globals().UserType = 2;
        tv::core::globals().UserFiltrGrant = "0";
        tv::test::writeServerSettings();
        tv::test::createDatabase(tv::test::testGrantyDatabase(), {"tarvido_granty.sql"});
        tv::app::wiring::registerWorkingWindows();
    }
    void TearDown() override
    {
        tv::test::dropDatabase(tv::test::testGrantyDatabase());
        DbTest::TearDown();
    }
    // Opens the action's window; a modal window is closed once it shows.
    void run(Action a)
    {
        QTimer::singleShot(0, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
        });
        ASSERT_TRUE(ui::openWindow(actionRequest(a), nullptr, nullptr));
    }

    tv::ui::RecordingUiService ui_;
    tv::ui::ScopedUiService scope_{ui_};
};

} // namespace

TEST_F(GrantWindowsTest, LoadedUnseenThenShownLoadsOnce)
{
    ui_.answerButton(tv::ui::vb::OK);     // the empty list's message
    ui_.answerButton(tv::ui::vb::Cancel); // the group update's question: no
    run(Action::GroupUpdate);             // loads unseen: the empty list's message
    ASSERT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    run(Action::GrantDrawing);            // shown without a second load
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 1);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    run(Action::GrantDrawing);            // closed before: loaded anew
    EXPECT_EQ(ui_.callsOf(UiCallKind::MsgBoxPos).size(), 2);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GrantWindowsTest, AccountGroupsPickAnAccountFromTheImportedList)
{
    tv::test::runScript(tv::test::testGrantyDatabase(),
                        "INSERT INTO memImport (`Grant`, Ucet, Nazev, Castka) VALUES ('12', ' 501 ', 'A', '0,00');\n");
    ASSERT_TRUE(bool(tv::budgets::ui::frmStavyUctu::accountPicker));
    QTimer::singleShot(0, [] {
        auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->objectName(), "frmImportBegin");
        auto *pick = picker->findChild<QPushButton *>("cmdVyber");
        ASSERT_TRUE(pick && pick->isEnabled());
        pick->click();
    });
    EXPECT_EQ(tv::budgets::ui::frmStavyUctu::accountPicker(nullptr), "501");
}
