// Process-wide state of the program: the logged-in user, the open working
// database, the folders and settings path, the organisation's letterhead data
// and the few flags that windows pass to each other. One instance for the
// whole process, used on the user-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace tv::core {

struct Globals {
    // Logged-in user. UserType is -1 while nobody is logged in
    // (1 user, 2 administrator, 3 pharmacy, 4 order creator, 5 order manager,
    // 6 super user, 0 no type chosen).
    short UserType = 0;
    short UserTypeLogin = 0;
    QString UserPrijmeni;
    QString UserJmeno;
    QString UserLogin;
    QString UserFiltrGrant;
    // `_key` of the logged-in user's row of sys_users (0 while nobody is).
    qint64 UserKey = 0;

    // Current working database and the user's cost-centre row.
    QString CurrentDbName;
    QString CentreIpServer;
    QString CentreIpPc;

    // Login dialog and main window.
    QString LastLoginText;
    QString LastToolbarKey;
    bool RefreshArchObj = false;

    // Folders and the settings file.
    QString WindowsFolder;
    QString IniPath;
    QString ProgramFolder;

    // Screen size text "WxH" recorded by CheckScreenSize.
    QString ScreenResolution;

    // Organisation's letterhead (first row of sys_nastaveni).
    QString InstFirma;
    QString InstAdresa;
    QString InstPSC;
    QString InstMesto;
    QString InstICO;
    QString InstDIC;
    QString InstCisloUctu;
    QString InstNazevBanky;
    QString InstCisloUctu2;
    QString InstNewdateUcet;

    // Form parameters of the current protocol document type (documents.form_param
    // split at "~"); item 2 is the form's width in twips.
    QStringList FormParam;

    // The saved protocol last read by LoadProtocolTemplate: its lists split
    // as stored (see documents/ProtocolServices.h), the corrections and the number.
    QStringList TplDataFields{QString()};
    QStringList TplKeyFields{QString()};
    QStringList TplPoziceFields{QString()};
    QStringList TplTypeFields{QString()};
    QStringList TplBoldFields{QString()};
    QStringList TplFontFields{QString()};
    QString TplKorekce;
    QString TplCisloProt;

    // True while the store windows were opened to pick an item for an order.
    bool StoreFromOrder = false;
    // Drawn total of the grant register's list report.
    double CerpaniVyber = 0.0;
    // What was said about the settings files in this run (takeSettingsNotice).
    QStringList SettingsNoticesSaid;
};

// The process's one instance.
Globals &globals();

// Back to the state of a fresh process (tests).
void resetGlobals();

} // namespace tv::core
