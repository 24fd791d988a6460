// Damaged and mixed exports through every import against the real server:
// characters cut in half at the start, in the middle and at the end, a BOM
// on windows-1250, a header whose line end differs from the rows', CR-only
// lines, NUL bytes, rows cut short, an empty file and a header only. Each
// import stores what the sound export stores (less the lines it names), or
// refuses with its message and leaves every table as it was.
#include "ImportFixture.h"

#include "import/AccountListImport.h"
#include "import/FileCheck.h"
#include "import/ImportEngine.h"
#include "import/PostingsStore.h"
#include "import/budget/BudgetImport.h"

using namespace tv::import;

namespace {

enum class Kind { Postings, AccountList, Budget, Check };

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Postings: return "postings";
    case Kind::AccountList: return "account list";
    case Kind::Budget: return "budget";
    case Kind::Check: return "file check";
    }
    return "";
}

enum class Damage {
    None,
    CutStart,    // the first character of several bytes loses its first byte
    CutMiddle,   // the one nearest the middle of the file loses its last byte
    CutEnd,      // the last one loses its last byte
    BomOnCp1250, // a UTF-8 BOM before windows-1250 text
    CrLfHeader,  // CR LF after the header, LF after the rows
    LfHeader,    // LF after the header, CR LF after the rows
    CrOnly,      // CR after every line
    Nul,         // a NUL byte in the second row
    ShortRow,    // the second row cut after its second column
    ShortRows,   // every row cut after its second column
    Empty,
    HeaderOnly,
};

struct Shape {
    const char *what;
    Damage damage;
};

const Shape kShapes[] = {
    {"a character cut at the start", Damage::CutStart},
    {"a character cut in the middle", Damage::CutMiddle},
    {"a character cut at the end", Damage::CutEnd},
    {"a BOM on windows-1250", Damage::BomOnCp1250},
    {"a CR LF header over LF rows", Damage::CrLfHeader},
    {"an LF header over CR LF rows", Damage::LfHeader},
    {"CR-only line ends", Damage::CrOnly},
    {"a NUL byte", Damage::Nul},
    {"one row without all columns", Damage::ShortRow},
    {"rows without all columns", Damage::ShortRows},
    {"an empty file", Damage::Empty},
    {"a header only", Damage::HeaderOnly},
};

// The sound export of each kind, header first, rows with Czech letters.
QStringList soundLines(Kind k)
{
    switch (k) {
    case Kind::Postings:
    case Kind::Check:
        return {tv::test::kExportHeader,
                "15.03.2023\tFP1\tVyúčtování elektřiny\t1 250,50\t501\t321\t12\t12\tSpotřeba materiálu\tDodavatelé",
                "16.03.2023\tFP2\tŽluťoučký kůň\t7\t518\t325\t12\t12\tSlužby\tZávazky ostatní",
                "17.03.2023\tFP3\tPříliš\t3\t501\t321\t13\t13\tSpotřeba\tDodavatelé"};
    case Kind::AccountList:
        return {"Účet\tNázev\tGrant", "501\tSpotřeba materiálu\t12", "518\tSlužby – ostatní\t12",
                "521\tMzdové náklady\t13"};
    case Kind::Budget:
        return {"Ucet\tNazev\tStredisko\tStav\tMena", "601\tMateriál – čerpání\t12\t100\tCZK",
                "602\tSlužby\t12\t50\tCZK", "603\tOprava střechy\t13\t20\tCZK"};
    }
    return {};
}

// The columns each import reads (the test layouts).
int readColumns(Kind k)
{
    switch (k) {
    case Kind::Postings:
    case Kind::Check: return 10;
    case Kind::AccountList: return 3;
    case Kind::Budget: return 5;
    }
    return 0;
}

// The first line (from 1) of a CR LF file that holds an intact character of
// several bytes.
qint64 firstWholeCharacterLine(const QByteArray &bytes)
{
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        for (const QChar c : QString::fromUtf8(lines[i]))
            if (c.unicode() > 0x7F && c.unicode() != 0xFFFD)
                return i + 1;
    return 0;
}

// The first whole letter U+00C0..U+017F of the bytes read as UTF-8, and its
// bytes read as windows-1250: how a refusal names it.
std::pair<QString, QString> firstWholeLetter(const QByteArray &bytes)
{
    for (const QChar c : QString::fromUtf8(bytes))
        if (c.unicode() >= 0xC0 && c.unicode() <= 0x17F && c.unicode() != 0xD7 && c.unicode() != 0xF7)
            return {QString(c), tv::cp1250::decode(QString(c).toUtf8())};
    return {};
}

