/*
 * Checks a reader and writer of settings files against real files on disk. Most tests put exact
 * bytes into a temporary file, read it through ProfileFile or ProfileSnapshot, write a setting and
 * compare the bytes that result. Names match without regard to case and the first setting of a key
 * wins. Text is read as UTF-8 or windows-1250 and stored as UTF-8 with a byte order mark, so one
 * write converts an old file. A refused write has to leave the file as it was and, where the
 * caller passes a string for it, give the reason.
 */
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

// Gives each test an empty folder that is removed with the fixture. The file at path does not
// exist until the test writes it.
class ProfileFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    QString path = dir.filePath("Tarvido MySQL.ini");
};

// Ten letters six times, 60 characters: longer than the buffer of 50 it is read into, which leaves
// room for 49.
const QString kEmail60 = QString("abcdefghij").repeated(6);

} // namespace

TEST_F(ProfileFileTest, ReadFollowsProfileRules)
{
    // NASTAVENI appears twice in different case, with SERVER_IP in both blocks and Extra only in
    // the second. That shows both halves of the rule: the earlier setting wins, and later blocks
    // still supply keys the first one lacks.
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

    // value() tells an empty setting from a missing one, which read() cannot do when the default
    // is empty. rawValue() keeps the quotes that value() and read() take off.
    EXPECT_EQ(ini.value("NASTAVENI", "SERVER_PORT"), std::optional<QString>(""));
    EXPECT_EQ(ini.value("NASTAVENI", "NONE"), std::nullopt);
    EXPECT_EQ(ini.rawValue("nastaveni", "quoted"), std::optional<QString>("\"  a b \""));
    // The two NASTAVENI blocks count as one section under its first spelling. Its keys are listed
    // in file order across both blocks, the repeated SERVER_IP once and the commented-out EMAIL
    // not at all.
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
    // The emoji takes two UTF-16 units, so the text is five units long. A buffer of 4 leaves room
    // for three, which would end in half a pair, so only "ab" is kept; a buffer of 5 has room for
    // four and keeps the whole emoji.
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
    // A new key goes after the last key of its section, before the blank line and the comment that
    // belong to the next one. A new section goes to the end of the file after a blank line.
    ASSERT_TRUE(ini.write("NASTAVENI", "STUDIO_FRM_TOP", "1250"));  // new key in a section
    ASSERT_TRUE(ini.write("FORMULAR", "Datum od", "01.01.2026"));   // new section
    ASSERT_TRUE(ini.write("define pozice tab", "A", "1"));          // unchanged value

    // QString::fromUtf8() drops a leading byte order mark, so the expected text has none; the
    // check at the end of the test looks at the raw bytes and finds it.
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
    // Removing a key that is not there counts as success, since the file already is as the caller
    // wants it.
    ASSERT_TRUE(ini.removeKey("NASTAVENI", "never there"));
    EXPECT_EQ(ini.keys("NASTAVENI"), QStringList({"Last Dir", "STUDIO_FRM_TOP"}));
    ASSERT_TRUE(ini.removeSection("define pozice TAB"));
    EXPECT_EQ(ini.sections(), QStringList({"NASTAVENI", "FORMULAR"}));
    EXPECT_TRUE(readBytes(path).startsWith("\xEF\xBB\xBF; hand-made\r\n"));
}

TEST_F(ProfileFileTest, WriteCreatesFileAndFolder)
{
    ProfileFile ini(dir.filePath("sub/new.ini"));
    // Neither the folder "sub" nor the file exists yet, and write() makes both. With no earlier
    // line end to follow, the new file gets LF.
    ASSERT_TRUE(ini.write("FORMULAR", "TELEFON", "+420 777"));
    ASSERT_TRUE(ini.write("FORMULAR", "EMAIL", ""));
    EXPECT_EQ(readBytes(ini.path()), QByteArray("\xEF\xBB\xBF[FORMULAR]\nTELEFON=+420 777\nEMAIL=\n"));
    // An empty value is stored as "EMAIL=" and reads as empty. Had the line been left out, the
    // default "def" would come back.
    EXPECT_EQ(ini.read("FORMULAR", "EMAIL", "def", 50), QString(""));
}

