// The export layouts as the accountancy writes them, through every import
// against the real server: title, header and footer lines, columns beyond
// those read, trailing columns left out, CR LF and LF, UTF-8 (with and
// without a BOM) and windows-1250 with every Czech letter. Each sound file
// stores exactly the rows written out below; beside them the damaged ones:
// a row without a column read is left out and named, the columns of two rows
// in one line likewise, a file mostly of such rows or of mixed encodings is
// refused and leaves every table as it was.
#include "ImportFixture.h"

#include "import/AccountListImport.h"
#include "import/FileCheck.h"
#include "import/ImportEngine.h"
#include "import/budget/BudgetImport.h"

using namespace tv::import;

namespace {

// How a file is written.
struct Encoding {
    const char *what;
    bool utf8;
    bool bom;
    const char *eol;
};

const Encoding kEncodings[] = {
    {"windows-1250, CR LF", false, false, "\r\n"},
    {"windows-1250, LF", false, false, "\n"},
    {"UTF-8, CR LF", true, false, "\r\n"},
    {"UTF-8, LF", true, false, "\n"},
    {"UTF-8 with a BOM, CR LF", true, true, "\r\n"},
};

QByteArray encode(const QStringList &lines, const Encoding &e)
{
    const QString text = lines.join(QString::fromLatin1(e.eol)) + QString::fromLatin1(e.eol);
    return e.utf8 ? (e.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8() : tv::cp1250::encode(text);
}

const QString kLetters = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy");
const QString kCapitals = QStringLiteral("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

class ExportLayoutsTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        defineBudgetLayout();
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), ('6', 'Výnosy'), ('3', 'Závazky')");
        exec("INSERT INTO GrantyPlan (_grant, Poskytnute) VALUES ('12', '1,00'), ('13', '1,00')");
    }

    QString write(const QByteArray &bytes) { return bytesFile(bytes); }

    // Each import in its transaction, undone after its tables are read.
    struct Outcome {
        QStringList rows;
        QString refusal;
        ImportResult result;
    };

    Outcome accountList(const QString &file)
    {
        return undone([&](Outcome &o) {
            ImportProgress progress;
            o.result = importAccountList(conn_, file, progress, dir_.path());
            o.rows = rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
        });
    }

    Outcome postings(const QString &file)
    {
        return undone([&](Outcome &o) {
            ImportProgress progress;
            o.result = ImportTextFile(conn_, tv::test::debitPostingsOf2023(file, dir_.path(), loadGroupTexts(conn_)),
                                      progress);
            o.rows = rows("SELECT DATE_FORMAT(Datum, '%d.%m.%Y'), Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, "
                          "`MD/DAL` FROM ImportUctyCastky ORDER BY id");
        });
    }

    Outcome budget(const QString &file)
    {
        return undone([&](Outcome &o) {
            ImportProgress progress;
            ImportRequest r;
            r.fileName = file;
            r.tempFolder = dir_.path();
            importBudget(conn_, r, BudgetAccountFilter::parse(QString()), std::nullopt, progress, &o.result);
            o.rows = rows("SELECT Ucet, NazevUctu, `Grant`, Castka, `Text` FROM RozpocetFakt ORDER BY id")
                + rows("SELECT _grant, Poskytnute FROM GrantyPlan ORDER BY _grant");
        });
    }

    Outcome check(const QString &file)
    {
        Outcome o;
        ImportProgress progress;
        try {
            const FileCheckResult c = CheckImportFile(tv::test::checkOf2023(file, dir_.path()), progress);
            o.rows = c.lines.all();
            o.rows << c.md.text() + u'|' + c.dal.text();
            o.result.linesBadFields = c.linesBadFields;
            o.result.badFieldLines = c.badFieldLines;
        } catch (const std::runtime_error &e) {
            o.refusal = QString::fromUtf8(e.what());
        }
        return o;
    }

private:
    template <class Work> Outcome undone(Work &&work)
    {
        Outcome o;
        try {
            tv::db::Transaction tx(conn_);
            work(o);
        } catch (const std::runtime_error &e) {
            o.refusal = QString::fromUtf8(e.what());
        }
        return o;
    }
};

} // namespace

