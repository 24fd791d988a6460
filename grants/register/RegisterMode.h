// The three modes of the budget plan register and what each user type may do
// in them. Rights are asked here wherever an action runs, not only when the
// window hides its buttons.
#pragma once

#include <QString>

namespace tv::grants {

// GrantActiv "999999" stands for no particular grant.
inline constexpr auto kNoParticularGrant = "999999";

enum class RegisterMode {
    Full,        // from the main menu: GrantActiv empty
    ArchiveView, // from the order archive: GrantActiv "999999"
    SingleGrant  // from the grant drawing window: one grant, read-only
};

RegisterMode registerModeFor(const QString &grantActiv);

// User types 2, 5 and 6 edit grants; 0 (no type chosen), 1, 3, 4 and -1
// (nobody logged in) only read.
bool userTypeEditsGrants(int userType);

struct RegisterRights {
    bool editGrants = false;    // new, renumber, save, delete, date buttons
    bool showHidingChecks = false; // "Skrýt archivní:", "Skrýt ukončené:" (not types 1, 3, 4)
    bool showArchiveCheck = false; // Check1 "Archiv:"
    bool editDocuments = false; // add, replace and delete documents
};

RegisterRights registerRights(RegisterMode mode, int userType);

// The state of the six editable boxes and the date buttons for a shown row.
struct EditPanelState {
    bool locked = true;
    bool greyBackground = false; // light grey instead of white
    bool calendarsEnabled = false;
};

// After a row has been copied into the boxes: an archived row is locked grey;
// otherwise an editable window unlocks white; a read-only window keeps the
// state it was given at load (`loadState`).
EditPanelState panelForRow(bool windowEditable, bool archived, EditPanelState loadState);

// The state of the boxes right after load.
EditPanelState panelAtLoad(RegisterMode mode, int userType);

// The message shown when an action is refused for lack of rights.
QString noRightsMessage();

} // namespace tv::grants
