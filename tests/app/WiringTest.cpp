// The working windows that exist are wired to their commands.
#include "core/commands/ui/MainCommands.h"
#include "app/wiring/WorkingWindows.h"
#include "budgets/ui/frmStavyUctu.h"
#include "core/commands/ui/WindowRegistry.h"
#include "store/ui/frmREDORE.h"

#include <gtest/gtest.h>

using namespace tv::core::commands;

// Runs registerWorkingWindows() and reads back what it set: the command behind each listed Action,
// windows registered by name, and static callbacks on the store and budget windows. No window is
// opened, so a pass shows that a target is set, not that it works.
TEST(WiringTest, ExistingWindowsAreWired)
{
    tv::app::wiring::registerWorkingWindows();
    // The list is kept by hand: an Action missing here goes unchecked. EXPECT lets the loop run
    // on, so one run names each unwired action.
    for (Action a : {Action::GrantDrawing, Action::GroupUpdate, Action::BudgetPlans, Action::OrderArchive, Action::Settings,
                     Action::Users, Action::Stores, Action::IssueArchive, Action::OpeningAmounts,
                     Action::GroupEditing, Action::GroupView, Action::Charts, Action::StoreOrder, Action::TextOrder,
                     Action::ServicesOrder, Action::CzechLetterhead, Action::EnglishLetterhead, Action::Suppliers,
                     Action::MdImport, Action::DalImport, Action::AccountImport, Action::ColumnDefinitions,
                     Action::BudgetImport, Action::FileCheck, Action::TreeBuild, Action::AmountUpdate,
                     Action::PatientRegister, Action::Help, Action::Exit})
        EXPECT_TRUE(ui::actionWired(a)) << actionName(a).toStdString();
    // The counter-check: an actionWired() that answered true to everything would pass the loop
    // above.
    EXPECT_FALSE(ui::actionWired(Action::None));
    // The protocol drop-down's form studio.
    EXPECT_TRUE(ui::isWindowRegistered(QStringLiteral("frmDocDesignForm")));
    // The store's search in all stores, and the supplier register as the
    // store window's supplier picker.
    EXPECT_TRUE(ui::isWindowRegistered(QStringLiteral("frmFindAll")));
    EXPECT_TRUE(bool(tv::store::ui::frmREDORE::chooseSupplier));
}

TEST(WiringTest, AccountGroupsGetTheAccountPicker)
{
    // Registers again so that this test also passes when run alone; in a shared process,
    // registration must therefore bear repeating.
    tv::app::wiring::registerWorkingWindows();
    EXPECT_TRUE(bool(tv::budgets::ui::frmStavyUctu::accountPicker));
}
