// The cases of a file that reads two ways, as real programs write them
// (fixtures/calc: LibreOffice Calc saving the sheets of make-sheets.py as
// TAB text quoting as needed, every text cell or none, LF and CR LF, in
// UTF-8 and windows-1250; Python's csv module, dialect excel-tab, with CR LF
// in cells; two exports joined), through every reader against the real
// server. What is expected comes from the sheets' own cells
// (sheets/<name>.json): each data row stored as the readers store a cell (a
// line break or tab in it a blank, a comma a full stop, quotes dropped from
// a file without them), or its lines named as what they are.
#include "ReaderRuns.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace tv::import;
using tv::test::czechAmount;

namespace {

QString fixturesDir()
{
    return qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/tests/import/fixtures/calc/");
}

// A sheet's cells, row by row.
struct Sheet {
    QList<QStringList> rows;
    QList<int> data; // the rows a reader stores when nothing is wrong with them

    static Sheet read(const QString &name)
    {
        QFile f(fixturesDir() + QStringLiteral("sheets/") + name + QStringLiteral(".json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
        Sheet s;
        for (const QJsonValue row : o.value(QStringLiteral("rows")).toArray()) {
            QStringList cells;
            for (const QJsonValue cell : row.toArray())
                cells << cell.toString();
            s.rows << cells;
        }
        for (const QJsonValue i : o.value(QStringLiteral("data")).toArray())
            s.data << i.toInt();
        return s;
    }
};

// How a file was written.
struct Variant {
    QString encoding; // utf8, cp1250
    QString quoting;  // needed, all, none, python
    QString eol;      // lf, crlf
    bool quotes() const { return quoting != u"none"; }
    bool cutsAtBreaks() const { return quoting == u"none" && eol == u"lf"; }
    QString file(const QString &sheet) const
    {
        return fixturesDir() + QStringLiteral("files/") + sheet + u'-' + encoding + u'-' + quoting + u'-' + eol
               + QStringLiteral(".txt");
    }
    std::string what(const QString &sheet) const
    {
        return (sheet + u'-' + encoding + u'-' + quoting + u'-' + eol).toStdString();
    }
};

// Every way LibreOffice saved the sheets, and Python's csv module.
QList<Variant> variants()
{
    QList<Variant> out;
    for (const char *e : {"utf8", "cp1250"}) {
        for (const char *q : {"needed", "all", "none"})
            for (const char *l : {"lf", "crlf"})
                out << Variant{QString::fromLatin1(e), QString::fromLatin1(q), QString::fromLatin1(l)};
        out << Variant{QString::fromLatin1(e), QStringLiteral("python"), QStringLiteral("crlf")};
    }
    return out;
}

// A cell as the readers store it.
QString stored(QString cell, bool quotes)
{
    if (!quotes)
        cell.remove(u'"');
    return cell.replace(u'\n', u' ').replace(u'\t', u' ').replace(u',', u'.');
}

// The rows a postings import of the debit side stores of the sheet's rows,
// and the total of their amounts in hundredths.
QStringList postingRows(const Sheet &s, const QList<int> &rows, bool quotes, qint64 *cents = nullptr)
{
    QStringList out;
    for (const int i : rows) {
        const QStringList &c = s.rows[i];
        const QString head = c[0] + "|  " + c[1] + u'|' + stored(c[2], quotes) + u'|';
        out << head + c[3] + "  |" + c[4] + u'|' + c[6] + u'|' + stored(c[8], quotes) + "|MD"
            << head + "0,00|" + c[5] + u'|' + c[7] + u'|' + stored(c[9], quotes) + "|DAL";
        if (cents)
            *cents += qRound64(QString(c[3]).remove(u' ').replace(u',', u'.').toDouble() * 100);
    }
    return out;
}

// The rows of the sheet not named.
QList<int> without(QList<int> rows, const QList<int> &named)
{
    rows.removeIf([&](int i) { return named.contains(i); });
    return rows;
}

class SheetCasesTest : public tv::test::ReaderRunsTest {
protected:
    // The postings import and the check of a file: the rows stored, the
    // notes, and the check's totals over every side.
    void expectPostings(const QString &file, const Sheet &s, const QList<int> &rows, bool quotes,
                        const QString &notes, const std::string &what)
    {
        qint64 cents = 0;
        const QStringList expected = postingRows(s, rows, quotes, &cents);
        const Outcome o = postings(file);
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, expected) << what;
        EXPECT_EQ(skippedLinesMessage(o.result), notes) << what;
        const Outcome c = check(file, {QStringLiteral("999")});
        ASSERT_EQ(c.refusal, QString()) << what;
        EXPECT_EQ(c.rows.size() - 1, expected.size()) << what;
        EXPECT_EQ(c.rows.last(), czechAmount(cents) + u'|' + czechAmount(cents)) << what;
    }
};

} // namespace

// A note pasted from another program, a tab and a line break in one cell,
// and a text whose line break is followed by a date: every posting stored
// whole where the cells are quoted; without quotes the tab is a field more
// (a CR LF file reads the breaks as text) or the row is cut at its breaks
// (a LF file): its lines named, never stored.
TEST_F(SheetCasesTest, ANoteWithATabAndALineBreak)
{
    const Sheet s = Sheet::read(QStringLiteral("notes"));
    for (const Variant &v : variants()) {
        const std::string what = v.what(QStringLiteral("notes"));
        if (v.quotes()) {
            expectPostings(v.file(QStringLiteral("notes")), s, s.data, true, QString(), what);
        } else if (!v.cutsAtBreaks()) {
            expectPostings(v.file(QStringLiteral("notes")), s, without(s.data, {2}), false,
                           "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu "
                           "(vynechány, hodnoty by byly posunuté): 1 (řádek 3).",
                           what);
        } else {
            // The text's break and the note's: the head and the middle make
            // one row's width (its tab a field more), the tail lacks columns.
            expectPostings(v.file(QStringLiteral("notes")), s, without(s.data, {2}), false,
                           "Řádky bez některého ze sloupců, které import čte (vynechány): 1 (řádek 5).\n"
                           "Části řádků rozdělených zalomením řádku v buňce (vynechány; uložte soubor s uvozovkami "
                           "kolem textů, nebo s konci řádků CR LF): 2 (řádky 3, 4).",
                           what);
        }
    }
}

// Texts whose line break is followed by a date, an amount or an account:
// whole where quoted or where CR LF ends the rows; a LF file without quotes
// cuts those rows, and both parts of each are named.
TEST_F(SheetCasesTest, LineBreaksFollowedByADateAnAmountOrAnAccount)
{
    const Sheet s = Sheet::read(QStringLiteral("breaks"));
    for (const Variant &v : variants()) {
        const std::string what = v.what(QStringLiteral("breaks"));
        if (!v.cutsAtBreaks())
            expectPostings(v.file(QStringLiteral("breaks")), s, s.data, v.quotes(), QString(), what);
        else
            expectPostings(v.file(QStringLiteral("breaks")), s, without(s.data, {2, 4, 6}), false,
                           "Části řádků rozdělených zalomením řádku v buňce (vynechány; uložte soubor s uvozovkami "
                           "kolem textů, nebo s konci řádků CR LF): 6 (řádky 3, 4, 6, 7, 9, 10).",
                           what);
    }
}

// A few rows, more of them cut at a line break followed by a date than
// whole: the header gives the rows' width, so a LF file without quotes has
// cut parts only, never a tail taken for a row; it is refused, naming them
// and saying how to save it.
TEST_F(SheetCasesTest, MoreRowsCutThanWhole)
{
    const Sheet s = Sheet::read(QStringLiteral("fewcut"));
    for (const Variant &v : variants()) {
        if (v.quoting == u"python")
            continue;
        const std::string what = v.what(QStringLiteral("fewcut"));
        const QString file = v.file(QStringLiteral("fewcut"));
        if (!v.cutsAtBreaks()) {
            expectPostings(file, s, s.data, v.quotes(), QString(), what);
            continue;
        }
        const QString refusal = QStringLiteral("Importní soubor %1 nelze zpracovat: 4 z 5 datových řádků nemá některý "
                                               "ze sloupců, které import čte, má více sloupců než ostatní řádky "
                                               "souboru, nebo je částí řádku rozděleného zalomením řádku v buňce "
                                               "(řádky 2, 3, 4, 5). Uložte ho s uvozovkami kolem textů, nebo s konci "
                                               "řádků CR LF, a importujte znovu.")
                                    .arg(file);
        const Outcome o = postings(file);
        EXPECT_EQ(o.refusal, refusal) << what;
        EXPECT_EQ(o.rows, QStringList()) << what;
        EXPECT_EQ(check(file, {QStringLiteral("999")}).refusal, refusal) << what;
    }
}

// A tab typed into a text whose row's last column is empty: in a file
// without quotes its row has a field more than the others and is named.
TEST_F(SheetCasesTest, ATabTypedIntoATextTheLastColumnEmpty)
{
    const Sheet s = Sheet::read(QStringLiteral("typedtab"));
    for (const Variant &v : variants()) {
        if (v.quoting == u"python")
            continue;
        const std::string what = v.what(QStringLiteral("typedtab"));
        if (v.quotes())
            expectPostings(v.file(QStringLiteral("typedtab")), s, s.data, true, QString(), what);
        else
            expectPostings(v.file(QStringLiteral("typedtab")), s, without(s.data, {3}), false,
                           "Řádky s více sloupci, než mají ostatní řádky souboru, např. tabulátor zapsaný v textu "
                           "(vynechány, hodnoty by byly posunuté): 1 (řádek 4).",
                           what);
    }
}

// A period, an opening balance and a section line above each cost centre's
// rows are passed over, never taken for the header; the totals line is
// named as no posting (no date, no account), never as a posting without a
// valid date.
TEST_F(SheetCasesTest, PeriodSectionOpeningBalanceAndTotalsLines)
{
    const Sheet s = Sheet::read(QStringLiteral("sections"));
    for (const Variant &v : variants()) {
        if (v.quoting == u"python")
            continue;
        const std::string what = v.what(QStringLiteral("sections"));
        const QString file = v.file(QStringLiteral("sections"));
        expectPostings(file, s, s.data, v.quotes(),
                       "Řádky bez data a bez účtů, které nejsou zápisem, např. součty (vynechány): 1 (řádek 11).",
                       what);
        const Outcome c = check(file, {QStringLiteral("999")});
        EXPECT_EQ(c.result.noRowLines, QList<qint64>{11}) << what;
        EXPECT_EQ(c.result.linesNoDate, 0) << what;
    }
}

// The account list's example line: a header naming the three columns read, rows with a
// fourth ("4 and beyond: not read").
TEST_F(SheetCasesTest, AHeaderNamingFewerColumnsThanTheRowsHold)
{
    const Sheet s = Sheet::read(QStringLiteral("example"));
    for (const Variant &v : variants()) {
        if (v.quoting == u"python")
            continue;
        const std::string what = v.what(QStringLiteral("example"));
        const Outcome o = accountList(v.file(QStringLiteral("example")));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, QStringList({"123|5011|  Material|0,00", "12|5012|  Služby|0,00", "7|6011|  Tržby|0,00"}))
            << what;
        EXPECT_EQ(skippedLinesMessage(o.result), QString()) << what;
    }
}