// A name or value that would not read back is refused and nothing written;
// the names beside them that do read back are written.
TEST_F(ProfileFileTest, WriteRefusesLineBreaksAndNamesThatWouldNotReadBack)
{
    const struct {
        const char *what;
        QString section, key, value;
        bool refused;
    } cases[] = {
        {"a value with line breaks", "A", "k", "x\n[B]\ninjected=1", true},
        {"a key with \"=\"", "A", "a=b", "x", true},
        {"a key of blanks", "A", " ", "x", true},
        {"a key beginning as a section", "A", "[B]x", "x", true},
        {"a key beginning as a comment", "A", ";k", "x", true},
        {"a key with a blank before it", "A", " k", "x", true},
        {"a key with a blank after it", "A", "k ", "x", true},
        {"a section with \"]\"", "A]x", "k", "x", true},
        {"a section with blanks at its ends", " A ", "k", "x", true},
        {"a section with a line break", "A\nB", "k", "x", true},
        {"a key with \"[\", \";\" and \"]\" inside", "A", "a[b;c]d", "x", false},
        {"a key with blanks inside", "A", "Last Dir", "x", false},
        {"a section beginning with \"[\" or \";\"", "[;A", "k", "x", false},
        {"a section with blanks inside", "DEFINE POZICE TAB", "k", "x", false},
    };
    for (const auto &c : cases) {
        // Each case starts from the same small file, so the bytes compared after a refusal cannot
        // hold anything from the case before.
        writeBytes(path, "[A]\nk=v\n");
        ProfileFile ini(path);
        QString error;
        EXPECT_EQ(ini.write(c.section, c.key, c.value, &error), !c.refused) << c.what;
        if (c.refused) {
            // The two-argument arg() fills both places in one pass, so nothing inside a section
            // name is taken for the place of the key.
            EXPECT_EQ(error, QStringLiteral("Nastavení [%1] %2 nelze uložit: nepřípustný znak v názvu nebo hodnotě.")
                                 .arg(c.section, c.key))
                << c.what;
            EXPECT_EQ(readBytes(path), QByteArray("[A]\nk=v\n")) << c.what;
        } else {
            EXPECT_EQ(ini.value(c.section, c.key), std::optional<QString>(c.value)) << c.what;
        }
    }
}

TEST_F(ProfileFileTest, Cp1250FileIsReadAndRewrittenAsUtf8)
{
    const QString czech = QStringLiteral("Příliš žluťoučký kůň");
    // The encoded letters do not form valid UTF-8, so the file is read as windows-1250. Writing
    // LINKA then converts the untouched VYRIZUJE line as well; left in its old bytes, it would
    // make a file of two encodings.
    writeBytes(path, "[FORMULAR]\r\nVYRIZUJE=" + tv::cp1250::encode(czech) + "\r\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.read("FORMULAR", "VYRIZUJE", "", 50), czech);

    ASSERT_TRUE(ini.write("FORMULAR", "LINKA", "123"));
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF" + ("[FORMULAR]\r\nVYRIZUJE=" + czech + "\r\nLINKA=123\r\n").toUtf8());
    EXPECT_EQ(ini.read("FORMULAR", "VYRIZUJE", "", 50), czech);
}

TEST_F(ProfileFileTest, Utf8BomIsKept)
{
    writeBytes(path, "\xEF\xBB\xBF[A]\nk=č\n");
    ProfileFile ini(path);
    EXPECT_EQ(ini.read("a", "K", "", 10), QString("č"));
    // The mark must neither be lost nor doubled, and the changed line keeps its place.
    ASSERT_TRUE(ini.write("A", "k", "ř"));
    EXPECT_EQ(readBytes(path), QByteArray("\xEF\xBB\xBF[A]\nk=ř\n"));
}

// Files written by other tools: CR alone, LF alone, CR LF, mixed, and no
// line end after the last line; each line reads, and a write keeps the
// file's first line end.
TEST_F(ProfileFileTest, LinesEndAtCrLfCrOrLfAndAtTheFilesEnd)
{
    // The written bytes show that a file with mixed ends comes out with its first one throughout:
    // in the third case LF, CR and CR LF all become LF. A last line without an end gets one.
    const struct {
        const char *what;
        QByteArray bytes;
        QByteArray written; // after SERVER_PORT is set to 3307
    } cases[] = {
        {"CR alone", "[NASTAVENI]\rSERVER_IP=10.0.0.1\rSERVER_PORT=3306\r[FORMULAR]\rLINKA=12\r",
         "\xEF\xBB\xBF[NASTAVENI]\rSERVER_IP=10.0.0.1\rSERVER_PORT=3307\r[FORMULAR]\rLINKA=12\r"},
        {"CR LF, no line end at the end", "[NASTAVENI]\r\nSERVER_IP=10.0.0.1\r\nSERVER_PORT=3306\r\n[FORMULAR]\r\nLINKA=12",
         "\xEF\xBB\xBF[NASTAVENI]\r\nSERVER_IP=10.0.0.1\r\nSERVER_PORT=3307\r\n[FORMULAR]\r\nLINKA=12\r\n"},
        {"LF, then CR, then CR LF", "[NASTAVENI]\nSERVER_IP=10.0.0.1\rSERVER_PORT=3306\r\n[FORMULAR]\nLINKA=12",
         "\xEF\xBB\xBF[NASTAVENI]\nSERVER_IP=10.0.0.1\nSERVER_PORT=3307\n[FORMULAR]\nLINKA=12\n"},
    };
    for (const auto &c : cases) {
        writeBytes(path, c.bytes);
        ProfileFile ini(path);
        EXPECT_EQ(ini.value("NASTAVENI", "SERVER_IP"), QString("10.0.0.1")) << c.what;
        EXPECT_EQ(ini.value("NASTAVENI", "SERVER_PORT"), QString("3306")) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "LINKA"), QString("12")) << c.what;
        EXPECT_EQ(tv::settings::ProfileSnapshot::load(path).line("FORMULAR", "LINKA"), 5) << c.what;
        ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_PORT", "3307")) << c.what;
        EXPECT_EQ(readBytes(path), c.written) << c.what;
    }
}

