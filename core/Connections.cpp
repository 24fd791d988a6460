#include "core/Connections.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/db/DbError.h"

#include <QRegularExpression>

namespace tv::core {

namespace {

// A value that could end its keyword (";", "{", "=") and add others never
// reaches the string: the setting it came from is named instead. The pattern
// must match the whole value (a "$" would let a final line feed through).
QString checked(const QString &value, const char *pattern, const QString &setting)
{
    const QRegularExpression allowed(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern)));
    if (allowed.match(value).hasMatch())
        return value;
    throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Připojení k databázi"),
                      QStringLiteral("Nastavení %1 má nepovolenou hodnotu \"%2\".").arg(setting, value));
}

QString checkedDatabase(const QString &name, const QString &setting)
{
    // Empty before a login: no working database yet, nothing to add.
    return checked(name, "[A-Za-z0-9_]*", setting);
}

QString checkedAddress()
{
    return checked(GetServerIP(), "[A-Za-z0-9.:-]+", QStringLiteral("SERVER_IP"));
}

} // namespace

QString connectionStringFor(const QString &database)
{
    return connectionStringFor(database, QStringLiteral("názvu databáze"));
}

QString connectionStringFor(const QString &database, const QString &setting)
{
    // The address is read twice, as each piece of the string is built.
    QString s = QStringLiteral("ODBC;DATABASE=") + checkedDatabase(database, setting);
    s += QStringLiteral(";DSN=") + checkedAddress();
    s += QStringLiteral(";PORT=") + checked(GetServerPort(), "[0-9]{1,5}", QStringLiteral("SERVER_PORT"));
    s += QStringLiteral(";SERVER=") + checkedAddress();
    s += QStringLiteral(";UID=");
    s += QStringLiteral(";CHARSET=cp1250;PWD=");
    s += QStringLiteral(";OPTION=165932");
    return s;
}

QString ConnStrSys() { return connectionStringFor(GetSysDbName(), QStringLiteral("SYS_DB")); }
QString ConnStrGranty() { return connectionStringFor(GetGrantyDbName(), QStringLiteral("GRANTY_DB")); }
QString ConnStrDb()
{
    return connectionStringFor(globals().CurrentDbName, QStringLiteral("mysql_db střediska (sys_db_qel)"));
}

QString GetDbName() { return globals().CurrentDbName; }
QString GetIpServer() { return globals().CentreIpServer; }
QString GetFiltrGrant() { return globals().UserFiltrGrant; }

} // namespace tv::core
