// The import engine against the real server: postings of a period with both
// sides, the lines it leaves out, error entries, a refused row and a stop
// that leave the table as it was, and the account-list and budget types.
#include "ImportFixture.h"

#include "import/ImportEngine.h"
#include "import/ImportRules.h"
#include "import/RowInserter.h"
#include "platform/db/DbError.h"
#include "platform/db/SessionSetting.h"

#include <optional>

using namespace tv::import;
using tv::test::postingLine;

namespace {

// Runs ImportTextFile on small export files and compares what the server then holds with the
// counters, messages and exceptions the engine gives back. The `import` helper takes the account
// groups from SkupUctu at the moment of the call, so a test inserts its groups first and only then
// imports. The result comes back two ways: through ImportResult, and through queries on the same
// connection `conn_`. Tests that expect an undone import open a Transaction around the call and
// leave it uncommitted, so what they read after its scope is the table as it was.
class ImportEngineTest : public tv::test::ImportDbTest {
protected:
    // The period is fixed to the first quarter of 2023, so each date in the tests is chosen
    // against these two bounds. The account list and budget tests call it with an empty side.
    ImportResult import(const QString &file, const QString &side = QStringLiteral("MD"),
                        ImportType type = ImportType::Postings)
    {
        ImportRequest r;
        r.fileName = file;
        r.type = type;
        r.dateFrom = QStringLiteral("01.01.2023");
        r.dateTo = QStringLiteral("31.03.2023");
        r.groupTexts = loadGroupTexts(conn_);
        r.side = side;
        return ImportTextFile(conn_, r, progress_);
    }
    QStringList postings()
    {
        // The order by id gives the rows as they were inserted, debit before credit for one line,
        // and the expected lists rely on it.
        return rows("SELECT DATE_FORMAT(Datum, '%d.%m.%Y'), Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL` "
                    "FROM ImportUctyCastky ORDER BY id");
    }

    ImportProgress progress_;
};

// The counter goes up before it is compared, so the first `limit` questions get false and every
// later one true: with 600 the stop comes at question 601.
struct StopAfter : ImportProgress {
    int calls = 0;
    int limit;
    explicit StopAfter(int n) : limit(n) {}
    bool stopRequested() override { return ++calls > limit; }
};

} // namespace

TEST_F(ImportEngineTest, PostingsOfThePeriod)
{
    // Each text is a comma list: the first gives 5 and 05, the second 32 and 3a. So 05011 passes
    // by 05 and 3210 by 32, while 601 and 701 match nothing.
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5,05', 'Náklady'), ('32, 3a', 'Závazky')");
    const QString file = exportFile({
        postingLine("15.03.2023 00:00:00", "1 250,50", "05011", "3210", "00042"),
        "\"1.2.2023\"\tFP2\tText, s čárkou\t\"1,50\"\t501\t321\t12\t12\tN1\tN2",
        postingLine("01.04.2023", "10", "501", "321"),        // after the period
        "",                                                    // a blank line inside the chunk
        postingLine("31.12.2022", "10", "501", "321"),        // before it
        postingLine("1.1.2023", "12x", "601", "5A", "1B"),    // errors on the credit side only
        postingLine("31.02.2023", "10", "501", "321"),        // not a date
        postingLine("02.01.2023", "7", "501", ""),            // empty credit account
        postingLine("03.01.2023", "8", "701", "601"),         // no side in an account group
        "Celkem\t\t\t1 000,00",                               // a totals line
    });
    const ImportResult r = import(file);
    EXPECT_EQ(r.status, ImportResult::Status::Done);
    // The header, the blank line and the totals line count too: 1 header and 10 entries make 11.
    EXPECT_EQ(r.lines, 11);
    // Side MD puts the amount on the debit row and 0,00 on the credit row. The line with 12x shows
    // it: its debit account 601 is outside the groups, so only the credit row is stored, with
    // 0,00, and the bad amount never appears. Two rows each from the first two lines and one each
    // from 1.1. and 2.1. make the six.
    EXPECT_EQ(postings(), QStringList({
        "15.03.2023|  FP1|1 250,50  |05011|42|Název MD|MD",
        "15.03.2023|  FP1|0,00|3210|42|Název DAL|DAL",
        "01.02.2023|  FP2|1,50  |501|12|N1|MD",
        "01.02.2023|  FP2|0,00|321|12|N2|DAL",
        "01.01.2023|  FP1|0,00|  Error !|  Error !|Název DAL|DAL",
        "02.01.2023|  FP1|7,00  |501|12|Název MD|MD",
    }));
    // A comma inside the text is stored as a point. Both rows of the document carry the same text,
    // hence the LIMIT 1.
    EXPECT_EQ(rows("SELECT `Text` FROM ImportUctyCastky WHERE Doklad = '  FP2' LIMIT 1"),
              QStringList{"Text. s čárkou"});
    EXPECT_EQ(r.rows, 6);
    // Only 31.02.2023 counts here. The totals line does not, since its first column ends in no
    // digit, and the two lines outside the period appear in none of the counters.
    EXPECT_EQ(r.linesNoDate, 1);
    EXPECT_EQ(r.sidesNoAccount, 1);
    // A line is counted only when neither side is in a group (701 and 601). The line with 601 and
    // 5A still gave a credit row and is not counted.
    EXPECT_EQ(r.linesNoGroup, 1);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.at(0).startsWith("   1.\t Účet :   Error !\tdokl.: FP1 "));
    EXPECT_TRUE(r.errors.at(0).endsWith("\tDAL"));
    EXPECT_EQ(skippedLinesMessage(r),
              "Některé řádky nebyly importovány: 1 bez platného data, 1 bez čísla účtu, 1 mimo skupiny účtů.");
}

