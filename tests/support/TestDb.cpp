// Test database support over the private server.
#include "tests/support/TestDb.h"

#include "platform/ProfileFile.h"

#include "platform/db/SqlText.h"

#include <QCoreApplication>
#include <chrono>
#include <thread>
#include <QFile>
#include <QUuid>
#include <stdexcept>

#ifndef TARVIDO_SOURCE_DIR_FALLBACK
#define TARVIDO_SOURCE_DIR_FALLBACK ""
#endif

namespace tv::test {

// A variable that is set but empty counts as missing, so the check needs real text in both.
bool testServerConfigured()
{
    return !qEnvironmentVariableIsEmpty("ODBCINI") && !qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT");
}

namespace {

// Process-wide state that testConnectionString reads on each call. As a local static it is built
// on first use, so it is ready even for a caller that runs before main().
QString &adminDataSource()
{
    static QString dsn = QStringLiteral("127.0.0.1");
    return dsn;
}

} // namespace

void setAdminDataSource(const QString &dsn)
{
    // Takes effect for connection strings built from now on; a string already handed out keeps the
    // earlier data source.
    adminDataSource() = dsn;
}

QString testConnectionString(const QString &database)
{
    QString text = QStringLiteral("ODBC;");
    // Without a database part the connection can be opened for statements on the server itself,
    // such as creating a database that does not exist yet.
    if (!database.isEmpty())
        text += QStringLiteral("DATABASE=%1;").arg(database);
    // "UID=;", "PWD=;" and "PORT=" are also search marks: TestAccount::connectionString and
    // onSecondNode replace exactly these pieces of text, so a change of spelling here must be made
    // there too.
    text += QStringLiteral("DSN=%1;PORT=%2;SERVER=127.0.0.1;UID=;CHARSET=cp1250;PWD=;OPTION=165932")
                .arg(adminDataSource(), qEnvironmentVariable("TARVIDO_DB_PORT", QStringLiteral("3306")));
    return text;
}

void writeServerSettings()
{
    settings::ProfileFile ini = settings::settingsFile();
    // Removed before the writes, so that no key of an earlier run stays beside the four set below.
    QFile::remove(ini.path());
    ini.write(QStringLiteral("NASTAVENI"), QStringLiteral("SERVER_IP"), QStringLiteral("127.0.0.1"));
    ini.write(QStringLiteral("NASTAVENI"), QStringLiteral("SERVER_PORT"),
              qEnvironmentVariable("TARVIDO_DB_PORT", QStringLiteral("3306")));
    ini.write(QStringLiteral("NASTAVENI"), QStringLiteral("SYS_DB"), testSysDatabase());
    ini.write(QStringLiteral("NASTAVENI"), QStringLiteral("GRANTY_DB"), testGrantyDatabase());
}

QString testSysDatabase() { return uniqueDatabaseName(QStringLiteral("tvt_sys")); }
QString testGrantyDatabase() { return uniqueDatabaseName(QStringLiteral("tvt_granty")); }

QString schemaPath(const QString &fileName)
{
    // The environment wins over the folder compiled in, so a built test can be pointed at another
    // source tree.
    QString root = qEnvironmentVariable("TARVIDO_SOURCE_DIR");
    if (root.isEmpty())
        root = QStringLiteral(TARVIDO_SOURCE_DIR_FALLBACK);
    return root + QStringLiteral("/db/schema/") + fileName;
}

// Works line by line, with no SQL parsing: "A;", "B", "C;" on three lines give "A" and "B\nC",
// while "A; B;" on one line stays a single statement. A ";" that ends a line inside a quoted text
// would split there as well.
QStringList splitSqlStatements(const QString &script)
{
    QStringList statements;
    QString current;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Scripts with CRLF line ends give the same statements as those with LF.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        // Tests the beginning of the line only; a "--" comment after some SQL stays in the
        // statement.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        if (trimmed.endsWith(QLatin1Char(';'))) {
            // Trimmed first, so that chop(1) takes the semicolon and not a blank behind it.
            current = current.trimmed();
            current.chop(1);
            statements << current;
            current.clear();
        }
    }
    // A last statement without a closing ";" is still returned.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString uniqueDatabaseName(const QString &prefix)
{
    // Prefix "tvt_sys" in process 4711 gives "tvt_sys_4711". The same prefix gives the same name
    // again within one process, so databases or accounts that live side by side need different
    // prefixes.
    return QStringLiteral("%1_%2").arg(prefix, QString::number(QCoreApplication::applicationPid()));
}

