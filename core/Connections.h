// Connection strings of the three databases and the getters of the values
// that the login set. The strings are read from the settings on every call.
#pragma once

#include <QString>

namespace tv::core {

// "ODBC;DATABASE=<db>;DSN=<A>;PORT=<P>;SERVER=<A>;UID=;CHARSET=cp1250;PWD=;OPTION=165932"
// with A = GetServerIP() and P = GetServerPort(). The database layer turns
// this text into the driver's string; no credential is ever in it.
QString ConnStrSys();     // GetSysDbName(), "tarvido_sys" by default
QString ConnStrGranty();  // GetGrantyDbName(), "tarvido_granty" by default
QString ConnStrDb();      // the current working database (CurrentDbName)

// The string for any database name (the three above use it). Database
// name (^[A-Za-z0-9_]*$), SERVER_IP (letters, digits, ".", "-", ":") and
// SERVER_PORT (digits) are checked first: another value throws db::DbError
// (Kind::Value) whose message names the setting it came from (`setting`).
QString connectionStringFor(const QString &database);
QString connectionStringFor(const QString &database, const QString &setting);

QString GetDbName();      // CurrentDbName
QString GetIpServer();    // CentreIpServer of the login
QString GetFiltrGrant();  // UserFiltrGrant

} // namespace tv::core