// The row cut after its second column.
QString shortRow(const QString &row)
{
    return row.section(u'\t', 0, 1);
}

// The line (from 1) of a CR LF file's byte at `pos`.
qint64 lineAt(const QByteArray &bytes, qsizetype pos)
{
    return bytes.left(pos).count('\n') + 1;
}

struct DamagedFile {
    QByteArray bytes;
    qint64 badLine = 0; // the damaged line, or the row cut short
};

DamagedFile damage(QStringList lines, Damage d)
{
    const auto crlf = [](const QStringList &l) { return (l.join("\r\n") + "\r\n").toUtf8(); };
    DamagedFile out;
    // Starts of the characters of several bytes.
    const QByteArray sound = crlf(lines);
    QList<qsizetype> leads;
    for (qsizetype i = 0; i < sound.size(); ++i)
        if ((static_cast<unsigned char>(sound[i]) & 0xC0) == 0xC0)
            leads << i;
    const auto charLength = [&](qsizetype at) {
        qsizetype n = 1;
        while ((static_cast<unsigned char>(sound[at + n]) & 0xC0) == 0x80)
            ++n;
        return n;
    };
    switch (d) {
    case Damage::None:
        out.bytes = sound;
        break;
    case Damage::CutStart:
        out.bytes = QByteArray(sound).remove(leads.first(), 1);
        out.badLine = lineAt(sound, leads.first());
        break;
    case Damage::CutMiddle: {
        qsizetype at = leads.first();
        for (const qsizetype l : leads)
            if (std::abs(l - sound.size() / 2) < std::abs(at - sound.size() / 2))
                at = l;
        out.bytes = QByteArray(sound).remove(at + charLength(at) - 1, 1);
        out.badLine = lineAt(sound, at);
        break;
    }
    case Damage::CutEnd:
        out.bytes = QByteArray(sound).remove(leads.last() + charLength(leads.last()) - 1, 1);
        out.badLine = lineAt(sound, leads.last());
        break;
    case Damage::BomOnCp1250: {
        out.bytes = "\xEF\xBB\xBF" + tv::cp1250::encode(lines.join("\r\n") + "\r\n");
        qsizetype at = 3;
        while (static_cast<unsigned char>(out.bytes[at]) < 0x80)
            ++at;
        out.badLine = lineAt(out.bytes, at);
        break;
    }
    case Damage::CrLfHeader:
        out.bytes = (lines.first() + "\r\n" + lines.mid(1).join("\n") + "\n").toUtf8();
        break;
    case Damage::LfHeader:
        out.bytes = (lines.first() + "\n" + lines.mid(1).join("\r\n") + "\r\n").toUtf8();
        break;
    case Damage::CrOnly:
        out.bytes = (lines.join("\r") + "\r").toUtf8();
        break;
    case Damage::Nul:
        lines[2].insert(lines[2].indexOf(u'\t') + 1, QChar(0));
        out.bytes = crlf(lines);
        out.badLine = 3;
        break;
    case Damage::ShortRow:
        lines[2] = shortRow(lines[2]);
        out.bytes = crlf(lines);
        out.badLine = 3;
        break;
    case Damage::ShortRows:
        for (qsizetype i = 1; i < lines.size(); ++i)
            lines[i] = shortRow(lines[i]);
        out.bytes = crlf(lines);
        break;
    case Damage::Empty:
        break;
    case Damage::HeaderOnly:
        out.bytes = crlf(lines.mid(0, 1));
        break;
    }
    return out;
}

// What one import left: the tables it writes (or the check's list), its
// refusal and the lines it left out for lacking a column it reads.
struct Outcome {
    QStringList tables;
    QString refusal;
    qint64 badFields = 0;
    QList<qint64> badFieldLines;

    friend bool operator==(const Outcome &, const Outcome &) = default;
};

class DamagedFilesTest : public tv::test::ImportDbTest {
protected:
    void SetUp() override
    {
        ImportDbTest::SetUp();
        defineBudgetLayout();
        exec("INSERT INTO SkupUctu (Ucet, Nazev) VALUES ('5', 'Náklady'), ('3', 'Závazky')");
        exec("INSERT INTO ImportUctyCastky (Datum, Doklad, Castka, Ucet, `Grant`, NazevUctu, `MD/DAL`) VALUES "
             "('2023-03-01', '  OLD', '9,00  ', '501', '12', 'Staré', 'MD'), "
             "('2023-03-01', '  OLD', '0,00', '321', '12', 'Staré', 'DAL')");
        exec("INSERT INTO memImport (Ucet, Nazev, `Grant`, Castka) VALUES ('501', '  Starý', '12', '0,00')");
        exec("INSERT INTO GrantyPlan (_grant, Poskytnute) VALUES ('12', '11 070 300,00'), ('13', '5,00')");
        exec("INSERT INTO RozpocetFakt (Ucet, NazevUctu, `Grant`, Castka, `Text`) "
             "VALUES ('601', '  Starý', '12', '11 070 300,00  ', 'CZK')");
    }

