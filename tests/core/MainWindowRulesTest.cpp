// The rights table of the main window's toolbar and the status texts.
#include "core/Globals.h"
#include "core/MainWindowRules.h"
#include "core/Version.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace tv::core;

// Checks the toolbar's rights table and the status texts without opening a window or a database.
// User types 1 to 6 have their own rows of buttons, while 0, -1 and 7 must give an empty list. The
// status texts are built from the globals, so that test resets them before and after.
TEST(RightsTable, ButtonsShownByUserType)
{
    const QStringList all{"SPRAVA GR", "SKLAD", "FIRMY", "TISKY", "OBJEDN", "SPRAVA PR"};
    struct Row {
        int type;
        QStringList shown;
    } rows[] = {
        {1, {"SPRAVA PR"}},
        {2, all},
        {3, {"TISKY", "SPRAVA PR"}},
        {4, {"SKLAD", "FIRMY", "TISKY", "OBJEDN", "SPRAVA PR"}},
        {5, {"TISKY", "SPRAVA PR"}},
        {6, {"TISKY", "SPRAVA PR"}},
        {0, {}},
        {-1, {}},
        {7, {}},
    };
    EXPECT_EQ(rightsButtonKeys(), all);
    // Lists compare in order, so type 3 must give TISKY before SPRAVA PR.
    for (const auto &r : rows)
        EXPECT_EQ(rightsButtonsShown(r.type), r.shown) << "type " << r.type;
}

TEST(StatusTexts, DatabaseAndUser)
{
    resetGlobals();
    Globals &g = globals();
    g.CurrentDbName = "tarvido_p000";
    g.UserJmeno = "Demo";
    g.UserPrijmeni = "Správce";
    EXPECT_EQ(dbStatusText(), "Otevřená databáze - tarvido_p000: Demo Správce");
    EXPECT_TRUE(versionPanelText().startsWith("Tarvido verze " + programVersionText() + "  "));
    EXPECT_TRUE(versionPanelText().endsWith(QString::number(QDate::currentDate().year())));
    // Two dots mean a version of three parts.
    EXPECT_EQ(programVersionText().count(u'.'), 2);
    resetGlobals();
}
