// The command table: what each command opens, with which properties, and
// which user types may run it.
#include "core/commands/CommandTable.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace tv::core::commands;

namespace {

// One row of the parameter table. The rows fill it by position, so a new field has to be added at
// the same place in them. The text in what is printed with a failed comparison and has no other
// part in the test.
struct RequestCase {
    const char *what;
    Action action;
    // Name of the window in UTF-8, or an empty string for an action that opens none, as with Help
    // and Exit.
    const char *window;
    Instance instance;
    Showing showing;
    bool hourglass;
    QList<WindowProperty> properties;
};

class ActionRequestTest : public ::testing::TestWithParam<RequestCase> {};

// Runs once per row and compares the request built for the action with that row. The checks are
// EXPECT, so one run reports all the fields that differ and not just the first.
TEST_P(ActionRequestTest, OpensItsWindowWithItsProperties)
{
    const RequestCase &c = GetParam();
    const WindowRequest r = actionRequest(c.action);
    // QString treats a null and an empty string as equal, so a request whose window was never set
    // also matches a row with an empty name.
    EXPECT_EQ(r.window, QString::fromUtf8(c.window)) << c.what;
    EXPECT_EQ(r.instance, c.instance) << c.what;
    EXPECT_EQ(r.showing, c.showing) << c.what;
    EXPECT_EQ(r.hourglass, c.hourglass) << c.what;
    // List equality covers length, order and values: an extra property on an action that should
    // have none fails just as a missing one does.
    EXPECT_EQ(r.properties, c.properties) << c.what;
}

// Short names that keep a row to a line or two. S and N fill the instance column, M and L the
// showing column.
const auto S = Instance::Shared;
const auto N = Instance::New;
const auto M = Showing::Modal;
const auto L = Showing::Modeless;

// Several actions share a window and differ only in what goes with it: TreeBuild and AmountUpdate
// both open frmProgressBuildTree, with TypPicture 1 or 2, and the three orders open frmTvorObj
// with TypObjedn 1, 2 and 5. The keys are matched as text: orders use TypObjedn and letterheads
// TypeObjedn, and the two spellings must stay apart. GroupUpdate and GrantDrawing share frmGranty,
// but only the first has the Unseen showing.
INSTANTIATE_TEST_SUITE_P(
    Commands, ActionRequestTest,
    ::testing::Values(
        RequestCase{"grant drawing: shared, modal", Action::GrantDrawing, "frmGranty", S, M, false, {}},
        RequestCase{"account import", Action::AccountImport, "frmImportBegin", S, M, true, {}},
        RequestCase{"tree build in mode 1", Action::TreeBuild, "frmProgressBuildTree", N, M, true, {{"TypPicture", 1}}},
        RequestCase{"amount update in mode 2", Action::AmountUpdate, "frmProgressBuildTree", N, M, false,
                    {{"TypPicture", 2}}},
        RequestCase{"MD import", Action::MdImport, "frmImportPohyb", S, M, true, {{"TypImportu", "MD"}}},
        RequestCase{"Dal import", Action::DalImport, "frmImportPohyb", S, M, true, {{"TypImportu", "Dal"}}},
        RequestCase{"group update works unseen", Action::GroupUpdate, "frmGranty", S, Showing::Unseen, false,
                    {{"ViewMainNot", true}}},
        RequestCase{"file check not modal", Action::FileCheck, "frmRevize", N, L, false, {}},
        RequestCase{"column definitions", Action::ColumnDefinitions, "DefinFieldsExport", S, M, false, {}},
        RequestCase{"opening amounts", Action::OpeningAmounts, "frmStredisko", N, M, false, {}},
        RequestCase{"group editing", Action::GroupEditing, "frmStavyUctu", N, M, true, {{"ViewUcty", false}}},
        RequestCase{"group view read-only", Action::GroupView, "frmStavyUctu", N, M, true, {{"ViewUcty", true}}},
        RequestCase{"budget plans", Action::BudgetPlans, "frmGrantPlan", N, M, true, {}},
        RequestCase{"budget import", Action::BudgetImport, "frmImportRozpocet", N, M, true, {}},
        RequestCase{"store order", Action::StoreOrder, "frmTvorObj", N, L, true, {{"TypObjedn", 1}}},
        RequestCase{"text order", Action::TextOrder, "frmTvorObj", N, L, true, {{"TypObjedn", 2}}},
        RequestCase{"services order", Action::ServicesOrder, "frmTvorObj", N, L, true, {{"TypObjedn", 5}}},
        RequestCase{"Czech letterhead", Action::CzechLetterhead, "frmObjSablona", N, L, true, {{"TypeObjedn", 0}}},
        RequestCase{"English letterhead", Action::EnglishLetterhead, "frmObjSablona", N, L, true,
                    {{"TypeObjedn", 1}}},
        RequestCase{"order archive", Action::OrderArchive, "frmArchObj", S, L, false, {}},
        RequestCase{"issue archive", Action::IssueArchive, "frmVydeji", S, M, false, {}},
        RequestCase{"stores with add and delete", Action::Stores, "frmTyp", N, M, true, {{"VyberSklad", true}}},
        RequestCase{"suppliers", Action::Suppliers, "frmFirmy", S, M, false, {}},
        RequestCase{"settings", Action::Settings, "frmSYS", S, M, false, {}},
        RequestCase{"user administration", Action::Users, "frmLoginUser", N, M, false, {}},
        RequestCase{"charts", Action::Charts, "frmGraph", N, M, false, {}},
        RequestCase{"calendar", Action::Calendar, "frmKalendar", S, M, false, {}},
        RequestCase{"about not modal", Action::About, "frmAbout", N, L, false, {}},
        RequestCase{"help opens no window", Action::Help, "", N, M, false, {}},
        RequestCase{"exit opens no window", Action::Exit, "", N, M, false, {}}));

TEST(CommandTableTest, SpecialStepsOfSomeActions)
{
    // These parts of a request are outside the parameter table, so they are checked here. Stores
    // and Suppliers form a pair: one sets clearStoreFromOrder and the other must not, which shows
    // that the flag belongs to the action.
    EXPECT_EQ(actionRequest(Action::GroupUpdate).call, "ActualSkupUctu");
    EXPECT_TRUE(actionRequest(Action::GrantDrawing).normalState);
    EXPECT_TRUE(actionRequest(Action::Stores).clearStoreFromOrder);
    EXPECT_FALSE(actionRequest(Action::Suppliers).clearStoreFromOrder);
}

// Menu item name -> action, for items whose wiring is easy to get wrong.
TEST(CommandTableTest, MenuItemsCarryTheirActions)
{
    QHash<QString, MenuItem> byName;
    // Inserting a name that is already in the hash replaces the earlier item, so two items of one
    // name leave the hash one entry shorter than the list.
    for (const MenuItem &m : menuItems())
        byName.insert(m.name, m);
    // This has to come before the lookups below: operator[] on a non-const QHash adds a default
    // item for a name it does not find, which would change the size.
    EXPECT_EQ(byName.size(), menuItems().size()) << "menu names are unique";
    EXPECT_EQ(byName["mnuAktuaImport"].caption, "&Aktualizáce částek za GRANT");
    EXPECT_EQ(byName["mnuAktuaImport"].action, Action::AmountUpdate);
    EXPECT_EQ(byName["mnuBuildTree"].caption, "&Tvorbá  \"stromů\" účtů");
    EXPECT_EQ(byName["mnuBuildTree"].action, Action::TreeBuild);
    EXPECT_EQ(byName["mnuActualSkup"].action, Action::GroupUpdate);
    EXPECT_EQ(byName["mnuImport"].parent, "mnuExportSezn");
    EXPECT_EQ(byName["mnuKalendar"].action, Action::Calendar);
    EXPECT_TRUE(byName["Sep3"].separator);
    EXPECT_TRUE(byName["Sep7"].caption.isEmpty());
    EXPECT_FALSE(byName["Sep7"].separator) << "an item with an empty caption, not a separator";
    EXPECT_EQ(byName["mnupravaItem"].action, Action::Users);
    for (const char *none : {"mnuZalohaItem", "ImpMDB", "ExpMDB", "IMPArchiv", "EXPArchiv",
                             "mnuArchivy"})
        EXPECT_EQ(byName[none].action, Action::None) << none;
    EXPECT_EQ(byName["mnu131"].action, Action::PatientRegister);
    // Every parent is a menu defined before its items.
    QSet<QString> menus;
    // One pass is enough because the set holds only the menus already passed. A parent that comes
    // later in the list, or one without hasItems, is not in it and fails.
    for (const MenuItem &m : menuItems()) {
        if (!m.parent.isEmpty()) {
            EXPECT_TRUE(menus.contains(m.parent)) << m.name.toStdString();
        }
        // Added after the check of its own parent, so an item that names itself as parent fails
        // too.
        if (m.hasItems)
            menus.insert(m.name);
    }
}

TEST(CommandTableTest, ToolbarButtonsInOrder)
{
    const QList<ToolbarButton> buttons = toolbarButtons();
    // An ASSERT, because the indexes below reach 22 and would run off a shorter list.
    ASSERT_EQ(buttons.size(), 24);
    // Button numbers start at 1 and list indexes at 0, so buttons[3] is the button with number 4.
    for (int i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i].number, i + 1);
    EXPECT_EQ(buttons[3].key, "SPRAVA GR");
    EXPECT_EQ(buttons[3].kind, ButtonKind::DropDown);
    EXPECT_EQ(buttons[3].action, Action::MdImport);
    EXPECT_EQ(buttons[10].key, "OBJEDN");
    EXPECT_EQ(buttons[10].action, Action::OrderArchive) << "the button itself opens the archive";
    EXPECT_EQ(buttons[12].key, "PROTOKOLS");
    // Visible and enabled are separate states: this button is shown greyed, yet it still carries
    // its action, whose rights are checked on their own.
    EXPECT_TRUE(buttons[12].visible);
    EXPECT_FALSE(buttons[12].enabled);
    EXPECT_EQ(buttons[12].action, Action::PatientRegister);
    EXPECT_TRUE(actionAllowed(Action::PatientRegister, 0)) << "every logged-in user";
    EXPECT_FALSE(actionAllowed(Action::PatientRegister, -1));
    EXPECT_FALSE(buttons[22].visible) << "AUTOR is hidden";
    // Collects the keys in toolbar order, so the comparison fixes both which buttons are marked as
    // rights buttons and their sequence.
    QStringList rights;
    for (const ToolbarButton &b : buttons)
        if (b.rightsButton)
            rights << b.key;
    EXPECT_EQ(rights, QStringList({"SPRAVA GR", "SKLAD", "FIRMY", "TISKY", "OBJEDN", "SPRAVA PR"}));
}

