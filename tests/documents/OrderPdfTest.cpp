// The order PDFs against the private server: the archive's PDF command for
// each kind of order, the files checked with qpdf and pdftotext, and the
// content stream read back into font, size, position and text of every text.
#include "tests/documents/DocumentsFixture.h"

#include "documents/FooterBlock.h"
#include "documents/OrderFooters.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "documents/ui/OrderPdf.h"
#include "platform/MemoryUse.h"
#include "platform/db/DbError.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/Windows1250Text.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

using namespace tv::documents;
using tv::pdf::test::tool;
using tv::ui::UiCallKind;

namespace {

// One text object of a content stream, its position in centimetres.
struct PdfText {
    // The font is the resource name from the content stream and the size stays in points. The
    // position counts from the bottom left corner of the page, as PDF does, so a larger y is
    // higher up.
    QString font;
    double size = 0;
    double x = 0;
    double y = 0;
    QString text;
};

// Returns what stands between "N 0 obj" and the next "endobj", or nothing if there is no such
// object. The line feed in front of the number keeps a search for object 3 from stopping at object
// 13.
QByteArray objectBody(const QByteArray &file, int number)
{
    const QByteArray head = "\n" + QByteArray::number(number) + " 0 obj";
    qsizetype at = file.indexOf(head);
    if (at < 0)
        return {};
    const qsizetype end = file.indexOf("endobj", at);
    return file.mid(at + head.size(), end - at - head.size());
}

// The text objects of the page's content stream (object 13).
QList<PdfText> pageTexts(const QByteArray &file)
{
    // The pattern follows the writer's exact layout: one operator to a line, CR LF between them. A
    // text written in another shape is left out without an error, so a change in the writer's
    // output shows up as missing texts. The dot also matches line ends, which may occur inside a
    // string.
    static const QRegularExpression textObject(
        QStringLiteral("BT\\r\\n/(\\S+) (\\S+) Tf\\r\\n(\\S+) (\\S+) Td\\r\\n\\((.*?)\\) Tj\\r\\nET"),
        QRegularExpression::DotMatchesEverythingOption);
    const QByteArray stream = objectBody(file, 13);
    // Latin-1 keeps one character per byte for the pattern.
    const QString latin = QString::fromLatin1(stream);
    QList<PdfText> texts;
    // Points become centimetres rounded to hundredths: 85.04 points give 3.00. The rounding lets
    // tests compare a position with == where the expected value has at most two decimals.
    auto cm = [](const QString &points) { return std::round(points.toDouble() * 2.54 / 72 * 100) / 100; };
    for (const auto &m : textObject.globalMatch(latin)) {
        // The backslashes that PDF strings need before parentheses and backslashes are taken out,
        // and then the bytes are read as Windows-1250.
        QByteArray raw = m.captured(5).toLatin1();
        raw.replace("\\(", "(").replace("\\)", ")").replace("\\\\", "\\");
        texts.append({m.captured(1), m.captured(2).toDouble(), cm(m.captured(3)), cm(m.captured(4)),
                      tv::test::fromWindows1250(raw)});
    }
    return texts;
}

// The first text that is exactly `text`; a failing test names what is missing.
PdfText findText(const QList<PdfText> &texts, const QString &text)
{
    for (const PdfText &t : texts)
        if (t.text == text)
            return t;
    ADD_FAILURE() << "no text \"" << text.toStdString() << "\"";
    return {};
}

// Unlike findText this records no failure, so it is the one to use for checking that a text is
// absent.
bool hasText(const QList<PdfText> &texts, const QString &text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const PdfText &t) { return t.text == text; });
}

// One expected text with its font name, its size in points and its position in centimetres from
// the bottom left.
struct Placed {
    const char *text;
    const char *font;
    double size, x, y;
};

// The font and size must match exactly. The positions allow 0.006 cm, which covers floating-point
// error but not a shift by one hundredth, the step to which pageTexts rounds.
void expectPlaced(const QList<PdfText> &texts, std::initializer_list<Placed> rows, const char *what)
{
    for (const Placed &r : rows) {
        const PdfText t = findText(texts, QString::fromUtf8(r.text));
        EXPECT_EQ(t.font, QString::fromLatin1(r.font)) << what << ": " << r.text;
        EXPECT_EQ(t.size, r.size) << what << ": " << r.text;
        EXPECT_NEAR(t.x, r.x, 0.006) << what << ": " << r.text;
        EXPECT_NEAR(t.y, r.y, 0.006) << what << ": " << r.text;
    }
}

// qpdf --check passes without warnings.
void expectCleanPdf(const QString &file)
{
    const QString out = tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_FALSE(out.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive)) << out.toStdString();
}

// The -layout option keeps texts of one line together as they stand on the page, and the final "-"
// sends the result to the output instead of a file.
QString pdfText(const QString &file)
{
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

// PNG keeps the pixels without loss, so a test can compare the colours stored in the PDF byte by
// byte.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// 4 x 2 pixels: the top row red, the bottom row blue.
QImage twoRows()
{
    QImage img(4, 2, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int x = 0; x < 4; ++x)
        img.setPixel(x, 0, qRgb(255, 0, 0));
    return img;
}

// One word of the page as pdftotext -bbox places it (points from the top left).
struct PdfWord {
    // These numbers are points measured from the top left, so y grows downward, the reverse of
    // PdfText. Here x and right are the word's two edges, and y is its upper edge.
    QString text;
    double x = 0, right = 0, y = 0;
};

// pdftotext splits at blanks, so a search needs single words: "V Praze, dne:" comes as three. The
// captures are in the order xMin, yMin, xMax, which is why the third one fills right and the
// second one y.
QList<PdfWord> pdfWords(const QString &file)
{
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"[0-9.]+\">([^<]*)</word>"));
    const QString html = tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    QList<PdfWord> words;
    for (const auto &m : word.globalMatch(html)) {
        QString text = m.captured(4);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({text, m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

// As a reader sees the band from the payment's line up to the note (8 to
// 12 cm): every word inside the frame (2 to 20.2 cm), none over another.
void expectPaymentBandClear(const QString &file)
{
    // Turns centimetres from the bottom of an A4 sheet into points from its top. The band from 12
    // down to 8 cm becomes about 501.7 to 615.1 points.
    const double cm = 72 / 2.54;
    QList<PdfWord> band;
    for (const PdfWord &w : pdfWords(file))
        if (w.y > (29.7 - 12) * cm && w.y < (29.7 - 8) * cm)
            band.append(w);
    // Without this check an empty band would pass, since the loop below would have nothing to
    // compare.
    ASSERT_FALSE(band.isEmpty());
    for (qsizetype i = 0; i < band.size(); ++i) {
        EXPECT_GE(band[i].x, 2 * cm) << band[i].text.toStdString();
        EXPECT_LE(band[i].right, 20.2 * cm) << band[i].text.toStdString();
        // Each pair is looked at once. Two words share a line if their tops differ by less than 6
        // points; lines half a centimetre apart differ by about 14. The half point taken off each
        // edge lets neighbouring words touch without counting as an overlap.
        for (qsizetype j = i + 1; j < band.size(); ++j) {
            const bool sameLine = std::abs(band[i].y - band[j].y) < 6;
            const bool meet = band[i].x < band[j].right - 0.5 && band[j].x < band[i].right - 0.5;
            EXPECT_FALSE(sameLine && meet) << band[i].text.toStdString() << " / " << band[j].text.toStdString();
        }
    }
}


// The words on the line of the first word `first`, left to right.
QList<PdfWord> wordLine(const QList<PdfWord> &words, const QString &first)
{
    // Words within one point of the found word's top count as its line. Sorting by x makes first()
    // and last() the ends of the printed line, whatever order pdftotext lists the words in. If the
    // word is missing the list is empty, so callers check that before they use it.
    const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == first; });
    if (at == words.end())
        return {};
    QList<PdfWord> line;
    for (const PdfWord &w : words)
        if (std::abs(w.y - at->y) < 1.0)
            line.append(w);
    std::sort(line.begin(), line.end(), [](const PdfWord &a, const PdfWord &b) { return a.x < b.x; });
    return line;
}

class OrderPdfTest : public tv::test::DocumentsFixture {
protected:
    // The fixture's own preparation runs first, and the two settings are then written on top of
    // it. A test may replace them before it calls the command.
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setting("ORGANIZACE", "TELEFON", "+420 220 000 111");
        setting("ORGANIZACE", "WWW", "www.ustav.cz");
    }

    // Runs the archive's command; the file it opened ("" when none).
    QString command(qint64 nom)
    {
        // The command's result is compared with the file passed to the recorded open call. The
        // list covers the calls since the last clear, so the latest one is compared. The inner
        // check for emptiness protects last(), which must not be called on an empty list after the
        // expectation has failed.
        const QString file = ui::showOrderPdf(work_, nom);
        const auto opened = rec_.callsOf(UiCallKind::OpenWithDefault);
        if (!file.isEmpty()) {
            EXPECT_FALSE(opened.isEmpty());
            if (!opened.isEmpty())
                EXPECT_EQ(opened.last().prompt, file);
        }
        return file;
    }

    // The recorder has to be declared before the scope: members are built in this order and
    // destroyed in reverse, so the installed service refers to a living object throughout.
    tv::ui::RecordingUiService rec_;
    tv::ui::ScopedUiService scoped_{rec_};
};

} // namespace

