// Modes of the budget plan register and the rights table.
#include "grants/register/RegisterMode.h"

namespace tv::grants {

// Turns the grant setting into a mode, then mode and user type into button rights and box states.
// The functions keep no state: the caller passes the user type on each call, and hands the panel
// state from load back to panelForRow for read-only windows.
RegisterMode registerModeFor(const QString &grantActiv)
{
    if (grantActiv.isEmpty())
        return RegisterMode::Full;
    if (grantActiv == QLatin1String(kNoParticularGrant))
        return RegisterMode::ArchiveView;
    return RegisterMode::SingleGrant;
}

bool userTypeEditsGrants(int userType)
{
    return userType == 2 || userType == 5 || userType == 6;
}

RegisterRights registerRights(RegisterMode mode, int userType)
{
    RegisterRights r;
    const bool edits = userTypeEditsGrants(userType);
    if (mode == RegisterMode::SingleGrant)
        return r; // compact read-only window
    r.editGrants = edits;
    // Not the same set as `edits`: type 0 may not edit but does get these checks, while -1 gets
    // neither.
    r.showHidingChecks = userType >= 0 && !(userType == 1 || userType == 3 || userType == 4);
    r.showArchiveCheck = edits;
    // Documents can be changed only from the full register.
    r.editDocuments = edits && mode == RegisterMode::Full;
    return r;
}

EditPanelState panelForRow(bool windowEditable, bool archived, EditPanelState loadState)
{
    // Tested first, so an archived row stays locked even in an editable window.
    if (archived)
        return {true, true, false};
    if (windowEditable)
        return {false, false, true};
    return loadState;
}

EditPanelState panelAtLoad(RegisterMode mode, int userType)
{
    if (mode == RegisterMode::SingleGrant)
        return {true, true, false};
    if (!userTypeEditsGrants(userType))
        return {true, false, false};
    return {false, false, true};
}

QString noRightsMessage()
{
    return QStringLiteral("Nemáte oprávnění k této akci.");
}

} // namespace tv::grants