TEST_F(ImportEngineTest, NoPositionsOrNoGroupsImportNothing)
{
    const QString file = exportFile({postingLine("15.03.2023", "1", "501", "321")});
    EXPECT_EQ(import(file).status, ImportResult::Status::NoGroups);
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
    // The position of the amount column is no longer a number, so the layout cannot be used
    // although the groups are now there.
    tv::settings::settingsFile().write(tv::core::kImportTabSection, "Castka", "x");
    EXPECT_EQ(import(file).status, ImportResult::Status::NoPositions);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"});
}

TEST_F(ImportEngineTest, RefusedLastLineAndStopLeaveTheTableAsItWas)
{
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
    // This row was there before the import. A final count of 1 therefore shows both that the
    // import's rows are gone and that older rows were not cleared with them.
    exec("INSERT INTO ImportUctyCastky (Datum, Castka, Ucet, `Grant`, `MD/DAL`) "
         "VALUES ('2023-02-01', '5,00', '501', '12', 'MD')");
    QStringList lines;
    // The credit account is empty, so each line gives exactly one row. The bad line comes last,
    // when 700 good ones have already been read.
    for (int i = 0; i < 700; ++i)
        lines << postingLine("10.02.2023", "1", "501", "");
    lines << postingLine("10.02.2023", "1", "501", "", "12", QString(60, u'X'));
    const QString file = exportFile(lines);
    // A column narrower than the last line's document number: the server
    // refuses that row.
    exec("ALTER TABLE ImportUctyCastky MODIFY Doklad VARCHAR(50) NULL");
    {
        // The ALTER TABLE has to stay before this transaction, because the server commits
        // implicitly on such a statement and nothing could be rolled back afterwards. The rollback
        // happens at the closing brace, so the count is read after it.
        tv::db::Transaction tx(conn_);
        try {
            import(file);
            FAIL() << "the long document number was stored";
        } catch (const RowInsertError &e) {
            // The number is the line's place in the file with the header counted: 1 + 700 + 1 =
            // 702.
            EXPECT_EQ(e.line, 702);
            EXPECT_FALSE(e.error.message().isEmpty());
        }
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"1"});
    {
        tv::db::Transaction tx(conn_);
        // The engine must ask more than 600 times within the 702 lines for this to throw, so a
        // change that asks less often, say once per block of lines, can break the test.
        StopAfter stop(600);
        ImportRequest r;
        r.fileName = file;
        r.dateFrom = "01.01.2023";
        r.dateTo = "31.03.2023";
        r.groupTexts = {"5"};
        r.side = "MD";
        EXPECT_THROW(ImportTextFile(conn_, r, stop), ImportCancelled);
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"1"});
}