// A settings file as the program writes it (UTF-8 with its mark) into which
// an administrator typed lines for the old installation in windows-1250:
// each line is read in the encoding that reads it (UTF-8 where it is valid,
// else windows-1250, undefined bytes as in a file without the mark), so no
// setting is lost; the windows-1250 lines are named. A line with UTF-8
// letters beside bytes UTF-8 cannot read (cut inside a character, or mixed)
// reads garbled either way: it gives no setting, is named, and keeps its
// bytes. A write keeps every value and stores the file as UTF-8.
TEST_F(ProfileFileTest, MarkedFileReadsEachLineInTheEncodingThatReadsIt)
{
    const QList<std::pair<QString, QString>> program{
        {"SERVER_IP", "db.example.org"}, {"SERVER_PORT", "3307"}, {"Last Dir", "C:\\Účty\\2024\\"}};
    const QString vyrizuje = QStringLiteral("Jiří Řehoř");
    const struct {
        const char *what;
        // An ordinary "e" right after an escape such as \xC8 would be read as one more hex digit,
        // so it is written as \x65. Other literals are split in two for the same reason.
        QByteArray typed;       // lines the administrator put in below [NASTAVENI]
        QList<int> ansi;        // the lines read as windows-1250
        QList<std::pair<QString, QString>> read; // the typed settings as they read
        QList<int> unreadable = {}; // the lines no encoding reads plainly
        QStringList missing = {};   // the typed keys that give no setting
    } cases[] = {
        {"a Czech comment", "; p\xF8id\xE1no pro starou instalaci\n", {2}, {}},
        {"the server's address under a comment with a dash",
         "; Nov\xFD server \x96 zm\xECnil spr\xE1vce 15.12.2026\nSERVER_IP=10.20.30.40\n", {2},
         {{"SERVER_IP", "10.20.30.40"}}},
        {"a Czech value", "ZADANKY_SAVE=C:\\Objedn\xE1vky\\P\xF8\xEDjem\n", {2},
         {{"ZADANKY_SAVE", QStringLiteral("C:\\Objednávky\\Příjem")}}},
        {"two lines, one of them UTF-8 typed by another editor",
         "SPRAVCE=Old\xF8ich \xC8\x65rn\xFD\nPODPIS=Ji\xC5\x99\xC3\xAD\nUctyNotControl=501,\xE8\xE1st 2\n", {2, 4},
         {{"SPRAVCE", QStringLiteral("Oldřich Černý")}, {"PODPIS", QStringLiteral("Jiří")},
          {"UctyNotControl", QStringLiteral("501,část 2")}}},
        {"a byte windows-1250 leaves undefined", "POZN=a\x98\xE8\n", {2}, {{"POZN", QStringLiteral("a\u0098č")}}},
        // Both encodings read it: the mark's UTF-8 is taken.
        {"only \"PÄŤ\" (the bytes of \"č\")", "POZN=P\xC4\x8D\n", {}, {{"POZN", QStringLiteral("Pč")}}},
        // Read as windows-1250 these would be "JiĹ™Ă­ NovĂ" and "PÄŤ Kovář"
        // or, as UTF-8, "Pč Kov" and two bytes it cannot read.
        {"a UTF-8 line cut inside its last character", "SPRAVCE=Ji\xC5\x99\xC3\xAD Nov\xC3\n", {}, {}, {2},
         {"SPRAVCE"}},
        {"\"PÄŤ\" beside other windows-1250 letters", "POZN=P\xC4\x8D Kov\xE1\xF8\n", {}, {}, {2}, {"POZN"}},
        {"a cut UTF-8 line beside windows-1250 lines, CR LF",
         "; Nov\xFD server\r\nSERVER_IP=10.20.30.40\r\nPODPIS=\xC5\xA0\xC3\xA1rka Nov\xC3\xA1\xC5\r\n"
         "UctyNotControl=501,\xE8\xE1st 2\r\n",
         {2, 5}, {{"SERVER_IP", "10.20.30.40"}, {"UctyNotControl", QStringLiteral("501,část 2")}}, {4}, {"PODPIS"}},
        // The first setting of a key wins; a line that gives none does not.
        {"one key cut in UTF-8, then typed again in windows-1250",
         "SPRAVCE=Old\xC5\x99ich \xC4\n" "SPRAVCE=Old\xF8ich \xC8\x65rn\xFD\n", {3},
         {{"SPRAVCE", QStringLiteral("Oldřich Černý")}}, {2}},
        {"one key in UTF-8, then typed again in windows-1250",
         "SPRAVCE=Old\xC5\x99ich\n" "SPRAVCE=Old\xF8ich \xC8\x65rn\xFD\n", {3},
         {{"SPRAVCE", QStringLiteral("Oldřich")}}},
    };
    for (const auto &c : cases) {
        // The file is made anew by the program's own writes, which gives it the mark and LF line
        // ends. The typed bytes are then put in behind the program's back.
        QFile::remove(path);
        ProfileFile ini(path);
        ASSERT_TRUE(ini.writeMany("NASTAVENI", program)) << c.what;
        ASSERT_TRUE(ini.write("FORMULAR", "VYRIZUJE", vyrizuje)) << c.what;
        QByteArray bytes = readBytes(path);
        ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF[NASTAVENI]\n")) << c.what;
        // The first LF ends the [NASTAVENI] header, so the typed lines stand above the program's
        // own. That order decides which of two equal keys wins: a typed SERVER_IP comes before the
        // program's.
        bytes.insert(bytes.indexOf('\n') + 1, c.typed);
        writeBytes(path, bytes);

        const auto snap = tv::settings::ProfileSnapshot::load(path);
        EXPECT_TRUE(snap.readable()) << c.what;
        EXPECT_EQ(snap.ansiLines().shown(), c.ansi) << c.what;
        EXPECT_EQ(snap.unreadableLines().shown(), c.unreadable) << c.what;
        // A damaged line must not pass for an empty or garbled setting: both readers report the
        // key as missing, so a caller falls back to its default.
        for (const QString &key : c.missing) {
            EXPECT_EQ(snap.value("NASTAVENI", key), std::nullopt) << c.what << " " << key.toStdString();
            EXPECT_EQ(ini.value("NASTAVENI", key), std::nullopt) << c.what << " " << key.toStdString();
        }
        // Every setting reads; a typed SERVER_IP above the program's wins,
        // as the first setting of a key does.
        QStringList typedKeys;
        for (const auto &[key, value] : c.read) {
            EXPECT_EQ(snap.value("NASTAVENI", key), value) << c.what << " " << key.toStdString();
            typedKeys.append(key);
        }
        // The program's own settings must survive beside the typed lines, whatever their encoding.
        // A key that was typed too is left out here, as the loop above has already checked the
        // typed value.
        for (const auto &[key, value] : program) {
            if (!typedKeys.contains(key)) {
                EXPECT_EQ(snap.value("NASTAVENI", key), value) << c.what << " " << key.toStdString();
            }
        }
        EXPECT_EQ(ini.value("formular", "vyrizuje"), vyrizuje) << c.what;

        // Changes a key that the cases never type, so what happens to the typed lines comes only
        // from the whole file being stored again.
        ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_PORT", "3308")) << c.what;
        EXPECT_EQ(ini.value("NASTAVENI", "SERVER_PORT"), QString("3308")) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), vyrizuje) << c.what;
        for (const auto &[key, value] : c.read)
            EXPECT_EQ(ini.value("NASTAVENI", key), value) << c.what << " " << key.toStdString();
        const QByteArray written = readBytes(path);
        EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF")) << c.what;
        const auto after = tv::settings::ProfileSnapshot::load(path);
        // The lines read as windows-1250 have been converted by the write, so none is left to
        // name, while the count of unreadable ones stays the same.
        EXPECT_EQ(after.ansiLines().count(), 0) << c.what;
        // The lines no encoding reads plainly stay as they were typed, for
        // the administrator to mend.
        EXPECT_EQ(after.unreadableLines().count(), c.unreadable.size()) << c.what;
        const QList<QByteArray> typedLines = c.typed.split('\n');
        for (int line : c.unreadable) {
            QByteArray typed = typedLines.at(line - 2);
            if (typed.endsWith('\r'))
                typed.chop(1); // the file keeps its first line end
            // The LF on both sides makes this a match of the whole line. Without them a line that
            // had grown at either end would pass as well.
            EXPECT_TRUE(written.contains('\n' + typed + '\n')) << c.what << " line " << line;
        }
        for (const QString &key : c.missing)
            EXPECT_EQ(ini.value("NASTAVENI", key), std::nullopt) << c.what << " " << key.toStdString();
    }
    // A form file's text goes into the database: it stays refused.
    EXPECT_FALSE(tv::settings::ProfileSnapshot::parse("\xEF\xBB\xBF[A]\nk=\xC4\x8D\nj=\xE8\n", true)
                     .textDamage()
                     .isEmpty());
}

