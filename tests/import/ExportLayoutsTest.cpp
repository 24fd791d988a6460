// The export layouts as the accountancy writes them, through every import
// against the real server: title, header and footer lines, columns beyond
// those read, trailing columns left out, CR LF and LF, UTF-8 (with and
// without a BOM) and windows-1250 with every Czech letter. Each sound file
// stores exactly the rows written out below; beside them the damaged ones:
// a row without a column read is left out and named, the columns of two rows
// in one line likewise, a file mostly of such rows or of mixed encodings is
// refused and leaves every table as it was.
#include "ReaderRuns.h"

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

using ExportLayoutsTest = tv::test::ReaderRunsTest;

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
        {"a header naming the three columns read and an unnamed fourth, rows with a fourth",
         {"Účet\tNázev\tGrant\t", "5011\tMateriál – " + kLetters + "\t00123\t15,00",
          "5012\tSlužby " + kCapitals + "\t12\t1 500,00", "6011\tTržby\t7\t0,00", "4011\tMimo skupiny\t7\t1,00"}},
    };
    for (const auto &[what, lines] : layouts) {
        for (const Encoding &e : kEncodings) {
            SCOPED_TRACE(std::string(what) + ", " + e.what);
            const Outcome o = accountList(write(encode(lines, e)));
            EXPECT_EQ(o.refusal, QString());
            EXPECT_EQ(o.rows, expected);
            EXPECT_EQ(o.result.notes.badFields, 0);
            EXPECT_EQ(o.result.linesNoGroup, 1);
        }
    }
    // The account list's example line under a header naming only the three columns
    // read ("4 and beyond: not read"): an ordinary row, as the rows of four
    // beside it. Beside rows of three, a row of four holds a field the
    // file's rows lack (a typed tab): left out and named.
    const Outcome example = accountList(write(
        encode({"Účet\tNázev\tGrant", "5011\tMaterial\t00123\t15,00", "5012\tSlužby\t12\t1,00"}, kEncodings[0])));
    EXPECT_EQ(example.rows, QStringList({"123|5011|  Material|0,00", "12|5012|  Služby|0,00"}));
    EXPECT_EQ(skippedLinesMessage(example.result), QString());
    const Outcome alone = accountList(
        write(encode({"Účet\tNázev\tGrant", "5011\tMaterial\t00123\t15,00"}, kEncodings[0])));
    EXPECT_EQ(alone.rows, QStringList({"123|5011|  Material|0,00"}));
    const Outcome typed = accountList(write(encode(
        {"Účet\tNázev\tGrant", "5011\tMaterial\t00123\t15,00", "5012\tSlužby\t12", "5013\tNájem\t12"}, kEncodings[0])));
    EXPECT_EQ(typed.rows, QStringList({"12|5012|  Služby|0,00", "12|5013|  Nájem|0,00"}));
    EXPECT_EQ(skippedLinesMessage(typed.result),
              "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu (vynechány, "
              "hodnoty by byly posunuté): 1 (řádek 2).");
}

