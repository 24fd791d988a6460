#include "TestFiles.h"
#include "platform/Cp1250.h"
#include "platform/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using tv::settings::ProfileFile;

namespace {

class ProfileFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("Tarvido MySQL.ini");
};

const QString kEmail60 = QString("abcdefghij").repeated(6);

} // namespace

TEST_F(ProfileFileTest, ReadFollowsProfileRules)
{
    writeBytes(path, QString("; settings put in by hand\n"
                             "[NASTAVENI]\n"
                             "SERVER_IP = 10.1.2.3  \n"
                             "SERVER_PORT=\n"
                             "Last Dir=C:\\Data\\import.txt\n"
                             "QUOTED=\"  a b \"\n"
                             ";EMAIL=commented out\n"
                             "\n"
                             "[Formular]\n"
                             "EMAIL=" + kEmail60 + "\n"
                             "VYRIZUJE=Jiří Řehoř\n"
                             "[nastaveni]\n"
                             "SERVER_IP=second block loses\n"
                             "Extra=from second block\n").toUtf8());
    const ProfileFile ini(path);

    struct Row { const char *what; QString section, key, def; int buffer; QString expected; };
    const Row rows[] = {
        {"names without regard to case, value trimmed", "nastaveni", "server_ip", "x", 20, "10.1.2.3"},
        {"value cut to buffer - 1", "NASTAVENI", "SERVER_IP", "x", 5, "10.1"},
        {"present but empty gives empty, not the default", "NASTAVENI", "SERVER_PORT", "3306", 10, ""},
        {"missing key gives the default", "NASTAVENI", "MISSING", "3306", 10, "3306"},
        {"the default is cut too", "NASTAVENI", "MISSING", "Hodnota nenalezena", 5, "Hodn"},
        {"missing section gives the default", "ROZPOCET", "Filtr pro UctyRozp", "", 50, ""},
        {"key with a blank and backslashes", "NASTAVENI", "last dir", "", 50, "C:\\Data\\import.txt"},
        {"quotes removed, inner blanks kept", "NASTAVENI", "QUOTED", "", 50, "  a b "},
        {"a comment is no setting", "NASTAVENI", ";EMAIL", "none", 50, "none"},
        {"60 characters into a 50 buffer", "FORMULAR", "EMAIL", "", 50, kEmail60.left(49)},
        {"Czech value", "FORMULAR", "VYRIZUJE", "", 50, "Jiří Řehoř"},
        {"Czech value cut by characters", "FORMULAR", "VYRIZUJE", "", 4, "Jiř"},
        {"buffer of one holds only the terminator", "NASTAVENI", "SERVER_IP", "x", 1, ""},
        {"buffer of zero", "NASTAVENI", "MISSING", "x", 0, ""},
        {"first block wins, later blocks are searched", "NASTAVENI", "EXTRA", "", 50, "from second block"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(ini.read(r.section, r.key, r.def, r.buffer), r.expected) << r.what;

    EXPECT_EQ(ini.value("NASTAVENI", "SERVER_PORT"), std::optional<QString>(""));
    EXPECT_EQ(ini.value("NASTAVENI", "NONE"), std::nullopt);
    EXPECT_EQ(ini.rawValue("nastaveni", "quoted"), std::optional<QString>("\"  a b \""));
    EXPECT_EQ(ini.sections(), QStringList({"NASTAVENI", "Formular"}));
    EXPECT_EQ(ini.keys("NASTAVENI"),
              QStringList({"SERVER_IP", "SERVER_PORT", "Last Dir", "QUOTED", "Extra"}));
}

TEST_F(ProfileFileTest, MissingFileReadsDefaults)
{
    const ProfileFile ini(path);
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.read("NASTAVENI", "SERVER_PORT", "3306", 10), QString("3306"));
    EXPECT_TRUE(ini.sections().isEmpty());
}

TEST_F(ProfileFileTest, CutToBufferNeverSplitsASurrogatePair)
{
    const QString text = QString("ab") + QString::fromUcs4(U"\U0001F600") + "c";
    EXPECT_EQ(ProfileFile::cutToBuffer(text, 4), QString("ab"));
    EXPECT_EQ(ProfileFile::cutToBuffer(text, 5), text.left(4));
}

TEST_F(ProfileFileTest, WriteKeepsTheRestOfTheFile)
{
    writeBytes(path, "; hand-made\r\n"
                     "[NASTAVENI]\r\n"
                     "Last Dir=C:\\old\r\n"
                     "UctyNotControl=501\r\n"
                     "\r\n"
                     "; positions of the import columns\r\n"
                     "[DEFINE POZICE TAB]\r\n"
                     "A=1\r\n");
    ProfileFile ini(path);
    ASSERT_TRUE(ini.write("nastaveni", "LAST DIR", "D:\\nový"));    // existing key, other case
    ASSERT_TRUE(ini.write("NASTAVENI", "STUDIO_FRM_TOP", "1250"));  // new key in a section
    ASSERT_TRUE(ini.write("FORMULAR", "Datum od", "01.01.2026"));   // new section
    ASSERT_TRUE(ini.write("define pozice tab", "A", "1"));          // unchanged value

    EXPECT_EQ(QString::fromUtf8(readBytes(path)),
              QString("; hand-made\r\n"
                      "[NASTAVENI]\r\n"
                      "Last Dir=D:\\nový\r\n"
                      "UctyNotControl=501\r\n"
                      "STUDIO_FRM_TOP=1250\r\n"
                      "\r\n"
                      "; positions of the import columns\r\n"
                      "[DEFINE POZICE TAB]\r\n"
                      "A=1\r\n"
                      "\r\n"
                      "[FORMULAR]\r\n"
                      "Datum od=01.01.2026\r\n"));

    ASSERT_TRUE(ini.removeKey("Nastaveni", "uctynotcontrol"));
    ASSERT_TRUE(ini.removeKey("NASTAVENI", "never there"));
    EXPECT_EQ(ini.keys("NASTAVENI"), QStringList({"Last Dir", "STUDIO_FRM_TOP"}));
    ASSERT_TRUE(ini.removeSection("define pozice TAB"));
    EXPECT_EQ(ini.sections(), QStringList({"NASTAVENI", "FORMULAR"}));
    EXPECT_TRUE(readBytes(path).startsWith("; hand-made\r\n"));
}

TEST_F(ProfileFileTest, WriteCreatesFileAndFolder)
{
    ProfileFile ini(dir.filePath("sub/new.ini"));
    ASSERT_TRUE(ini.write("FORMULAR", "TELEFON", "+420 777"));
    ASSERT_TRUE(ini.write("FORMULAR", "EMAIL", ""));
    EXPECT_EQ(readBytes(ini.path()), QByteArray("[FORMULAR]\nTELEFON=+420 777\nEMAIL=\n"));
    EXPECT_EQ(ini.read("FORMULAR", "EMAIL", "def", 50), QString(""));
}

TEST_F(ProfileFileTest, WriteRefusesLineBreaksAndBadNames)
{
    writeBytes(path, "[A]\nk=v\n");
    ProfileFile ini(path);
    QString error;
    EXPECT_FALSE(ini.write("A", "k", "x\n[B]\ninjected=1", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(ini.write("A", "a=b", "x"));
    EXPECT_FALSE(ini.write("A", " ", "x"));
    EXPECT_FALSE(ini.write("A]x", "k", "x"));
    EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=v\n"));
}

TEST_F(ProfileFileTest, Cp1250FileIsReadAndRewrittenAsUtf8)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň");
    writeBytes(path, "[FORMULAR]\r\nVYRIZUJE=" + tv::cp1250::encode(czech) + "\r\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.read("FORMULAR", "VYRIZUJE", "", 50), czech);

    ASSERT_TRUE(ini.write("FORMULAR", "LINKA", "123"));
    EXPECT_EQ(readBytes(path), ("[FORMULAR]\r\nVYRIZUJE=" + czech + "\r\nLINKA=123\r\n").toUtf8());
    EXPECT_EQ(ini.read("FORMULAR", "VYRIZUJE", "", 50), czech);
}

TEST_F(ProfileFileTest, Utf8BomIsKept)
{
    writeBytes(path, "\xEF\xBB\xBF[A]\nk=č\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.read("a", "K", "", 10), QString("č"));
    ASSERT_TRUE(ini.write("A", "k", "ř"));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF[A]\nk=ř\n"));
}

TEST(ProfileFileStores, SettingsFileAndUserStoreAreSeparateFiles)
{
    auto ini = tv::settings::settingsFile();
    auto store = tv::settings::userStore();
    EXPECT_TRUE(ini.path().endsWith("/Tarvido MySQL.ini"));
    EXPECT_NE(ini.path(), store.path());
    ASSERT_TRUE(store.write("Ver 2.4.1", "LastDir", "/home/x/ucetni.txt"));
    EXPECT_EQ(tv::settings::userStore().value("ver 2.4.1", "lastdir"),
              std::optional<QString>("/home/x/ucetni.txt"));
    EXPECT_EQ(ini.value("Ver 2.4.1", "LastDir"), std::nullopt);
}

TEST_F(ProfileFileTest, FileLockedByAnotherWriterIsNotWrittenOver)
{
    ProfileFile ini(path);
    ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.1"));
    QLockFile other(path + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    QString error;
    EXPECT_FALSE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2", &error));
    EXPECT_TRUE(error.contains("právě zapisuje jiný program")) << error.toStdString();
    EXPECT_EQ(ini.value("NASTAVENI", "SERVER_IP"), "10.0.0.1");
    other.unlock();
    EXPECT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2"));
}

TEST_F(ProfileFileTest, SnapshotReadsAsTheFileAndManyKeysWriteAtOnce)
{
    writeBytes(path, QByteArray("; form\r\n[FORMULAR]\r\nPOLE_MAX=1\r\nPole_1_Type=\"2\"\r\n[JINE]\r\nA=b\r\n"
                                "[formular]\r\npole_1_type=second block loses\r\nX=y\r\n"));
    const auto snap = tv::settings::ProfileSnapshot::load(path);
    const ProfileFile ini(path);
    EXPECT_TRUE(snap.exists());
    for (const char *key : {"POLE_MAX", "POLE_1_TYPE", "x", "missing"})
        EXPECT_EQ(snap.read("formular", key, "def", 10), ini.read("formular", key, "def", 10)) << key;
    EXPECT_EQ(snap.read("FORMULAR", "POLE_1_TYPE", "", 10), QString("2"));
    EXPECT_FALSE(tv::settings::ProfileSnapshot::load(dir.filePath("none.ini")).exists());

    ProfileFile out(path);
    ASSERT_TRUE(out.writeMany("FORMULAR", {{"POLE_MAX", "3"}, {"POLE_2_TYPE", "1"}, {"POLE_3_TYPE", "4"},
                                           {"pole_2_type", "3"}}));
    EXPECT_EQ(readBytes(path).toStdString(), QByteArray("; form\r\n[FORMULAR]\r\nPOLE_MAX=3\r\nPole_1_Type=\"2\"\r\n"
                                          "POLE_2_TYPE=3\r\nPOLE_3_TYPE=4\r\n[JINE]\r\nA=b\r\n"
                                          "[formular]\r\npole_1_type=second block loses\r\nX=y\r\n").toStdString());
    // One refused value writes nothing at all.
    EXPECT_FALSE(out.writeMany("FORMULAR", {{"POLE_MAX", "4"}, {"BAD", "a\nb"}}));
    EXPECT_EQ(ini.read("FORMULAR", "POLE_MAX", "", 10), QString("3"));
    ASSERT_TRUE(out.writeMany("NOVA", {{"K", "v"}}));
    EXPECT_EQ(ini.read("nova", "k", "", 10), QString("v"));
}

namespace {

// Values of every kind users keep in settings, per-user values and form
// captions: scripts, signs the format itself uses, blanks at the ends.
struct RoundTrip { const char *what; QString value; };
const QList<RoundTrip> &roundTrips()
{
    static const QList<RoundTrip> rows{
        {"every Czech letter", QStringLiteral("áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ")},
        {"Czech capitals that pair as UTF-8 in windows-1250", QStringLiteral("ÍŽ ČŠ ÝŤ")},
        {"a Cyrillic folder", QStringLiteral("/home/uživatel/Документы/выписка.txt")},
        {"CJK", QStringLiteral("C:\\数据\\导入文件.txt")},
        {"emoji", QStringLiteral("složka 😀🎉")},
        {"caron, breve, dot, ogonek, double acute", QStringLiteral("ˇ˘˙˛˝")},
        {"quotes around", QStringLiteral("\"v uvozovkách\"")},
        {"single quotes around", QStringLiteral("'jednoduché'")},
        {"one quote", QStringLiteral("\"")},
        {"two quotes", QStringLiteral("\"\"")},
        {"quotes inside", QStringLiteral("Firma \"Alfa\" s.r.o.")},
        {"a quote at one end", QStringLiteral("\"začátek")},
        {"equals signs", QStringLiteral("a=b==c=")},
        {"an equals sign alone", QStringLiteral("=")},
        {"blanks at both ends", QStringLiteral("  Novák  ")},
        {"blanks only", QStringLiteral("   ")},
        {"blanks and quotes", QStringLiteral("  \"Dvořák\"  ")},
        {"a tab inside and at the end", QStringLiteral("a\tb\t")},
        {"no-break blanks at the ends", QStringLiteral("\u00A0Kč\u00A0")},
        {"an ideographic blank at the end", QStringLiteral("名前\u3000")},
        {"a comment sign first", QStringLiteral(";není komentář")},
        {"a section in brackets", QStringLiteral("[NASTAVENI]")},
        {"a path ending in a backslash", QStringLiteral("C:\\Účetnictví\\Výpisy\\")},
        {"the form separators", QStringLiteral("195~2000~10~10~8~0~~0~Jméno # 1")},
        {"empty", QString()},
        {"characters whose UTF-8 bytes are Czech letters in windows-1250", QStringLiteral("ȚARA P\uD69Dala \u034E")},
    };
    return rows;
}

} // namespace

// What the program writes reads back exactly, in a new file and beside the
// lines of an old one, through both readers, and after later writes.
TEST_F(ProfileFileTest, EveryValueReadsBackExactlyAsWritten)
{
    writeBytes(path, "; old\r\n[NASTAVENI]\r\nSERVER_IP=10.0.0.1\r\n");
    ProfileFile ini(path);
    int n = 0;
    for (const RoundTrip &r : roundTrips()) {
        const QString key = QStringLiteral("K%1").arg(++n);
        ASSERT_TRUE(ini.write("FORMULAR", key, r.value)) << r.what;
        EXPECT_EQ(ini.value("FORMULAR", key), std::optional<QString>(r.value)) << r.what;
    }
    ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2"));
    const auto snap = tv::settings::ProfileSnapshot::load(path);
    n = 0;
    for (const RoundTrip &r : roundTrips()) {
        const QString key = QStringLiteral("K%1").arg(++n);
        EXPECT_EQ(ProfileFile(path).value("formular", key), std::optional<QString>(r.value)) << r.what;
        EXPECT_EQ(snap.value("FORMULAR", key), std::optional<QString>(r.value)) << r.what;
    }
    EXPECT_TRUE(readBytes(path).startsWith("; old\r\n[NASTAVENI]\r\nSERVER_IP=10.0.0.2\r\n"));
    // Plain values stay plain lines, as a hand-made file has them.
    EXPECT_TRUE(readBytes(path).contains(QStringLiteral("\r\nK1=áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ\r\n").toUtf8()));
    EXPECT_TRUE(readBytes(path).contains("\r\nK15=\"  Nov\xC3\xA1k  \"\r\n"));
}

// The per-user store keeps its values as given: not trimmed, quotes kept.
TEST(ProfileFileStores, UserStoreValuesComeBackUnchanged)
{
    auto store = tv::settings::userStore();
    for (const RoundTrip &r : roundTrips()) {
        ASSERT_TRUE(store.write("FORMULAR", "VYRIZUJE", r.value)) << r.what;
        EXPECT_EQ(tv::settings::userStore().value("FORMULAR", "VYRIZUJE"), std::optional<QString>(r.value))
            << r.what;
    }
}

// An old installation's windows-1250 file reads right, and so does every
// line of it after the program's first write, which makes the file UTF-8.
TEST_F(ProfileFileTest, OldCp1250FilesReadRightBeforeAndAfterAWrite)
{
    const struct {
        const char *what;
        QString value;
        QByteArray bytes; // "" for the value in windows-1250
    } cases[] = {
        {"every Czech letter", QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"), {}},
        {"only caron, breve, dot, ogonek, double acute", QStringLiteral("ˇ˘˙˛˝"), {}},
        {"typographic signs", QStringLiteral("„uvozovky“ – § € ° ×"), {}},
        {"a folder with a trailing backslash", QStringLiteral("C:\\Účetnictví\\Výpisy\\"), {}},
        {"bytes windows-1250 leaves undefined", QStringLiteral("a\u0081b\u0098č"), "a\x81" "b\x98\xE8"},
        // Whole files that UTF-8 reads too, as other characters.
        {"í, š and ť in a row (a three-byte sequence)", QStringLiteral("Píšťala"), {}},
        {"capitals that pair as two-byte sequences", QStringLiteral("ÍŽ ČŠ ÝŤ"), {}},
        {"a crown sign, a no-break blank and a dash", QStringLiteral("100 Kč\u00A0–"), {}},
    };
    for (const auto &c : cases) {
        const QByteArray value = c.bytes.isEmpty() ? tv::cp1250::encode(c.value) : c.bytes;
        writeBytes(path, "[NASTAVENI]\r\nSERVER_IP=10.0.0.1\r\n[FORMULAR]\r\nVYRIZUJE=" + value + "\r\n");
        ProfileFile ini(path);
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.value)) << c.what;
        ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2")) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.value)) << c.what;
        EXPECT_EQ(readBytes(path), ("[NASTAVENI]\r\nSERVER_IP=10.0.0.2\r\n[FORMULAR]\r\nVYRIZUJE=" + c.value + "\r\n")
                                       .toUtf8())
            << c.what;
    }
}

// A file saved as UTF-16 with its byte order mark reads right and is
// written back as UTF-8 with a mark, every other line kept.
TEST_F(ProfileFileTest, Utf16FileWithItsMarkReadsRight)
{
    const QString text = QStringLiteral("[FORMULAR]\r\nVYRIZUJE=Jiří Řehoř\r\nTELEFON=+420 777\r\n");
    for (const bool le : {true, false}) {
        QByteArray bytes = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
        for (const QChar ch : text) {
            const char lo = char(ch.unicode() & 0xFF), hi = char(ch.unicode() >> 8);
            bytes.append(le ? lo : hi).append(le ? hi : lo);
        }
        writeBytes(path, bytes);
        ProfileFile ini(path);
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>("Jiří Řehoř")) << le;
        ASSERT_TRUE(ini.write("FORMULAR", "LINKA", "123"));
        EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF" + (text + "LINKA=123\r\n").toUtf8()) << le;
    }
}

// A file the program wrote as UTF-8 to which someone added lines in
// windows-1250 (an old editor): every line reads right, before and after the
// program's next write.
TEST_F(ProfileFileTest, MixedFilesReadEveryLineRight)
{
    const struct {
        const char *what;
        QString utf8Value;  // written by the program
        QString cp1250Value; // added by hand
    } cases[] = {
        {"Czech in both", QStringLiteral("Jiří Dvořák"), QStringLiteral("Ing. Růžena Šťastná")},
        {"a Cyrillic folder beside Czech", QStringLiteral("/home/x/Документы/výpisy"), QStringLiteral("č. 541 123")},
        {"only letters that pair as UTF-8 added", QStringLiteral("Žluťoučký kůň"), QStringLiteral("Píšťala")},
    };
    for (const auto &c : cases) {
        writeBytes(path, "[FORMULAR]\r\nVYRIZUJE=" + c.utf8Value.toUtf8() + "\r\n; upraveno ru\xE8n\xEC\r\nTELEFON="
                             + tv::cp1250::encode(c.cp1250Value) + "\r\n");
        ProfileFile ini(path);
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.utf8Value)) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "TELEFON"), std::optional<QString>(c.cp1250Value)) << c.what;
        ASSERT_TRUE(ini.write("FORMULAR", "LINKA", "123")) << c.what;
        EXPECT_EQ(readBytes(path), ("[FORMULAR]\r\nVYRIZUJE=" + c.utf8Value + "\r\n; upraveno ručně\r\nTELEFON="
                                    + c.cp1250Value + "\r\nLINKA=123\r\n")
                                       .toUtf8())
            << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.utf8Value)) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "TELEFON"), std::optional<QString>(c.cp1250Value)) << c.what;
    }
}