// The server refusing every row (an account that may only read, a server
// that takes no writes) blames no line of the file: its own failure, and the
// table as it was; for a short file and for one of many lines alike.
TEST_F(ImportEngineTest, ARefusalOfEveryRowNamesNoLine)
{
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
    QStringList many;
    for (int i = 0; i < 300; ++i)
        many << postingLine("10.02.2023", QString::number(i + 1), "501", "");
    // Two lines and 300 lines, so the refusal is met both by a file that is read in a moment and
    // by one with many rows to write.
    const QString files[] = {
        exportFile({postingLine("10.02.2023", "1", "501", ""), postingLine("11.02.2023", "2", "501", "")}),
        exportFile(many, QStringLiteral("many.txt"))};
    const QString database = conn_.scalar("SELECT DATABASE()").toString();
    // This account can read the groups but has no INSERT right, so the import gets as far as its
    // first write to the table.
    const tv::test::TestAccount reader(QStringLiteral("tvt_import_reader"),
                                       {"GRANT SELECT, CREATE TEMPORARY TABLES ON `" + database + "`.* TO %1"});
    // All rights on one database include no global privilege. That matters, because the server
    // lets accounts with certain global privileges write even while read_only is on.
    const tv::test::TestAccount writer(QStringLiteral("tvt_import_writer"), {"GRANT ALL ON `" + database + "`.* TO %1"});
    const struct {
        const char *what;
        const tv::test::TestAccount &account;
        bool serverReadOnly;
        tv::db::Failure failure;
        const char *words; // the server's
    } cases[] = {
        {"an account that may only read", reader, false, tv::db::Failure::Denied, "INSERT command denied"},
        {"a read-only server", writer, true, tv::db::Failure::ReadOnly, "read-only"},
    };
    for (const auto &k : cases)
        for (const QString &file : files) {
            SCOPED_TRACE(k.what);
            SCOPED_TRACE(file.toStdString());
            // Declared outside the try block so that the setting outlasts the connection and
            // transaction inside it. It is global to the server, not to one connection, and so
            // must be put back whichever way the round ends.
            std::optional<tv::db::SessionSetting> readOnly;
            if (k.serverReadOnly)
                readOnly.emplace(conn_, "SET GLOBAL read_only = 1", "SET GLOBAL read_only = 0");
            // A round passes only through the DbError handler. A commit and a RowInsertError that
            // blames a line are both recorded as failures, and the loop goes on to the next case.
            try {
                tv::db::Connection c(k.account.connectionString(database));
                tv::db::Transaction tx(c);
                ImportRequest r;
                r.fileName = file;
                r.dateFrom = "01.01.2023";
                r.dateTo = "31.03.2023";
                // The groups are read through the restricted connection too, which shows that
                // reading still works and the failure belongs to the write.
                r.groupTexts = loadGroupTexts(c);
                r.side = "MD";
                ImportTextFile(c, r, progress_);
                tx.commit();
                ADD_FAILURE() << "the import was stored";
            } catch (const RowInsertError &e) {
                ADD_FAILURE() << "line " << e.line << " blamed: " << e.error.detail().toStdString();
            } catch (const tv::db::DbError &e) {
                EXPECT_EQ(e.failure(), k.failure) << e.context().toStdString() << ": " << e.detail().toStdString();
                EXPECT_TRUE(e.detail().contains(QLatin1String(k.words))) << e.detail().toStdString();
            }
            // Puts the server back to writable before the next round and before later tests, which
            // need to write.
            readOnly.reset();
            // Counted through `conn_`, a connection other than the one that failed, so only
            // committed rows could show up here.
            EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"});
        }
}