// The lines a message names: all counted, the first ten said.
TEST(ProfileFileLines, LineNumbersAreSaidAsAList)
{
    const struct {
        int count;
        const char *text;
    } cases[] = {
        {0, ""}, {1, "3"}, {2, "3 a 4"}, {3, "3, 4 a 5"}, {10, "3, 4, 5, 6, 7, 8, 9, 10, 11 a 12"},
        {11, "3, 4, 5, 6, 7, 8, 9, 10, 11, 12 a 1 další"}, {14, "3, 4, 5, 6, 7, 8, 9, 10, 11, 12 a 4 další"},
        {15, "3, 4, 5, 6, 7, 8, 9, 10, 11, 12 a 5 dalších"}, {25, "3, 4, 5, 6, 7, 8, 9, 10, 11, 12 a 15 dalších"},
    };
    for (const auto &c : cases) {
        tv::settings::LineNumbers lines;
        for (int i = 0; i < c.count; ++i)
            lines.add(3 + i);
        EXPECT_EQ(lines.count(), c.count);
        EXPECT_EQ(lines.text(), QString::fromUtf8(c.text)) << c.count;
    }
}

TEST(ProfileFileStores, SettingsFileAndUserStoreAreSeparateFiles)
{
    auto ini = tv::settings::settingsFile();
    auto store = tv::settings::userStore();
    EXPECT_TRUE(ini.path().endsWith("/Tarvido MySQL.ini"));
    EXPECT_NE(ini.path(), store.path());
    ASSERT_TRUE(store.write("Ver 2.4.1", "LastDir", "/home/x/ucetni.txt"));
    // Read through a newly made store and in another case, so the value must have reached the file
    // and not just the object that wrote it.
    EXPECT_EQ(tv::settings::userStore().value("ver 2.4.1", "lastdir"),
              std::optional<QString>("/home/x/ucetni.txt"));
    EXPECT_EQ(ini.value("Ver 2.4.1", "LastDir"), std::nullopt);
}