// Characters whose UTF-8 bytes are Czech letters in windows-1250 (an old
// file is read as windows-1250 when it holds nothing else): a file of the
// program holding only such characters gets a UTF-8 byte order mark and
// reads back exactly; any other file is written without one.
TEST_F(ProfileFileTest, ValuesThatLookLikeWindows1250ReadBackExactly)
{
    const struct {
        const char *what;
        QString value;
        bool mark;
    } cases[] = {
        {"a Romanian capital T with comma (bytes of \"Čš\")", QStringLiteral("ȚARA"), true},
        {"a Hangul syllable (bytes of \"íšť\")", QStringLiteral("P\uD69Dala"), true},
        {"a combining sign (bytes of \"ÍŽ\")", QStringLiteral("\u034E"), true},
        {"Czech letters", QStringLiteral("Jiří Dvořák"), false},
        {"Cyrillic", QStringLiteral("Документы"), false},
        {"the Romanian capital beside Czech", QStringLiteral("ȚARA č."), false},
        {"plain ASCII", QStringLiteral("10.0.0.1"), false},
    };
    for (const auto &c : cases) {
        QFile::remove(path);
        ProfileFile ini(path);
        ASSERT_TRUE(ini.write("FORMULAR", "VYRIZUJE", c.value)) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.value)) << c.what;
        EXPECT_EQ(readBytes(path).startsWith("\xEF\xBB\xBF"), c.mark) << c.what;
        ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2")) << c.what;
        EXPECT_EQ(ProfileFile(path).value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.value)) << c.what;
        EXPECT_EQ(tv::settings::ProfileSnapshot::load(path).value("FORMULAR", "VYRIZUJE"),
                  std::optional<QString>(c.value))
            << c.what;
    }
}