TEST_F(ImportEngineTest, AccountListAndBudget)
{
    // The group with an empty text must not let everything in: account 6011 below stays out.
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('50', 'Spotřeba'), ('', 'Prázdná')");
    QFile f(dir_.filePath("accounts.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four lines give two rows: the second 5011 with the same grant is a repeat, and 6011 is
    // outside the groups. The extra field 15,00 is not taken as an amount, the stored one being
    // 0,00. Grant 12A is kept as an error mark instead of dropping the line.
    f.write(tv::cp1250::encode("Účet\tNázev\tGrant\r\n5011\tMateriál\t00123\t15,00\r\n5011\tMateriál\t00123\r\n"
                               "5012\tSlužby\t12A\r\n6011\tTržby\t1\r\n"));
    f.close();
    EXPECT_EQ(import(f.fileName(), {}, ImportType::AccountList).rows, 2);
    EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id"),
              QStringList({"123|5011|  Materiál|0,00", "  Error !|5012|  Služby|0,00"}));

    // Budget columns are found by these positions, counted from 1. No currency position is set
    // here, so `Text` comes back empty.
    auto ini = tv::settings::settingsFile();
    for (const auto &[k, v] : {QPair<const char *, const char *>{"N_Ucet", "1"}, {"N_Nazev", "2"},
                               {"N_Stredisko", "3"}, {"N_Stav", "4"}})
        ini.write(tv::core::kImportTab2Section, k, v);
    QFile b(dir_.filePath("budget.txt"));
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // Plain ASCII, so the bytes are the same in either encoding and need no conversion.
    b.write("Ucet\tNazev\tStredisko\tStav\r\n501\tMaterial\t000\t1234,5\r\n502\tSluzby\t12A\tx\r\n");
    b.close();
    EXPECT_EQ(import(b.fileName(), {}, ImportType::Budget).rows, 2);
    EXPECT_EQ(rows("SELECT Ucet, NazevUctu, `Grant`, Castka, `Text`, Doklad, `MD/DAL` FROM RozpocetFakt ORDER BY id"),
              QStringList({"501|  Material|0|1 234,50  |||", "502|  Sluzby|  Error !|   Find error !   |||"}));
}

namespace {

// An export written as bytes of the given encoding, CR LF lines.
QString writeEncoded(const QString &path, const QStringList &lines, bool utf8, bool bom = false)
{
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // The mark is put in front as raw bytes of UTF-8, so `bom` makes sense only together with
    // `utf8`.
    f.write((bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + (utf8 ? text.toUtf8() : tv::cp1250::encode(text)));
    return path;
}

} // namespace

TEST_F(ImportEngineTest, TheSameExportInEitherEncodingStoresTheSameRows)
{
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), ('3', 'Závazky')");
    // The curly quotes and the dash further down exist in cp1250 as well. A character missing
    // there would be lost in the cp1250 copy, and the three files could no longer give equal rows.
    const QStringList postingsLines{
        tv::test::kExportHeader,
        QStringList{"15.03.2023", "Dokl-č.1", "Vyúčtování cesty „Brno“", "1 250,50", "501", "321", "12", "12",
                    "Spotřeba materiálu", "Dodavatelé"}
            .join(u'\t'),
        QStringList{"16.03.2023", "Ř2", "Příliš žluťoučký kůň", "7", "518", "325", "12", "12", "Služby",
                    "Závazky ostatní"}
            .join(u'\t'),
    };
    const QStringList accountLines{"Účet\tNázev\tGrant", "501\tSpotřeba materiálu\t12", "518\tSlužby – ostatní\t12"};
    auto ini = tv::settings::settingsFile();
    for (const auto &[k, v] : {QPair<const char *, const char *>{"N_Ucet", "1"}, {"N_Nazev", "2"},
                               {"N_Stredisko", "3"}, {"N_Stav", "4"}, {"N_Mena", "5"}})
        ini.write(tv::core::kImportTab2Section, k, v);
    const QStringList budgetLines{"Účet\tNázev\tStředisko\tStav\tMěna", "501\tMateriál – čerpání\t12\t100\tKč"};

    // What each import stores, read back and undone.
    auto stored = [&](const QString &file, ImportType type) {
        // The rows are read into the return value before `tx` is destroyed and rolls back. Each of
        // the three files thus starts from the same tables; otherwise the second would also return
        // the first one's rows.
        tv::db::Transaction tx(conn_);
        const ImportResult r = import(file, QStringLiteral("MD"), type);
        EXPECT_GT(r.rows, 0);
        if (type == ImportType::Postings)
            return rows("SELECT DATE_FORMAT(Datum, '%d.%m.%Y'), Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, "
                        "`MD/DAL` FROM ImportUctyCastky ORDER BY id");
        if (type == ImportType::AccountList)
            return rows("SELECT `Grant`, Ucet, Nazev FROM memImport ORDER BY id");
        return rows("SELECT Ucet, NazevUctu, `Grant`, Castka, `Text` FROM RozpocetFakt ORDER BY id");
    };
    struct Kind {
        ImportType type;
        QStringList lines;
        QStringList expected;
    };
    const QList<Kind> kinds{
        {ImportType::Postings, postingsLines,
         {"15.03.2023|  Dokl-č.1|Vyúčtování cesty „Brno“|1 250,50  |501|12|Spotřeba materiálu|MD",
          "15.03.2023|  Dokl-č.1|Vyúčtování cesty „Brno“|0,00|321|12|Dodavatelé|DAL",
          "16.03.2023|  Ř2|Příliš žluťoučký kůň|7,00  |518|12|Služby|MD",
          "16.03.2023|  Ř2|Příliš žluťoučký kůň|0,00|325|12|Závazky ostatní|DAL"}},
        {ImportType::AccountList, accountLines, {"12|501|  Spotřeba materiálu", "12|518|  Služby – ostatní"}},
        {ImportType::Budget, budgetLines, {"501|  Materiál – čerpání|12|100,00  |Kč"}},
    };
    // The same three file names serve every kind, since opening for writing cuts the old content
    // off.
    for (const Kind &k : kinds) {
        const int t = int(k.type);
        EXPECT_EQ(stored(writeEncoded(dir_.filePath("cp1250.txt"), k.lines, false), k.type), k.expected) << t;
        EXPECT_EQ(stored(writeEncoded(dir_.filePath("utf8.txt"), k.lines, true), k.type), k.expected) << t;
        EXPECT_EQ(stored(writeEncoded(dir_.filePath("bom.txt"), k.lines, true, true), k.type), k.expected) << t;
    }
}

TEST_F(ImportEngineTest, LongTextsAreStoredWholeAndLongAccountsAreMarked)
{
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
    const QString text = QString(5000, u'Ž');
    const QString doklad = QString(300, u'D');
    const QString name = QString(1000, u'č');
    // All digits and in group 5, so length alone makes it an error: it is one character longer
    // than the key column takes.
    const QString longAccount = u'5' + QString(kKeyColumnChars, u'1');
    const QString file = exportFile({
        QStringList{"15.03.2023", doklad, text, "10", "501", "", "12", "12", name, ""}.join(u'\t'),
        postingLine("16.03.2023", "5", longAccount, ""),
    });
    tv::db::Transaction tx(conn_);
    const ImportResult r = import(file);
    EXPECT_EQ(rows("SELECT Doklad, `Text`, NazevUctu, Ucet FROM ImportUctyCastky ORDER BY id"),
              QStringList({"  " + doklad + u'|' + text + u'|' + name + "|501",
                           "  FP1|Text|Název MD|  Error !"}));
    EXPECT_EQ(r.linesLongKey, 1);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors.at(0).startsWith("   1.\t Účet :   Error !\tdokl.: FP1 "));
    // Both lines have an empty credit account, hence the 2. The account that is too long is not
    // part of that number and gets a sentence of its own.
    EXPECT_EQ(skippedLinesMessage(r),
              "Některé řádky nebyly importovány: 0 bez platného data, 2 bez čísla účtu, 0 mimo skupiny účtů.\n"
              "Řádky s účtem nebo GRANTem delším než 50 znaků (uloženo jako „Error !“): 1.");
}