TEST(OrderPdfText, EnglishItemsRowByRow)
{
    using L = EnglishItemLine;
    // 81 characters with one blank in the middle, too long for a line, so the wrap has to fall at
    // that blank and give two parts of 40.
    const QString longMaterial = QString(40, 'a') + " " + QString(40, 'b');
    // In the input "~" ends a line and "#" ends a cell. The text before the table and the table's
    // first row are not printed, since the letter draws its own headings. A single row of more
    // than three cells changes the whole table into a price list, whose rows, the title row
    // included, are joined with " | ". The row for 42 240,00 Kč would take 80 characters, so the
    // amount moves as a whole to the next line.
    const struct {
        const char *what;
        QString in;
        QList<L> out;
    } cases[] = {
        {"no table", "Dear Sir", {}},
        {"two items and a closing text",
         "Dear Sir~Material#Quantity#Cat.number#~Acetone#2 l#A-1#~Ethanol#5#E-2#~Best regards",
         {{"Acetone", "2 l", "A-1"}, {"Ethanol", "5", "E-2"}, {"Best regards", "", ""}}},
        {"long material wraps, numbers on its first line",
         "t#q#c#~" + longMaterial + "#3#X#",
         {{QString(40, 'a'), "3", "X"}, {QString(40, 'b'), "", ""}}},
        {"blank material keeps its line", "t#q#c#~ #7#K-9#", {{" ", "7", "K-9"}}},
        {"blank item prints nothing", "t#q#c#~ # # #~end", {{"end", "", ""}}},
        {"item cut short", "t#q#c#~Acetone#2#~end", {{"Acetone", "2", ""}, {"end", "", ""}}},
        {"last cell left open", "t#q#c#~Acetone#2#A-1", {{"Acetone", "2", "A-1"}}},
        {"blanks made single, nbsp a blank", "t#q#c#~Ace&nbsp;tone   x#1#2#", {{"Ace tone x", "1", "2"}}},
        {"an empty line after the table stays", "t#q#c#~a#1#A#~Regards~~Jana", {{"a", "1", "A"}, {"Regards", "", ""}, {"", "", ""}, {"Jana", "", ""}}},
        {"a second table's first row is an item", "t#q#c#~a#1#A#~Also:~b#2#B#", {{"a", "1", "A"}, {"Also:", "", ""}, {"b", "2", "B"}}},
        // A price list of more columns than the letter's: each row as it
        // reads, never its cells spread over the items' columns.
        {"a price list of five columns, its title row and a total row of fewer cells",
         "Dear Sir~Pos.#Material#Cat. number#Quantity#Price#~1.#Acetone p.a.#179124-1L#1 ks#845,00 Kč#~"
         "2.#Ethanol#E7023-1L##1 200,00 Kč#~Total#2 045,00 Kč#~Best regards",
         {{"Pos. | Material | Cat. number | Quantity | Price", "", ""},
          {"1. | Acetone p.a. | 179124-1L | 1 ks | 845,00 Kč", "", ""},
          {"2. | Ethanol | E7023-1L | | 1 200,00 Kč", "", ""},
          {"Total | 2 045,00 Kč", "", ""},
          {"Best regards", "", ""}}},
        {"a row of four cells in the letter's own table makes it a price list",
         "Material#Quantity#Cat.number#~Acetone#2 l#A-1#~P4417-100TAB#1#100 tbl#3 120,00 Kč#",
         {{"Material | Quantity | Cat.number", "", ""},
          {"Acetone | 2 l | A-1", "", ""},
          {"P4417-100TAB | 1 | 100 tbl | 3 120,00 Kč", "", ""}}},
        {"a wide row wraps at a blank, an amount kept whole",
         "Pos.#Material#Cat. number#Quantity#Price#~32#Síran měďnatý pentahydrát, p.a.#209198-250G#250 g#2 ks#42 240,00 Kč#",
         {{"Pos. | Material | Cat. number | Quantity | Price", "", ""},
          {"32 | Síran měďnatý pentahydrát, p.a. | 209198-250G | 250 g | 2 ks |", "", ""},
          {"42 240,00 Kč", "", ""}}},
        {"a wide row wraps whole", "a#b#c#" + longMaterial + "#",
         {{"a | b | c | " + QString(40, 'a'), "", ""}, {QString(40, 'b'), "", ""}}},
    };
    // The whole list of lines is compared, so an extra empty line fails just as a missing one
    // does.
    for (const auto &c : cases)
        EXPECT_EQ(englishItemLines(c.in), c.out) << c.what;
}

