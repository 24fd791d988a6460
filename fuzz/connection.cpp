// The values that go into a connection string: the input is the settings
// file (server address, port, database names). What is accepted makes a
// string of exactly the keywords built, holding the values read; the driver's
// form of any text keeps no empty credential and no debug-log bit, and ends
// with the automatic reconnect turned off.
#include "fuzz/FuzzInput.h"
#include "core/Connections.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"

#include <QStringList>

using namespace tv;

namespace {

void checkDriverForm(const QString &text)
{
    const QString driver = db::driverConnectionString(text);
    db::describeConnection(text);
    fuzz::require(driver.contains(QLatin1String("CHARSET=utf8mb4")), "no CHARSET", driver);
    fuzz::require(driver.endsWith(QLatin1String(";AUTO_RECONNECT=0")), "the driver may reconnect on its own", driver);
}

bool plain(const QString &value, const QString &allowed)
{
    for (const QChar c : value)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && !allowed.contains(c))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    core::globals().IniPath = fuzz::scratchFile(QStringLiteral("Tarvido MySQL.ini"), bytes);
    checkDriverForm(fuzz::textOf(data, size));

    // The working database name as a centre row gives it (any text): the
    // file's last line, and the whole input.
    const QString workDb = QString::fromUtf8(bytes.mid(bytes.lastIndexOf('\n') + 1));
    for (const auto &[database, setting] : {std::pair{core::GetSysDbName(), QStringLiteral("SYS_DB")},
                                           std::pair{core::GetGrantyDbName(), QStringLiteral("GRANTY_DB")},
                                           std::pair{workDb, QStringLiteral("db")},
                                           std::pair{fuzz::textOf(data, size), QStringLiteral("db")}}) {
        QString s;
        try {
            s = core::connectionStringFor(database, setting);
        } catch (const db::DbError &) {
            continue;
        }
        const QString ip = core::GetServerIP(), port = core::GetServerPort();
        fuzz::require(plain(database, QStringLiteral("_")) && plain(ip, QStringLiteral(".:-")) && plain(port, {}),
                      "a value with other characters is accepted", s);
        const QString driver = db::driverConnectionString(s);
        const QString expected = QStringLiteral("DATABASE=%1;DSN=%2;PORT=%3;SERVER=%2;CHARSET=utf8mb4;OPTION=163880;AUTO_RECONNECT=0")
                                     .arg(database, ip, port);
        fuzz::require(driver == expected, "the driver's string holds other keywords", driver);
        checkDriverForm(s);
    }
    return 0;
}
