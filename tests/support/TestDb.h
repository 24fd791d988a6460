// Support for tests against the private MariaDB server (scripts/db-start.sh
// puts ODBCINI and TARVIDO_DB_PORT into the environment): connection strings
// in the system's form, databases created from db/schema/ and dropped again,
// and a fixture base class that drops what a test created.
#pragma once

#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <gtest/gtest.h>

namespace tv::test {

// True when ODBCINI and TARVIDO_DB_PORT are set.
bool testServerConfigured();

// The system's connection-string text for a database of the private server:
// "ODBC;DATABASE=<db>;DSN=127.0.0.1;PORT=<port>;SERVER=127.0.0.1;UID=;
// CHARSET=cp1250;PWD=;OPTION=165932". An empty db gives no DATABASE= part.
// The data source is the one of setAdminDataSource when set.
QString testConnectionString(const QString &database);

// For a test process whose program runs under another account: the tests'
// own statements (databases made and dropped, checks) go through the data
// source `dsn` instead of "127.0.0.1". Set it before the first connection.
void setAdminDataSource(const QString &dsn);

// Points the program's settings file (in TARVIDO_WINDIR) at the private
// server: NASTAVENI SERVER_IP=127.0.0.1, SERVER_PORT=TARVIDO_DB_PORT and the
// run's own database names SYS_DB=testSysDatabase() and
// GRANTY_DB=testGrantyDatabase(), so that ConnStrSys/ConnStrGranty/ConnStrDb
// reach the databases this process created. Replaces the file.
void writeServerSettings();

// The system and grants databases of this test process (unique per run,
// never "tarvido_sys" or "tarvido_granty"): create them with createDatabase()
// and drop them afterwards.
QString testSysDatabase();
QString testGrantyDatabase();

// Path of a schema file: <source>/db/schema/<fileName>.
QString schemaPath(const QString &fileName);

// Splits a script into statements: each ends with ";" at the end of a line;
// "--" comment lines and blank lines are dropped.
QStringList splitSqlStatements(const QString &script);

// "<prefix>_<pid>": a database name private to this test process.
QString uniqueDatabaseName(const QString &prefix);

// Drops the database if it exists, creates it (utf8mb4) and runs the
// statements of each schema file (names relative to db/schema/, passed
// through withSchemaNames) in order. workdb_protocols.sql needs the system
// database testSysDatabase() to exist first.
// Throws tv::db::DbError, or std::runtime_error for a missing file.
void createDatabase(const QString &database, const QStringList &schemaFiles = {});
// A schema script with its placeholder @SYS_DB@ (the system database's name,
// used by workdb_protocols.sql) replaced by testSysDatabase().
QString withSchemaNames(const QString &script);

// Adds a user of `type` with `login` to sys_users of the run's system
// database testSysDatabase() (made first, e.g. by createSystemDatabases) and
// returns its key: the row whose rights the program reads again when it
// writes (log it in through UserType and UserKey).
qint64 addTestUser(int type, const QString &login);
// What another PC does meanwhile to the user `key` of testSysDatabase():
// gives him `type`, or deletes his row (nullopt).
void changeTestUser(qint64 key, std::optional<int> type);

// Whether `count` other connections to the database of `c` are seen running
// a statement whose text is LIKE `pattern` (a writer waiting on a lock, for
// instance); polls the server's process list, without sleeping, for up to 20 s.
bool seenRunning(tv::db::Connection &c, const QString &pattern, int count = 1);

// The same database through a cluster's second node when TARVIDO_DB_PORT2
// names its port (scripts/test-galera.sh); the connection string unchanged
// on a single server.
QString onSecondNode(const QString &connectionString);

// On a cluster (TARVIDO_DB_PORT2 names a second node's port): waits until
// the node of connectionString has applied what the cluster committed
// before, by a causal read of `table` there (a statement without a table
// does not wait). Nothing on a single server.
void syncClusterNode(const QString &connectionString, const char *table);

// An account of the private server made for a test and dropped with the
// object: name "<prefix>_<pid>", the password given (hex digits; random when
// empty), at any host. Each
// grant is a statement whose "%1" stands for the account ("GRANT SELECT ON
// `db`.* TO %1"); the account gets no other right.
class TestAccount
{
public:
    TestAccount(const QString &prefix, const QStringList &grants = {}, const QString &password = {});
    ~TestAccount();
    TestAccount(const TestAccount &) = delete;
    TestAccount &operator=(const TestAccount &) = delete;

    const QString &name() const { return m_name; }
    // The quoted account for a statement: 'name'@'%'.
    QString account() const;
    // Runs a statement of the administrator; "%1" stands for the account.
    void grant(const QString &statement) const;
    // testConnectionString(database) with this account's name and password
    // in place of the data source's.
    QString connectionString(const QString &database) const;

private:
    QString m_name;
    QString m_password;
};

// Runs a script's statements in a database.
void runScript(const QString &database, const QString &script);
void dropDatabase(const QString &database);

// Fixture base: fails a test at once when the server is not configured;
// databases made with createTestDatabase() are dropped in TearDown().
class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates uniqueDatabaseName(prefix) from the schema files and returns
    // its connection string.
    QString createTestDatabase(const QString &prefix, const QStringList &schemaFiles = {});

    enum class SystemDatabases { Sys, Granty, SysAndGranty };
    // Points the settings at the private server (writeServerSettings()) and
    // creates the run's system database testSysDatabase() from
    // tarvido_sys.sql and/or its grants database testGrantyDatabase() from
    // tarvido_granty.sql; TearDown() drops them. Returns the connection
    // string of the system database (of the grants database with Granty).
    QString createSystemDatabases(SystemDatabases which = SystemDatabases::Sys);

private:
    QStringList m_created;
};

} // namespace tv::test