QString withSchemaNames(const QString &script)
{
    // QString::replace changes the string in place, hence the copy of the const script.
    QString text = script;
    return text.replace(QStringLiteral("@SYS_DB@"), testSysDatabase());
}

void runScript(const QString &database, const QString &script)
{
    // One connection serves the whole script, so a session setting made by one statement holds for
    // those after it. An exception leaves the remaining statements unrun.
    db::Connection conn(testConnectionString(database));
    for (const QString &statement : splitSqlStatements(script))
        conn.execute(statement);
}

qint64 addTestUser(int type, const QString &login)
{
    db::Connection conn(testConnectionString(testSysDatabase()));
    conn.execute(QStringLiteral("INSERT INTO sys_users (`login`, `prijmeni`, `jmeno`, `typ`, `filtr_grant`, "
                                "`code_stredisko`) VALUES (?, 'Test', 'Test', ?, '0', 'P000')"),
                 {login, type});
    // Asked on the connection that made the insert, because the server keeps the last id per
    // connection.
    return conn.lastInsertId();
}

void changeTestUser(qint64 key, std::optional<int> type)
{
    // A key that matches no row changes nothing and raises no SQL error, so a wrong key goes
    // unnoticed here.
    db::Connection conn(testConnectionString(testSysDatabase()));
    if (type)
        conn.execute(QStringLiteral("UPDATE sys_users SET `typ` = ? WHERE `_key` = ?"), {*type, key});
    else
        conn.execute(QStringLiteral("DELETE FROM sys_users WHERE `_key` = ?"), {key});
}

TestAccount::TestAccount(const QString &prefix, const QStringList &grants, const QString &password)
    : m_name(uniqueDatabaseName(prefix)), m_password(password)
{
    // The 16 bytes of a UUID give 32 hex digits, which need no escaping inside the quotes of
    // CREATE USER.
    if (m_password.isEmpty())
        m_password = QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex());
    db::Connection server(testConnectionString(QString()));
    // An account left behind under the same name would make CREATE USER fail.
    server.execute(QStringLiteral("DROP USER IF EXISTS ") + account());
    // Hex digits only: the password goes into the statement as it is.
    server.execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY '%2'").arg(account(), m_password));
    for (const QString &statement : grants)
        server.execute(statement.arg(account()));
}

TestAccount::~TestAccount()
{
    // A destructor must not let an exception out, or the process would end; a failed drop becomes
    // a test failure instead.
    try {
        db::Connection server(testConnectionString(QString()));
        server.execute(QStringLiteral("DROP USER IF EXISTS ") + account());
    } catch (const std::exception &e) {
        ADD_FAILURE() << "dropping the account " << m_name.toStdString() << ": " << e.what();
    }
}

QString TestAccount::account() const
{
    // The second "%" is followed by a quote and not a digit, so arg() leaves it in place as the
    // server's wildcard for the host.
    return QStringLiteral("'%1'@'%'").arg(m_name);
}

void TestAccount::grant(const QString &statement) const
{
    db::Connection server(testConnectionString(QString()));
    server.execute(statement.arg(account()));
}

QString TestAccount::connectionString(const QString &database) const
{
    // Fills in the empty marks of testConnectionString: "UID=;" becomes "UID=tvt_x_4711;" for an
    // account of that name.
    QString text = testConnectionString(database);
    text.replace(QStringLiteral("UID=;"), QStringLiteral("UID=%1;").arg(m_name));
    text.replace(QStringLiteral("PWD=;"), QStringLiteral("PWD=%1;").arg(m_password));
    return text;
}