// A budget's totals line has no cost centre and no name: named, not stored.
TEST_F(SheetCasesTest, ABudgetsTotalsLine)
{
    for (const Variant &v : variants()) {
        if (v.quoting == u"python")
            continue;
        const std::string what = v.what(QStringLiteral("budgettotals"));
        const Outcome o = budget(v.file(QStringLiteral("budgettotals")));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, QStringList({"601|  Materiál|12|100,00  |CZK", "602|  Služby|12|70,00  |CZK",
                                       "603|  Cestovné|13|1 500,00  |CZK", "12|170,00", "13|1 500,00"}))
            << what;
        EXPECT_EQ(skippedLinesMessage(o.result), "Řádky bez střediska a bez názvu, které nejsou položkou rozpočtu, "
                                                 "např. součty (vynechány): 1 (řádek 6).")
            << what;
    }
}

// Two exports joined into one file. A CR LF export whose texts hold line
// breaks, then a short LF one: read with CR LF ends (more of its rows keep
// the rows' width), the LF export runs together into one line, named with
// the rows it holds. The other order: a LF file, the CR LF export's rows
// cut at their breaks and named.
TEST_F(SheetCasesTest, TwoExportsJoinedWithDifferentLineEnds)
{
    const Sheet breaks = Sheet::read(QStringLiteral("breaks"));
    const Sheet shortOne = Sheet::read(QStringLiteral("short"));
    for (const char *encoding : {"utf8", "cp1250"}) {
        const QString crlfFirst = fixturesDir() + QStringLiteral("files/joined-%1-crlf-lf.txt").arg(encoding);
        expectPostings(crlfFirst, breaks, breaks.data, false,
                       "Na řádku 15 je připojen další export s jiným koncem řádků, jeho řádky dat byly vynechány: 2.",
                       encoding);
        const QString lfFirst = fixturesDir() + QStringLiteral("files/joined-%1-lf-crlf.txt").arg(encoding);
        qint64 cents = 0;
        const QStringList expected =
            postingRows(shortOne, shortOne.data, false, &cents) + postingRows(breaks, without(breaks.data, {2, 4, 6}), false, &cents);
        const Outcome o = postings(lfFirst);
        ASSERT_EQ(o.refusal, QString()) << encoding;
        EXPECT_EQ(o.rows, expected) << encoding;
        EXPECT_EQ(skippedLinesMessage(o.result),
                  "Části řádků rozdělených zalomením řádku v buňce (vynechány; uložte soubor s uvozovkami kolem "
                  "textů, nebo s konci řádků CR LF): 6 (řádky 6, 7, 9, 10, 12, 13).")
            << encoding;
    }
}

// The sheet of the spreadsheet fixtures (CalcFixturesTest) as Python's csv
// module writes it: every posting stored exactly.
TEST_F(SheetCasesTest, PythonsCsvModule)
{
    const Sheet s = Sheet::read(QStringLiteral("postings"));
    for (const char *encoding : {"utf8", "cp1250"}) {
        const Variant v{QString::fromLatin1(encoding), QStringLiteral("python"), QStringLiteral("crlf")};
        expectPostings(v.file(QStringLiteral("postings")), s, s.data, true, QString(), v.what(QStringLiteral("postings")));
    }
}
