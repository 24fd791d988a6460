// The readers' property over generated exports, against the real server:
// every data row of a sheet is stored exactly as the sheet holds it, or its
// line is named in the closing note as what it is; no row is invented; the
// file check's totals equal what is stored. The exports vary as real ones
// do: 10 to 24 columns (those read in any order after the first), a header
// that names every column or only those up to the last read, titles and
// footers ending in numbers, written as a sheet writes them (every line as
// wide as the rows) or not; period, section, opening-balance and totals
// lines; texts with line breaks typed in (continued by a date, an amount, an
// account or words), tabs, quotes at the start, middle and end, inch signs
// and commas; quoted by the spreadsheet convention (as needed or every text)
// or not at all; CR LF (a cell's break written as LF, or as CR LF as
// Python's csv module writes it), LF and a LF file whose last row ends in
// CR LF; two exports joined in both orders; windows-1250 and UTF-8; files
// longer than one read block.
//
// What the generator wrote decides what is expected: the sheet's cells and
// where each line lies. A file without quotes carries a tab typed into a
// text as a field more (the row is named), and a LF file without quotes
// carries a line break typed into a text as a line end (every part of the
// row is named); a row that holds both is not made, nor a break in the last
// column of such a file, whose parts no layout tells from a row and a
// footer. A CR LF export whose texts hold line breaks followed by a shorter
// LF export is read with CR LF ends: the LF export runs together into one
// line, named with its rows.
#include "ReaderRuns.h"

#include "platform/Cp1250.h"

#include <QSet>

#include <random>

using namespace tv::import;
using Fault = tv::core::ImportLineFault;
using tv::test::czechAmount;

