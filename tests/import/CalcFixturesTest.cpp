// Files a real spreadsheet program wrote (fixtures/calc: LibreOffice Calc
// saving four sheets as TAB text in UTF-8 and windows-1250, quoting as
// needed, every text cell or none, LF and CR LF) through every reader
// against the real server. The rows expected are the sheets' cells
// (fixtures/calc/make-sheets.py) as the readers store them: a cell's line
// break a blank, a comma a full stop; a file without quotes loses its
// quotes. Only a LF file without quotes cannot carry a cell's line break:
// the row is cut there, and every part of it is named.
#include "ReaderRuns.h"

#include <QDir>
#include <QFile>

#include <tuple>

using namespace tv::import;

namespace {

struct Variant {
    QString encoding; // utf8, cp1250
    QString quoting;  // needed, all, none
    QString eol;      // lf, crlf
    bool quotes() const { return quoting != u"none"; }
    bool cut() const { return quoting == u"none" && eol == u"lf"; }
    std::string what(const QString &sheet) const { return (sheet + u'-' + encoding + u'-' + quoting + u'-' + eol).toStdString(); }
};

QList<Variant> variants()
{
    QList<Variant> out;
    for (const char *e : {"utf8", "cp1250"})
        for (const char *q : {"needed", "all", "none"})
            for (const char *l : {"lf", "crlf"})
                out << Variant{QString::fromLatin1(e), QString::fromLatin1(q), QString::fromLatin1(l)};
    return out;
}

// The sheet's text as stored from a file with (or without) quotes.
QString cell(const char *text, bool quotes)
{
    QString t = QString::fromUtf8(text);
    if (!quotes)
        t.remove(u'"');
    return t;
}

class CalcFixturesTest : public tv::test::ReaderRunsTest {
protected:
    QString fixture(const QString &sheet, const Variant &v)
    {
        const QString path = qEnvironmentVariable("TARVIDO_SOURCE_DIR") + QStringLiteral("/tests/import/fixtures/calc/files/")
                             + sheet + u'-' + v.encoding + u'-' + v.quoting + u'-' + v.eol + QStringLiteral(".txt");
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
        return path;
    }
};

} // namespace

TEST_F(CalcFixturesTest, PostingsAndTheirCheck)
{
    for (const Variant &v : variants()) {
        const std::string what = v.what("postings");
        if (v.cut()) {
            // Three of the six rows cut at a cell's line break: most data
            // lines are parts of rows, and the file is refused before
            // anything is stored, saying how to save it.
            const QString path = fixture("postings", v);
            const QString refusal = "Importní soubor " + path
                                    + " nelze zpracovat: 5 z 8 datových řádků nemá některý ze sloupců, které import "
                                      "čte, má více sloupců než ostatní řádky souboru, nebo je částí řádku rozděleného "
                                      "zalomením řádku v buňce (řádky 3, 4, 8, 9, 10). Uložte ho s uvozovkami kolem "
                                      "textů, nebo s konci řádků CR LF, a importujte znovu.";
            EXPECT_EQ(postings(path).refusal, refusal) << what;
            EXPECT_EQ(check(path, {QStringLiteral("999")}).refusal, refusal) << what;
            EXPECT_EQ(rows("SELECT COUNT(*) FROM ImportUctyCastky"), QStringList{"0"}) << what;
            continue;
        }
        const bool q = v.quotes();
        const auto row = [&](const char *date, const char *doklad, const char *text, const char *amount,
                             const char *md, const char *dal, const char *grant, const char *nameMd) {
            const QString head = QStringLiteral("%1|  %2|%3|").arg(date, doklad, cell(text, q));
            return QStringList{head + amount + QStringLiteral("  |") + md + u'|' + grant + u'|' + nameMd + "|MD",
                               head + "0,00|" + dal + u'|' + grant + u'|'
                                   + (QByteArray(doklad) == "FP3" ? "Dodavatelé DPH" : "Dodavatelé") + "|DAL"};
        };
        const QStringList expected =
            row("15.03.2023", "FP1", "Oprava střechy \"A\" č. 607", "1 250,50", "501", "321", "12", "Materiál")
            + row("16.03.2023", "FP2", "Monitor 24\"", "8 990,00", "518", "321", "12", "Služby")
            + row("17.03.2023", "FP3", "\"Oprava výtahu", "12 000,00", "511", "3210", "13", "Opravy")
            + row("20.03.2023", "FP4", "Text. s čárkou", "-150,00", "501", "321", "12", "Materiál")
            + row("21.03.2023", "FP5", "Faktura č. 2024/15", "99,90", "6011", "321", "13", "Tržby")
            + row("22.03.2023", "FP6", "Příliš žluťoučký kůň úpěl ďábelské ódy", "0,50", "501", "321", "12",
                  "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ");

        const Outcome o = postings(fixture("postings", v));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, expected) << what;
        EXPECT_EQ(skippedLinesMessage(o.result), QString()) << what;

        const Outcome c = check(fixture("postings", v), {QStringLiteral("999")});
        ASSERT_EQ(c.refusal, QString()) << what;
        EXPECT_EQ(c.rows.size() - 1, expected.size()) << what;
        EXPECT_EQ(c.rows.last(), "22 190,90|22 190,90") << what;
    }
}