void createDatabase(const QString &database, const QStringList &schemaFiles)
{
    // The name becomes part of the statement text, since an identifier cannot be bound as a
    // parameter.
    const QString name = db::checkTableName(database);
    {
        // Connected without a database, as the one wanted may not exist yet; the scripts below
        // then connect to the new one.
        db::Connection server(testConnectionString(QString()));
        server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
        server.execute(QStringLiteral("CREATE DATABASE ") + name
                       + QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci"));
    }
    // List order matters: a later file can refer to tables made by an earlier one.
    for (const QString &file : schemaFiles) {
        QFile f(schemaPath(file));
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("schema file missing: " + f.fileName().toStdString());
        runScript(database, withSchemaNames(QString::fromUtf8(f.readAll())));
    }
}

void dropDatabase(const QString &database)
{
    db::Connection server(testConnectionString(QString()));
    server.execute(QStringLiteral("DROP DATABASE IF EXISTS ") + db::checkTableName(database));
}

void DbTest::SetUp()
{
    // FAIL() is fatal, so GoogleTest skips the test's body but still calls TearDown(), which then
    // finds an empty list.
    if (!testServerConfigured())
        FAIL() << "The private database server is not configured: run "
                  "eval \"$(bash scripts/db-start.sh <folder>)\" first (ODBCINI, TARVIDO_DB_PORT).";
}

void DbTest::TearDown()
{
    for (const QString &name : m_created) {
        // Caught for each database, so that one failed drop is reported and the others are still
        // tried.
        try {
            dropDatabase(name);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "dropping " << name.toStdString() << ": " << e.what();
        }
    }
    m_created.clear();
}

QString DbTest::createTestDatabase(const QString &prefix, const QStringList &schemaFiles)
{
    const QString name = uniqueDatabaseName(prefix);
    createDatabase(name, schemaFiles);
    m_created << name;
    return testConnectionString(name);
}

QString DbTest::createSystemDatabases(SystemDatabases which)
{
    writeServerSettings();
    if (which != SystemDatabases::Granty) {
        // Noted before the creation, so that TearDown() also drops a database whose schema script
        // failed halfway; DROP DATABASE IF EXISTS accepts one that was never made.
        m_created << testSysDatabase();
        createDatabase(testSysDatabase(), {QStringLiteral("tarvido_sys.sql")});
    }
    if (which != SystemDatabases::Sys) {
        m_created << testGrantyDatabase();
        createDatabase(testGrantyDatabase(), {QStringLiteral("tarvido_granty.sql")});
    }
    return testConnectionString(which == SystemDatabases::Granty ? testGrantyDatabase() : testSysDatabase());
}

QString onSecondNode(const QString &connectionString)
{
    const QString port2 = qEnvironmentVariable("TARVIDO_DB_PORT2");
    if (port2.isEmpty())
        return connectionString;
    QString s = connectionString;
    // Replaces text, so the string must carry the port as testConnectionString wrote it:
    // "PORT=3307" becomes "PORT=3308" when the two variables hold these numbers.
    return s.replace(QStringLiteral("PORT=") + qEnvironmentVariable("TARVIDO_DB_PORT"), QStringLiteral("PORT=") + port2);
}

void syncClusterNode(const QString &connectionString, const char *table)
{
    if (qEnvironmentVariableIsEmpty("TARVIDO_DB_PORT2"))
        return;
    tv::db::Connection c(connectionString);
    // The session variable in the read keeps it on this very connection, off the streaming reader.
    c.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 1"));
    c.scalar(QStringLiteral("SELECT COUNT(*), @@wsrep_sync_wait FROM ") + QLatin1String(table));
    c.execute(QStringLiteral("SET SESSION wsrep_sync_wait = 0"));
}

bool seenRunning(tv::db::Connection &c, const QString &pattern, int count)
{
    // A steady clock keeps the limit at 20 s even if the system time is changed meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The poll leaves out its own connection, whose statement text could match the pattern too.
    // More matches than `count` also succeed, and the time limit is looked at only after a query,
    // so at least one is made.
    while (c.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                                   "AND DB = DATABASE() AND INFO LIKE ?"),
                    {pattern})
               .toInt()
           < count) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace tv::test