    QStringList tables(Kind k)
    {
        switch (k) {
        case Kind::Postings:
            return rows("SELECT DATE_FORMAT(Datum, '%d.%m.%Y'), Doklad, `Text`, Castka, Ucet, `Grant`, NazevUctu, "
                        "`MD/DAL` FROM ImportUctyCastky ORDER BY id");
        case Kind::AccountList:
            return rows("SELECT `Grant`, Ucet, Nazev, Castka FROM memImport ORDER BY id");
        case Kind::Budget:
            return rows("SELECT Ucet, NazevUctu, `Grant`, Castka, `Text` FROM RozpocetFakt ORDER BY id")
                + rows("SELECT _grant, Poskytnute FROM GrantyPlan ORDER BY _grant");
        case Kind::Check:
            return {};
        }
        return {};
    }

    // The import in the transaction its window runs, which keeps it only
    // when it stored something (the budget: when it computed the granted
    // amounts): the tables as that commit would leave them, read inside the
    // transaction, which is then undone, so that every run starts alike.
    Outcome run(Kind k, const QString &file)
    {
        Outcome out;
        ImportProgress progress;
        try {
            const tv::db::ReadCommitted level(conn_); // as an import job reads
            tv::db::Transaction tx(conn_);
            ImportResult result;
            bool keep = false;
            switch (k) {
            case Kind::Postings: {
                deleteSidePeriod(conn_, QStringLiteral("MD"), QDate(2023, 1, 1), QDate(2023, 12, 31));
                result = ImportTextFile(
                    conn_, tv::test::debitPostingsOf2023(file, dir_.path(), loadGroupTexts(conn_)), progress);
                keep = result.rows > 0;
                break;
            }
            case Kind::AccountList:
                result = importAccountList(conn_, file, progress, dir_.path());
                keep = result.rows > 0;
                break;
            case Kind::Budget: {
                ImportRequest r;
                r.fileName = file;
                r.tempFolder = dir_.path();
                keep = importBudget(conn_, r, BudgetAccountFilter::parse(""), std::nullopt, progress, &result);
                break;
            }
            case Kind::Check: {
                const FileCheckResult c = CheckImportFile(tv::test::checkOf2023(file, dir_.path()), progress);
                out.tables = c.lines.all();
                out.tables << c.md.text() + u'|' + c.dal.text();
                out.badFields = c.notes.badFields;
                out.badFieldLines = c.notes.badFieldLines;
                break;
            }
            }
            out.badFields += result.notes.badFields;
            out.badFieldLines += result.notes.badFieldLines;
            if (keep)
                out.tables = tables(k);
        } catch (const std::runtime_error &e) {
            out.refusal = QString::fromUtf8(e.what());
        }
        if (k != Kind::Check && out.tables.isEmpty())
            out.tables = tables(k);
        return out;
    }
};

} // namespace