TEST_F(ExportLayoutsTest, AccountListsInEveryLayoutImportExactly)
{
    const QStringList expected{
        "123|5011|  Materiál – " + kLetters + "|0,00",
        "12|5012|  Služby " + kCapitals + "|0,00",
        "7|6011|  Tržby|0,00",
    };
    const QList<QPair<const char *, QStringList>> layouts{
        {"a title, a header, rows of four and more columns, a footer",
         {"Účtová osnova – seznam účtů", "Účet\tNázev účtu\tStředisko\tPočáteční stav\tKonečný stav",
          "5011\tMateriál – " + kLetters + "\t00123\t15,00\t20,00", "5012\tSlužby " + kCapitals + "\t12\t1 500,00",
          "6011\tTržby\t7", "5011\tMateriál – " + kLetters + "\t00123\t\t", "4011\tMimo skupiny\t7\t1,00\t",
          "Celkem\t\t\t1 516,00\t20,00"}},
        {"a header naming the three columns read, rows with a fourth",
         {"Účet\tNázev\tGrant", "5011\tMateriál – " + kLetters + "\t00123\t15,00",
          "5012\tSlužby " + kCapitals + "\t12\t1 500,00", "6011\tTržby\t7\t0,00", "4011\tMimo skupiny\t7\t1,00"}},
    };
    for (const auto &[what, lines] : layouts) {
        for (const Encoding &e : kEncodings) {
            SCOPED_TRACE(std::string(what) + ", " + e.what);
            const Outcome o = accountList(write(encode(lines, e)));
            EXPECT_EQ(o.refusal, QString());
            EXPECT_EQ(o.rows, expected);
            EXPECT_EQ(o.result.linesBadFields, 0);
            EXPECT_EQ(o.result.linesNoGroup, 1);
        }
    }
    // The example line under a header naming the three columns read.
    const Outcome example =
        accountList(write(encode({"Účet\tNázev\tGrant", "5011\tMaterial\t00123\t15,00"}, kEncodings[0])));
    EXPECT_EQ(example.rows, QStringList{"123|5011|  Material|0,00"});
    EXPECT_EQ(skippedLinesMessage(example.result), QString());
}

TEST_F(ExportLayoutsTest, PostingsAndTheirCheckInEveryLayoutImportExactly)
{
    const QString header = tv::test::kExportHeader + "\tPoznámka";
    const QStringList rowsOf{
        "15.03.2023\tFP1\t" + kLetters + "\t1 250,50\t501\t321\t00012\t12\tSpotřeba materiálu\tDodavatelé\tpoznámka",
        "16.03.2023\tFP2\t" + kCapitals + "\t-7,00\t518\t325\t12\t12\tSlužby\tZávazky", // the last column left out
        "17.03.2023\tFP3\tTržby\t3\t601\t325\t13\t13\tTržby\tZávazky\t",
        "Celkem\t\t\t1 246,50\t\t\t\t\t\t\t",
    };
    const QStringList expected{
        "15.03.2023|  FP1|" + kLetters + "|1 250,50  |501|12|Spotřeba materiálu|MD",
        "15.03.2023|  FP1|" + kLetters + "|0,00|321|12|Dodavatelé|DAL",
        "16.03.2023|  FP2|" + kCapitals + "|-7,00  |518|12|Služby|MD",
        "16.03.2023|  FP2|" + kCapitals + "|0,00|325|12|Závazky|DAL",
        "17.03.2023|  FP3|Tržby|3,00  |601|13|Tržby|MD",
        "17.03.2023|  FP3|Tržby|0,00|325|13|Závazky|DAL",
    };
    for (const Encoding &e : kEncodings) {
        SCOPED_TRACE(e.what);
        const QString file = write(encode(QStringList{header} + rowsOf, e));
        const Outcome o = postings(file);
        EXPECT_EQ(o.refusal, QString());
        EXPECT_EQ(o.rows, expected);
        EXPECT_EQ(o.result.linesBadFields, 0);
        // The check lists the sides the account list lacks, with their totals.
        const Outcome c = check(file);
        EXPECT_EQ(c.refusal, QString());
        ASSERT_EQ(c.rows.size(), 5);
        EXPECT_TRUE(c.rows[0].contains("518   12    \tFP2")) << c.rows[0].toStdString();
        EXPECT_TRUE(c.rows[1].contains("325   12    \tFP2")) << c.rows[1].toStdString();
        EXPECT_TRUE(c.rows[2].contains("601   13    \tFP3")) << c.rows[2].toStdString();
        EXPECT_TRUE(c.rows[3].contains("325   13    \tFP3")) << c.rows[3].toStdString();
        EXPECT_EQ(c.rows[4], "-4,00|-4,00");
        EXPECT_EQ(c.result.linesBadFields, 0);
    }
}

TEST_F(ExportLayoutsTest, BudgetsInEveryLayoutImportExactly)
{
    const QStringList lines{
        "Ucet\tNazev\tStredisko\tStav\tMena\tPoznamka",
        "601\tMateriál – " + kLetters + "\t12\t100,00\tCZK\tpoznámka",
        "602\tSlužby\t12\t50,00\tCZK", // its unread last column left out
        "603\tOprava " + kCapitals + "\t13\t20,00\t czk \t",
        "Celkem\t\t\t170,00\t\t",
    };
    const QStringList expected{
        "601|  Materiál – " + kLetters + "|12|100,00  |CZK",
        "602|  Služby|12|50,00  |CZK",
        "603|  Oprava " + kCapitals + "|13|20,00  | czk ",
        "12|150,00",
        "13|20,00",
    };
    for (const Encoding &e : kEncodings) {
        SCOPED_TRACE(e.what);
        const Outcome o = budget(write(encode(lines, e)));
        EXPECT_EQ(o.refusal, QString());
        EXPECT_EQ(o.rows, expected);
        EXPECT_EQ(skippedLinesMessage(o.result), QString());
    }
}