namespace {

enum class Reader { Postings, AccountList, Budget };

enum class Eol { CrLf, Lf, LfLastCrLf };

enum class Quoting { None, AsNeeded, AllText };

enum class Joined { No, CrLfThenLf, LfThenCrLf, CrLfWithBreaksThenLf };

struct Shape {
    Reader reader = Reader::Postings;
    bool utf8 = true;
    Eol eol = Eol::CrLf;
    Quoting quoting = Quoting::None;
    Joined joined = Joined::No;
    int rows = 30;
    bool padded = false;      // every line as wide as the rows, as a sheet writes them
    bool extras = false;      // period, section, opening-balance and totals lines
    bool crlfInCells = false; // a quoted cell's line break written as CR LF
};

std::string describe(const Shape &s, unsigned seed)
{
    const char *readers[] = {"postings", "account list", "budget"};
    const char *eols[] = {"CR LF", "LF", "LF, last row CR LF"};
    const char *quotings[] = {"no quotes", "quoted as needed", "every text quoted"};
    const char *joins[] = {"", ", a CR LF export then a LF one", ", a LF export then a CR LF one",
                           ", a CR LF export with line breaks in its texts then a shorter LF one"};
    return std::string(readers[int(s.reader)]) + ", " + (s.utf8 ? "UTF-8" : "windows-1250") + ", "
        + eols[int(s.eol)] + ", " + quotings[int(s.quoting)] + joins[int(s.joined)]
        + (s.padded ? ", lines as wide as the rows" : "") + (s.extras ? ", period, section and totals lines" : "")
        + (s.crlfInCells ? ", CR LF in cells" : "") + ", " + std::to_string(s.rows) + " rows, seed "
        + std::to_string(seed);
}

// Column kinds; the account list reads columns 1 to 3, the others by the
// positions the test writes into the settings file.
enum Kind { Datum, Doklad, Text, Castka, UcetMd, UcetDal, GrantMd, GrantDal, NazevMd, NazevDal,
            Ucet, Nazev, Stredisko, Stav, Mena, Extra };

const char *kindName(Kind k)
{
    static const char *const names[] = {"Datum", "Doklad", "Text", "Částka", "Účet MD", "Účet DAL", "Středisko MD",
                                        "Středisko DAL", "Název MD", "Název DAL", "Účet", "Název", "Středisko",
                                        "Stav", "Měna", "Poznámka"};
    return names[k];
}

bool isTextKind(Kind k)
{
    return k == Text || k == NazevMd || k == NazevDal || k == Nazev || k == Extra || k == Doklad;
}

class Generator {
public:
    Generator(const Shape &shape, unsigned seed) : s_(shape), rng_(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    // The layout: column 1 always the first column read (its last character
    // decides a data line), the others anywhere among `width` columns.
    void layout()
    {
        QList<Kind> read;
        switch (s_.reader) {
        case Reader::Postings:
            read = {Datum, Doklad, Text, Castka, UcetMd, UcetDal, GrantMd, GrantDal, NazevMd, NazevDal};
            break;
        case Reader::AccountList: read = {Ucet, Nazev, Stredisko}; break;
        case Reader::Budget: read = {Ucet, Nazev, Stredisko, Stav, Mena}; break;
        }
        const int width = int(read.size()) + pick(15);
        columns_ = QList<Kind>(width, Extra);
        columns_[0] = read[0];
        if (s_.reader == Reader::AccountList) {
            columns_[1] = Nazev;
            columns_[2] = Stredisko;
        } else {
            QList<int> free;
            for (int i = 1; i < width; ++i)
                free << i;
            std::shuffle(free.begin(), free.end(), rng_);
            for (qsizetype k = 1; k < read.size(); ++k)
                columns_[free[k - 1]] = read[k];
        }
        for (qsizetype i = 0; i < columns_.size(); ++i)
            if (columns_[i] != Extra)
                lastRead_ = int(i) + 1;
    }
    const QList<Kind> &columns() const { return columns_; }
    int lastRead() const { return lastRead_; }

    // A text as someone typed it into a cell; `leadingQuote`: it may begin
    // with a quote.
    QString text(bool leadingQuote)
    {
        static const QStringList words{"Oprava", "střechy", "Materiál", "Služby", "Faktura", "Účtování", "dotace",
                                       "Příliš žluťoučký kůň", "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "č. 607", "Text, s čárkou"};
        QString t = words[pick(int(words.size()))];
        if (chance(30))
            t += u' ' + words[pick(int(words.size()))];
        switch (pick(8)) {
        case 0:
            if (leadingQuote)
                t = u'"' + t; // a quote at the start, never closed
            break;
        case 1: t += QStringLiteral(" \"A\" č. 607"); break; // quotes in the middle
        case 2: t = QStringLiteral("Monitor 24\""); break;   // an inch sign at the end
        default: break;
        }
        return t;
    }

    // One to three line breaks typed into a text, each followed by a date,
    // an amount, an account or words.
    QString breaks()
    {
        static const QStringList continuations{"31.03.2023", "15.03.2023", "1 250,50", "321,00", "501", "3210",
                                               "č. 2024/15", "Splatnost 14 dní", "01/2023", "provozní dotace"};
        QString t;
        for (int i = 1 + pick(3); i > 0; --i)
            t += u'\n' + continuations[pick(int(continuations.size()))];
        return t;
    }

    QString value(Kind k, qint64 cents, bool leadingQuote)
    {
        switch (k) {
        case Datum: return QStringLiteral("%1.%2.2023").arg(1 + pick(28), 2, 10, QChar(u'0')).arg(1 + pick(12), 2, 10, QChar(u'0'));
        case Doklad: return QStringLiteral("FP%1").arg(1 + pick(999));
        case Castka:
        case Stav: return czechAmount(cents);
        case UcetMd: return QStringList{"501", "5011", "518", "6011"}[pick(4)];
        case UcetDal: return QStringList{"321", "3210", "3790"}[pick(3)];
        case Ucet: return QString::number(5000 + pick(999));
        case GrantMd:
        case GrantDal:
        case Stredisko: return QStringList{"12", "13"}[pick(2)];
        case Mena: return chance(80) ? QStringLiteral("CZK") : QStringLiteral("EUR");
        case Text:
        case NazevMd:
        case NazevDal:
        case Nazev: return text(leadingQuote);
        case Extra:
            switch (pick(4)) {
            case 0: return QString();
            case 1: return czechAmount(pick(100000));
            default: return text(leadingQuote);
            }
        }
        return {};
    }

private:
    Shape s_;
    std::mt19937 rng_;
    QList<Kind> columns_;
    int lastRead_ = 0;
};

// A row as the generator wrote it.
struct Row {
    QStringList values;
    qint64 line = 0;    // its first line as the readers count them
    Fault fault = Fault::None;
    qint64 cents = 0;
};

// One generated export: its bytes and what it holds.
struct Export {
    QByteArray bytes;
    QList<Kind> columns;
    QList<Row> rows;
    QMap<Fault, QList<qint64>> named; // the lines named for each fault
    qint64 joinedRows = 0;
    QList<qint64> noRow;                // totals lines that are no row
    bool quoted = false;
};

class ExportWriter {
public:
    ExportWriter(const Shape &s, int width) : s_(s), width_(width) {}

    // A field as the sheet writes it.
    QString field(const QString &v, bool isText) const
    {
        const bool quote = s_.quoting == Quoting::AllText ? isText && !v.isEmpty()
                           : s_.quoting == Quoting::AsNeeded
                               ? v.contains(u'"') || v.contains(u'\n') || v.contains(u'\t')
                               : false;
        if (!quote)
            return v;
        QString q = u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        if (s_.crlfInCells)
            q.replace(u'\n', QStringLiteral("\r\n"));
        return q;
    }

    // A line of text cells before `width` fields (those beyond empty, as a
    // sheet writes them when padded).
    QString cells(const QMap<int, QString> &at) const
    {
        const int last = at.isEmpty() ? 0 : at.lastKey();
        const int n = s_.padded ? width_ : last + 1;
        QStringList out;
        for (int i = 0; i < n; ++i)
            out << field(at.value(i), true);
        return out.join(u'\t');
    }

    // Writes a line that the readers count as `lines` lines.
    void line(const QString &text, const char *eol, qint64 lines = 1)
    {
        out_ += text + QString::fromLatin1(eol);
        lines_ += lines;
    }
    qint64 lines() const { return lines_; }
    QString text() const { return out_; }

private:
    Shape s_;
    int width_;
    QString out_;
    qint64 lines_ = 0;
};

Export generate(const Shape &shape, unsigned seed)
{
    Generator g(shape, seed);
    g.layout();
    Export e;
    e.columns = g.columns();
    e.quoted = shape.quoting != Quoting::None;
    const int width = int(e.columns.size());
    const bool lfFile = shape.eol != Eol::CrLf || shape.joined == Joined::LfThenCrLf
                        || shape.joined == Joined::CrLfThenLf;
    // Typed breaks: in quoted cells; as text of a CR LF file; in a LF file
    // without quotes, parts of rows. Typed tabs and breaks only in exports
    // not joined, and breaks in the one made to hold them.
    const bool tabs = shape.joined == Joined::No;
    const bool cutRows = !e.quoted && lfFile && shape.joined == Joined::No;
    ExportWriter w(shape, width);
    const auto header = [&] {
        // Every column named, or only those up to the last one read (in
        // joined exports every one: their rows decide nothing alike).
        const qsizetype named = shape.joined == Joined::No && g.chance(30) ? g.lastRead() : e.columns.size();
        QMap<int, QString> at;
        for (qsizetype i = 0; i < named; ++i)
            at[int(i)] = QString::fromUtf8(kindName(e.columns[i]));
        return w.cells(at);
    };
    const qsizetype amountColumn = e.columns.indexOf(shape.reader == Reader::Budget ? Stav : Castka);
    qint64 total = 0;
    // The text columns, and one that is not the last.
    QList<qsizetype> textColumns;
    for (qsizetype c = 0; c < e.columns.size(); ++c)
        if (e.columns[c] == Text || e.columns[c] == Nazev || e.columns[c] == NazevMd || e.columns[c] == NazevDal)
            textColumns << c;
    qsizetype breakColumn = textColumns.first();
    for (const qsizetype c : textColumns)
        if (c + 1 < e.columns.size())
            breakColumn = c;
    // count rows; eol ends each, lastEol the last. Typed breaks where
    // `withBreaks` allows them (in every row when `everyRow`); a glued
    // export's rows add no line of their own.
    const auto emitRows = [&](int count, const char *eol, const char *lastEol, bool withBreaks, bool everyRow,
                              bool glued) {
        for (int i = 0; i < count; ++i) {
            if (shape.extras && g.chance(10))
                w.line(w.cells({{0, QStringLiteral("Středisko")}, {1, QStringLiteral("12 Biochemie")}}), eol);
            Row r;
            r.cents = 100 + g.pick(250000) - (g.chance(5) ? 300000 : 0);
            // Now and then a text holds typed line breaks, or a typed tab; in
            // a file without quotes a row never holds both.
            const bool breakRow = withBreaks && (everyRow || g.chance(12));
            const bool tabRow = tabs && g.chance(8) && (e.quoted || !breakRow);
            for (qsizetype c = 0; c < e.columns.size(); ++c)
                r.values << g.value(e.columns[c], r.cents, !(cutRows || everyRow));
            if (breakRow) {
                // Not in the last column of a file without quotes.
                const qsizetype c = everyRow || !e.quoted ? breakColumn : textColumns[g.pick(int(textColumns.size()))];
                r.values[c] += g.breaks();
            }
            if (tabRow) {
                r.values[textColumns[g.pick(int(textColumns.size()))]] += QStringLiteral("\tpo tabulátoru");
                // In a file without quotes its last column empty or not: a field more either way.
                if (!e.quoted && e.columns.last() == Extra && g.chance(50))
                    r.values.last().clear();
            }
            QStringList fields;
            qint64 lineBreaks = 0;
            for (qsizetype c = 0; c < e.columns.size(); ++c) {
                fields << w.field(r.values[c], isTextKind(e.columns[c]));
                lineBreaks += r.values[c].count(u'\n');
            }
            r.line = w.lines() + 1;
            const qint64 parts = cutRows ? 1 + lineBreaks : 1;
            if (!e.quoted && tabRow) {
                r.fault = Fault::Wide;
                e.named[Fault::Wide] << r.line;
            } else if (parts > 1) {
                r.fault = Fault::Cut;
                for (qint64 p = 0; p < parts; ++p)
                    e.named[Fault::Cut] << r.line + p;
            } else if (glued) {
                r.fault = Fault::Joined;
            } else {
                total += r.cents;
            }
            e.rows << r;
            w.line(fields.join(u'\t'), i + 1 == count ? lastEol : eol, glued ? 0 : parts);
        }
    };
    const char *eol = shape.eol == Eol::CrLf ? "\r\n" : "\n";
    const char *lastEol = shape.eol == Eol::LfLastCrLf ? "\r\n" : eol;
    switch (shape.joined) {
    case Joined::No:
        w.line(w.cells({{0, QStringLiteral("Účetní deník 2023")}}), eol);
        w.line(header(), eol);
        if (shape.extras) {
            w.line(w.cells({{0, QStringLiteral("Období:")}, {1, QStringLiteral("01.01.2023 – 31.12.2023")}}), eol);
            w.line(w.cells({{0, QStringLiteral("Počáteční stav")}, {3, QStringLiteral("1 000,00")}}), eol);
        }
        emitRows(shape.rows, eol, lastEol, true, false, false);
        if (shape.extras && shape.reader != Reader::AccountList) {
            // The totals: a data line, its column 1 ending in a digit. Short
            // of a column read it is named so; else the reader finds no
            // posting in it (no date, no account) or no budget line (no
            // cost centre, no name).
            const qint64 at = w.lines() + 1;
            const QString line = w.cells({{0, QStringLiteral("Celkem za rok 2023")},
                                          {int(amountColumn), czechAmount(total)}});
            w.line(line, eol);
            if (int(line.count(u'\t')) + 1 < g.lastRead())
                e.named[Fault::Fields] << at;
            else
                e.noRow << at;
        }
        w.line(w.cells({{0, QStringLiteral("Vytištěno: 15.03.2023 10:15")}}), eol);
        w.line(w.cells({{0, QStringLiteral("Strana 1")}}), eol);
        break;
    case Joined::CrLfThenLf:
        w.line(header(), "\r\n");
        emitRows(shape.rows / 2, "\r\n", "\r\n", false, false, false);
        w.line(header(), "\n");
        emitRows(shape.rows - shape.rows / 2, "\n", "\n", false, false, false);
        break;
    case Joined::LfThenCrLf:
        w.line(header(), "\n");
        emitRows(shape.rows / 2, "\n", "\n", false, false, false);
        w.line(header(), "\r\n");
        emitRows(shape.rows - shape.rows / 2, "\r\n", "\r\n", false, false, false);
        break;
    case Joined::CrLfWithBreaksThenLf: {
        // Every row of the CR LF export holds a break; the LF export has
        // fewer rows: read with CR LF ends, it runs together into its header's line.
        w.line(header(), "\r\n");
        emitRows(shape.rows - shape.rows / 3, "\r\n", "\r\n", true, true, false);
        const qint64 at = w.lines() + 1;
        w.line(header(), "\n", 0);
        emitRows(shape.rows / 3, "\n", "\n", false, false, true);
        w.line(QString(), "", 1); // the LF export's one line
        e.named[Fault::Joined] << at;
        e.joinedRows = shape.rows / 3;
        break;
    }
    }
    e.bytes = shape.utf8 ? w.text().toUtf8() : tv::cp1250::encode(w.text());
    return e;
}

// A value as the readers store it: quotes resolved (a file without the
// convention drops them all), a line break or tab in a cell a blank, a
// comma a full stop.
QString stored(QString v, bool quoted)
{
    if (!quoted)
        v.remove(u'"');
    v.replace(u'\n', u' ').replace(u'\t', u' ').replace(u',', u'.');
    return v;
}

QString importAmount(qint64 cents)
{
    return czechAmount(cents) + QStringLiteral("  ");
}

class ReadersPropertyTest : public tv::test::ReaderRunsTest {
protected:
    void positions(const Export &e, Reader reader)
    {
        tv::settings::ProfileFile ini = tv::settings::settingsFile();
        const auto at = [&](Kind k) { return QString::number(e.columns.indexOf(k) + 1); };
        if (reader == Reader::Postings) {
            const std::pair<const char *, Kind> keys[] = {
                {"Datum", Datum},       {"Doklad", Doklad},      {"Text", Text},          {"Castka", Castka},
                {"Ucet MD", UcetMd},    {"Ucet DAL", UcetDal},   {"Grant MD", GrantMd},   {"Grant DAL", GrantDal},
                {"Nazev MD", NazevMd}, {"Nazev DAL", NazevDal}};
            for (const auto &[key, kind] : keys)
                ini.write(tv::core::kImportTabSection, key, at(kind));
        } else if (reader == Reader::Budget) {
            const std::pair<const char *, Kind> keys[] = {
                {"N_Ucet", Ucet}, {"N_Nazev", Nazev}, {"N_Stredisko", Stredisko}, {"N_Stav", Stav}, {"N_Mena", Mena}};
            for (const auto &[key, kind] : keys)
                ini.write(tv::core::kImportTab2Section, key, at(kind));
        }
    }

    // The lines a result names, each as what it is.
    static void expectNamed(const LineNotes &notes, const Export &e, const std::string &what)
    {
        const auto expectList = [&](qint64 count, const QList<qint64> &listed, Fault fault, const char *kind) {
            const QList<qint64> expected = e.named.value(fault);
            EXPECT_EQ(count, expected.size()) << what << ": " << kind;
            EXPECT_EQ(listed, expected.mid(0, tv::core::ImportLineCheck::kListed)) << what << ": " << kind;
        };
        expectList(notes.badFields, notes.badFieldLines, Fault::Fields, "short of a column read");
        expectList(notes.wide, notes.wideLines, Fault::Wide, "wider than the rows");
        expectList(notes.cut, notes.cutLines, Fault::Cut, "parts of cut rows");
        expectList(notes.joined, notes.joinedLines, Fault::Joined, "rows of another line end");
        EXPECT_EQ(notes.joinedRows, e.joinedRows) << what;
    }

    void run(const Shape &shape, unsigned seed)
    {
        const std::string what = describe(shape, seed);
        SCOPED_TRACE(what);
        const Export e = generate(shape, seed);
        for (auto it = e.named.cbegin(); it != e.named.cend(); ++it)
            named_[it.key()] += it.value().size();
        noRows_ += e.noRow.size();
        positions(e, shape.reader);
        const QString file = write(e.bytes);

        const auto col = [&](const Row &r, Kind k) { return stored(r.values[e.columns.indexOf(k)], e.quoted); };
        QStringList expected;
        qint64 md = 0;
        switch (shape.reader) {
        case Reader::Postings: {
            for (const Row &r : e.rows) {
                if (r.fault != Fault::None)
                    continue;
                const QString date = r.values[0];
                expected << date + "|  " + col(r, Doklad) + u'|' + col(r, Text) + u'|' + importAmount(r.cents) + u'|'
                                + col(r, UcetMd) + u'|' + col(r, GrantMd) + u'|' + col(r, NazevMd) + "|MD"
                         << date + "|  " + col(r, Doklad) + u'|' + col(r, Text) + "|0,00|" + col(r, UcetDal) + u'|'
                                + col(r, GrantDal) + u'|' + col(r, NazevDal) + "|DAL";
                md += r.cents;
            }
            const Outcome o = postings(file);
            ASSERT_EQ(o.refusal, QString()) << what;
            EXPECT_EQ(o.rows, expected) << what;
            expectNamed(o.result.notes, e, what);
            EXPECT_EQ(o.result.linesNoDate, 0) << what;
            EXPECT_EQ(o.result.noRowLines, e.noRow) << what;
            // The check lists every side (no account is in its list): its
            // totals are the amounts stored.
            const Outcome c = check(file, {QStringLiteral("999")});
            ASSERT_EQ(c.refusal, QString()) << what;
            EXPECT_EQ(c.rows.last(), czechAmount(md) + u'|' + czechAmount(md)) << what;
            EXPECT_EQ(c.rows.size() - 1, expected.size()) << what;
            expectNamed(c.result.notes, e, what);
            EXPECT_EQ(c.result.noRowLines, e.noRow) << what;
            break;
        }
        case Reader::AccountList: {
            QSet<QString> pairs;
            for (const Row &r : e.rows) {
                const QString ucet = col(r, Ucet), grant = col(r, Stredisko);
                if (r.fault != Fault::None || pairs.contains(grant + u'~' + ucet))
                    continue;
                pairs << grant + u'~' + ucet;
                expected << grant + u'|' + ucet + "|  " + col(r, Nazev) + "|0,00";
            }
            const Outcome o = accountList(file);
            ASSERT_EQ(o.refusal, QString()) << what;
            EXPECT_EQ(o.rows, expected) << what;
            expectNamed(o.result.notes, e, what);
            break;
        }
        case Reader::Budget: {
            QMap<QString, qint64> plans{{"12", 0}, {"13", 0}};
            for (const Row &r : e.rows) {
                if (r.fault != Fault::None)
                    continue;
                expected << col(r, Ucet) + "|  " + col(r, Nazev) + u'|' + col(r, Stredisko) + u'|'
                                + importAmount(r.cents) + u'|' + col(r, Mena);
                if (col(r, Mena) == u"CZK")
                    plans[col(r, Stredisko)] += r.cents;
            }
            for (auto it = plans.cbegin(); it != plans.cend(); ++it)
                expected << it.key() + u'|' + czechAmount(it.value());
            const Outcome o = budget(file);
            ASSERT_EQ(o.refusal, QString()) << what;
            EXPECT_EQ(o.rows, expected) << what;
            expectNamed(o.result.notes, e, what);
            EXPECT_EQ(o.result.noRowLines, e.noRow) << what;
            break;
        }
        }
    }

    QMap<Fault, qsizetype> named_; // lines the generated files made to be named, by fault
    qsizetype noRows_ = 0;         // totals lines that are no row
};

} // namespace

TEST_F(ReadersPropertyTest, EveryRowStoredExactlyOrNamedThroughEveryReader)
{
    unsigned seed = 1;
    for (const Reader reader : {Reader::Postings, Reader::AccountList, Reader::Budget})
        for (const bool utf8 : {true, false})
            for (const Eol eol : {Eol::CrLf, Eol::Lf, Eol::LfLastCrLf})
                for (const Quoting quoting : {Quoting::None, Quoting::AsNeeded, Quoting::AllText}) {
                    Shape s{reader, utf8, eol, quoting, Joined::No, 24};
                    s.padded = seed % 2 == 0;
                    s.extras = seed % 3 != 0;
                    s.crlfInCells = eol == Eol::CrLf && quoting != Quoting::None && seed % 4 < 2;
                    run(s, seed++);
                }
    // Each case is met: typed tabs, rows cut at typed breaks, totals lines
    // short of a column read and totals lines that are no row.
    EXPECT_GT(named_[Fault::Wide], 10);
    EXPECT_GT(named_[Fault::Cut], 10);
    EXPECT_GT(named_[Fault::Fields], 2);
    EXPECT_GT(noRows_, 2);
}

TEST_F(ReadersPropertyTest, TwoExportsJoinedInEitherOrder)
{
    unsigned seed = 100;
    for (const Reader reader : {Reader::Postings, Reader::AccountList, Reader::Budget})
        for (const Joined joined : {Joined::CrLfThenLf, Joined::LfThenCrLf, Joined::CrLfWithBreaksThenLf})
            for (const bool utf8 : {true, false})
                run({reader, utf8, Eol::CrLf, Quoting::None, joined, 18}, seed++);
    EXPECT_EQ(named_[Fault::Joined], 6) << "one line of glued rows in each CR LF export with breaks followed by a LF one";
}

// Files of several read blocks: quoted fields and typed line breaks across
// the blocks' boundaries.
TEST_F(ReadersPropertyTest, FilesLongerThanOneReadBlock)
{
    unsigned seed = 200;
    for (const Quoting quoting : {Quoting::AsNeeded, Quoting::AllText, Quoting::None})
        for (const Eol eol : {Eol::CrLf, Eol::Lf}) {
            Shape s{Reader::Postings, true, eol, quoting, Joined::No, 700};
            s.extras = true;
            s.crlfInCells = eol == Eol::CrLf && quoting == Quoting::AllText;
            run(s, seed++);
        }
}
