// The readers' property over generated exports, against the real server:
// every data row of a file is stored exactly as the sheet holds it, or
// named in the closing note with its line number; no row is invented; the
// file check's totals equal what is stored. The exports vary as real ones
// do: 10 to 24 columns (those read in any order after the first), titles and
// footers ending in numbers, texts with typed line feeds (their
// continuations ending in digits and dates), quotes at the start, middle and
// end, inch signs and commas, quoted by the spreadsheet convention (as
// needed or every text) or not at all, CR LF, LF and a LF file whose last
// row ends in CR LF, two exports joined in both orders, windows-1250 and
// UTF-8, and files longer than one read block. The expected rows and the
// named lines come from the generator, which knows what it wrote.
#include "ReaderRuns.h"

#include "platform/Cp1250.h"

#include <QRegularExpression>
#include <QSet>

#include <random>

using namespace tv::import;

namespace {

enum class Reader { Postings, AccountList, Budget };

enum class Eol { CrLf, Lf, LfLastCrLf };

enum class Quoting { None, AsNeeded, AllText };

enum class Joined { No, CrLfThenLf, LfThenCrLf };

struct Shape {
    Reader reader = Reader::Postings;
    bool utf8 = true;
    Eol eol = Eol::CrLf;
    Quoting quoting = Quoting::None;
    Joined joined = Joined::No;
    int rows = 30;
};

std::string describe(const Shape &s, unsigned seed)
{
    const char *readers[] = {"postings", "account list", "budget"};
    const char *eols[] = {"CR LF", "LF", "LF, last row CR LF"};
    const char *quotings[] = {"no quotes", "quoted as needed", "every text quoted"};
    const char *joins[] = {"", ", a CR LF export then a LF one", ", a LF export then a CR LF one"};
    return std::string(readers[int(s.reader)]) + ", " + (s.utf8 ? "UTF-8" : "windows-1250") + ", "
        + eols[int(s.eol)] + ", " + quotings[int(s.quoting)] + joins[int(s.joined)] + ", "
        + std::to_string(s.rows) + " rows, seed " + std::to_string(seed);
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

// "1 234,50", "-12,00": an amount in hundredths as the sheet shows it.
QString czechAmount(qint64 cents)
{
    QString whole = QString::number(std::abs(cents) / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u' ');
    return (cents < 0 ? QStringLiteral("-") : QString()) + whole + u','
        + QStringLiteral("%1").arg(std::abs(cents) % 100, 2, 10, QChar(u'0'));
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
            return;
        }
        QList<int> free;
        for (int i = 1; i < width; ++i)
            free << i;
        std::shuffle(free.begin(), free.end(), rng_);
        for (qsizetype k = 1; k < read.size(); ++k)
            columns_[free[k - 1]] = read[k];
    }
    const QList<Kind> &columns() const { return columns_; }
    int position(Kind k) const { return int(columns_.indexOf(k)) + 1; }

    // A text as someone typed it into a cell.
    QString text(bool lineFeeds, bool tabs)
    {
        static const QStringList words{"Oprava", "střechy", "Materiál", "Služby", "Faktura", "Účtování", "dotace",
                                       "Příliš žluťoučký kůň", "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ", "č. 607", "Text, s čárkou"};
        static const QStringList continuations{"č. 2024/15", "31.03.2023", "Splatnost 14 dní", "01/2023",
                                               "provozní dotace", "12"};
        QString t = words[pick(int(words.size()))];
        if (chance(30))
            t += u' ' + words[pick(int(words.size()))];
        switch (pick(8)) {
        case 0: t = u'"' + t; break;                               // a quote at the start, never closed
        case 1: t += QStringLiteral(" \"A\" č. 607"); break;       // quotes in the middle
        case 2: t = QStringLiteral("Monitor 24\""); break;         // an inch sign at the end
        default: break;
        }
        const int feeds = lineFeeds ? pick(4) : 0;
        for (int i = 0; i < feeds; ++i)
            t += u'\n' + continuations[pick(int(continuations.size()))];
        if (tabs && chance(4))
            t += QStringLiteral("\tpo tabulátoru");
        return t;
    }

    QString value(Kind k, qint64 cents, bool lineFeeds, bool tabs)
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
        case Nazev: return text(lineFeeds, tabs);
        case Extra: {
            switch (pick(4)) {
            case 0: return QString();
            case 1: return czechAmount(pick(100000));
            default: return text(lineFeeds, tabs);
            }
        }
        }
        return {};
    }

private:
    Shape s_;
    std::mt19937 rng_;
    QList<Kind> columns_;
};

// A row as the generator wrote it.
struct Row {
    QStringList values;
    qint64 line = 0;     // the line of the file it stands on as the readers count
    bool named = false;  // by construction left out and named (a typed tab, a glued line)
    qint64 cents = 0;
};