// The only quotes a text that begins with one and a later text that ends in
// an inch sign: without quoting they are text, never one field over the
// rows between.
TEST_F(CalcFixturesTest, PostingsWithAQuoteLeftOpen)
{
    for (const Variant &v : variants()) {
        const std::string what = v.what("stray");
        const bool q = v.quotes();
        QStringList expected;
        for (const auto &[date, doklad, text, amount, md, grant, nameMd] :
             {std::tuple{"15.03.2023", "FP1", "Oprava střechy", "1 250,50", "501", "12", "Materiál"},
              {"16.03.2023", "FP2", "\"Oprava výtahu", "12 000,00", "511", "13", "Opravy"},
              {"17.03.2023", "FP3", "Papír", "100,00", "501", "12", "Materiál"},
              {"18.03.2023", "FP4", "Monitor 24\"", "8 990,00", "518", "12", "Služby"},
              {"19.03.2023", "FP5", "Toner", "50,00", "501", "12", "Materiál"}}) {
            const QString head = QStringLiteral("%1|  %2|%3|").arg(date, doklad, cell(text, q));
            expected << head + amount + "  |" + md + u'|' + grant + u'|' + nameMd + "|MD"
                     << head + "0,00|321|" + grant + "|Dodavatelé|DAL";
        }
        const Outcome o = postings(fixture("stray", v));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, expected) << what;
        EXPECT_EQ(tv::import::skippedLinesMessage(o.result), QString()) << what;
        const Outcome c = check(fixture("stray", v), {QStringLiteral("999")});
        ASSERT_EQ(c.refusal, QString()) << what;
        EXPECT_EQ(c.rows.size() - 1, expected.size()) << what;
        EXPECT_EQ(c.rows.last(), "22 390,50|22 390,50") << what;
    }
}

TEST_F(CalcFixturesTest, AccountLists)
{
    for (const Variant &v : variants()) {
        const std::string what = v.what("accounts");
        const bool q = v.quotes();
        const Outcome o = accountList(fixture("accounts", v));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, QStringList({"123|5011|  " + cell("Materiál – \"kancelář\"", q) + "|0,00",
                                       "12|5012|  Služby. opravy|0,00", "12|518|  " + cell("Monitor 24\"", q) + "|0,00",
                                       "7|6011|  Tržby ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ|0,00"}))
            << what;
        EXPECT_EQ(tv::import::skippedLinesMessage(o.result), QString()) << what;
    }
}

TEST_F(CalcFixturesTest, Budgets)
{
    for (const Variant &v : variants()) {
        const std::string what = v.what("budget");
        const bool q = v.quotes();
        const Outcome o = budget(fixture("budget", v));
        ASSERT_EQ(o.refusal, QString()) << what;
        EXPECT_EQ(o.rows, QStringList({"601|  " + cell("Materiál \"A\"", q) + "|12|100,00  |CZK",
                                       "602|  Služby. opravy|12|70,00  |CZK", "603|  Cestovné|13|1 500,00  |EUR",
                                       "604|  " + cell("Nájem 24\"", q) + "|13|20,00  |CZK", "12|170,00", "13|20,00"}))
            << what;
        EXPECT_EQ(tv::import::skippedLinesMessage(o.result), QString()) << what;
    }
}

// The column definition window reads a sample's header line in the file's
// own format: quotes resolved, the title line first.
TEST_F(CalcFixturesTest, HeaderLinesForTheColumnDefinitions)
{
    for (const Variant &v : variants()) {
        const tv::core::ImportHeaderRead read = tv::core::readImportHeaderLine(fixture("budget", v));
        ASSERT_TRUE(read.line.has_value()) << v.what("budget") << read.message.toStdString();
        EXPECT_EQ(*read.line, "Rozpočet 2023\t\t\t\t\t") << v.what("budget");
    }
}
