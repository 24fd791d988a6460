// Settings getters: the two stores, defaults, buffer truncation and the
// special getters.
#include "SettingsFixture.h"

#include "core/Settings.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace tv::core;

using SettingsTest = SettingsFixture;

// Checks the settings getters against two stores: the settings file, written through ini(), and
// the per-user store, written through user(). As a rule a per-user value wins and comes back as
// stored, while a value from the settings file is trimmed and, for some keys, cut to a length.
// With neither present, the getter gives its default. The fixture clears both stores before each
// test, so a result depends only on what the test has written so far.
TEST_F(SettingsTest, DefaultsWithoutAnyFile)
{
    EXPECT_EQ(GetServerPort(), "3306");
    EXPECT_EQ(GetServerIP(), "127.0.0.1");
    EXPECT_EQ(GetLastDir(), "Hodnota nenalezena");
    EXPECT_EQ(GetTypFormulara(), "1");
    EXPECT_EQ(GetEmail(), "");
    EXPECT_EQ(GetSelectTypBottom(), "0");
    EXPECT_EQ(GetStudioFrmTop(), 0.0f);
    const QString today = QDate::currentDate().toString("dd.MM.yyyy");
    EXPECT_EQ(GetDatumOd(), today);
    EXPECT_EQ(GetDatumDo(), today);
}

// The limit differs by getter: EMAIL keeps 49 of the 60 characters, SERVER_IP 19 of the 23 and
// TypFormulara 5 of the 14.
TEST_F(SettingsTest, FileValueIsCutToTheBuffer)
{
    const QString email(60, u'e');
    ini().write("FORMULAR", "EMAIL", email);
    EXPECT_EQ(GetEmail(), email.left(49));
    ini().write("NASTAVENI", "SERVER_IP", "192.168.100.200.300.400");
    EXPECT_EQ(GetServerIP(), "192.168.100.200.300");
    ini().write("FORMULAR", "TypFormulara", "False-and-more");
    EXPECT_EQ(GetTypFormulara(), "False");
}

TEST_F(SettingsTest, PerUserValueWinsUntrimmed)
{
    ini().write("FORMULAR", "VYRIZUJE", "  Novák  ");
    EXPECT_EQ(GetVyrizuje(), "Novák");
    user().write("FORMULAR", "VYRIZUJE", "  Dvořák  ");
    EXPECT_EQ(GetVyrizuje(), "  Dvořák  ");
    // A 60-character per-user value is not cut.
    user().write("FORMULAR", "EMAIL", QString(60, u'u'));
    EXPECT_EQ(GetEmail(), QString(60, u'u'));
}

// A per-user value comes back exactly as stored, quotes and blanks with it;
// the same text in the settings file is read as the profile functions read
// it (a hand-made line loses one pair of enclosing quotes) and trimmed.
TEST_F(SettingsTest, PerUserValuesKeepQuotesAndBlanks)
{
    const struct {
        const char *what;
        QString value;
        QString fromFile; // the getter's result from the settings file alone
    } cases[] = {
        {"quotes around", "\"Jan Novák\"", "\"Jan Novák\""},
        {"blanks and quotes", "  \"Jan\"  ", "\"Jan\""},
        {"single quotes", "'Jan'", "'Jan'"},
        {"blanks inside quotes", "\"  Jan  \"", "\"  Jan  \""},
        {"a Cyrillic path", "/home/x/Документы/ ", "/home/x/Документы/"},
        {"an equals sign", " a=b ", "a=b"},
    };
    for (const auto &c : cases) {
        // Clears the stores between cases. Otherwise the per-user value left by the previous case
        // would win over the settings file in the first check.
        SetUp();
        ini().write("FORMULAR", "VYRIZUJE", c.value);
        ini().write("NASTAVENI", "Last Dir", c.value);
        EXPECT_EQ(GetVyrizuje(), c.fromFile) << c.what;
        user().write("FORMULAR", "VYRIZUJE", c.value);
        user().write("NASTAVENI", "Last Dir", c.value);
        // This text is no date, yet the getter must hand it back unchanged: a per-user value is
        // not checked or reformatted.
        user().write("FORMULAR", "Datum od", c.value);
        EXPECT_EQ(GetVyrizuje(), c.value) << c.what;
        EXPECT_EQ(GetLastDir(), c.value) << c.what;
        EXPECT_EQ(GetDatumOd(), c.value) << c.what;
    }

    // A settings file put in by hand: one pair of enclosing quotes goes, as
    // the profile functions take it, and the getter trims what is inside.
    SetUp();
    // The bytes are written directly because a value stored through write() gets its quotes back
    // on reading, as the first case above shows. Only a raw line can show a pair of quotes being
    // dropped, and single quotes go the same way as double ones.
    QFile file(ini().path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[FORMULAR]\r\nVYRIZUJE= \"  Jan Novák \" \r\nEMAIL='a@b.cz'\r\n");
    file.close();
    EXPECT_EQ(GetVyrizuje(), "Jan Novák");
    EXPECT_EQ(GetEmail(), "a@b.cz");
}

