// What the main window shows by the logged-in user: the status line and the
// toolbar buttons that the user's type may see.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::core {

// Keys of the six toolbar buttons shown by user type (buttons 4, 7, 8, 10,
// 11 and 19).
QStringList rightsButtonKeys();

// The keys of those six that a user of this type sees:
// 1: SPRAVA PR; 2: all six; 3, 5, 6: TISKY and SPRAVA PR; 4: all but
// SPRAVA GR; any other type: none.
QStringList rightsButtonsShown(int userType);

// "Otevřená databáze - <db>: <given name> <surname>".
QString dbStatusText();

// Panel 2 of the status bar: "Tarvido verze <version>  <rights notice>".
QString versionPanelText();

} // namespace tv::core