TEST(CommandTableTest, DropDownListsAndTheTypeFiveRefusals)
{
    // The sizes count the dividing lines and the hidden items as well: the line at index 2 of
    // SPRAVA GR is one of its 17 entries.
    EXPECT_EQ(dropDownItems("SPRAVA GR").size(), 17);
    EXPECT_EQ(dropDownItems("OBJEDN").size(), 9);
    EXPECT_EQ(dropDownItems("SPRAVA PR").size(), 11);
    // Called without a key, dropDownItems gives the items to walk across the lists, so the
    // expected keys also depend on the order in which they come.
    QStringList refused;
    for (const DropDownItem &d : dropDownItems())
        if (d.refusedForType5)
            refused << d.key;
    EXPECT_EQ(refused, QStringList({"mnu31", "mnu32", "mnu34", "mnu341", "mnu36", "mnu37", "mnu311", "mnu312",
                                    "mnu314"}));
    const QList<DropDownItem> gr = dropDownItems("SPRAVA GR");
    EXPECT_TRUE(gr[2].isLine());
    // A dividing line is an item whose text is a run of dashes. Its length differs by list: 56, 36
    // and 45 in the three checked here.
    EXPECT_EQ(gr[2].text, QString(56, '-'));
    EXPECT_EQ(dropDownItems("OBJEDN")[3].text, QString(36, '-'));
    EXPECT_EQ(dropDownItems("SPRAVA PR")[2].text, QString(45, '-'));
    EXPECT_FALSE(dropDownItems("OBJEDN")[7].visible) << "mnu84 is not shown";
    EXPECT_TRUE(isSilentDropDownKey("mnu131"));
}