// The footer block as a reader sees it: every value starts under its label in
// the written page, measured by pdftotext, and the e-mail prints whole.
TEST_F(OrderPdfTest, FooterValuesStartUnderTheirLabels)
{
    // The institution's number, bank and account come from the globals, while the telephone, fax,
    // e-mail and web address come from the settings. Both have to be in place before the command
    // runs.
    auto &g = tv::core::globals();
    g.InstICO = "61388963";
    g.InstNazevBanky = "Komerční banka, a.s. Praha 6";
    g.InstCisloUctu = "19-1234567890/0100";
    setting("ORGANIZACE", "TELEFON", "+420 220 183 111");
    setting("ORGANIZACE", "FAX", "220183578");
    setting("ORGANIZACE", "EMAIL", "uochb@uochb.cas.cz");
    setting("ORGANIZACE", "WWW", "www.uochb.cz");
    const struct {
        const char *what;
        const char *typ;
    } documents[] = {{"Czech letter", "3"}, {"requisition", "1"}};
    // The Czech letter and the requisition must place the footer block in the same way, so both go
    // through the same checks.
    for (const auto &d : documents) {
        SCOPED_TRACE(d.what);
        const qint64 nom = addOrder({{"Cis_obj", QString("000%1/12122026").arg(d.typ)}, {"Typ", d.typ}, {"Text", "x"},
                                     {"file_html_text", "<p>x</p>"}});
        const QString file = command(nom);
        ASSERT_FALSE(file.isEmpty());
        const QList<PdfWord> words = pdfWords(file);
        // The three lines from the top: labels, values, account and web.
        const auto lineOf = [&](const char *first) { return wordLine(words, QString::fromUtf8(first)); };
        // Each of the three printed lines is found by its first word. A value that slipped onto
        // another line would be missing from its list, and the lookup below would report it.
        const QList<PdfWord> labels = lineOf("IČO"), values = lineOf("61388963"), second = lineOf("19-1234567890/0100");
        ASSERT_FALSE(labels.isEmpty());
        ASSERT_FALSE(values.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        // A larger y is further down here, so this puts the account line under the line of values.
        EXPECT_LT(values.first().y, second.first().y);
        // Gives the left edge of a word on one line. The result for a missing word lies far
        // outside the sheet, so the comparison of columns fails too and cannot pass by chance.
        const auto x = [](const QList<PdfWord> &line, const char *text) {
            for (const PdfWord &w : line)
                if (w.text == QString::fromUtf8(text))
                    return w.x;
            ADD_FAILURE() << "no word " << text;
            return -100.0;
        };
        // Within half a blank (1 point at 8 points) of the label's start.
        const struct {
            // A column is compared by the first word of its label and the first word of its value,
            // such as "Bankovní" with "Komerční", because the word list splits both at their
            // blanks.
            const QList<PdfWord> *line;
            const char *label, *value;
        } columns[] = {
            {&values, "IČO", "61388963"},        {&values, "Bankovní", "Komerční"}, {&values, "Telefon", "+420"},
            {&values, "Fax", "220183578"},        {&values, "E-mail", "uochb@uochb.cas.cz"},
            {&second, "Bankovní", "19-1234567890/0100"}, {&second, "Telefon", "www.uochb.cz"},
        };
        for (const auto &c : columns)
            EXPECT_NEAR(x(*c.line, c.value), x(labels, c.label), 1.0) << c.label << " / " << c.value;
        // The line is sorted by x, so its last word is the one nearest the right edge. If the
        // e-mail were broken or cut, this word would differ.
        const PdfWord mail = values.last();
        EXPECT_EQ(mail.text, "uochb@uochb.cas.cz");
        // 595.276 points are the 21 cm width of an A4 sheet.
        EXPECT_LE(mail.right, 595.276 - 20) << "the e-mail ends inside the sheet's margin";
    }
}

TEST_F(OrderPdfTest, CzechLetterFromTheArchiveCommand)
{
    // The marker in Text is needed for the body to be printed. The mark in the first address line
    // has to vanish when printed, and the second address line consists of marks alone.
    const qint64 nom = addOrder(
        {{"Cis_obj", "0001/12122026"}, {"Dat_obj", "2026-12-12 10:15:00"}, {"Typ", "3"}, {"Text", "x"},
         {"file_html_text", "<p class=MsoNormal>Vážený pane,<o:p></o:p></p><p>objednáváme <b>tři</b> kusy.</p>"
                            "<table><tr><td>a</td><td>b</td></tr></table>"},
         {"LineRec1", "Sigma#Aldrich"}, {"LineRec2", "###"}, {"LineRec3", "Praha 4"}, {"LineRec9", "Jana Malá"},
         {"Poc9", "224 353 111"}, {"LineRec10", "111"}});
    const QString file = command(nom);
    ASSERT_EQ(file, folder() + "/0001-12122026.pdf");
    expectCleanPdf(file);
    const QString text = pdfText(file);
    for (const char *s : {"ŽÁDANKA - č.", "Věc", "Vážený pane,", "objednáváme tři kusy.", "IČO", "www.ustav.cz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    const auto texts = pageTexts(tv::pdf::test::readFile(file));
    // The body starts at y 19 and goes down by 0.5 for each line: 19, 18.5 and 18. In a Czech
    // letter the cells of a table keep their "#" marks, hence "a#b#". The address lines stand at
    // 24.75 and 23.75; the one between them is left undrawn but keeps its place.
    expectPlaced(texts,
                 {{"ŽÁDANKA - č.", "Fnt1b", 10, 3, 25}, {"0001/12122026", "Fnt1b", 10, 6, 25},
                  {"Věc", "Fnt1b", 12, 3, 20}, {"Vážený pane,", "Fnt1a", 12, 3, 19},
                  {"objednáváme tři kusy.", "Fnt1a", 12, 3, 18.5}, {"a#b#", "Fnt1a", 12, 3, 18},
                  {"SigmaAldrich", "Fnt1a", 12, 12.5, 24.75}, {"Praha 4", "Fnt1a", 12, 12.5, 23.75},
                  {"Datum:", "Fnt1a", 12, 3, 3.5}, {"12.12.2026 10:15:00", "Fnt1a", 12, 5, 3.5},
                  {"Vyřizuje:", "Fnt1a", 12, 3, 2.5}, {"Jana Malá", "Fnt1a", 12, 5, 2.5},
                  {"Telefon:", "Fnt1a", 12, 10, 2.5}, {"224 353 111", "Fnt1a", 12, 11.7, 2.5},
                  {"Linka:", "Fnt1a", 12, 15, 2.5}, {"111", "Fnt1a", 12, 16.5, 2.5}},
                 "Czech letter");
    // The exact comparison works because pageTexts rounds to hundredths, and 24.25 is one of those
    // values.
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const PdfText &t) { return t.y == 24.25; }))
        << "an address line of \"#\" is not drawn";
    // The footer's labels are the first text in the content stream, set in 8 points. If texts were
    // drawn in another order, this index would have to follow.
    const PdfText labels = texts.value(0);
    EXPECT_TRUE(labels.text.startsWith("IČO")) << labels.text.toStdString();
    EXPECT_EQ(labels.size, 8);
}

TEST_F(OrderPdfTest, CzechLetterEmptyAndLongTexts)
{
    // The number is followed by 41 tildes, as many as a record from the database has, so the
    // fields behind the number exist and are empty.
    const QString record = "0002/12122026~" + QString(40, '~');
    const QString empty = folder() + "/empty.pdf";
    // The writer is called directly with a record string, so this part needs no order in the
    // database. An empty body is printed as a dash behind three blanks.
    ASSERT_TRUE(writeOrderLetterPdfCz(empty, record, QString(), {}).ok());
    expectPlaced(pageTexts(tv::pdf::test::readFile(empty)), {{"   -", "Fnt1a", 12, 3, 19}}, "empty text");

    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << QString("Řádek %1").arg(i);
    // Adds a line of 121 characters and a line with a character that Windows-1250 lacks. The
    // expected 43 lines are 40 short ones, two from the wrapped line and this last one.
    lines << QString(60, 'a') + " " + QString(60, 'b') << QString::fromUtf8("Smajlík ☺");
    const QString longFile = folder() + "/long.pdf";
    ASSERT_TRUE(writeOrderLetterPdfCz(longFile, record, lines.join('~'), {}).ok());
    expectCleanPdf(longFile);
    // Too long for the page at 12 points: every line in a smaller type,
    // one under the other from y 19 down to above the date line, the
    // 121 characters wrapped at their blank.
    const auto texts = pageTexts(tv::pdf::test::readFile(longFile));
    QList<PdfText> body;
    // The left edge at 3 and the range of y pick out the body. The lower limit leaves out the date
    // line, which starts at the same left edge at y 3.5.
    for (const PdfText &t : texts)
        if (t.x == 3 && t.y <= 19 && t.y > 3.5)
            body.append(t);
    ASSERT_EQ(body.size(), 43);
    EXPECT_EQ(body.first().text, "Řádek 1");
    EXPECT_EQ(body.at(39).text, "Řádek 40");
    EXPECT_EQ(body.at(40).text, QString(60, 'a'));
    EXPECT_EQ(body.at(41).text, QString(60, 'b'));
    EXPECT_EQ(body.last().text, "Smajlík ?") << "text outside cp1250 as \"?\"";
    // The type size itself is not fixed here: it must be below 12, the same for the whole body,
    // and small enough for the last line to stay above the date.
    EXPECT_LT(body.first().size, 12);
    for (qsizetype i = 1; i < body.size(); ++i) {
        EXPECT_EQ(body.at(i).size, body.first().size);
        EXPECT_LT(body.at(i).y, body.at(i - 1).y);
    }
    EXPECT_GT(body.last().y, 3.9) << "above the date line";
    EXPECT_FALSE(hasText(texts, "   -"));
}

