// The working windows that exist are wired to their commands; the others
// stay disabled.
#include "core/commands/ui/MainCommands.h"
#include "core/commands/wiring/WorkingWindows.h"

#include <gtest/gtest.h>

using namespace tv::core::commands;

TEST(WiringTest, ExistingWindowsAreWired)
{
    tv::core::commands::wiring::registerWorkingWindows();
    for (Action a : {Action::GrantDrawing, Action::GroupUpdate, Action::BudgetPlans, Action::Help, Action::Exit})
        EXPECT_TRUE(ui::actionWired(a)) << actionName(a).toStdString();
    for (Action a : {Action::AccountImport, Action::Stores, Action::OrderArchive, Action::Settings, Action::Charts,
                     Action::None})
        EXPECT_FALSE(ui::actionWired(a)) << actionName(a).toStdString();
}
