#include "core/Connections.h"

#include "core/Globals.h"
#include "core/Settings.h"

namespace tv::core {

QString connectionStringFor(const QString &database)
{
    // The address is read twice, as each piece of the string is built.
    QString s = QStringLiteral("ODBC;DATABASE=") + database;
    s += QStringLiteral(";DSN=") + GetServerIP();
    s += QStringLiteral(";PORT=") + GetServerPort();
    s += QStringLiteral(";SERVER=") + GetServerIP();
    s += QStringLiteral(";UID=");
    s += QStringLiteral(";CHARSET=cp1250;PWD=");
    s += QStringLiteral(";OPTION=165932");
    return s;
}

QString ConnStrSys() { return connectionStringFor(GetSysDbName()); }
QString ConnStrGranty() { return connectionStringFor(GetGrantyDbName()); }
QString ConnStrDb() { return connectionStringFor(globals().CurrentDbName); }

QString GetDbName() { return globals().CurrentDbName; }
QString GetIpServer() { return globals().CentreIpServer; }
QString GetFiltrGrant() { return globals().UserFiltrGrant; }

} // namespace tv::core
