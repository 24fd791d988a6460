/*
 * Builds the main window's texts from the globals and maps a user type to toolbar button keys. The
 * texts are put together at each call, so they show the user and database current at that moment.
 */
#include "core/MainWindowRules.h"

#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Version.h"

namespace tv::core {

QStringList rightsButtonKeys()
{
    return {QStringLiteral("SPRAVA GR"), QStringLiteral("SKLAD"), QStringLiteral("FIRMY"),
            QStringLiteral("TISKY"), QStringLiteral("OBJEDN"), QStringLiteral("SPRAVA PR")};
}

QStringList rightsButtonsShown(int userType)
{
    switch (userType) {
    case 1:
        return {QStringLiteral("SPRAVA PR")};
    case 2:
        // Takes the whole key list, so a key added there shows for this type at once; the other
        // types name theirs one by one.
        return rightsButtonKeys();
    case 3:
    case 5:
    case 6:
        return {QStringLiteral("TISKY"), QStringLiteral("SPRAVA PR")};
    case 4:
        return {QStringLiteral("SKLAD"), QStringLiteral("FIRMY"), QStringLiteral("TISKY"),
                QStringLiteral("OBJEDN"), QStringLiteral("SPRAVA PR")};
    default:
        return {};
    }
}

QString dbStatusText()
{
    const Globals &g = globals();
    return QStringLiteral("Otevřená databáze - ") + GetDbName() + QStringLiteral(": ") + g.UserJmeno
           + u' ' + g.UserPrijmeni;
}

QString versionPanelText()
{
    return QStringLiteral("Tarvido verze ") + programVersionText() + QStringLiteral("  ") + rightsNotice();
}

} // namespace tv::core
