// The login check: finds the user by login, checks the password against its
// Argon2id hash, fills the current-user globals, records the PC's data in the
// user's row and takes the working database from the user's cost centre.
#pragma once

#include <QString>

namespace tv::core {

// What the login records in the user's row.
struct PcInfo {
    QString screen;  // "1024x768"
    QString os;      // GetMyWindowsVersion()
    QString version; // programVersionText()
};

enum class LoginResult {
    Ok,      // the user is logged in
    Refused, // no such login or a wrong password; UserType is -1
    Failed,  // the database could not be used or the user's data are incomplete
};

struct LoginOutcome {
    LoginResult result = LoginResult::Refused;
    QString detail; // for Failed: what went wrong (never a password)
};

// The message of a failed check, after which the program ends.
QString loginFailureMessage();
// The message of a refused login.
QString loginRefusedMessage();

// Checks login and password (line feeds and carriage returns removed) on
// the system database. Every attempt first sets UserType to -1. A row whose
// password column still holds a plain password is accepted when it matches
// and rewritten as a hash. All values are bound parameters. On Ok the user
// globals, CurrentDbName, CentreIpServer and CentreIpPc are set and the row's
// screen, os, version and last_login are written.
LoginOutcome CheckLogin(const QString &login, const QString &password, const PcInfo &pc);

// "YYYY-M-D HH:MM:SS" of now (year, month and day without leading zeros).
QString loginTimeStamp();

} // namespace tv::core