// One generated export: its bytes and what it holds.
struct Export {
    QByteArray bytes;
    QList<Kind> columns;
    QList<Row> rows;
    QSet<qint64> namedLines;
    bool quoted = false;
};

class ExportWriter {
public:
    explicit ExportWriter(const Shape &s) : s_(s) {}

    // A field as the sheet writes it.
    QString field(const QString &v, bool isText) const
    {
        const bool quote = s_.quoting == Quoting::AllText ? isText && !v.isEmpty()
                           : s_.quoting == Quoting::AsNeeded
                               ? v.contains(u'"') || v.contains(u'\n') || v.contains(u'\t')
                               : false;
        if (!quote)
            return v;
        return u'"' + QString(v).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    }

    void line(const QString &text, const char *eol)
    {
        out_ += text + QString::fromLatin1(eol);
        ++lines_;
    }
    qint64 lines() const { return lines_; }
    QString text() const { return out_; }

private:
    Shape s_;
    QString out_;
    qint64 lines_ = 0;
};

bool isTextKind(Kind k)
{
    return k == Text || k == NazevMd || k == NazevDal || k == Nazev || k == Extra || k == Doklad;
}

Export generate(const Shape &shape, unsigned seed)
{
    Generator g(shape, seed);
    g.layout();
    Export e;
    e.columns = g.columns();
    e.quoted = shape.quoting != Quoting::None;
    // A file without quotes: a LF file cannot carry a typed line feed, and
    // joined exports hold none either; a typed tab shifts the fields after it.
    const bool lfFile = shape.eol != Eol::CrLf || shape.joined == Joined::LfThenCrLf;
    const bool lineFeeds = shape.joined == Joined::No && (e.quoted || !lfFile);
    const bool tabs = shape.joined == Joined::No;
    ExportWriter w(shape);
    const auto header = [&] {
        QStringList names;
        for (const Kind k : e.columns)
            names << w.field(QString::fromUtf8(kindName(k)), true);
        return names.join(u'\t');
    };
    const qsizetype textColumn =
        e.columns.indexOf(shape.reader == Reader::Postings ? Text : Nazev);
    const auto emitRows = [&](int count, const char *eol, const char *lastEol, bool glued, qint64 gluedLine) {
        for (int i = 0; i < count; ++i) {
            Row r;
            r.cents = 100 + g.pick(250000) - (g.chance(5) ? 300000 : 0);
            bool tab = false; // a typed tab in a file without quotes: the fields after it shift
            for (const Kind k : e.columns) {
                QString v = g.value(k, r.cents, lineFeeds, tabs);
                if (v.contains(u'\t') && (e.quoted || tab))
                    v.replace(u'\t', u' ');
                tab = tab || v.contains(u'\t');
                r.values << v;
            }
            // The shift shows only when the last field holds text.
            if (tab && r.values.last().isEmpty())
                r.values.last() = QStringLiteral("konec");
            // No quote at all in a file without quotes would leave its
            // decision open: each export's first row holds one in the
            // middle of a text.
            if (!e.quoted && i == 0)
                r.values[textColumn] += QStringLiteral(" \"B\"");
            QStringList fields;
            for (qsizetype c = 0; c < e.columns.size(); ++c)
                fields << w.field(r.values[c], isTextKind(e.columns[c]));
            r.line = glued ? gluedLine : w.lines() + 1;
            r.named = glued || tab;
            if (r.named)
                e.namedLines << r.line;
            e.rows << r;
            w.line(fields.join(u'\t'), i + 1 == count ? lastEol : eol);
        }
    };
    const char *eol = shape.eol == Eol::CrLf ? "\r\n" : "\n";
    const char *lastEol = shape.eol == Eol::LfLastCrLf ? "\r\n" : eol;
    switch (shape.joined) {
    case Joined::No:
        w.line(QStringLiteral("Účetní deník 2023"), eol);
        w.line(header(), eol);
        emitRows(shape.rows, eol, lastEol, false, 0);
        w.line(QStringLiteral("Vytištěno: 15.03.2023 10:15"), eol);
        w.line(QStringLiteral("Strana 1"), eol);
        break;
    case Joined::CrLfThenLf: {
        w.line(header(), "\r\n");
        emitRows(shape.rows / 2, "\r\n", "\r\n", false, 0);
        // The LF export's header and rows run together into one line.
        const qint64 glued = w.lines() + 1;
        w.line(header(), "\n");
        emitRows(shape.rows - shape.rows / 2, "\n", "\n", true, glued);
        break;
    }
    case Joined::LfThenCrLf:
        w.line(header(), "\n");
        emitRows(shape.rows / 2, "\n", "\n", false, 0);
        w.line(header(), "\r\n");
        emitRows(shape.rows - shape.rows / 2, "\r\n", "\r\n", false, 0);
        break;
    }
    e.bytes = shape.utf8 ? w.text().toUtf8() : tv::cp1250::encode(w.text());
    return e;
}