TEST_F(DamagedFilesTest, EveryImportStoresTheSoundRowsOrNothing)
{
    for (const Kind k : {Kind::Postings, Kind::AccountList, Kind::Budget, Kind::Check}) {
        const QStringList lines = soundLines(k);
        // What the sound export stores and what it stores without its second row.
        const auto undone = [&](const QByteArray &bytes) { return run(k, bytesFile(bytes)); };
        const QStringList before = tables(k);
        Outcome sound = undone(damage(lines, Damage::None).bytes);
        ASSERT_TRUE(sound.refusal.isEmpty()) << kindName(k) << ": " << sound.refusal.toStdString();
        ASSERT_NE(sound.tables, before) << kindName(k);
        QStringList lessRow = lines;
        lessRow.removeAt(2);
        Outcome withoutRow = undone(damage(lessRow, Damage::None).bytes);
        ASSERT_NE(withoutRow.tables, sound.tables) << kindName(k);

        for (const Shape &shape : kShapes) {
            SCOPED_TRACE(std::string(kindName(k)) + ": " + shape.what);
            const DamagedFile file = damage(lines, shape.damage);
            const QString path = bytesFile(file.bytes);
            const tv::core::ImportFileScan scan = tv::core::scanImportFile(path, readColumns(k));
            const Outcome got = run(k, path);
            EXPECT_EQ(got.refusal, scan.message) << "the import refuses what the file's scan refuses";

            const QString mostlyFaulty = QStringLiteral("Importní soubor %1 nelze zpracovat: %2 datových řádků nemá "
                                                        "některý ze sloupců, které import čte, má více sloupců než "
                                                        "ostatní řádky souboru, nebo je částí řádku rozděleného "
                                                        "zalomením řádku v buňce (%3).");
            Outcome expected;
            switch (shape.damage) {
            case Damage::CutStart:
            case Damage::CutMiddle:
            case Damage::CutEnd:
                // The intact characters of several bytes beside the cut one.
                expected.refusal = QStringLiteral("Importní soubor %1 je poškozený nebo smíšený z více kódování: "
                                                  "řádek %2 obsahuje text v kódování UTF-8 („%3“, ve windows-1250 by "
                                                  "to bylo „%4“), řádek %5 bajty, které UTF-8 nepřečte. Soubor nelze "
                                                  "zpracovat. Je-li soubor celý ve windows-1250, uložte ho v kódování "
                                                  "UTF-8 (např. v tabulkovém procesoru volbou Uložit jako, kódování "
                                                  "UTF-8) a importujte znovu.")
                                       .arg(path, QString::number(firstWholeCharacterLine(file.bytes)),
                                            firstWholeLetter(file.bytes).first, firstWholeLetter(file.bytes).second,
                                            QString::number(file.badLine));
                break;
            case Damage::BomOnCp1250:
                expected.refusal = QStringLiteral("Importní soubor %1 je poškozený: řádek %2 není platný text "
                                                  "v kódování UTF-8 (např. znak rozdělený na půl). Soubor nelze "
                                                  "zpracovat.")
                                       .arg(path, QString::number(file.badLine));
                break;
            case Damage::Nul:
                expected.refusal = QStringLiteral("Importní soubor %1 je poškozený: řádek 3 obsahuje nulový bajt. "
                                                  "Soubor nelze zpracovat.")
                                       .arg(path);
                break;
            case Damage::ShortRows:
                expected.refusal = mostlyFaulty.arg(path, QStringLiteral("3 z 3"), QStringLiteral("řádky 2, 3, 4"));
                break;
            case Damage::None:
            // Read with LF ends, the rows under the header's CR LF keep the
            // width of the file's rows; with CR LF ends they would run together.
            case Damage::CrLfHeader:
            case Damage::LfHeader:
            case Damage::CrOnly:
                expected = sound;
                break;
            case Damage::ShortRow:
                expected = withoutRow;
                expected.badFields = 1;
                expected.badFieldLines = {3};
                break;
            case Damage::Empty:
            case Damage::HeaderOnly:
                break;
            }
            if (!expected.refusal.isEmpty() || shape.damage == Damage::Empty
                || shape.damage == Damage::HeaderOnly)
                expected.tables = k == Kind::Check ? QStringList{"0,00|0,00"} : before;
            if (!expected.refusal.isEmpty() && k == Kind::Check)
                expected.tables = {};
            EXPECT_EQ(got.refusal, expected.refusal);
            EXPECT_EQ(got.tables, expected.tables);
            EXPECT_EQ(got.badFields, expected.badFields);
            EXPECT_EQ(got.badFieldLines, expected.badFieldLines);
        }
    }
}

TEST_F(DamagedFilesTest, TheNotesNameWhatWasLeftOutAndTheHeaderCheckRefusesDamage)
{
    QStringList lines = soundLines(Kind::Postings);
    lines[2] = shortRow(lines[2]);
    ImportResult r;
    r.type = ImportType::Postings;
    r.notes.badFields = 1;
    r.notes.badFieldLines = {3};
    EXPECT_EQ(skippedLinesMessage(r), "Řádky bez některého ze sloupců, které import čte (vynechány): 1 (řádek 3).");

    // The header check refuses a damaged file with the damage, not with a
    // missing column; an empty file is named.
    const QString bom = bytesFile(damage(soundLines(Kind::Postings), Damage::BomOnCp1250).bytes);
    const tv::core::ImportHeaderCheck header = tv::core::CheckImportHeader(bom, 0, 10);
    EXPECT_FALSE(header.ok);
    EXPECT_TRUE(header.message.contains("řádek 2 není platný text v kódování UTF-8")) << header.message.toStdString();
    const QString empty = bytesFile({});
    EXPECT_EQ(tv::core::CheckImportHeader(empty, 0, 10).message, tv::core::importFileEmptyMessage(empty));
}