TEST_F(ProfileFileTest, FileLockedByAnotherWriterIsNotWrittenOver)
{
    ProfileFile ini(path);
    ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.1"));
    // Plays the other writer by holding the lock file that write() itself uses, the settings
    // file's name with ".lock" added. With any other name the two would not exclude each other.
    QLockFile other(path + ".lock");
    ASSERT_TRUE(other.tryLock(0));
    QString error;
    EXPECT_FALSE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2", &error));
    EXPECT_TRUE(error.contains("právě zapisuje jiný program")) << error.toStdString();
    EXPECT_EQ(ini.value("NASTAVENI", "SERVER_IP"), "10.0.0.1");
    other.unlock();
    // The same write goes through once the lock is free, so the earlier failure came from the lock
    // alone.
    EXPECT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2"));
}

TEST_F(ProfileFileTest, SnapshotReadsAsTheFileAndManyKeysWriteAtOnce)
{
    // The key pole_1_type stands in both FORMULAR blocks and X only in the second, so the
    // comparison below covers the first-wins rule and the search of later blocks in both readers.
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
    // The list names one new key twice in different case. It is written once, with the first
    // spelling and the last value, "POLE_2_TYPE=3". New keys go to the end of the first FORMULAR
    // block, although a second one follows further down.
    ASSERT_TRUE(out.writeMany("FORMULAR", {{"POLE_MAX", "3"}, {"POLE_2_TYPE", "1"}, {"POLE_3_TYPE", "4"},
                                           {"pole_2_type", "3"}}));
    EXPECT_EQ(readBytes(path).toStdString(), QByteArray("\xEF\xBB\xBF; form\r\n[FORMULAR]\r\nPOLE_MAX=3\r\nPole_1_Type=\"2\"\r\n"
                                          "POLE_2_TYPE=3\r\nPOLE_3_TYPE=4\r\n[JINE]\r\nA=b\r\n"
                                          "[formular]\r\npole_1_type=second block loses\r\nX=y\r\n").toStdString());
    // One refused value writes nothing at all.
    EXPECT_FALSE(out.writeMany("FORMULAR", {{"POLE_MAX", "4"}, {"BAD", "a\nb"}}));
    // POLE_MAX stood before the bad pair and was acceptable by itself, yet it still reads "3": the
    // whole list is checked before anything is stored.
    EXPECT_EQ(ini.read("FORMULAR", "POLE_MAX", "", 10), QString("3"));
    ASSERT_TRUE(out.writeMany("NOVA", {{"K", "v"}}));
    EXPECT_EQ(ini.read("nova", "k", "", 10), QString("v"));
}