// A write that cannot happen says why, at once, and changes nothing: no
// folder can be made for the file, the name is a folder or a FIFO, the file
// is larger than a settings file can be. The lock held by another writer is
// the only case told as one.
TEST_F(ProfileFileTest, AWriteThatCannotHappenSaysWhy)
{
    writeBytes(dir.filePath("soubor"), "[A]\nk=v\n");
    QDir(dir.path()).mkdir("slozka.ini");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fronta.ini")).constData(), 0600), 0);
    writeBytes(dir.filePath("velky.ini"), "[A]\nk=" + QByteArray(17 << 20, 'v') + "\n");
    const struct {
        const char *what;
        QString path;
        QString reason;
    } cases[] = {
        {"a folder below a file", dir.filePath("soubor/nastaveni/Tarvido MySQL.ini"),
         QStringLiteral("nelze uložit: do složky %1 nelze zapisovat")
             .arg(QDir::toNativeSeparators(dir.filePath("soubor/nastaveni")))},
        {"a folder of the file's name", dir.filePath("slozka.ini"), QStringLiteral("není obyčejný soubor")},
        {"a FIFO", dir.filePath("fronta.ini"), QStringLiteral("není obyčejný soubor")},
        {"a file of 17 MB", dir.filePath("velky.ini"), QStringLiteral("je příliš velký")},
    };
    for (const auto &c : cases) {
        ProfileFile ini(c.path);
        QString error;
        EXPECT_FALSE(ini.write("A", "k", "w", &error)) << c.what;
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("nic nebylo uloženo."), Qt::CaseInsensitive))
            << c.what << ": " << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("jiný program"))) << c.what;
    }
    EXPECT_EQ(readBytes(dir.filePath("soubor")), QByteArray("[A]\nk=v\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath("slozka.ini")).isDir());
    EXPECT_EQ(QFileInfo(dir.filePath("velky.ini")).size(), qint64(17 << 20) + 7);
}
