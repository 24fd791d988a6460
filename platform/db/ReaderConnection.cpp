// The reader's Connector/C connection from the data source's settings.
#include "platform/db/ReaderConnection.h"

#include "platform/db/ConnectLock.h"
#include "platform/db/ConnectionString.h"

#include <mysql.h>
#include <odbcinst.h>
#include <sys/socket.h>

#include <QByteArray>
#include <cstring>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tv::db::native {

namespace {

enum class Setting { Server, Port, User, Password, Database, Socket, Option, Count };

// The keywords of a data source and a connection string that the reader
// reproduces; keywords that do not change the connection come back as
// Count. Any other keyword (TLS, INITSTMT, a plugin ...) gives nullopt.
std::optional<Setting> settingOf(const QString &keyword)
{
    const QString k = keyword.trimmed().toUpper();
    // utf8mb4 always; this connection never reconnects on its own.
    if (k == u"DRIVER" || k == u"DESCRIPTION" || k == u"DSN" || k == u"CHARSET" || k == u"AUTO_RECONNECT")
        return Setting::Count;
    if (k == u"SERVER")
        return Setting::Server;
    if (k == u"PORT")
        return Setting::Port;
    if (k == u"UID" || k == u"USER")
        return Setting::User;
    if (k == u"PWD" || k == u"PASSWORD")
        return Setting::Password;
    if (k == u"DATABASE" || k == u"DB")
        return Setting::Database;
    if (k == u"SOCKET")
        return Setting::Socket;
    if (k == u"OPTION" || k == u"OPTIONS")
        return Setting::Option;
    return std::nullopt;
}

// Option bits that change what a read returns or how the client connects:
// space padding, IGNORE_SPACE, named pipe, the [odbc] group of my.cnf,
// sql_auto_is_null, and the two zero-date conversions.
constexpr qulonglong UnreproducedOptions =
    512 | 4096 | 8192 | 65536 | 8388608 | 16777216 | 33554432;

// The settings as bytes; the password is wiped when they go.
struct Settings
{
    QByteArray values[int(Setting::Count)];
    ~Settings() { values[int(Setting::Password)].fill('\0'); }

    QByteArray &operator[](Setting s) { return values[int(s)]; }
    // The value for the connect call: nullptr when empty.
    const char *orNull(Setting s) const
    {
        const QByteArray &v = values[int(s)];
        return v.isEmpty() ? nullptr : v.constData();
    }
};

// A connection string's value: {braced} values lose their braces.
QByteArray unbraced(const QString &value)
{
    const QString v = value.trimmed();
    if (v.size() >= 2 && v.startsWith(u'{') && v.endsWith(u'}'))
        return v.mid(1, v.size() - 2).toUtf8();
    return v.toUtf8();
}

// Reads the section of the data source from odbc.ini (the user's file or the
// system's, as the driver manager finds it). False when the data source is
// missing or holds a keyword the reader does not reproduce.
bool readDataSource(const QByteArray &dsn, Settings &settings)
{
    // The driver manager's profile functions are not safe on two threads.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::vector<char> keys(8192, '\0');
    const int n = SQLGetPrivateProfileString(dsn.constData(), nullptr, "", keys.data(), int(keys.size()),
                                             "odbc.ini");
    if (n <= 0 || n >= int(keys.size()) - 1)
        return false;
    std::vector<char> value(4096, '\0');
    for (const char *key = keys.data(); *key; key += std::strlen(key) + 1) {
        const std::optional<Setting> s = settingOf(QString::fromUtf8(key));
        if (!s)
            return false;
        if (*s == Setting::Count)
            continue;
        const int length = SQLGetPrivateProfileString(dsn.constData(), key, "", value.data(),
                                                      int(value.size()), "odbc.ini");
        settings[*s] = QByteArray(value.data(), qMax(0, length)); // the one copy, wiped with the settings
        std::fill(value.begin(), value.end(), '\0');
    }
    return true;
}

// The data source's settings with the connection string's keywords over
// them. False when something is not reproduced.
bool readSettings(const QString &driverString, Settings &settings)
{
    const auto pairs = connectionPairs(driverString);
    for (const auto &[key, value] : pairs) {
        if (key.trimmed().compare(u"DSN", Qt::CaseInsensitive) == 0 && !readDataSource(unbraced(value), settings))
            return false;
    }
    for (const auto &[key, value] : pairs) {
        const std::optional<Setting> s = settingOf(key);
        if (!s)
            return false;
        if (*s != Setting::Count && !value.trimmed().isEmpty())
            settings[*s] = unbraced(value);
    }
    const QByteArray option = settings[Setting::Option].trimmed();
    if (option.isEmpty())
        return true;
    bool ok = false;
    const qulonglong bits = option.toULongLong(&ok);
    return ok && (bits & UnreproducedOptions) == 0;
}

} // namespace

