// The values of the settings window that live in the settings store and in
// the login's print parameters: read when the window loads, written by its
// "Uložit" in the order the window has always written them.
#pragma once

#include "core/commands/UserRights.h"

#include <QString>

namespace tv::admin {

struct PcSettings {
    QString fontSize;     // Text(10), print parameter 1
    QString textLines;    // Text(14), print parameter 2
    QString addressShift; // Text(7), print parameter 3
    QString textShift;    // Text(12), print parameter 4
    bool browserMenu = false;  // Check1, print parameter 5
    bool orderForm = true;     // Option1(0); false: Option1(1), the requisition
    QString vyrizuje;     // Text(5)
    QString telefon;      // Text(4)
    QString linka;        // Text(6)
    QString email;        // txtEmail
    QString sprav;        // txtSprav
    QString prikaz;       // txtPrikaz
    QString uctyNotControl; // Text(16)
    QString ordersFolder;   // Text(23)
    QString grantFilter;    // Text(8), never stored here
    int footerType = -1;    // ticked chkTyp, -1 none

    bool operator==(const PcSettings &) const = default;
};

// Reads every value (print parameters through PrintParamN, which creates the
// login's row when missing). Throws tv::db::DbError.
PcSettings LoadPcSettings();

// Writes the save list: print parameters 1, 4, 5, 3, 2 (an empty field only
// reads), ZADANKY_SAVE, TypFormulara, the signature keys with TELEFON-ENG,
// UctyNotControl without blanks, SelectTypBottom when a box is ticked.
// Refused for a user type that may not save: the actor's, and the one stored
// now in the user's row, read in a transaction on the system database
// before anything is written. Returns "" or the Czech error of the first
// write that failed; throws tv::db::DbError for the database.
QString SavePcSettings(const PcSettings &values, const core::Actor &actor);

// The excluded accounts as stored: trimmed, every blank removed.
QString storedUctyNotControl(const QString &text);

} // namespace tv::admin
