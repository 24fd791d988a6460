// The exact text of the connection strings and the login getters.
#include "SettingsFixture.h"

#include "core/Connections.h"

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
    globals().CurrentDbName = "tarvido_p002"; // the archive's switch
    EXPECT_EQ(GetDbName(), "tarvido_p002");
    EXPECT_TRUE(ConnStrDb().startsWith("ODBC;DATABASE=tarvido_p002;"));
    EXPECT_EQ(GetIpServer(), "10.0.0.9");
    EXPECT_EQ(GetFiltrGrant(), "0");
}