std::unique_ptr<ReaderConnection> ReaderConnection::open(const QString &driverString)
{
    static std::once_flag libraryStarted;
    std::call_once(libraryStarted, [] { mysql_library_init(0, nullptr, nullptr); });
    // The data source's settings and the connect itself, one thread at a time.
    const auto one = connectLock();
    Settings settings;
    if (!readSettings(driverString, settings))
        return nullptr;
    MYSQL *mysql = mysql_init(nullptr);
    if (!mysql)
        return nullptr;
    const unsigned int timeout = 10;
    const unsigned int noLocalFiles = 0; // the server may not ask for a file of this PC
    const my_bool reportTruncation = 1;
    mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_optionsv(mysql, MYSQL_OPT_LOCAL_INFILE, &noLocalFiles);
    mysql_optionsv(mysql, MYSQL_REPORT_DATA_TRUNCATION, &reportTruncation);
    const unsigned int port = settings[Setting::Port].toUInt();
    if (!mysql_real_connect(mysql, settings.orNull(Setting::Server), settings.orNull(Setting::User),
                            settings.orNull(Setting::Password), settings.orNull(Setting::Database), port,
                            settings.orNull(Setting::Socket), 0)) {
        mysql_close(mysql);
        return nullptr;
    }
    return std::make_unique<ReaderConnection>(mysql);
}

ReaderConnection::~ReaderConnection()
{
    if (m_mysql)
        mysql_close(m_mysql); // detaches its statements, which then free without a word to the server
    dropPrepared();
}

st_mysql_stmt *ReaderConnection::takePrepared(const QByteArray &sql)
{
    if (!m_prepared || m_preparedSql != sql)
        return nullptr;
    m_preparedSql.clear();
    return std::exchange(m_prepared, nullptr);
}

void ReaderConnection::keepPrepared(const QByteArray &sql, st_mysql_stmt *stmt)
{
    dropPrepared();
    if (!usable()) {
        mysql_stmt_close(stmt);
        return;
    }
    m_prepared = stmt;
    m_preparedSql = sql;
}

void ReaderConnection::dropPrepared()
{
    if (m_prepared)
        mysql_stmt_close(m_prepared);
    m_prepared = nullptr;
    m_preparedSql.clear();
}

void ReaderConnection::cut()
{
    std::lock_guard lock(m_closing);
    if (m_mysql)
        mariadb_cancel(m_mysql);
}

void ReaderConnection::close(MYSQL_RES *unread)
{
    if (!m_mysql)
        return;
    // Set before the cut below: a read that fails there closes the socket.
    const my_socket socket = mysql_get_socket(m_mysql);
    const linger reset{1, 0};
    if (socket >= 0)
        setsockopt(socket, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    if (unread) {
        // Freeing a text result reads its rows: cut, it reads only what the socket holds.
        mariadb_cancel(m_mysql);
        mysql_free_result(unread);
    }
    std::lock_guard lock(m_closing);
    mysql_close(m_mysql);
    m_mysql = nullptr;
    dropPrepared(); // detached by the close: freed without a word to the server
}

} // namespace tv::db::native