TEST_F(ExportLayoutsTest, RowsWithoutAColumnReadOrWithTwoRowsAreNamedOrRefused)
{
    // A row cut short, and a row short of its grant glued by a lone LF to
    // the next one of a CR LF file: both left out and named, the rest stored.
    const Outcome list = accountList(write(tv::cp1250::encode(
        "Účet\tNázev\tGrant\r\n5011\tMateriál\t12\r\n5012\tBez grantu\r\n5013\tSlužby\n5014\tOpravy\t13\r\n"
        "6011\tTržby\t7\t1,00\r\n")));
    EXPECT_EQ(list.refusal, QString());
    EXPECT_EQ(list.rows, QStringList({"12|5011|  Materiál|0,00", "7|6011|  Tržby|0,00"}));
    EXPECT_EQ(list.result.linesBadFields, 2);
    EXPECT_EQ(list.result.badFieldLines, (QList<qint64>{3, 4}));
    EXPECT_EQ(skippedLinesMessage(list.result),
              "Řádky bez některého ze sloupců, které import čte, nebo se sloupci dvou řádků (vynechány): 2 (řádky 3, "
              "4).");

    // A budget row without its currency (a column read) is left out; one
    // whose amount is not a number is stored as the error mark and named.
    const Outcome b = budget(write(tv::cp1250::encode("Ucet\tNazev\tStredisko\tStav\tMena\r\n"
                                                      "601\tMateriál\t12\t100,00\tCZK\r\n"
                                                      "602\tSlužby\t12\t50,00\r\n"
                                                      "603\tOpravy\t12\t1O,00\tCZK\r\n"
                                                      "604\tNájem\t13\t20\tCZK\r\n")));
    EXPECT_EQ(b.refusal, QString());
    EXPECT_EQ(b.rows, QStringList({"601|  Materiál|12|100,00  |CZK", "603|  Opravy|12|   Find error !   |CZK",
                                   "604|  Nájem|13|20,00  |CZK", "12|100,00", "13|20,00"}));
    EXPECT_EQ(skippedLinesMessage(b.result),
              "Řádky bez některého ze sloupců, které import čte, nebo se sloupci dvou řádků (vynechány): 1 (řádek 3).\n"
              "Řádky s částkou, kterou nelze přečíst (nezapočteny do poskytnuté částky): 1 (řádek 4).");

    // Mostly such rows, or mixed encodings: refused, nothing stored.
    const QString shortRows = write("Ucet\tNazev\tGrant\r\n5011\tA\r\n5012\tB\r\n5013\tC\t1\r\n");
    const Outcome refused = accountList(shortRows);
    EXPECT_EQ(refused.refusal, "Importní soubor " + shortRows
                                   + " nelze zpracovat: 2 z 3 datových řádků nemá některý ze sloupců, které import "
                                     "čte, nebo obsahuje sloupce dvou řádků (řádky 2, 3).");
    const QString mixed = write(tv::cp1250::encode("Účet\tNázev\tGrant\r\n5011\tMateriál\t12\r\n")
                                + QStringLiteral("5012\tSlužby\t12\r\n").toUtf8());
    const Outcome garbled = accountList(mixed);
    EXPECT_EQ(garbled.refusal, "Importní soubor " + mixed
                                   + " je poškozený nebo smíšený z více kódování: řádek 3 obsahuje text v kódování "
                                     "UTF-8, řádek 1 bajty, které UTF-8 nepřečte. Soubor nelze zpracovat.");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM memImport"), QStringList{"0"});

    // windows-1250 "Píšťala" is valid UTF-8 of Hangul: alone it is read as
    // windows-1250, beside a UTF-8 row the file is refused.
    const Outcome pistala = accountList(write(tv::cp1250::encode("Ucet\tNazev\tGrant\r\n5011\tPíšťala\t12\r\n")));
    EXPECT_EQ(pistala.refusal, QString());
    EXPECT_EQ(pistala.rows, QStringList{"12|5011|  Píšťala|0,00"});
    const QString beside = write(QStringLiteral("Ucet\tNazev\tGrant\r\n5011\tŽluťoučký\t12\r\n").toUtf8()
                                 + tv::cp1250::encode("5012\tPíšťala\t12\r\n"));
    const Outcome besideUtf8 = accountList(beside);
    EXPECT_EQ(besideUtf8.refusal, "Importní soubor " + beside
                                      + " je poškozený nebo smíšený z více kódování: řádek 2 obsahuje text v kódování "
                                        "UTF-8, řádek 3 text v kódování windows-1250. Soubor nelze zpracovat.");
    EXPECT_EQ(besideUtf8.rows, QStringList());
}