TEST_F(ExportLayoutsTest, PostingsAndTheirCheckInEveryLayoutImportExactly)
{
    const QString header = tv::test::kExportHeader + "\tPoznámka";
    const QStringList rowsOf{
        // A text that begins with a quote never closed and a later one that
        // ends in an inch sign: the file does not quote, the rows between
        // stay rows.
        "15.03.2023\tFP1\t\"" + kLetters + "\t1 250,50\t501\t321\t00012\t12\tSpotřeba materiálu\tDodavatelé\tpoznámka",
        "16.03.2023\tFP2\t" + kCapitals + "\t-7,00\t518\t325\t12\t12\tSlužby\tZávazky", // the last column left out
        "17.03.2023\tFP3\tMonitor 24\"\t3\t601\t325\t13\t13\tTržby\tZávazky\t",
        "Celkem\t\t\t1 246,50\t\t\t\t\t\t\t",
    };
    const QStringList expected{
        "15.03.2023|  FP1|" + kLetters + "|1 250,50  |501|12|Spotřeba materiálu|MD",
        "15.03.2023|  FP1|" + kLetters + "|0,00|321|12|Dodavatelé|DAL",
        "16.03.2023|  FP2|" + kCapitals + "|-7,00  |518|12|Služby|MD",
        "16.03.2023|  FP2|" + kCapitals + "|0,00|325|12|Závazky|DAL",
        "17.03.2023|  FP3|Monitor 24|3,00  |601|13|Tržby|MD",
        "17.03.2023|  FP3|Monitor 24|0,00|325|13|Závazky|DAL",
    };
    for (const Encoding &e : kEncodings) {
        SCOPED_TRACE(e.what);
        const QString file = write(encode(QStringList{header} + rowsOf, e));
        const Outcome o = postings(file);
        EXPECT_EQ(o.refusal, QString());
        EXPECT_EQ(o.rows, expected);
        EXPECT_EQ(o.result.notes.badFields, 0);
        // The check lists the sides the account list lacks, with their totals.
        const Outcome c = check(file);
        EXPECT_EQ(c.refusal, QString());
        ASSERT_EQ(c.rows.size(), 5);
        EXPECT_TRUE(c.rows[0].contains("518   12    \tFP2")) << c.rows[0].toStdString();
        EXPECT_TRUE(c.rows[1].contains("325   12    \tFP2")) << c.rows[1].toStdString();
        EXPECT_TRUE(c.rows[2].contains("601   13    \tFP3")) << c.rows[2].toStdString();
        EXPECT_TRUE(c.rows[3].contains("325   13    \tFP3")) << c.rows[3].toStdString();
        EXPECT_EQ(c.rows[4], "-4,00|-4,00");
        EXPECT_EQ(c.result.notes.badFields, 0);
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
    // A row cut short is left out and named. A lone LF in a CR LF file
    // between two rows of the file's width ends a row: read with CR LF ends
    // the two would run together, read with LF ends every row keeps the
    // width; the rest stored.
    const Outcome list = accountList(write(tv::cp1250::encode(
        "Účet\tNázev\tGrant\r\n5011\tMateriál\t12\r\n5012\tBez grantu\r\n5013\tSlužby\t12\n5014\tOpravy\t13\r\n"
        "6011\tTržby\t7\r\n6012\tNájem\t7\r\n")));
    EXPECT_EQ(list.refusal, QString());
    EXPECT_EQ(list.rows, QStringList({"12|5011|  Materiál|0,00", "12|5013|  Služby|0,00", "13|5014|  Opravy|0,00",
                                      "7|6011|  Tržby|0,00", "7|6012|  Nájem|0,00"}));
    EXPECT_EQ(list.result.notes.badFields, 1);
    EXPECT_EQ(list.result.notes.badFieldLines, (QList<qint64>{3}));
    EXPECT_EQ(skippedLinesMessage(list.result),
              "Řádky bez některého ze sloupců, které import čte (vynechány): 1 (řádek 3).");

    // Where texts hold lone LFs, CR LF ends keep the rows; a row run into
    // the next one by a LF alone is left out and named with the rows it holds.
    const Outcome joined = accountList(write(tv::cp1250::encode(
        "Účet\tNázev\tGrant\r\n5011\tMateriál\nkancelář\t12\r\n5012\tSlužby\nopravy\t12\r\n"
        "5015\tPájka\ncín\t12\r\n5013\tNájem\t12\n5014\tOpravy\t13\r\n6011\tTržby\t7\r\n")));
    EXPECT_EQ(joined.refusal, QString());
    EXPECT_EQ(joined.rows, QStringList({"12|5011|  Materiál kancelář|0,00", "12|5012|  Služby opravy|0,00",
                                        "12|5015|  Pájka cín|0,00", "7|6011|  Tržby|0,00"}));
    EXPECT_EQ(skippedLinesMessage(joined.result),
              "Na řádku 5 je připojen další export s jiným koncem řádků, jeho řádky dat byly vynechány: 2.");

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
              "Řádky bez některého ze sloupců, které import čte (vynechány): 1 (řádek 3).\n"
              "Řádky s částkou, kterou nelze přečíst (nezapočteny do poskytnuté částky): 1 (řádek 4).");

    // Mostly such rows, or mixed encodings: refused, nothing stored.
    const QString shortRows = write("Ucet\tNazev\tGrant\r\n5011\tA\r\n5012\tB\r\n5013\tC\t1\r\n");
    const Outcome refused = accountList(shortRows);
    EXPECT_EQ(refused.refusal, "Importní soubor " + shortRows
                                   + " nelze zpracovat: 3 z 3 datových řádků nemá některý ze sloupců, které import "
                                     "čte, má více sloupců než ostatní řádky souboru, nebo je částí řádku rozděleného "
                                     "zalomením řádku v buňce (řádky 2, 3, 4).");
    const QString mixed = write(tv::cp1250::encode("Účet\tNázev\tGrant\r\n5011\tMateriál\t12\r\n")
                                + QStringLiteral("5012\tSlužby\t12\r\n").toUtf8());
    const Outcome garbled = accountList(mixed);
    EXPECT_EQ(garbled.refusal, "Importní soubor " + mixed
                                   + " je poškozený nebo smíšený z více kódování: řádek 3 obsahuje text v kódování "
                                     "UTF-8 („ž“, ve windows-1250 by to bylo „Ĺľ“), řádek 1 bajty, které UTF-8 "
                                     "nepřečte. Soubor nelze zpracovat. Je-li soubor celý ve windows-1250, uložte ho "
                                     "v kódování UTF-8 (např. v tabulkovém procesoru volbou Uložit jako, kódování "
                                     "UTF-8) a importujte znovu.");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM memImport"), QStringList{"0"});

    // windows-1250 "PÄŤ" holds the UTF-8 bytes of "č": beside other
    // windows-1250 letters the file is refused as mixed. windows-1250
    // "Píšťala" is valid UTF-8 of Hangul: alone it reads as UTF-8, which no
    // rule over the bytes can tell from it.
    const QString pat = write(tv::cp1250::encode("Ucet\tNazev\tGrant\r\n5011\tPÄŤ KUSOV\t12\r\n5012\tŠťastná\t12\r\n"));
    const Outcome patRefused = accountList(pat);
    EXPECT_EQ(patRefused.refusal, "Importní soubor " + pat
                                      + " je poškozený nebo smíšený z více kódování: řádek 2 obsahuje text v kódování "
                                        "UTF-8 („č“, ve windows-1250 by to bylo „ÄŤ“), řádek 3 bajty, které UTF-8 "
                                        "nepřečte. Soubor nelze zpracovat. Je-li soubor celý ve windows-1250, uložte ho "
                                        "v kódování UTF-8 (např. v tabulkovém procesoru volbou Uložit jako, kódování "
                                        "UTF-8) a importujte znovu.");
    EXPECT_EQ(patRefused.rows, QStringList());
    const Outcome pistala = accountList(write(tv::cp1250::encode("Ucet\tNazev\tGrant\r\n5011\tPíšťala\t12\r\n")));
    EXPECT_EQ(pistala.refusal, QString());
    EXPECT_EQ(pistala.rows, QStringList{"12|5011|  P\uD69Dala|0,00"});
}