// A value as the readers store it: quotes resolved (a file without the
// convention drops them all), a typed line feed or tab a blank, a comma a
// full stop.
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

    // The named lines of a result: those listed, and their count.
    static void expectNamed(const ImportResult &r, const Export &e, const std::string &what)
    {
        QList<qint64> listed = r.badFieldLines + r.wideLines;
        std::sort(listed.begin(), listed.end());
        QList<qint64> expected = e.namedLines.values();
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(r.linesBadFields + r.linesWide, expected.size()) << what;
        EXPECT_EQ(r.linesBadFields, 0) << what;
        EXPECT_EQ(listed, expected.mid(0, std::min<qsizetype>(expected.size(), ImportLineCheckListed))) << what;
    }
    static constexpr int ImportLineCheckListed = tv::core::ImportLineCheck::kListed;
    qsizetype named_ = 0; // lines the generated files made to be named

    void run(const Shape &shape, unsigned seed)
    {
        const std::string what = describe(shape, seed);
        SCOPED_TRACE(what);
        const Export e = generate(shape, seed);
        named_ += e.namedLines.size();
        positions(e, shape.reader);
        const QString file = write(e.bytes);
        const auto col = [&](const Row &r, Kind k) { return stored(r.values[e.columns.indexOf(k)], e.quoted); };
        QStringList expected;
        qint64 md = 0;
        switch (shape.reader) {
        case Reader::Postings: {
            for (const Row &r : e.rows) {
                if (r.named)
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
            expectNamed(o.result, e, what);
            // The check lists every side (no account is in its list): its
            // totals are the amounts stored.
            const Outcome c = check(file, {QStringLiteral("999")});
            ASSERT_EQ(c.refusal, QString()) << what;
            EXPECT_EQ(c.rows.last(), czechAmount(md) + u'|' + czechAmount(md)) << what;
            EXPECT_EQ(c.rows.size() - 1, expected.size()) << what;
            expectNamed(c.result, e, what);
            break;
        }
        case Reader::AccountList: {
            QSet<QString> pairs;
            for (const Row &r : e.rows) {
                const QString ucet = col(r, Ucet), grant = col(r, Stredisko);
                if (r.named || pairs.contains(grant + u'~' + ucet))
                    continue;
                pairs << grant + u'~' + ucet;
                expected << grant + u'|' + ucet + "|  " + col(r, Nazev) + "|0,00";
            }
            const Outcome o = accountList(file);
            ASSERT_EQ(o.refusal, QString()) << what;
            EXPECT_EQ(o.rows, expected) << what;
            expectNamed(o.result, e, what);
            break;
        }
        case Reader::Budget: {
            QMap<QString, qint64> plans{{"12", 0}, {"13", 0}};
            for (const Row &r : e.rows) {
                if (r.named)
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
            expectNamed(o.result, e, what);
            break;
        }
        }
    }
};

} // namespace

TEST_F(ReadersPropertyTest, EveryRowStoredExactlyOrNamedThroughEveryReader)
{
    unsigned seed = 1;
    for (const Reader reader : {Reader::Postings, Reader::AccountList, Reader::Budget})
        for (const bool utf8 : {true, false})
            for (const Eol eol : {Eol::CrLf, Eol::Lf, Eol::LfLastCrLf})
                for (const Quoting quoting : {Quoting::None, Quoting::AsNeeded, Quoting::AllText})
                    run({reader, utf8, eol, quoting, Joined::No, 24}, seed++);
    EXPECT_GT(named_, 5) << "typed tabs in files without quotes";
}

TEST_F(ReadersPropertyTest, TwoExportsJoinedInEitherOrder)
{
    unsigned seed = 100;
    for (const Reader reader : {Reader::Postings, Reader::AccountList, Reader::Budget})
        for (const Joined joined : {Joined::CrLfThenLf, Joined::LfThenCrLf})
            for (const bool utf8 : {true, false})
                run({reader, utf8, Eol::CrLf, Quoting::None, joined, 16}, seed++);
    EXPECT_EQ(named_, 6) << "one line of glued rows in each CR LF export followed by a LF one";
}

// Files of several read blocks: quoted fields and typed line feeds across
// the blocks' boundaries.
TEST_F(ReadersPropertyTest, FilesLongerThanOneReadBlock)
{
    unsigned seed = 200;
    for (const Quoting quoting : {Quoting::AsNeeded, Quoting::AllText, Quoting::None})
        for (const Eol eol : {Eol::CrLf, Eol::Lf})
            run({Reader::Postings, true, eol, quoting, Joined::No, 700}, seed++);
}
