/*
 * Builds the set of allowed controls for a user type from the struct's defaults, and answers for
 * single file buttons out of that same set, so the two cannot disagree.
 */
#include "admin/SettingsRights.h"

namespace tv::admin {

SettingsRights settingsRights(int userType)
{
    SettingsRights r;
    if (userType == 2) {
        r.letterhead = r.signature = r.centres = r.grantFilter = r.folderButton = r.authoriserLists =
            r.handlingPersons = r.footerButtons = r.save = true;
        return r;
    }
    r.windowHeightTwips = 9900;
    if (userType == 4) {
        r.signature = r.folderButton = r.handlingPersons = r.footerButtons = r.logoButton = r.save = true;
        r.excludedAccounts = false;
    }
    return r;
}

bool fileButtonAllowed(int index, int userType)
{
    const SettingsRights r = settingsRights(userType);
    if (index >= 0 && index <= 3)
        return r.footerButtons;
    // pictureButton is true by default even for a negative type, so such a type is refused here.
    if (index == 4)
        return userType >= 0 && r.pictureButton;
    if (index == 5)
        return r.logoButton;
    return false;
}

} // namespace tv::admin