TEST_F(SettingsTest, PresentButEmptyKeyGivesEmptyNotDefault)
{
    // A key that is present without text counts as found, so the defaults for a missing key,
    // "Hodnota nenalezena" and "1", must not appear.
    ini().write("NASTAVENI", "Last Dir", "");
    EXPECT_EQ(GetLastDir(), "");
    ini().write("FORMULAR", "TypFormulara", "");
    EXPECT_EQ(GetTypFormulara(), "");
}

TEST_F(SettingsTest, FileValueIsCutAtAControlCharacter)
{
    // The tab ends the value, so only the 123 before it is left.
    ini().write("FORMULAR", "TELEFON", "123\t456");
    EXPECT_EQ(GetTelefon(), "123");
}

TEST_F(SettingsTest, LastDirLosesOneTrailingSeparator)
{
    // Both kinds of separator are dropped at the end, the backslash here and the slash below,
    // whatever the system the test runs on.
    ini().write("NASTAVENI", "Last Dir", "C:\\data\\");
    EXPECT_EQ(GetLastDir(), "C:\\data");
    ini().write("NASTAVENI", "Last Dir", "/home/x/import/");
    EXPECT_EQ(GetLastDir(), "/home/x/import");
}

TEST_F(SettingsTest, StudioPositionFallsBackWhenPerUserIsZero)
{
    // A per-user 0 counts as not set, so the 1250 from the settings file is used. The per-user
    // 300.5 below is not zero and wins over the same 1250.
    user().write("NASTAVENI", "STUDIO_FRM_TOP", "0");
    ini().write("NASTAVENI", "STUDIO_FRM_TOP", "1250");
    EXPECT_EQ(GetStudioFrmTop(), 1250.0f);
    user().write("NASTAVENI", "STUDIO_FRM_LEFT", "300.5");
    ini().write("NASTAVENI", "STUDIO_FRM_LEFT", "1250");
    EXPECT_EQ(GetStudioFrmLeft(), 300.5f);
}

TEST_F(SettingsTest, SelectTypBottomIsANumberText)
{
    // A value from the settings file is read as a number and written back as text: the blank after
    // 3 goes, 02 becomes 2, and an empty or unreadable text becomes 0.
    ini().write("FORMULAR", "SelectTypBottom", "3 ");
    EXPECT_EQ(GetSelectTypBottom(), "3");
    ini().write("FORMULAR", "SelectTypBottom", "02");
    EXPECT_EQ(GetSelectTypBottom(), "2");
    ini().write("FORMULAR", "SelectTypBottom", "");
    EXPECT_EQ(GetSelectTypBottom(), "0");
    ini().write("FORMULAR", "SelectTypBottom", "x");
    EXPECT_EQ(GetSelectTypBottom(), "0");
    // The per-user value skips that conversion, so 07 keeps its leading zero.
    user().write("FORMULAR", "SelectTypBottom", "07");
    EXPECT_EQ(GetSelectTypBottom(), "07");
}