// Every action of the table for the user types -1 (nobody logged in) to 7.
TEST(CommandTableTest, RightsOfEveryActionByUserType)
{
    // User types are used as sets through contains, so the order within a list does not matter.
    // Type 2 is in both imports and orders, and type -1 is only in everyone.
    const QList<int> everyone{-1, 0, 1, 2, 3, 4, 5, 6, 7};
    const QList<int> loggedIn{0, 1, 2, 3, 4, 5, 6, 7};
    const QList<int> imports{2, 5};
    const QList<int> orders{2, 4};
    const QList<std::pair<Action, QList<int>>> cases{
        {Action::GrantDrawing, loggedIn},
        {Action::AccountImport, loggedIn}, // type 5 imports; others see the list read-only
        {Action::TreeBuild, imports},
        {Action::MdImport, loggedIn},
        {Action::DalImport, loggedIn},
        {Action::AmountUpdate, imports},   // type 5 from the menu too
        {Action::GroupUpdate, imports},
        {Action::FileCheck, loggedIn},
        {Action::ColumnDefinitions, imports},
        {Action::OpeningAmounts, loggedIn},
        {Action::GroupEditing, imports},
        {Action::GroupView, loggedIn},
        {Action::BudgetPlans, {1, 2, 3, 4, 5, 6}}, // read-only 1, 3, 4; editing 2, 5, 6
        {Action::BudgetImport, imports},
        {Action::StoreOrder, orders},
        {Action::TextOrder, orders},
        {Action::ServicesOrder, orders},
        {Action::CzechLetterhead, orders},
        {Action::EnglishLetterhead, orders},
        {Action::OrderArchive, loggedIn},
        {Action::IssueArchive, orders},
        {Action::Stores, orders},
        {Action::Suppliers, orders},
        {Action::Settings, {1, 2, 3, 4, 5, 6}},
        {Action::Users, {1, 2, 3, 4, 5, 6}},
        {Action::Charts, loggedIn},
        {Action::PatientRegister, loggedIn}, // type 0 too; the register limits it
        {Action::Calendar, everyone},
        {Action::Help, everyone},
        {Action::About, everyone},
        {Action::Exit, everyone},
    };
    // The count equals the value of Exit as long as None is 0 and Exit stays last in the enum. A
    // new action before Exit raises that value and fails here until it gets a row. The count is of
    // rows, so list an action once.
    EXPECT_EQ(cases.size(), int(Action::Exit)); // every action but None
    // Both directions are tested: a type missing from the row must be refused, just as a listed
    // one must be allowed. With 31 rows and nine types that makes 279 checks.
    for (const auto &[action, allowed] : cases)
        for (int type = -1; type <= 7; ++type)
            EXPECT_EQ(actionAllowed(action, type), allowed.contains(type))
                << actionName(action).toStdString() << " for type " << type;
}

