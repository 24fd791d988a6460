// Turning the system's connection-string text into what the ODBC driver needs.
#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace tv::db {

// From e.g. "ODBC;DATABASE=tarvido_sys;DSN=127.0.0.1;PORT=3306;SERVER=127.0.0.1;
// UID=;CHARSET=cp1250;PWD=;OPTION=165932" makes the driver's string:
// - the leading "ODBC;" goes (the driver manager would drop the next keyword);
// - empty UID=/PWD= go, so the data source supplies the account;
// - CHARSET becomes utf8mb4 (added when missing);
// - OPTION (and its alias OPTIONS) loses bits 4 (driver debug log), 2048
//   (compression) and 4194304 (automatic reconnect);
// - AUTO_RECONNECT=0 ends the string, over any earlier keyword and the data
//   source's own settings: a connection the driver silently made anew would
//   have lost its transaction and the session's state, and the layer would
//   go on as if nothing happened.
// Other keywords keep their order and value. Applied to its own result it
// gives that result again.
QString driverConnectionString(const QString &systemText);

// The keywords of a connection string with their values, in order, as
// driverConnectionString reads them (a leading "ODBC;" dropped, a {braced}
// value kept whole with its braces).
std::vector<std::pair<QString, QString>> connectionPairs(const QString &text);

// A text naming the data source and database of a connection string, for
// messages ("databáze tarvido_sys na 127.0.0.1"). Never holds a credential.
QString describeConnection(const QString &systemText);

} // namespace tv::db