TEST_F(SettingsTest, ZadankySaveDirCreatesTheDesktopFolderAlways)
{
    const QString desktopOrders = tv::paths::desktopFolder() + "/Objednavky Tarvido/";
    // The folder is removed first, so finding it afterwards proves that the getter created it,
    // even though it returned /srv/orders.
    QDir(desktopOrders).removeRecursively();
    user().write("NASTAVENI", "ZADANKY_SAVE", "/srv/orders");
    EXPECT_EQ(GetZadankySaveDir(), "/srv/orders");
    EXPECT_TRUE(QDir(desktopOrders).exists());

    // Here an empty per-user value does not win: the getter falls back to the desktop folder and
    // returns it with its slash at the end.
    user().write("NASTAVENI", "ZADANKY_SAVE", "");
    EXPECT_EQ(GetZadankySaveDir(), desktopOrders);
}

TEST_F(SettingsTest, PathsAreNeverCut)
{
    // The path has 195 characters (5 + 12 times 15 + 10), far more than the short getters keep. A
    // cut path would name another folder, so the whole text must come back.
    const QString deep = "/srv/" + QString("hluboka-slozka/").repeated(12) + "objednavky";
    ini().write("NASTAVENI", "ZADANKY_SAVE", deep);
    EXPECT_EQ(GetZadankySaveDir(), deep);
    ini().write("NASTAVENI", "Last Dir", deep + "/");
    EXPECT_EQ(GetLastDir(), deep);
    // Account lists are read whole as well.
    const QString accounts = QString("5*,").repeated(30) + "801*";
    // The list has 94 characters, and a cut would lose the 801* at its end.
    ini().write("NASTAVENI", "UctyNotControl", accounts);
    EXPECT_EQ(GetUctyNotControl(), accounts);
    ini().write("ROZPOCET", "Filtr pro UctyRozp", accounts);
    EXPECT_EQ(GetFiltrUctyRozp(), accounts);
}

// The contact key file: a relative name lies beside the settings file, not in
// the folder the program happens to run in.
TEST_F(SettingsTest, ContactKeyFileBesideTheSettingsFile)
{
    const QString folder = QFileInfo(ini().path()).absolutePath();
    struct Case {
        const char *set;
        QString expected;
    };
    // An absolute path stays as it is, a bare name is joined to the folder of the settings file,
    // and a backslash inside a relative name becomes a slash.
    for (const Case &c : {Case{"/srv/klice/hesla.key", "/srv/klice/hesla.key"},
                          Case{"hesla.key", folder + "/hesla.key"},
                          Case{"klice\\hesla.key", folder + "/klice/hesla.key"}}) {
        ini().write("NASTAVENI", "KLIC_HESEL", QString::fromLatin1(c.set));
        EXPECT_EQ(GetContactKeyFile(), c.expected) << c.set;
    }
}

TEST_F(SettingsTest, ExeDirFallsBackToTheProgramFolder)
{
    // Without a stored value the program folder comes back without a slash at the end. The
    // per-user value below keeps its slash, so a caller that joins a file name must cope with both
    // forms.
    const QString dir = GetExeDir();
    EXPECT_FALSE(dir.isEmpty());
    EXPECT_FALSE(dir.endsWith(u'/'));
    user().write("NASTAVENI", "Dir k EXE", "/opt/tarvido/");
    EXPECT_EQ(GetExeDir(), "/opt/tarvido/");
}

TEST_F(SettingsTest, ReadRegStringReadsStringsOnly)
{
    using namespace tv::settings;
    const QString key = "Software\\Microsoft\\Internet Explorer\\PageSetup";
    EXPECT_EQ(ReadRegString(reg::CurrentUser, key, "margin_top", "0.75"), "0.75");
    writeRegString(reg::CurrentUser, key, "margin_top", "123456789");
    EXPECT_EQ(ReadRegString(reg::CurrentUser, key, "margin_top", "0.75"), "123456789");
    // A DWORD under the name does not count as a string, so the default comes back and not the
    // text "5".
    writeRegDword(reg::CurrentUser, key, "footer", 5);
    EXPECT_EQ(ReadRegString(reg::CurrentUser, key, "footer", "def"), "def");
}