TEST_F(ImportEngineTest, TheFilesLineEndAndTheBoundOnALine)
{
    exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady')");
    // A CR LF file whose text holds a lone LF before the amount: one posting.
    QFile f(dir_.filePath("breaks.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Splitting at the lone LF would cut the line after three columns and lose the amount. The
    // engine keeps the line whole and stores the break as a blank.
    f.write(tv::cp1250::encode(tv::test::kExportHeader) + "\r\n15.03.2023\tFP1\tFaktura\nza servis\t25\t501\t\t12\t12"
            "\tServis\t\r\n");
    f.close();
    {
        // Rolled back at the end of the block, so the count of 0 at the end of the test is not
        // disturbed by this posting.
        tv::db::Transaction tx(conn_);
        const ImportResult r = import(f.fileName());
        EXPECT_EQ(r.rows, 1);
        EXPECT_EQ(r.sidesNoAccount, 1);
        EXPECT_EQ(rows("SELECT `Text`, Castka, Ucet FROM ImportUctyCastky"), QStringList{"Faktura za servis|25,00  |501"});
    }

    // A line over the bound: nothing is read, the message names the line.
    const QString file = exportFile({postingLine("15.03.2023", "1", "501", ""),
                                     postingLine("15.03.2023", "1", "501", "", "12",
                                                 QString(tv::core::kMaxImportLineBytes, u'X'))});
    tv::db::Transaction tx(conn_);
    try {
        import(file);
        FAIL() << "the long line was read";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), tv::core::importLineTooLongMessage(3));
    }
    // Read while `tx` is still open, so the 0 does not come from its rollback.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"});
}