TEST(CommandTableTest, ToolbarButtonsKeepTheirOwnTable)
{
    // SPRAVA GR is shown to type 2 only: its button is refused to type 5,
    // whose menu opens the same import.
    EXPECT_TRUE(buttonActionAllowed("SPRAVA GR", Action::MdImport, 2));
    EXPECT_FALSE(buttonActionAllowed("SPRAVA GR", Action::MdImport, 5));
    EXPECT_TRUE(actionAllowed(Action::MdImport, 5));
    // The same difference as for SPRAVA GR: actionAllowed lets type 1 open the order archive, but
    // under the TISKY button it is refused to type 1 and allowed to type 3.
    EXPECT_TRUE(buttonActionAllowed("TISKY", Action::OrderArchive, 3));
    EXPECT_FALSE(buttonActionAllowed("TISKY", Action::OrderArchive, 1));
    EXPECT_TRUE(buttonActionAllowed("SPRAVA PR", Action::Settings, 1));
    EXPECT_FALSE(buttonActionAllowed("SPRAVA PR", Action::Settings, 0));
    EXPECT_TRUE(buttonActionAllowed("GRANT", Action::GrantDrawing, 0));
    EXPECT_FALSE(buttonActionAllowed("GRANT", Action::GrantDrawing, -1));
    // Help needs no login on the toolbar either, while GRANT starts at type 0.
    EXPECT_TRUE(buttonActionAllowed("HELP", Action::Help, -1));
}

} // namespace