namespace {

// Values of every kind users keep in settings, per-user values and form
// captions: scripts, signs the format itself uses, blanks at the ends.
struct RoundTrip { const char *what; QString value; };
// Both round-trip tests walk this list. EveryValueReadsBackExactlyAsWritten names its keys by
// position and checks the lines K1 and K15 by their text, so a row put in before the fifteenth,
// "blanks at both ends", would break that check. The list is built once and handed out by
// reference.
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
        // Keys are K1, K2 and so on in the order of the list, so each value keeps its own line and
        // all of them stand in the file together.
        const QString key = QStringLiteral("K%1").arg(++n);
        ASSERT_TRUE(ini.write("FORMULAR", key, r.value)) << r.what;
        EXPECT_EQ(ini.value("FORMULAR", key), std::optional<QString>(r.value)) << r.what;
    }
    // A change in another section stores the whole file again, so every value has to survive being
    // read and written once more before the second loop looks at it.
    ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2"));
    const auto snap = tv::settings::ProfileSnapshot::load(path);
    // Counting starts over so that the key names match the same rows as in the first loop.
    n = 0;
    for (const RoundTrip &r : roundTrips()) {
        const QString key = QStringLiteral("K%1").arg(++n);
        EXPECT_EQ(ProfileFile(path).value("formular", key), std::optional<QString>(r.value)) << r.what;
        EXPECT_EQ(snap.value("FORMULAR", key), std::optional<QString>(r.value)) << r.what;
    }
    EXPECT_TRUE(readBytes(path).startsWith("\xEF\xBB\xBF; old\r\n[NASTAVENI]\r\nSERVER_IP=10.0.0.2\r\n"));
    // Plain values stay plain lines, as a hand-made file has them.
    EXPECT_TRUE(readBytes(path).contains(QStringLiteral("\r\nK1=áčďéěíňóřšťúůýž ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ\r\n").toUtf8()));
    // A bare value loses the blanks at its ends when read, so this one is written in quotes, which
    // the reader takes off again. K1 has nothing to lose and stands without them.
    EXPECT_TRUE(readBytes(path).contains("\r\nK15=\"  Nov\xC3\xA1k  \"\r\n"));
}

// The per-user store keeps its values as given: not trimmed, quotes kept.
TEST(ProfileFileStores, UserStoreValuesComeBackUnchanged)
{
    auto store = tv::settings::userStore();
    for (const RoundTrip &r : roundTrips()) {
        // The same key is overwritten for each row, so a quote or blank left behind by one value
        // would show up in the next. The empty row compares equal because Qt treats a null and an
        // empty string alike.
        ASSERT_TRUE(store.write("FORMULAR", "VYRIZUJE", r.value)) << r.what;
        EXPECT_EQ(tv::settings::userStore().value("FORMULAR", "VYRIZUJE"), std::optional<QString>(r.value))
            << r.what;
    }
}

