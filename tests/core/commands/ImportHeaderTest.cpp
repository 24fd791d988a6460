// Import column definitions and the header check of an import file.
#include "tests/core/SettingsFixture.h"

#include "core/commands/ImportColumns.h"
#include "platform/Cp1250.h"

#include <QFile>
#include <QTemporaryDir>

using namespace tv::core;

namespace {

// Puts import column definitions into the settings store and small import files into a temporary
// directory, then compares the flag and message of the header check with what is expected. The
// base fixture is set up first, because definitions go through its ini(). A test calls
// definePostings or defineBudget before CheckImportHeader, whose second argument here is 0 with
// the postings definitions and 1 with the budget ones. The files made by file() live in dir_ and
// vanish with the fixture object.
class ImportHeaderTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without its
        // directory.
        ASSERT_TRUE(dir_.isValid());
    }

    // In this section the keys with the N_ prefix hold the header names. The names follow the
    // column order of kPostingsHeader, and "Text" is deliberately shorter than the header "Text
    // dokladu".
    void definePostings()
    {
        auto f = ini();
        const QList<QPair<const char *, const char *>> names{
            {"N_Datum", "Datum"},         {"N_Doklad", "Doklad"},       {"N_Text", "Text"},
            {"N_Castka", "Částka"},       {"N_Ucet MD", "Účet MD"},     {"N_Ucet DAL", "Účet DAL"},
            {"N_Grant MD", "Středisko MD"}, {"N_Grant DAL", "Středisko DAL"}, {"N_Nazev MD", "Název MD"},
            {"N_Nazev DAL", "Název DAL"}};
        for (const auto &[key, value] : names)
            ASSERT_TRUE(f.write(kImportTabSection, key, QString::fromUtf8(value)));
    }
    void defineBudget()
    {
        auto f = ini();
        // Here the keys without a prefix hold the names. The added X (Ucet gives "UcetX") keeps a
        // key from passing for its own header name.
        for (const char *k : {"Ucet", "Nazev", "Stredisko", "Stav", "Mena"})
            ASSERT_TRUE(f.write(kImportTab2Section, k, QString::fromUtf8(k) + "X"));
    }
    // Writes the bytes unchanged, so the caller decides encoding and line ends. The counter gives
    // each call a new name, import1.txt first, and QFile closes the file on return, before the
    // check opens it.
    QString file(const QByteArray &bytes)
    {
        const QString path = dir_.filePath(QString("import%1.txt").arg(++count_));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
    int count_ = 0;
};

const QByteArray kPostingsHeader =
    "Datum\tDoklad\tText dokladu\tČástka\tÚčet MD\tÚčet DAL\tStředisko MD\tStředisko DAL\tNázev MD\tNázev DAL";

TEST_F(ImportHeaderTest, GettersUseOppositeKeyConventions)
{
    auto f = ini();
    f.write(kImportTabSection, "Ucet MD", "5");
    f.write(kImportTabSection, "N_Ucet MD", "Účet MD");
    f.write(kImportTab2Section, "Ucet", "Účet");
    f.write(kImportTab2Section, "N_Ucet", "1");
    // 60 characters are stored and 49 come back, since one place of the 50 is taken by the
    // terminator.
    f.write(kImportTab2Section, "N_Mena", QString(60, 'x'));
    EXPECT_EQ(GetPoziceUcetMD(), "5");
    EXPECT_EQ(GetPoziceN_UcetMD(), "Účet MD");
    EXPECT_EQ(GetPozice2Ucet(), "Účet");
    EXPECT_EQ(GetPozice2N_Ucet(), "1");
    EXPECT_EQ(GetPozice2N_Mena(), QString(49, 'x')) << "buffer of 50";
    EXPECT_EQ(GetPoziceDatum(), "");
}

TEST_F(ImportHeaderTest, PostingsFileWithEveryHeader)
{
    definePostings();
    const ImportHeaderCheck utf8 =
        CheckImportHeader(file(kPostingsHeader + "\r\n1.1.2024\tx\t\t\t\t\t\t\t\t\r\n"), 0, 10);
    EXPECT_TRUE(utf8.ok) << utf8.message.toStdString();
    // The same names re-encoded with one byte per accented letter must still match the
    // definitions.
    const QByteArray cp = tv::cp1250::encode(QString::fromUtf8(kPostingsHeader)) + "\n";
    EXPECT_TRUE(CheckImportHeader(file(cp), 0, 10).ok) << "a cp1250 file";
}

TEST_F(ImportHeaderTest, FailuresAndTheirMessages)
{
    definePostings();
    struct Case {
        const char *what;
        QByteArray firstLine;
        bool ok;
        QString message;
    };
    // The check compares the first line only: in the first case the names on the second line do
    // not help. In the fourth case both "Účet DAL" and "Název MD" are missing, and the one defined
    // earlier is reported. In the last case "Text dokladu" stands only behind a CR, so it is not
    // found.
    const QList<Case> cases{
        {"an empty first line fails without a message", "\r\nDatum\tDoklad\n", false, ""},
        {"a name inside a longer header counts", kPostingsHeader, true, ""},
        {"another letter case does not count", QByteArray(kPostingsHeader).replace("Text dokladu", "TEXT"), false,
         importColumnMissingMessage("Text")},
        {"a missing header names the first missing one",
         QByteArray(kPostingsHeader).replace("Účet DAL", "Ucet D").replace("Název MD", "x"), false,
         importColumnMissingMessage("Účet DAL")},
        {"a CR alone ends the first line",
         QByteArray(kPostingsHeader).replace("Text dokladu", "x") + "\rText dokladu\r", false,
         importColumnMissingMessage("Text")},
    };
    for (const Case &c : cases) {
        const ImportHeaderCheck r = CheckImportHeader(file(c.firstLine), 0, 0);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
    }
}

TEST_F(ImportHeaderTest, MissingDefinitionStopsAtOnce)
{
    definePostings();
    ASSERT_TRUE(ini().removeKey(kImportTabSection, "N_Text"));
    // This name would fail as a missing column, but N_Text comes earlier and has no definition, so
    // the definition message must win.
    ASSERT_TRUE(ini().write(kImportTabSection, "N_Castka", "NENÍ V SOUBORU"));
    const ImportHeaderCheck r = CheckImportHeader(file(kPostingsHeader), 0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, importDefinitionMissingMessage());
    // A no-break space, character 160, stands between the two words; an ordinary space would not
    // match.
    EXPECT_TRUE(r.message.contains(QString("v") + QChar(160) + "importním"));
}

TEST_F(ImportHeaderTest, BudgetFileNeedsNoCurrency)
{
    defineBudget();
    // MenaX is defined but absent from this file, which still passes. The next file has MenaX and
    // lacks StrediskoX, so it fails.
    EXPECT_TRUE(CheckImportHeader(file("UcetX\tNazevX\tStrediskoX\tStavX\n"), 1, 0).ok);
    const ImportHeaderCheck r = CheckImportHeader(file("UcetX\tNazevX\tStavX\tMenaX\n"), 1, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, importColumnMissingMessage("StrediskoX"));
}

TEST_F(ImportHeaderTest, UnreadableFileIsReported)
{
    definePostings();
    const ImportHeaderCheck r = CheckImportHeader(dir_.filePath("chybi.txt"), 0, 0);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.contains("chybi.txt"));
}

} // namespace
