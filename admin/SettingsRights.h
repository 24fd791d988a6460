// What each user type may use in the settings window "Nastavení programu".
// An administrator (2) keeps the window as designed except the logo button;
// an order creator (4) gets the signature data, form type, folder, handling
// persons, all six file buttons and the save back; everybody else can read
// and store only the footer picture. The letterhead fields and the cost
// centres are the administrator's alone.
#pragma once

namespace tv::admin {

struct SettingsRights {
    bool letterhead = false;       // txtFields 0..8
    bool signature = false;        // Text(5), Text(4), Text(6), txtEmail, Combo1, txtPrikaz, txtSprav, Combo3, Combo4, Option1
    bool centres = false;          // Frame11 shown, SaveCentre
    bool grantFilter = false;      // Text(8)
    bool folderButton = false;     // Command1(23)
    bool authoriserLists = false;  // cmdPrik, cmdSprav
    bool handlingPersons = false;  // cmdSeznam(1)
    bool footerButtons = false;    // cmdFile(0..3)
    bool pictureButton = true;     // cmdFile(4)
    bool logoButton = false;       // cmdFile(5)
    bool save = false;             // cmdOk(0)
    bool excludedAccounts = true;  // Text(16) and its label shown
    int windowHeightTwips = 11445;
};

SettingsRights settingsRights(int userType);

// File button `index` (0..3 footers, 4 footer picture, 5 logo) allowed for the type.
bool fileButtonAllowed(int index, int userType);

} // namespace tv::admin
