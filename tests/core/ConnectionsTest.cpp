// The exact text of the connection strings and the login getters.
#include "SettingsFixture.h"

#include "core/Connections.h"
#include "platform/db/DbError.h"

#include <functional>

using namespace tv::core;

using ConnectionsTest = SettingsFixture;

TEST_F(ConnectionsTest, DefaultsWithoutSettingsFile)
{
    EXPECT_EQ(ConnStrGranty(),
              "ODBC;DATABASE=tarvido_granty;DSN=127.0.0.1;PORT=3306;SERVER=127.0.0.1;UID=;CHARSET=cp1250;PWD=;OPTION=165932");
    EXPECT_TRUE(ConnStrDb().startsWith("ODBC;DATABASE=;DSN="));
}

TEST_F(ConnectionsTest, ServerFromTheSettingsFile)
{
    // The one address setting has to appear twice in the result, as DSN and as SERVER.
    ini().write("NASTAVENI", "SERVER_IP", "10.1.2.3");
    ini().write("NASTAVENI", "SERVER_PORT", "3307");
    EXPECT_EQ(ConnStrSys(),
              "ODBC;DATABASE=tarvido_sys;DSN=10.1.2.3;PORT=3307;SERVER=10.1.2.3;UID=;CHARSET=cp1250;PWD=;OPTION=165932");
    globals().CurrentDbName = "tarvido_p001";
    EXPECT_EQ(ConnStrDb(),
              "ODBC;DATABASE=tarvido_p001;DSN=10.1.2.3;PORT=3307;SERVER=10.1.2.3;UID=;CHARSET=cp1250;PWD=;OPTION=165932");
}

TEST_F(ConnectionsTest, SwitchOfCostCentreKeepsTheLoginsServer)
{
    globals().CurrentDbName = "tarvido_p000";
    globals().CentreIpServer = "10.0.0.9";
    globals().UserFiltrGrant = "0";
    // Only the database name changes here; the server address and the grant filter set before it
    // must survive.
    globals().CurrentDbName = "tarvido_p002"; // the archive's switch
    EXPECT_EQ(GetDbName(), "tarvido_p002");
    EXPECT_TRUE(ConnStrDb().startsWith("ODBC;DATABASE=tarvido_p002;"));
    EXPECT_EQ(GetIpServer(), "10.0.0.9");
    EXPECT_EQ(GetFiltrGrant(), "0");
}

TEST_F(ConnectionsTest, ValuesThatCouldAddKeywordsAreRefusedNamingTheirSetting)
{
    // Turns a thrown DbError into its text, so an empty result means that the string was built.
    // Any other exception type passes through and fails the test.
    const auto refusal = [](const std::function<QString()> &build) {
        try {
            build();
        } catch (const tv::db::DbError &e) {
            return e.text();
        }
        return QString();
    };
    globals().CurrentDbName = "p001;SERVER=evil.example.org";
    EXPECT_TRUE(refusal(ConnStrDb).contains("mysql_db")) << refusal(ConnStrDb).toStdString();
    // A centre's database name comes from a table: a line feed after it does not pass.
    for (const char *name : {"p000\n", "p000\r\n", "p000\nDSN=x", "\n", "tarvido\np001"}) {
        // A pattern ending in "$" can match before a final line feed, so "p000\n" is the case that
        // tells a full match from a partial one.
        globals().CurrentDbName = name;
        EXPECT_TRUE(refusal(ConnStrDb).contains("mysql_db")) << name;
    }
    globals().CurrentDbName = "tarvido_p001";
    EXPECT_TRUE(refusal(ConnStrDb).isEmpty());

    struct Row { const char *key; const char *value; };
    for (Row r : {Row{"SYS_DB", "tarvido_sys;DSN=other"}, Row{"GRANTY_DB", "gr-anty"},
                  Row{"SERVER_IP", "10.0.0.1;SERVER=evil"}, Row{"SERVER_IP", "{x}"},
                  Row{"SERVER_PORT", "3306;OPTION=4"}, Row{"SERVER_PORT", "33a"}}) {
        ini().write("NASTAVENI", r.key, r.value);
        const QString sys = refusal(ConnStrSys), granty = refusal(ConnStrGranty);
        // Both strings are built for each row, but GRANTY_DB is looked for in the grants refusal
        // and the other keys in the system one.
        const QString &message = QString(r.key) == "GRANTY_DB" ? granty : sys;
        EXPECT_TRUE(message.contains(r.key)) << r.key << " " << message.toStdString();
        EXPECT_TRUE(message.contains(QString(r.value).left(8))) << message.toStdString(); // as read, cut
        // Without the removal a bad value would stay in the file and the next row could be refused
        // for the wrong setting.
        ini().removeKey("NASTAVENI", r.key);
    }
    ini().write("NASTAVENI", "SERVER_IP", "db-1.example.org");
    EXPECT_TRUE(refusal(ConnStrSys).isEmpty());
    // Colons have to pass in a server address because IPv6 needs them, while braces and semicolons
    // are refused.
    ini().write("NASTAVENI", "SERVER_IP", "fe80::1");
    EXPECT_TRUE(refusal(ConnStrSys).isEmpty());
}