TEST_F(OrderPdfTest, EnglishLetterFromTheArchiveCommand)
{
    // 78 characters, too long for the material column, so the text breaks at its last blank and
    // the second part goes to a line of its own.
    const QString material = "Acetone for HPLC, " + QString(60, 'x');
    // The body holds character references for an apostrophe, an ampersand and a "#". The first two
    // are decoded; the last becomes a hyphen, since a "#" would end a cell. Poc9 carries the
    // telephone and the e-mail, parted by a tilde.
    const qint64 nom = addOrder(
        {{"Cis_obj", "0003/12122026"}, {"Dat_obj", "2026-12-12 10:15:00"}, {"Typ", "4"}, {"Text", "x"},
         {"Firma", "Institute of Chemistry"}, {"Pobocka", "Department B"}, {"Adres", "Main Street 5"},
         {"PSC", "166 28"}, {"Mesto", "Prague"},
         {"file_html_text", "<p>Dear Sir,</p><table><tr><td>Material</td><td>Quantity</td><td>Cat.number</td></tr>"
                            "<tr><td>" + material + "</td><td>2 l</td><td>A-100</td></tr>"
                            "<tr><td>Ethanol</td><td>5</td><td>E-2</td></tr></table>"
                            "<p>Best regards, O&#39;Hara &amp; Co. &#35;5</p>"},
         {"LineRec1", "Sigma"}, {"LineRec9", "Jana Malá"}, {"Poc9", "TELEFON-ENG~EMAIL"}, {"LineRec10", "111"}});
    const QString file = command(nom);
    ASSERT_EQ(file, folder() + "/0003-12122026.pdf");
    expectCleanPdf(file);
    const QString text = pdfText(file);
    for (const char *s : {"To", "Material", "Quantity", "Cat.number", "Ethanol", "O'Hara & Co. -5", "Jana Malá"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    // English letters print the table and what follows it, so the salutation must be missing. This
    // differs from the Czech letter, which prints its whole body.
    EXPECT_FALSE(text.contains("Dear Sir")) << "the text before the table is not printed";
    EXPECT_FALSE(text.contains("IČO")) << "no footer block";
    const auto texts = pageTexts(tv::pdf::test::readFile(file));
    // The first item stands at y 18.7 with its quantity and catalogue number beside its first
    // line. Its wrapped second line takes 18.2, so the next item follows at 17.7 and the closing
    // text at 17.2. The institution's name and department are printed in capitals though they are
    // stored in mixed case.
    expectPlaced(texts,
                 {{"INSTITUTE OF CHEMISTRY", "Fnt1b", 14, 6, 28}, {"166 28 Prague, Main Street 5", "Fnt1b", 12, 9, 27.35},
                  {"DEPARTMENT B", "Fnt1b", 12, 9.5, 26.75}, {"Sigma", "Fnt1a", 12, 12.5, 24.75},
                  {"To", "Fnt1b", 10, 3, 25}, {"Material", "Fnt1a", 10, 3, 19.5},
                  {"Quantity", "Fnt1a", 10, 16, 19.5}, {"Cat.number", "Fnt1a", 10, 17.75, 19.5},
                  {"Acetone for HPLC,", "Fnt1a", 12, 3, 18.7}, {"2 l", "Fnt1a", 12, 16, 18.7},
                  {"A-100", "Fnt1a", 12, 17.75, 18.7}, {"Ethanol", "Fnt1a", 12, 3, 17.7},
                  {"5", "Fnt1a", 12, 16, 17.7}, {"Best regards, O'Hara & Co. -5", "Fnt1a", 12, 3, 17.2},
                  {"Date:", "Fnt1a", 12, 3, 3.5}, {"Corresponding person", "Fnt1a", 12, 3, 2.5},
                  {"Jana Malá", "Fnt1a", 12, 7.5, 2.5}, {"phone number", "Fnt1a", 12, 13, 3.5},
                  {"TELEFON-ENG", "Fnt1a", 11, 17, 3.5}, {"e-mail address", "Fnt1a", 12, 12, 2.5},
                  {"EMAIL", "Fnt1a", 12, 15, 2.5}},
                 "English letter");
    // The pointer refers to a temporary byte array. It stays valid because the temporary lives
    // until the end of this whole statement; kept in a variable, the pointer would dangle.
    expectPlaced(texts, {{QString(60, 'x').toLatin1().constData(), "Fnt1a", 12, 3, 18.2}}, "wrapped material");
    EXPECT_FALSE(hasText(texts, "111")) << "the extension is not printed";
}

// The body as the PDF prints it: the text's own marks replaced, character
// references decoded (never into a mark), whatever the letter's kind.
TEST(OrderPlainBody, ReferencesDecodedAndOnlyTheMarksSplit)
{
    // One body with the order type it is stored under; the plain text uses "~" for a line end.
    struct Case {
        const char *what;
        const char *typ;
        const char *html;
        const char *plain;
    };
    // The type decides the marks. An English letter (4) ends its cells with "#", so a "#" of its
    // own text becomes "-". A Czech letter (3) ends cells the same way but keeps its own "#". For
    // types 1 and 2 the cells are joined with " | ". A tilde in the text becomes "-", because it
    // means a line end. Tags are removed before references are decoded, so "&lt;b&gt;" ends up as
    // the text "<b>".
    const Case cases[] = {
        {"a reference in an English cell", "4", "<td>O&#39;Brien</td><td>2 l</td>", "O'Brien#2 l#"},
        {"a \"#\" of the English text", "4", "<td>Kyselina #5 HCl</td>", "Kyselina -5 HCl#"},
        {"a reference to \"#\" and \"~\"", "4", "<td>a&#35;b&#x7E;c</td>", "a-b-c#"},
        {"no reference: its \"#\" goes", "4", "<td>&#xZZ; &#; &#</td>", "&-xZZ; &-; &-#"},
        {"digits without \";\" still a reference", "4", "<td>O&#39 Brien &#39</td><td>&#35x</td>",
         "O' Brien '#-x#"},
        {"an old name without \";\"", "3", "A &amp B &copy 2026", "A & B © 2026"},
        {"named references in a Czech letter", "3", "<p>A &amp; B &lt;C&gt; &quot;D&quot; &scaron;</p>",
         "A & B <C> \"D\" š"},
        {"a Czech letter keeps its \"#\"", "3", "Č. #5 &#35;6", "Č. #5 #6"},
        {"a free-text order's line marks", "2", "a&#126;b<br>c~d", "a-b~c-d"},
        {"a tag after a decoded \"<\" stays text", "2", "&lt;b&gt;x", "<b>x"},
        // Blocks and table rows end lines.
        {"the order editor's lines", "2", "Objednavame pipety 10 ks<div>a spicky 2 bal</div>",
         "Objednavame pipety 10 ks~a spicky 2 bal"},
        {"a requisition's table rows", "1", "<table><tr><td>Aceton</td><td>2 l</td></tr><TR><TD>Etanol</TD></TR></table>",
         "Aceton | 2 l~Etanol"},
        {"a text order's table rows", "2",
         "<table>\r\n<tr>\r\n<td>1.</td>\r\n<td>Aceton p.a., ACS reagent</td><td>179124</td><td>1 ks</td>"
         "<td>1&nbsp;100,00 Kč</td></tr>\r\n<tr><td>2.</td><td>&nbsp;</td><td>E7023</td></tr>\r\n</table>",
         "1. | Aceton p.a., ACS reagent | 179124 | 1 ks | 1 100,00 Kč~2. | | E7023"},
        {"a Czech letter's cells without the source's layout", "3",
         "<table>\n\t<tr>\n\t\t<td>Aceton</td>\n\t\t<td>2 l</td>\n\t</tr>\n</table>\n<p>Konec</p>", "Aceton#2 l#~Konec"},
        {"an English letter's cells without the source's layout", "4",
         "<table>\r\n\t<tr>\r\n\t\t<td>Acetone</td>\r\n\t\t<td>2 l</td>\r\n\t</tr>\r\n</table>", "Acetone#2 l#"},
        {"an English letter's rows are lines", "4",
         "<p>Dear Sir,</p><table><tr><td>M</td></tr><tr><td><p>Acetone</p></td><td>2 l</td></tr></table><p>Bye</p>",
         "Dear Sir,~M#~Acetone#2 l#~Bye"},
        {"a Czech letter's paragraphs", "3", "<p>Vážený pane,</p><p>objednáváme</p>", "Vážený pane,~objednáváme"},
        // Bodies stored with CR LF between their blocks: the source's layout, no line.
        {"CR LF between paragraphs", "2", "<p>Objednáváme:</p>\r\n<p>pipety 10 ks</p>\r\n<p>S pozdravem</p>",
         "Objednáváme:~pipety 10 ks~S pozdravem"},
        {"a whole page with CR LF", "5",
         "<html>\r\n<body>\r\n<p>Objednáváme:</p>\r\n  <div>pipety</div>\r\n</body>\r\n</html>\r\n",
         "Objednáváme:~pipety"},
        {"CR LF inside a paragraph still ends its line", "2", "<p>Objednáváme:\r\npipety</p>", "Objednáváme:~pipety"},
        {"CR LF between inline tags still ends a line", "2", "<b>A</b>\r\n<i>B</i>", "A~B"},
        // The order editor's line break stored as a tag and a line end: one line.
        {"<BR> and CR LF end one line", "2", "Objednáváme:<BR>\r\npipety 10 ks<BR>\r\nS pozdravem",
         "Objednáváme:~pipety 10 ks~S pozdravem"},
        {"<br> and LF end one line", "5", "Objednáváme:<br>\npipety<br>\r\n<br>\r\nS pozdravem",
         "Objednáváme:~pipety~~S pozdravem"},
        {"<BR> and a CR alone end one line", "2", "A<BR>\rB", "A~B"},
    };
    // The type is passed as text, just as the order's Typ column holds it.
    for (const Case &c : cases)
        EXPECT_EQ(orderPlainBody(QString::fromUtf8(c.html), QString::fromLatin1(c.typ)), QString::fromUtf8(c.plain))
            << c.what;
}

namespace {

struct RequisitionCase {
    // The first three fields go into the order or the settings, the others are what the page must
    // show. The number's position depends on the title, since the longer title needs more room
    // before the number.
    const char *what;
    const char *typ;
    const char *typFormulara;
    const char *title;
    double numberX;
    bool catalogue;
    double firstRowY;
    bool department;
};

} // namespace

TEST_F(OrderPdfTest, RequisitionTitleAndItemsByTypeAndMode)
{
    // The long title and the catalogue line need both type 1 and the normal mode. The height of
    // the first item row depends on the type alone: 17.5 for type 1 and 21 for the others. The
    // last two rows also show that the mode setting is read without regard to case.
    const RequisitionCase cases[] = {
        {"store order", "1", "1", "POŽADAVEK na nákup - č.", 7.5, true, 17.5, false},
        {"free-text order", "2", "1", "ŽÁDANKA - č.", 6, false, 21, false},
        {"empty Typ is type 0", "", "1", "ŽÁDANKA - č.", 6, false, 21, false},
        {"Typ not a number is type 3", "abc", "1", "ŽÁDANKA - č.", 6, false, 21, false},
        {"mode POZ", "1", "FaLsE", "ŽÁDANKA - č.", 6, false, 17.5, true},
        {"mode POZ, other type", "2", "false", "ŽÁDANKA - č.", 6, false, 21, true},
    };
    int n = 0;
    for (const auto &c : cases) {
        setting("FORMULAR", "TypFormulara", c.typFormulara);
        // The counter is padded to four digits, so the first case is 0001/12122026. A different
        // number for each case also gives each its own PDF file.
        const QString cis = QString("%1/12122026").arg(++n, 4, 10, QChar('0'));
        // The four items cover a bare quantity, one with its own unit, a missing one and another
        // bare one.
        const qint64 nom = addOrder(
            {{"Cis_obj", cis}, {"Dat_obj", "2026-12-12 10:15:00"}, {"GRANT", "GA-17"}, {"Typ", c.typ},
             {"Firma", "Sigma"}, {"Pobocka", "Katalog 2026"}, {"Adres", "Na Příkopě 1"}, {"PSC", "110 00"},
             {"Mesto", "Praha 1"}, {"Text1", "Dodat do 14 dnů"}, {"Prikazce", "Novák#grantu"},
             {"LineRec1", "Aceton p.a.#x#l"}, {"Poc1", "2"}, {"LineRec2", "Ethanol#x#l"}, {"Poc2", "5 l"},
             {"LineRec3", "Špička#x#ks"}, {"LineRec4", "Pipeta#x#ks"}, {"Poc4", "3"},
             {"LineRec9", "Jana Malá"}, {"Poc9", "224 353 111"}, {"LineRec10", "111"}, {"Poc10", "1 250,00"}});
        const QString file = command(nom);
        ASSERT_FALSE(file.isEmpty()) << c.what;
        expectCleanPdf(file);
        EXPECT_TRUE(pdfText(file).contains(QString::fromUtf8(c.title))) << c.what;
        const auto texts = pageTexts(tv::pdf::test::readFile(file));
        const double y = c.firstRowY;
        // A quantity with a unit is printed as it is, without a second unit. The item without a
        // quantity takes a line but no number, so "Pipeta" in the fourth row is "3." at y minus
        // 1.5 and there is no "4." on the page.
        expectPlaced(texts,
                     {{c.title, "Fnt1b", 10, 3, 25}, {cis.toLatin1().constData(), "Fnt1b", 10, c.numberX, 25},
                      {"Dodavatel:", "Fnt1b", 12, 12.5, 24.75}, {"Sigma", "Fnt1a", 12, 12.5, 24.25},
                      {"110 00  Praha 1", "Fnt1a", 12, 12.5, 22.75}, {"Tel.:           ", "Fnt1a", 8, 12, 22},
                      {"Název materialu, (katal. číslo)", "Fnt1b", 10, 4, 18.5},
                      {"Množství", "Fnt1b", 10, 18, 18.5},
                      {"1.", "Fnt1a", 12, 3, y}, {"Aceton p.a.", "Fnt1a", 12, 4, y}, {"2 l", "Fnt1a", 12, 18, y},
                      {"2.", "Fnt1a", 12, 3, y - 0.5}, {"5 l ", "Fnt1a", 12, 18, y - 0.5},
                      {"Špička", "Fnt1a", 12, 4, y - 1}, {" ks", "Fnt1a", 12, 18, y - 1},
                      {"3.", "Fnt1a", 12, 3, y - 1.5}, {"3 ks", "Fnt1a", 12, 18, y - 1.5},
                      {"Dodat do 14 dnů", "Fnt1a", 12, 3, 12},
                      {"Předpokládaná cena s DPH:", "Fnt1a", 12, 3, 9}, {"1 250,00 Kč", "Fnt1b", 12, 8.5, 9},
                      {"Hrazeno z", "Fnt1a", 12, 3, 8.5}, {"GRANTu: GA-17", "Fnt1a", 12, 5.5, 8.5},
                      {"Vyřizuje:", "Fnt1a", 12, 3, 2.5}, {"Linka:", "Fnt1a", 12, 15, 2.5}},
                     c.what);
        // The place and date end inside the frame (its right edge at 20.2 cm),
        // right of the payment.
        const PdfText date = findText(texts, QStringLiteral("V Praze, dne: 12.12.2026 10:15:00"));
        EXPECT_EQ(date.y, 8.5) << c.what;
        // The line is looked up by "Praze," because the word list splits the text at its blanks.
        // It also contains the payment, which stands at the same height of 8.5.
        const QList<PdfWord> dateLine = wordLine(pdfWords(file), QStringLiteral("Praze,"));
        ASSERT_FALSE(dateLine.isEmpty()) << c.what;
        EXPECT_EQ(dateLine.last().text, "10:15:00") << c.what;
        // Right end of the frame in points, less 3 points of space before its line.
        EXPECT_LE(dateLine.last().right, 20.2 / 2.54 * 72 - 3) << c.what;
        // GA-17 is the last word of the payment, so its right edge is where the place and date may
        // begin at the earliest.
        const auto grantu = std::find_if(dateLine.begin(), dateLine.end(),
                                         [](const PdfWord &w) { return w.text == u"GA-17"; });
        ASSERT_NE(grantu, dateLine.end()) << c.what;
        const auto v = std::find_if(dateLine.begin(), dateLine.end(), [](const PdfWord &w) { return w.text == u"Praze,"; });
        EXPECT_GT(v->x, grantu->right) << c.what;
        // The catalogue line must appear for the store order in the normal mode and be absent in
        // the other cases.
        EXPECT_EQ(hasText(texts, "Objednáváme z katalogu: Katalog 2026"), c.catalogue) << c.what;
        EXPECT_FALSE(hasText(texts, "4.")) << c.what;
        if (c.department)
            expectPlaced(texts,
                         {{"ODDĚLENÍ NÁKUPU", "Fnt1b", 14, 7.6, 28},
                          {"IČO 60461373          DIČ CZ60461373", "Fnt1a", 12, 8.6, 26.5}},
                         c.what);
        else
            EXPECT_FALSE(hasText(texts, "ODDĚLENÍ NÁKUPU")) << c.what;
    }
}

// The place and date beside the payment and the price for short, long and
// very long towns: never over another text of their lines, never out of the
// frame, on further lines up when they do not fit, and every character
// printed.
TEST_F(OrderPdfTest, RequisitionPlaceAndDateKeepClearOfThePayment)
{
    // About 44 cm of text when printed, more than two lines of the frame can hold.
    const QString veryLong = QStringLiteral("Horní Lhotě u Velkého Meziříčí nad Oslavou, okres Žďár nad Sázavou, ")
                                 .repeated(3)
                                 .trimmed();
    const struct {
        const char *what;
        QString town;
        const char *source;
        const char *grant;
        const char *price;
        int lines;      // the lines the place and date take
        double lowestY; // the lowest of them
        double x;       // where they start, -1 when the width decides
    } cases[] = {
        // The place and date are 6.125 cm wide with a short town: at 15 they
        // would end out of the frame (20 cm less its padding): at 13.875.
        {"short town, short payment: on the payment's line", "Praze", "grantu", "GA-17", "1 250,00", 1, 8.5,
         13.875},
        {"a payment to 13.8 cm: right of the price", "Praze", "Institucionální podpora", "RVO 61388963", "1 250,00",
         1, 9, 13.875},
        {"a payment to 15.2 cm: right of the price", "Praze", "Institucionální podpora AV ČR", "RVO 61388963",
         "1 250,00", 1, 9, 13.875},
        // 11.806 cm wide: on the payment's line they would start right of
        // 8.575 (the payment ends at 8.075) and end out of the frame.
        {"a long town, a long payment, no price", "Brandýse nad Labem-Staré Boleslavi", "Institucionální podpora",
         "RVO 61388963", "", 1, 9, 8.194},
        {"a long town after a short payment", "Brandýse nad Labem-Staré Boleslavi", "VVZ", "12", "", 1, 9, 8.194},
        // 44 cm: three lines, clear of the payment and of the price.
        {"a very long town", veryLong, "grantu", "GA-17", "1 250,00", 3, 9.5, -1},
        {"a town of one word wider than the frame", QString(150, QChar(u'Ž')), "grantu", "GA-17", "", 3, 9, -1},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The town is a setting and not part of the order, so it has to be changed before each
        // command.
        setting("ORGANIZACE", "MESTO_LOKATIV", c.town);
        const QString cis = QString("%1/12122026").arg(++n, 4, 10, QChar('0'));
        const qint64 nom = addOrder({{"Cis_obj", cis}, {"Dat_obj", "2026-12-12 10:15:00"}, {"GRANT", c.grant},
                                     {"Typ", "1"}, {"Prikazce", QString("Novák#") + c.source}, {"Poc10", c.price}});
        const QString file = command(nom);
        ASSERT_FALSE(file.isEmpty());
        expectCleanPdf(file);

        // The place and date as the page's texts hold them.
        const QString place = "V " + c.town + ", dne: 12.12.2026 10:15:00";
        // A source that starts with "grant" is printed as "GRANTu: GA-17". Another source keeps
        // its own text, as in "VVZ, číslo: 12".
        const QString payment = QString::fromUtf8(c.source).startsWith("grant")
                                    ? QString("GRANTu: ") + c.grant
                                    : QString::fromUtf8(c.source) + ", číslo: " + c.grant;
        QList<PdfText> lines;
        // The place and date have no fixed text to search for when they wrap, so they are what
        // remains in the band once the known texts are left out. The price is set in the bold font
        // Fnt1b and so drops out by itself.
        for (const PdfText &t : pageTexts(tv::pdf::test::readFile(file)))
            if (t.font == "Fnt1a" && t.size == 12 && t.y >= 8.5 && t.y < 12 && t.text != "Hrazeno z"
                && t.text != payment && t.text != "Předpokládaná cena s DPH:")
                lines.append(t);
        ASSERT_EQ(lines.size(), c.lines);
        // The drawing order does not matter here: sorted from the top down, the lines read in
        // order and the last one is the lowest.
        std::sort(lines.begin(), lines.end(), [](const PdfText &a, const PdfText &b) { return a.y > b.y; });
        QString printed;
        for (const PdfText &t : lines) {
            printed += t.text;
            EXPECT_EQ(t.x, lines.first().x) << "one left edge";
        }
        // Blanks are left out of the comparison, because a line break may swallow one and the town
        // of 150 letters is broken inside a word.
        EXPECT_EQ(printed.remove(' '), QString(place).remove(' ')) << "every character, in order";
        EXPECT_EQ(lines.last().y, c.lowestY);
        if (c.x >= 0) {
            // The left edge is the limit of 20 cm less the width of the text: 20 - 6.125 gives
            // 13.875 for the short town and 20 - 11.806 gives 8.194 for the long one. Wrapped
            // texts are left out, as their widest line decides.
            EXPECT_NEAR(lines.first().x, c.x, 0.006);
        }

        expectPaymentBandClear(file);
    }
}

// A payment wider than the frame (the paid-from text holds up to 255
// characters) goes on at its blanks on the lines above its last one, inside
// the frame; "Hrazeno z" stands beside its first line, the price above it,
// and the place and date keep clear of both.
TEST_F(OrderPdfTest, RequisitionPaymentWiderThanTheFrameWraps)
{
    setting("ORGANIZACE", "MESTO_LOKATIV", QStringLiteral("Praze"));
    // This text alone nearly fills a line, so the number behind it pushes the payment onto a
    // second one.
    const QString source = QStringLiteral("Institucionální podpora na dlouhodobý koncepční rozvoj výzkumné organizace");
    const struct {
        const char *what;
        QString grant;
        // How many lines the payment takes; the height of everything above it follows from this
        // number.
        int lines;
    } cases[] = {
        {"two lines", QStringLiteral("RVO 61388963"), 2},
        {"three lines", QStringLiteral("RVO 61388963 ") + QStringLiteral("a grant číslo GA-17 ").repeated(5), 3},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString cis = QString("%1/13122026").arg(++n, 4, 10, QChar('0'));
        const qint64 nom = addOrder({{"Cis_obj", cis}, {"Dat_obj", "2026-12-13 10:15:00"}, {"GRANT", c.grant},
                                     {"Typ", "1"}, {"Prikazce", "Novák#" + source}, {"Poc10", "1 250,00"}});
        const QString file = command(nom);
        ASSERT_FALSE(file.isEmpty());
        expectCleanPdf(file);

        const QList<PdfText> texts = pageTexts(tv::pdf::test::readFile(file));
        QList<PdfText> payment;
        // The payment is recognised by its left edge at 5.5 cm, which its wrapped lines share. The
        // label, the price and the place start elsewhere.
        for (const PdfText &t : texts)
            if (std::abs(t.x - 5.5) < 0.006 && t.y >= 8.5 && t.y < 12)
                payment.append(t);
        ASSERT_EQ(payment.size(), c.lines);
        std::sort(payment.begin(), payment.end(), [](const PdfText &a, const PdfText &b) { return a.y > b.y; });
        QStringList printed;
        for (const PdfText &t : payment)
            printed << t.text;
        // The stored number of the longer case ends in a blank, which simplified() removes, since
        // the printed line has none there.
        EXPECT_EQ(printed.join(' '), source + ", číslo: " + c.grant.simplified()) << "every word, in order";
        EXPECT_EQ(payment.last().y, 8.5);
        const double top = payment.first().y;
        // The last line stays at 8.5 and the text grows upward by 0.5 a line: two lines begin at 9
        // and three at 9.5. The price then stands half a centimetre higher, at 9.5 or 10, so a
        // longer payment pushes it up instead of running into it.
        EXPECT_NEAR(top, 8.5 + 0.5 * (c.lines - 1), 0.006);
        EXPECT_NEAR(findText(texts, "Hrazeno z").y, top, 0.006);
        EXPECT_NEAR(findText(texts, "Předpokládaná cena s DPH:").y, top + 0.5, 0.006);
        EXPECT_NEAR(findText(texts, "1 250,00 Kč").y, top + 0.5, 0.006);
        expectPaymentBandClear(file);
    }
}

namespace {

// The words between "Dodavatel:" and "Tel.:" right of 12 cm (the supplier's
// box), line by line, each checked to end inside the box at 19.9 cm; none when
// either label is missing.
QList<PdfWord> supplierBoxWords(const QString &file)
{
    const double cm = 72 / 2.54;
    const QList<PdfWord> words = pdfWords(file);
    const auto named = [&](const QString &text) {
        const auto at = std::find_if(words.begin(), words.end(), [&](const PdfWord &w) { return w.text == text; });
        return at == words.end() ? PdfWord{} : *at;
    };
    // Because y grows downward, the box lies where y is greater than that of "Dodavatel:" and less
    // than that of "Tel.:". One point is kept clear on both sides so that the labels' own lines
    // stay out.
    const double below = named(QStringLiteral("Dodavatel:")).y, above = named(QStringLiteral("Tel.:")).y;
    QList<PdfWord> box;
    if (above <= below)
        return box;
    for (const PdfWord &w : words)
        if (w.x >= 12 * cm && w.y > below + 1 && w.y < above - 1) {
            // The right edge is checked here, while the words are collected, so each test that
            // reads the box also tests that nothing leaves it.
            EXPECT_LE(w.right, 19.9 * cm) << w.text.toStdString();
            box.append(w);
        }
    // Sorts into reading order: words whose tops differ by more than a point go by line, the
    // others from left to right.
    std::sort(box.begin(), box.end(), [](const PdfWord &a, const PdfWord &b) {
        return std::abs(a.y - b.y) > 1 ? a.y < b.y : a.x < b.x;
    });
    return box;
}

} // namespace

// A supplier whose name, street and town hold what their columns hold goes
// on at its blanks inside the supplier's box, every word in order, in a
// smaller type; a short one keeps its lines (the layout test above).
TEST_F(OrderPdfTest, RequisitionSupplierLongerThanItsBoxStaysInside)
{
    // 219 characters with blanks to break at, so the name needs several lines of the narrow box.
    const QString firm = QStringLiteral("Společnost pro dodávky laboratorního skla a chemikálií ").repeated(4).trimmed();
    const QString street = QStringLiteral("Na Příkopě 1234/56, areál Vědeckotechnického parku, budova C");
    const qint64 nom = addOrder({{"Cis_obj", "0007/13122026"}, {"Dat_obj", "2026-12-13 10:15:00"}, {"GRANT", "GA-17"},
                                 {"Typ", "1"}, {"Firma", firm}, {"Pobocka", "Katalog 2026"}, {"Adres", street},
                                 {"PSC", "110 00"}, {"Mesto", "Praha 1"}, {"Prikazce", "Novák#grantu"}});
    const QString file = command(nom);
    ASSERT_FALSE(file.isEmpty());
    expectCleanPdf(file);
    const QList<PdfWord> box = supplierBoxWords(file);
    ASSERT_FALSE(box.isEmpty());
    QStringList printed;
    for (const PdfWord &w : box)
        printed << w.text;
    // The words are joined with single blanks, so the place where a line broke and the two blanks
    // printed between post code and town make no difference.
    EXPECT_EQ(printed.join(' '), QStringList({firm, "Katalog 2026", street, "110 00 Praha 1"}).join(' '));
}

// A name that needs the smaller type and no branch: the empty branch takes
// no line, so the street and the town still print inside the box.
TEST_F(OrderPdfTest, RequisitionSupplierWithoutBranchKeepsItsTown)
{
    // 270 characters cut to 255, without a single blank, so the name cannot break between words
    // and has to be split inside.
    const QString word = QStringLiteral("Žluťoučkýkůňúpělďábelskéódy").repeated(10).left(255);
    const qint64 nom = addOrder({{"Cis_obj", "0008/13122026"}, {"Dat_obj", "2026-12-13 10:15:00"}, {"GRANT", "GA-17"},
                                 {"Typ", "1"}, {"Firma", word}, {"Pobocka", ""}, {"Adres", "Krátká 1"},
                                 {"PSC", "110 00"}, {"Mesto", "Praha"}, {"Prikazce", "Novák#grantu"}});
    const QString file = command(nom);
    ASSERT_FALSE(file.isEmpty());
    expectCleanPdf(file);
    QString printed;
    // The pieces are joined without a blank, because a split word arrives as several words and a
    // separator would put false gaps into it. The street, post code and town therefore read
    // "Krátká111000Praha": "Krátká 1", "110 00" and "Praha" run together.
    for (const PdfWord &w : supplierBoxWords(file))
        printed += w.text;
    EXPECT_EQ(printed.toStdString(), (word + QStringLiteral("Krátká111000Praha")).toStdString());
}

TEST_F(OrderPdfTest, RequisitionBodyFooterPaymentAndPictures)
{
    // A green top row over a blue bottom row, so the first stored pixel tells from which end the
    // logo's rows are written.
    QImage logo(8, 2, QImage::Format_RGB32);
    logo.fill(Qt::green);
    for (int x = 0; x < 8; ++x)
        logo.setPixel(x, 1, qRgb(0, 0, 255)); // bottom row blue
    sys().execute("INSERT INTO sys_logo_qel (typ, filename, oleObrazek) VALUES (1, 'C:\\\\logo.png', ?)", {png(logo)});
    sys().execute("INSERT INTO sys_paticky_obrazky (typ, login, filename, oleObrazek) VALUES (4, 'anna', 'p.png', ?)",
                  {png(twoRows())});
    const QString cis = "0001/12122026";
    // The order is of type 2 with a body, so the item in LineRec1 must not be printed. The blank
    // price must leave out the price line, and the blanks around the payment's source must be
    // trimmed.
    const qint64 nom = addOrder(
        {{"Cis_obj", cis}, {"Dat_obj", "2026-12-12 10:15:00"}, {"GRANT", "12"}, {"Typ", "2"}, {"Text", "x"},
         {"file_html_text", "Řádek jedna<BR>Řádek  dva\r\nSkrytý#znak"}, {"Prikazce", "Novák# VVZ "},
         {"LineRec1", "Aceton#x#l"}, {"Poc1", "2"}, {"Poc10", "  "}, {"paticka", "3"}});
    // The footer is inserted directly, with type 4 and a table in its text, so the test does not
    // depend on how SaveOrderFooter fills the row.
    work().execute("INSERT INTO objedn_footer (cis_obj, id_typ, text) VALUES (?, 4, ?)",
                   {cis, "<table><TR><TD>Schválil:</TD><TD>Petr&nbsp;&nbsp;Veselý</TD></TR></table>"
                         "<p>Druhý řádek<o:p></o:p></p>"});
    const QString file = command(nom);
    ASSERT_FALSE(file.isEmpty());
    expectCleanPdf(file);
    const QByteArray bytes = tv::pdf::test::readFile(file);
    const auto texts = pageTexts(bytes);
    // The body runs down from 19 in steps of 0.5 and the footer from 7.45. The CR LF inside the
    // body ends a line, and the "#" is dropped in print.
    expectPlaced(texts,
                 {{"Řádek jedna", "Fnt1a", 12, 3, 19}, {"Řádek dva", "Fnt1a", 12, 3, 18.5},
                  {"Skrytýznak", "Fnt1a", 12, 3, 18}, {"VVZ, číslo: 12", "Fnt1a", 12, 5.5, 8.5},
                  {"Schválil: | Petr Veselý", "Fnt1a", 12, 3, 7.45}, {"Druhý řádek", "Fnt1a", 12, 3, 6.95}},
                 "body, payment and footer (runs of blanks one blank, cells parted, blocks end lines)");
    for (const char *absent : {"Název materialu, (katal. číslo)", "Aceton", "1.", "Předpokládaná cena s DPH:"})
        EXPECT_FALSE(hasText(texts, QString::fromUtf8(absent))) << absent;

    // Objects: fonts 8 and 12, stream 13, page 14, logo 15, footer picture after it.
    EXPECT_TRUE(objectBody(bytes, 8).contains("/Type /Font") || objectBody(bytes, 8).contains("/Type/Font"));
    EXPECT_TRUE(objectBody(bytes, 8).contains("Times"));
    EXPECT_TRUE(objectBody(bytes, 12).contains("Bold"));
    EXPECT_TRUE(objectBody(bytes, 14).contains("/Page"));
    EXPECT_TRUE(objectBody(bytes, 14).contains("13 0 R"));
    EXPECT_TRUE(objectBody(bytes, 15).contains("/Name /Img1"));
    EXPECT_TRUE(objectBody(bytes, 17).contains("/Name /Img2"));
    // Later operators paint over earlier ones, so the positions in the stream show the stacking:
    // the texts, then the logo, then the footer picture.
    const QByteArray stream = objectBody(bytes, 13);
    EXPECT_GT(stream.lastIndexOf("/Img2 Do"), stream.lastIndexOf("/Img1 Do")) << "the footer picture is drawn last";
    EXPECT_GT(stream.lastIndexOf("/Img1 Do"), stream.lastIndexOf("Tj")) << "the images after every text";
    // Skips the 8 bytes of "stream" and its CR LF and takes the first three bytes, one red, green
    // and blue value. This works because the picture data lies uncompressed in the file.
    auto firstPixel = [&](int object) {
        const QByteArray body = objectBody(bytes, object);
        return body.mid(body.indexOf("stream\r\n") + 8, 3);
    };
    // The length is given because the bytes begin with zeros, at which a plain C string would end.
    // Blue comes first here, so the logo is stored from its bottom row up, while the footer
    // picture below starts with its red top row.
    EXPECT_EQ(firstPixel(15), QByteArray("\x00\x00\xff", 3)) << "the logo's first stored row (its bottom)";
    EXPECT_EQ(firstPixel(17), QByteArray("\xff\x00\x00", 3)) << "the footer picture's top row first";
    EXPECT_EQ(GetOrderFooterType(work_, cis), 4);
}

// The order editor stores a line typed after Enter as a block of its own:
// the requisition prints it as a line of its own, not glued to the one before.
TEST_F(OrderPdfTest, RequisitionPrintsTheEditorsLines)
{
    // The empty block between the two lines stands for an empty line typed in the editor.
    const qint64 nom = addOrder(
        {{"Cis_obj", "0009/12122026"}, {"Typ", "2"}, {"Text", "x"},
         {"file_html_text", "Objednavame pipety 10 ks<div>a spicky 2 bal</div><div><br></div><div>Dekujeme</div>"}});
    const QString file = command(nom);
    ASSERT_FALSE(file.isEmpty());
    const auto texts = pageTexts(tv::pdf::test::readFile(file));
    // The empty block takes the line at y 18, so "Dekujeme" stands at 17.5 and not directly under
    // the second line.
    expectPlaced(texts,
                 {{"Objednavame pipety 10 ks", "Fnt1a", 12, 3, 19}, {"a spicky 2 bal", "Fnt1a", 12, 3, 18.5},
                  {"Dekujeme", "Fnt1a", 12, 3, 17.5}},
                 "the body's lines");
    EXPECT_FALSE(hasText(texts, "Objednavame pipety 10 ksa spicky 2 bal"));
}

TEST_F(OrderPdfTest, PicturesMissingOrNotForThisFooter)
{
    // No logo stored: no image at all; a footer type other than 3 loads no
    // footer picture even when one is stored.
    sys().execute("INSERT INTO sys_paticky_obrazky (typ, login, filename, oleObrazek) VALUES (4, 'anna', 'p.png', ?)",
                  {png(twoRows())});
    // Footer choice 2, while a type-4 picture is stored for this login: the stored picture must
    // not be enough to have it drawn.
    const qint64 nom = addOrder({{"Cis_obj", "0005/12122026"}, {"Typ", "1"}, {"paticka", "2"}});
    const QString file = command(nom);
    ASSERT_FALSE(file.isEmpty());
    expectCleanPdf(file);
    const QByteArray bytes = tv::pdf::test::readFile(file);
    EXPECT_FALSE(bytes.contains("/Img1"));
    EXPECT_FALSE(bytes.contains("/Img2"));
    EXPECT_FALSE(QFile::exists(tempFolder() + "/logo_qel_tmp.bmp")) << "no logo, no file";

    // A picture file that is no bitmap is neither drawn nor loaded.
    QFile junk(tempFolder() + "/typ4_tmp.bmp");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM not really");
    junk.close();
    // 39 tildes stand before the 3, which puts the footer choice into field 39, and two more close
    // the record, 41 in all. This choice makes the writer look for the picture, so the junk file
    // is really tried.
    const QString record = "0006/12122026~" + QString(38, '~') + "3~~";
    const QString direct = folder() + "/direct.pdf";
    ASSERT_TRUE(writeRequisitionPdf(direct, record, {}, {}, orderPdfImages()).ok());
    expectCleanPdf(direct);
    EXPECT_FALSE(tv::pdf::test::readFile(direct).contains("/Img2"));
}

TEST_F(OrderPdfTest, CommandEdgeCases)
{
    // A blank Text gives no body even with HTML stored.
    const qint64 blank = addOrder({{"Cis_obj", "12/1/2026"}, {"Typ", "2"}, {"Text", "  "},
                                   {"file_html_text", "Nemá se tisknout"}, {"LineRec2", "Sůl#x#kg"}});
    // The request holds what the command would do, namely the builder, the file and the body, so
    // these can be checked before a PDF is made.
    const auto request = prepareOrderPdf(work_, blank);
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->body, "");
    EXPECT_EQ(request->builder, OrderPdfRequest::Builder::Requisition);
    EXPECT_EQ(request->file, folder() + "/12-1-2026.pdf") << "every \"/\" a hyphen";
    EXPECT_EQ(command(blank), folder() + "/12-1-2026.pdf");
    EXPECT_FALSE(hasText(pageTexts(tv::pdf::test::readFile(folder() + "/12-1-2026.pdf")), "Nemá se tisknout"));

    // An orders folder ending in a separator.
    setting("NASTAVENI", "ZADANKY_SAVE", folder() + "/");
    EXPECT_EQ(orderPdfPath("0001/12122026"), folder() + "/0001-12122026.pdf");
    // The slashes become hyphens and the leading ".." is dropped, so "../../x" ends as "-..-x"
    // directly in the orders folder.
    EXPECT_EQ(orderPdfPath("../../x"), folder() + "/-..-x.pdf") << "no path part, the file stays in the folder";

    // No usable number: a message, no file, nothing opened.
    rec_.clear();
    const qint64 dots = addOrder({{"Cis_obj", ".."}, {"Typ", "3"}});
    EXPECT_EQ(command(dots), "");
    ASSERT_FALSE(rec_.calls().isEmpty());
    EXPECT_EQ(rec_.last().prompt, "Objednávka nemá číslo, PDF nelze uložit.");
    EXPECT_TRUE(rec_.callsOf(UiCallKind::OpenWithDefault).isEmpty());

    // A folder standing at the PDF's path: the writer's reason with the
    // critical icon, nothing opened.
    rec_.clear();
    // A folder with the PDF's own name makes the write fail on the target itself, although the
    // orders folder is there and can be written to.
    ASSERT_TRUE(QDir(folder()).mkpath("0007-12122026.pdf"));
    const qint64 blocked = addOrder({{"Cis_obj", "0007/12122026"}, {"Typ", "4"}});
    EXPECT_EQ(command(blocked), "");
    ASSERT_EQ(rec_.callsOf(UiCallKind::MsgBox).size(), 1);
    // The button value combines the buttons with the icon, so the icon is taken out of it before
    // the comparison.
    EXPECT_EQ(tv::ui::mb::icon(rec_.last().buttons), tv::ui::mb::Critical);
    EXPECT_FALSE(rec_.last().prompt.isEmpty());
    EXPECT_TRUE(rec_.callsOf(UiCallKind::OpenWithDefault).isEmpty());
    EXPECT_TRUE(QFileInfo(folder() + "/0007-12122026.pdf").isDir());

    // A vanished order does nothing.
    rec_.clear();
    // There is no row with this key. The command returns an empty name and shows no message,
    // unlike the order without a usable number above.
    EXPECT_EQ(command(blocked + 100), "");
    EXPECT_TRUE(rec_.calls().isEmpty());

    // A viewer that does not start: the file is named.
    rec_.clear();
    // Prepares a cancelled answer for the next call, so opening the file fails after it has been
    // written. The path is returned all the same, because the PDF exists.
    rec_.answerCancel();
    const QString written = BuildOrderLetterPdfCz(folder() + "/v.pdf", "1~", "", false);
    EXPECT_EQ(written, folder() + "/v.pdf");
    EXPECT_TRUE(rec_.last().prompt.contains("v.pdf")) << rec_.last().prompt.toStdString();
    // NoOpen writes and opens nothing.
    rec_.clear();
    // The last argument of 1 asks for the file without a viewer, so no call may be recorded even
    // though the path comes back.
    EXPECT_FALSE(BuildRequisitionPdf(folder() + "/n.pdf", "1~", "", "", 1).isEmpty());
    EXPECT_TRUE(rec_.calls().isEmpty());
}


// "Náhled v PDF" of a 16 MB English letter, its memory kept as the program
// keeps it: what the document took comes back when the command ends.
TEST_F(OrderPdfTest, LargeLetterGivesItsMemoryBack)
{
    // Sets up the heap in the way the command has to cope with, before the large blocks of this
    // test are taken.
    tv::memory::keepLargeBlocksInHeap();
    // "<td></td>" is 9 characters, so this makes about 16 million characters of markup without any
    // text in it.
    const QString cells = QStringLiteral("<td></td>").repeated(1'777'000);
    const qint64 nom = addOrder({{"Cis_obj", "0009/12122026"}, {"Typ", "4"}, {"Text", "x"},
                                 {"file_html_text", "<table>" + cells + "</table>"}});
    // The memory freed after storing the order is given back before the first measurement. Without
    // this it would raise the starting value and could hide a leak. The string of cells itself
    // lives through both measurements and cancels out.
    tv::memory::returnFreeMemory();
    const qint64 before = tv::test::residentBytes();
    ASSERT_GT(before, 0);
    ASSERT_FALSE(command(nom).isEmpty());
    // The allowance of 24 MB is smaller than one UTF-16 copy of the body, which takes about 32 MB,
    // so a single copy left behind fails the test.
    EXPECT_LT(tv::test::residentBytes(), before + 24 * 1024 * 1024);
}

TEST_F(OrderPdfTest, OrderFooterType)
{
    // One row for each case: a plain type, a number with a quote, doubled here as SQL wants it,
    // and a type that is NULL.
    work().execute("INSERT INTO objedn_footer (cis_obj, id_typ, text) VALUES ('0001/2026', 2, ''), "
                   "('O''Brien/1', 3, ''), ('0003/2026', NULL, '')");
    EXPECT_EQ(GetOrderFooterType(work_, "0001/2026"), 2);
    EXPECT_EQ(GetOrderFooterType(work_, "O'Brien/1"), 3);
    EXPECT_EQ(GetOrderFooterType(work_, "0003/2026"), 0) << "Null";
    EXPECT_EQ(GetOrderFooterType(work_, "9999/2026"), 0) << "no row";
    // The quotes are part of the number that is looked up, so the lookup finds no row and gives 0,
    // as for an unknown order.
    EXPECT_EQ(GetOrderFooterType(work_, "' OR '1'='1"), 0);
    // The table is dropped last, since the lookups above need it. The error must reach the caller:
    // a 0 would look like an order without a footer.
    work().execute("DROP TABLE objedn_footer");
    EXPECT_THROW(GetOrderFooterType(work_, "0001/2026"), tv::db::DbError) << "a failure is no 0";
}