// An old installation's windows-1250 file reads right, and so does every
// line of it after the program's first write, which makes the file UTF-8
// with a byte order mark. A windows-1250 file whose every byte above 127
// stands in a valid UTF-8 sequence reads as UTF-8 (no rule over the bytes
// tells the two apart).
TEST_F(ProfileFileTest, OldCp1250FilesReadByTheOneDecisionBeforeAndAfterAWrite)
{
    const struct {
        const char *what;
        QString value;
        QByteArray bytes; // "" for the value in windows-1250
        QString read;     // null: the value
    } cases[] = {
        {"every Czech letter", QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"), {}, {}},
        {"only caron, breve, dot, ogonek, double acute", QStringLiteral("ˇ˘˙˛˝"), {}, {}},
        {"typographic signs", QStringLiteral("„uvozovky“ – § € ° ×"), {}, {}},
        {"a folder with a trailing backslash", QStringLiteral("C:\\Účetnictví\\Výpisy\\"), {}, {}},
        {"bytes windows-1250 leaves undefined", QStringLiteral("a\u0081b\u0098č"), "a\x81" "b\x98\xE8", {}},
        {"Slovak \"PÄŤ\" (the bytes of \"č\") beside other letters", QStringLiteral("PÄŤ KUSOV, Šťastná"), {}, {}},
        {"capitals that pair as UTF-8 beside other letters", QStringLiteral("ÍŽ ČŠ ÝŤ, řeka"), {}, {}},
        // Whole files that UTF-8 reads too: read as UTF-8.
        {"only \"PÄŤ\"", QStringLiteral("PÄŤ KUSOV"), {}, QStringLiteral("Pč KUSOV")},
        {"only í, š and ť in a row (a three-byte sequence)", QStringLiteral("Píšťala"), {}, QStringLiteral("P\uD69Dala")},
        {"only a crown sign, a no-break blank and a dash", QStringLiteral("100 Kč\u00A0–"), {},
         QStringLiteral("100 K\u8816")},
    };
    for (const auto &c : cases) {
        // A case gives its own bytes only where the test needs exact ones, such as 0x81 and 0x98,
        // which must come back as U+0081 and U+0098.
        const QByteArray value = c.bytes.isEmpty() ? tv::cp1250::encode(c.value) : c.bytes;
        // Tests for null and not for empty: a case leaves read null when the text should come back
        // as it went in, and fills it when the bytes are valid UTF-8 and read as something else.
        const QString read = c.read.isNull() ? c.value : c.read;
        writeBytes(path, "[NASTAVENI]\r\nSERVER_IP=10.0.0.1\r\n[FORMULAR]\r\nVYRIZUJE=" + value + "\r\n");
        ProfileFile ini(path);
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(read)) << c.what;
        ASSERT_TRUE(ini.write("NASTAVENI", "SERVER_IP", "10.0.0.2")) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(read)) << c.what;
        // The write stores the text as it was read, so the decision becomes final. "PÄŤ KUSOV"
        // read as "Pč KUSOV" stays that way in the file, and with the mark in place the question
        // does not come up again.
        EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF"
                                       + ("[NASTAVENI]\r\nSERVER_IP=10.0.0.2\r\n[FORMULAR]\r\nVYRIZUJE=" + read + "\r\n")
                                             .toUtf8())
            << c.what;
    }
}