// One decision per file on both sides, through the account list and the
// postings import: sound files in every script, in UTF-8 with and without a
// BOM and in windows-1250, store their names exactly; mixed, cut, undefined
// bytes, a BOM on windows-1250, UTF-16 and UTF-32 are refused and the rows
// stored before stay.
TEST_F(ExportLayoutsTest, EveryScriptImportsExactlyAndFilesOfNoOneEncodingAreRefused)
{
    exec("INSERT INTO memImport (Ucet, Nazev, `Grant`, Castka) VALUES ('501', '  Starý', '12', '0,00')");
    exec("INSERT INTO ImportUctyCastky (Datum, Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
         "('2023-03-01', '  OLD', 'Starý', '9,00  ', '501', '12', 'Starý', 'MD')");
    const QStringList oldList{"12|501|  Starý|0,00"};
    const QStringList oldPostings{"Starý|Starý"};

    // The files of one list of names: the account list and the postings.
    const auto listLines = [](const QStringList &names) {
        QStringList lines{"Ucet\tNazev\tGrant"};
        for (qsizetype i = 0; i < names.size(); ++i)
            lines << QStringLiteral("50%1\t%2\t12").arg(i + 10).arg(names[i]);
        return lines;
    };
    const auto postingLines = [](const QStringList &names) {
        QStringList lines{tv::test::kExportHeader};
        for (const QString &n : names)
            lines << "15.03.2023\tFP1\t" + n + "\t1,00\t501\t321\t12\t12\t" + n + "\tDodavatelé";
        return lines;
    };
    const auto crlf = [](const QStringList &lines) { return lines.join("\r\n") + "\r\n"; };
    const auto utf8 = [&](const QStringList &lines, bool bom) {
        return (bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + crlf(lines).toUtf8();
    };
    const auto cp1250 = [&](const QStringList &lines) { return tv::cp1250::encode(crlf(lines)); };

    const QList<QPair<const char *, QStringList>> scripts{
        {"Czech", {kLetters, kCapitals}},
        {"Slovak", {QStringLiteral("Päť ľadových kociek"), QStringLiteral("Ôsmy Ŕ Ĺ")}},
        {"Cyrillic", {QStringLiteral("Иванов Пётр")}},
        {"Greek", {QStringLiteral("Ώρα Αθήνα")}},
        {"CJK", {QStringLiteral("材料费 研究所")}},
        {"Arabic", {QStringLiteral("علي مواد")}},
        {"Hebrew", {QStringLiteral("חומרים")}},
        {"an emoji", {QStringLiteral("Hotovo \U0001F600")}},
        {"Latin of other languages", {QStringLiteral("Œuvre"), QStringLiteral("Rīga ļoti"), QStringLiteral("București"),
                                      QStringLiteral("Việt Nam"), QStringLiteral("España año")}},
        {"signs", {QStringLiteral("→ 5"), QStringLiteral("≤ 10"), QStringLiteral("№ 7")}},
    };
    struct Case {
        std::string what;
        QByteArray list, postings;
        QStringList names; // stored exactly; empty: refused
        const char *refusal = "";
    };
    QList<Case> cases;
    for (const auto &[what, names] : scripts)
        for (const bool bom : {false, true})
            cases << Case{std::string(what) + (bom ? ", UTF-8 with a BOM" : ", UTF-8"), utf8(listLines(names), bom),
                          utf8(postingLines(names), bom), names};
    const QStringList czech1250{kLetters, kCapitals, QStringLiteral("Cena\u00A0100 Kč – „zboží“")};
    cases << Case{"Czech, windows-1250", cp1250(listLines(czech1250)), cp1250(postingLines(czech1250)), czech1250};

    // Refused.
    const QStringList mixedNames{QStringLiteral("Spotřeba"), QStringLiteral("Služby")};
    const auto mixed = [&](const QStringList &lines) {
        return cp1250(lines.mid(0, 2)) + crlf(lines.mid(2)).toUtf8();
    };
    const auto cut = [&](QByteArray bytes) { return bytes.remove(bytes.indexOf("\xC5\x99") + 1, 1); };
    const auto undefined = [&](QByteArray bytes) { return bytes.replace("Slu\x9E", "Slu\x98"); };
    const auto wide = [](const QByteArray &utf8Bytes, int width) {
        QByteArray out = width == 2 ? QByteArray("\xFF\xFE") : QByteArray("\xFF\xFE\0\0", 4);
        for (const char32_t ch : QString::fromUtf8(utf8Bytes).toUcs4())
            for (int i = 0; i < width; ++i)
                out.append(char((ch >> (8 * i)) & 0xFF));
        return out;
    };
    const QStringList pat{QStringLiteral("PÄŤ KUSOV"), QStringLiteral("Šťastná")};
    cases << Case{"windows-1250 with a UTF-8 row", mixed(listLines(mixedNames)), mixed(postingLines(mixedNames)), {},
                  "smíšený z více kódování"}
          << Case{"UTF-8 cut inside a character", cut(utf8(listLines(mixedNames), false)),
                  cut(utf8(postingLines(mixedNames), false)), {}, "smíšený z více kódování"}
          << Case{"windows-1250 \"PÄŤ\" (the UTF-8 bytes of \"č\") beside other letters", cp1250(listLines(pat)),
                  cp1250(postingLines(pat)), {}, "smíšený z více kódování"}
          << Case{"a byte windows-1250 leaves undefined", undefined(cp1250(listLines(mixedNames))),
                  undefined(cp1250(postingLines(mixedNames))), {}, "není text v kódování UTF-8 ani windows-1250"}
          << Case{"a BOM on windows-1250", "\xEF\xBB\xBF" + cp1250(listLines(mixedNames)),
                  "\xEF\xBB\xBF" + cp1250(postingLines(mixedNames)), {}, "není platný text v kódování UTF-8"}
          << Case{"UTF-16", wide(utf8(listLines(mixedNames), false), 2), wide(utf8(postingLines(mixedNames), false), 2),
                  {}, "je v kódování UTF-16"}
          << Case{"UTF-32", wide(utf8(listLines(mixedNames), false), 4), wide(utf8(postingLines(mixedNames), false), 4),
                  {}, "je v kódování UTF-32"};

    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome list = accountList(write(c.list));
        const Outcome post = postings(write(c.postings));
        if (c.names.isEmpty()) {
            EXPECT_TRUE(list.refusal.contains(QString::fromUtf8(c.refusal))) << list.refusal.toStdString();
            EXPECT_TRUE(post.refusal.contains(QString::fromUtf8(c.refusal))) << post.refusal.toStdString();
            EXPECT_EQ(rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id"), oldList);
            EXPECT_EQ(rows("SELECT `Text`, NazevUctu FROM ImportUctyCastky ORDER BY id"), oldPostings);
            continue;
        }
        EXPECT_EQ(list.refusal, QString());
        EXPECT_EQ(post.refusal, QString());
        // The postings import adds to the rows stored before.
        QStringList listed, posted{"Starý|9,00  |Starý"};
        for (qsizetype i = 0; i < c.names.size(); ++i) {
            listed << QStringLiteral("12|50%1|  %2|0,00").arg(i + 10).arg(c.names[i]);
            // The debit row carries the amount, the credit row "0,00".
            posted << c.names[i] + "|1,00  |" + c.names[i] << c.names[i] + "|0,00|Dodavatelé";
        }
        EXPECT_EQ(list.rows, listed);
        QStringList got;
        for (const QString &r : post.rows)
            got << r.section(u'|', 2, 3) + u'|' + r.section(u'|', 6, 6);
        EXPECT_EQ(got, posted);
        EXPECT_EQ(skippedLinesMessage(list.result), QString());
        EXPECT_EQ(skippedLinesMessage(post.result), QString());
    }
}

// Cells as spreadsheets write them in a CR LF export: a line feed typed in a
// text (Alt+Enter) stays in it, also when its continuation ends in a digit;
// a quoted cell keeps its tabs, line feeds and doubled quotes as text. Every
// posting is stored whole and the closing note says nothing was left out. A
// tab typed in an unquoted text shifts its row: the row is left out and named.
TEST_F(ExportLayoutsTest, CellsWithLineFeedsTabsAndQuotesImportWhole)
{
    const QStringList lines{
        tv::test::kExportHeader,
        "15.03.2023\tFP1\tZúčtování\nprovozní dotace 01/2023\t1 250,50\t501\t321\t12\t12\tSpotřeba\tDodavatelé",
        "16.03.2023\tFP2\t\"Oprava\tstřechy \"\"A\"\"\"\t1 250,50\t518\t325\t12\t12\tSlužby\tZávazky",
        "17.03.2023\tFP3\t\"Řádek 1\nŘádek 2\"\t3\t501\t321\t13\t13\t\"Spotřeba, \"\"B\"\"\"\tDodavatelé",
        "18.03.2023\tFP4\tDopis\npoznámka\t4\t501\t321\t13\t13\tSpotřeba\tDodavatelé",
        // A cell holding CR LF, quoted as Python's csv module (excel-tab)
        // writes it.
        "19.03.2023\tFP5\t\"Splatnost\r\n31.03.2023\"\t5\t501\t321\t13\t13\tSpotřeba\tDodavatelé",
    };
    const QStringList expected{
        "15.03.2023|  FP1|Zúčtování provozní dotace 01/2023|1 250,50  |501|12|Spotřeba|MD",
        "15.03.2023|  FP1|Zúčtování provozní dotace 01/2023|0,00|321|12|Dodavatelé|DAL",
        "16.03.2023|  FP2|Oprava střechy \"A\"|1 250,50  |518|12|Služby|MD",
        "16.03.2023|  FP2|Oprava střechy \"A\"|0,00|325|12|Závazky|DAL",
        "17.03.2023|  FP3|Řádek 1 Řádek 2|3,00  |501|13|Spotřeba. \"B\"|MD",
        "17.03.2023|  FP3|Řádek 1 Řádek 2|0,00|321|13|Dodavatelé|DAL",
        "18.03.2023|  FP4|Dopis poznámka|4,00  |501|13|Spotřeba|MD",
        "18.03.2023|  FP4|Dopis poznámka|0,00|321|13|Dodavatelé|DAL",
        "19.03.2023|  FP5|Splatnost 31.03.2023|5,00  |501|13|Spotřeba|MD",
        "19.03.2023|  FP5|Splatnost 31.03.2023|0,00|321|13|Dodavatelé|DAL",
    };
    for (const bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "windows-1250");
        const QString text = lines.join("\r\n") + "\r\n";
        const Outcome o = postings(write(utf8 ? text.toUtf8() : tv::cp1250::encode(text)));
        EXPECT_EQ(o.refusal, QString());
        EXPECT_EQ(o.rows, expected);
        EXPECT_EQ(o.result.notes.badFields, 0);
        EXPECT_EQ(skippedLinesMessage(o.result), QString());
    }

    // Every text holding two line feeds: they outnumber the CR LFs that end
    // the rows, which still end the lines.
    QStringList many{tv::test::kExportHeader}, manyStored;
    for (const QString doc : {QStringLiteral("FP6"), QStringLiteral("FP7")}) {
        many << "19.03.2023\t" + doc + "\tZúčtování\nprovozní dotace 01/2023\n2/2\t2\t501\t321\t13\t13\tSpotřeba\tDodavatelé";
        manyStored << "19.03.2023|  " + doc + "|Zúčtování provozní dotace 01/2023 2/2|2,00  |501|13|Spotřeba|MD"
                   << "19.03.2023|  " + doc + "|Zúčtování provozní dotace 01/2023 2/2|0,00|321|13|Dodavatelé|DAL";
    }
    const Outcome manyFeeds = postings(write(tv::cp1250::encode(many.join("\r\n") + "\r\n")));
    EXPECT_EQ(manyFeeds.refusal, QString());
    EXPECT_EQ(manyFeeds.rows, manyStored);
    EXPECT_EQ(skippedLinesMessage(manyFeeds.result), QString());

    // A tab typed in an unquoted text: the row has a field more than the
    // file's rows and is named, whether that field holds text or its row's
    // last column is empty; the rows beside it are stored as they are.
    const Outcome shifted = postings(write(tv::cp1250::encode(
        QStringList{tv::test::kExportHeader, lines[1], "19.03.2023\tFP5\tOprava\tstřechy\t5\t501\t321\t13\t13\tS\tD",
                    "20.03.2023\tFP6\tOprava\tvýtahu\t6\t501\t321\t13\t13\tS\t", lines[4], ""}
            .join("\r\n"))));
    EXPECT_EQ(shifted.refusal, QString());
    EXPECT_EQ(shifted.rows, expected.mid(0, 2) + expected.mid(6, 2));
    EXPECT_EQ(skippedLinesMessage(shifted.result),
              "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu (vynechány, "
              "hodnoty by byly posunuté): 2 (řádky 3, 4).");
}
