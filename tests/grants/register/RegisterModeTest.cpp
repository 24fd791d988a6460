// Modes of the budget plan register and the rights table by user type.
#include "grants/register/RegisterMode.h"

#include <gtest/gtest.h>

using namespace tv::grants;

TEST(RegisterModes, FromGrantActiv)
{
    // The empty text and "999999" are special values. Other text, such as "123", is taken as the
    // number of the one grant to show.
    EXPECT_EQ(registerModeFor(""), RegisterMode::Full);
    EXPECT_EQ(registerModeFor("999999"), RegisterMode::ArchiveView);
    EXPECT_EQ(registerModeFor("123"), RegisterMode::SingleGrant);
}

TEST(RegisterRights, Table)
{
    struct Case { RegisterMode mode; int type; bool edit, hiding, archiveCheck, docs; };
    // Two rules stand out. Type 0 may hide rows but gets neither editing nor the archive check,
    // and single grant mode takes everything away even from types 2 and 6, which may edit in the
    // full register.
    const Case cases[] = {
        {RegisterMode::Full, 2, true, true, true, true},
        {RegisterMode::Full, 5, true, true, true, true},
        {RegisterMode::Full, 6, true, true, true, true},
        {RegisterMode::Full, 0, false, true, false, false}, // type 0 gets no editing
        {RegisterMode::Full, 1, false, false, false, false},
        {RegisterMode::Full, 3, false, false, false, false},
        {RegisterMode::Full, 4, false, false, false, false},
        {RegisterMode::Full, -1, false, false, false, false}, // nobody logged in: nothing
        {RegisterMode::ArchiveView, 2, true, true, true, false}, // documents view-only
        {RegisterMode::ArchiveView, 1, false, false, false, false},
        {RegisterMode::SingleGrant, 2, false, false, false, false},
        {RegisterMode::SingleGrant, 6, false, false, false, false},
    };
    for (const auto &c : cases) {
        const RegisterRights r = registerRights(c.mode, c.type);
        // Names the mode and type in a failure, since the loop gives the same line for all cases.
        const auto what = ::testing::Message() << "mode " << int(c.mode) << " type " << c.type;
        EXPECT_EQ(r.editGrants, c.edit) << what;
        EXPECT_EQ(r.showHidingChecks, c.hiding) << what;
        EXPECT_EQ(r.showArchiveCheck, c.archiveCheck) << what;
        EXPECT_EQ(r.editDocuments, c.docs) << what;
    }
}

TEST(RegisterRights, EditPanel)
{
    // Both kinds of read-only window are locked, but the grey background marks only single grant
    // mode. A reader in the full register keeps the normal colour.
    const EditPanelState single = panelAtLoad(RegisterMode::SingleGrant, 2);
    EXPECT_TRUE(single.locked);
    EXPECT_TRUE(single.greyBackground);
    const EditPanelState reader = panelAtLoad(RegisterMode::Full, 3);
    EXPECT_TRUE(reader.locked);
    EXPECT_FALSE(reader.greyBackground);
    const EditPanelState editor = panelAtLoad(RegisterMode::Full, 2);
    EXPECT_FALSE(editor.locked);

    // An archived row is locked grey even for an editor; Check1 stays usable.
    const EditPanelState archived = panelForRow(true, true, editor);
    // The archived row overrides the unlocked state the panel had at load, and switches off the
    // calendars too.
    EXPECT_TRUE(archived.locked);
    EXPECT_TRUE(archived.greyBackground);
    EXPECT_FALSE(archived.calendarsEnabled);
    // The state passed in is that of the archived row just left. Moving on to a current row must
    // unlock the panel again, so the lock may not stick.
    EXPECT_FALSE(panelForRow(true, false, archived).locked);
    // A read-only window keeps its load state for a current row.
    EXPECT_TRUE(panelForRow(false, false, reader).locked);
}