// A file whose text cannot be read without loss (UTF-16 or UTF-32) reads as
// missing and is never written over; a write says why.
TEST_F(ProfileFileTest, FilesWhoseTextIsRefusedAreNeverWrittenOver)
{
    const QString text = QStringLiteral("[FORMULAR]\r\nVYRIZUJE=Jiří Řehoř\r\nTELEFON=+420 777\r\n");
    // Builds the text in UTF-16 (width 2) or UTF-32 (width 4) behind its byte order mark. Each
    // character gives its bytes lowest first for le and highest first otherwise: "ř", U+0159,
    // becomes 59 01 or 01 59, and in four bytes two zeros are added. This holds only for
    // characters of one UTF-16 unit, which is all that text contains.
    const auto wide = [&](bool le, int width) {
        // The four-byte marks need their length given, as they contain zeros. The UTF-32 LE mark
        // begins with the same FF FE as the UTF-16 LE one, so the third case passes only if the
        // longer mark is recognised.
        QByteArray bytes = width == 2 ? (le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF"))
                                      : (le ? QByteArray("\xFF\xFE\0\0", 4) : QByteArray("\0\0\xFE\xFF", 4));
        for (const QChar ch : text)
            for (int i = 0; i < width; ++i)
                bytes.append(char((ch.unicode() >> (8 * (le ? i : width - 1 - i))) & 0xFF));
        return bytes;
    };
    const struct {
        const char *what;
        QByteArray bytes;
        QString reason;
    } cases[] = {
        {"UTF-16 LE", wide(true, 2), "soubor je v kódování UTF-16"},
        {"UTF-16 BE", wide(false, 2), "soubor je v kódování UTF-16"},
        {"UTF-32 LE", wide(true, 4), "soubor je v kódování UTF-32"},
    };
    for (const auto &c : cases) {
        writeBytes(path, c.bytes);
        ProfileFile ini(path);
        // TELEFON is plain ASCII and could be picked out of the wide text, yet it counts as
        // missing: the file is refused as a whole.
        EXPECT_EQ(ini.value("FORMULAR", "TELEFON"), std::nullopt) << c.what;
        EXPECT_EQ(tv::settings::ProfileSnapshot::load(path).readable(), false) << c.what;
        QString error;
        EXPECT_FALSE(ini.write("FORMULAR", "LINKA", "123", &error)) << c.what;
        EXPECT_TRUE(error.startsWith(QStringLiteral("Soubor %1 nelze přečíst: ").arg(QDir::toNativeSeparators(path))))
            << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << c.what << ": " << error.toStdString();
        EXPECT_TRUE(error.endsWith(QStringLiteral("Nic nebylo uloženo."))) << c.what << ": " << error.toStdString();
        EXPECT_EQ(readBytes(path), c.bytes) << c.what;
    }
}

// Whatever the program writes reads back exactly: it writes UTF-8 with a
// byte order mark, also for characters whose UTF-8 bytes are Czech letters
// in windows-1250.
TEST_F(ProfileFileTest, ValuesThatLookLikeWindows1250ReadBackExactly)
{
    const struct {
        const char *what;
        QString value;
    } cases[] = {
        {"a Romanian capital T with comma (bytes of \"Čš\")", QStringLiteral("ȚARA")},
        {"a Hangul syllable (bytes of \"íšť\")", QStringLiteral("P\uD69Dala")},
        {"a combining sign (bytes of \"ÍŽ\")", QStringLiteral("\u034E")},
        {"\"č\" (bytes of \"ÄŤ\")", QStringLiteral("Pč KUSOV")},
        {"Czech letters", QStringLiteral("Jiří Dvořák")},
        {"plain ASCII", QStringLiteral("10.0.0.1")},
    };
    for (const auto &c : cases) {
        // Without a file the first write makes a new one, so it is the program's mark that settles
        // how the value is read. Without that mark "Pč" would still read right, as its bytes are
        // valid UTF-8.
        QFile::remove(path);
        ProfileFile ini(path);
        ASSERT_TRUE(ini.write("FORMULAR", "VYRIZUJE", c.value)) << c.what;
        EXPECT_EQ(ini.value("FORMULAR", "VYRIZUJE"), std::optional<QString>(c.value)) << c.what;
        EXPECT_TRUE(readBytes(path).startsWith("\xEF\xBB\xBF")) << c.what;
        // The second write has to read VYRIZUJE from the file and store it again, so the checks
        // after it cover two passes through the encoding.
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
    // Opening a FIFO for reading waits until some writer opens it too, so the kind of file has to
    // be known before it is opened; otherwise this case would hang and not fail.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("fronta.ini")).constData(), 0600), 0);
    // 17 << 20 is 17,825,792 letters; the "[A]", "k=" and two line ends around them add seven
    // bytes, which the size check at the end of the test counts in.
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
        // Compared without regard to case because the phrase may begin a sentence of its own or
        // follow within one.
        EXPECT_TRUE(error.endsWith(QStringLiteral("nic nebylo uloženo."), Qt::CaseInsensitive))
            << c.what << ": " << error.toStdString();
        // The words about another program belong to a held lock. Here they would send the user to
        // wait for something that will not change.
        EXPECT_FALSE(error.contains(QStringLiteral("jiný program"))) << c.what;
    }
    // The file that stood in the way of the folder, the folder with the file's name and the
    // oversized file must all be as they were made.
    EXPECT_EQ(readBytes(dir.filePath("soubor")), QByteArray("[A]\nk=v\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath("slozka.ini")).isDir());
    EXPECT_EQ(QFileInfo(dir.filePath("velky.ini")).size(), qint64(17 << 20) + 7);
}
