// The order PDFs against the private server: the archive's PDF command for
// each kind of order, the files checked with qpdf and pdftotext, and the
// content stream read back into font, size, position and text of every text.
#include "tests/documents/DocumentsFixture.h"

#include "documents/FooterBlock.h"
#include "documents/HtmlToPlainText.h"
#include "documents/OrderFooters.h"
#include "documents/OrderLetterPdf.h"
#include "documents/OrderPdfCommand.h"
#include "documents/RequisitionPdf.h"
#include "documents/ui/OrderPdf.h"
#include "platform/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/ui/RecordingUiService.h"
#include "tests/pdf/PdfTestSupport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>

#include <cmath>

using namespace tv::documents;
using tv::pdf::test::runTool;
using tv::ui::UiCallKind;

namespace {

// One text object of a content stream, its position in centimetres.
struct PdfText {
    QString font;
    double size = 0;
    double x = 0;
    double y = 0;
    QString text;
};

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
    static const QRegularExpression textObject(
        QStringLiteral("BT\\r\\n/(\\S+) (\\S+) Tf\\r\\n(\\S+) (\\S+) Td\\r\\n\\((.*?)\\) Tj\\r\\nET"),
        QRegularExpression::DotMatchesEverythingOption);
    const QByteArray stream = objectBody(file, 13);
    // Latin-1 keeps one character per byte for the pattern.
    const QString latin = QString::fromLatin1(stream);
    QList<PdfText> texts;
    auto cm = [](const QString &points) { return std::round(points.toDouble() * 2.54 / 72 * 100) / 100; };
    for (const auto &m : textObject.globalMatch(latin)) {
        QByteArray raw = m.captured(5).toLatin1();
        raw.replace("\\(", "(").replace("\\)", ")").replace("\\\\", "\\");
        texts.append({m.captured(1), m.captured(2).toDouble(), cm(m.captured(3)), cm(m.captured(4)),
                      tv::cp1250::decode(raw)});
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

bool hasText(const QList<PdfText> &texts, const QString &text)
{
    return std::any_of(texts.begin(), texts.end(), [&](const PdfText &t) { return t.text == text; });
}

struct Placed {
    const char *text;
    const char *font;
    double size, x, y;
};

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

QString tool(const QString &program, const QStringList &args)
{
    bool found = false;
    const auto r = runTool(program, args, &found);
    EXPECT_TRUE(found) << program.toStdString() << " is missing (scripts/install-deps.sh installs it)";
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.output.toStdString();
    return r.output;
}

// qpdf --check passes without warnings.
void expectCleanPdf(const QString &file)
{
    const QString out = tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), file});
    EXPECT_FALSE(out.contains(QStringLiteral("WARNING"), Qt::CaseInsensitive)) << out.toStdString();
}

QString pdfText(const QString &file)
{
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
}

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

class OrderPdfTest : public tv::test::DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setting("ORGANIZACE", "TELEFON", "+420 220 000 111");
        setting("ORGANIZACE", "WWW", "www.ustav.cz");
    }

    qint64 addOrder(const QList<std::pair<QString, QVariant>> &values)
    {
        QStringList cols, marks;
        tv::db::Params params;
        for (const auto &[c, v] : values) {
            cols << "`" + c + "`";
            marks << "?";
            params.append(v);
        }
        work().execute("INSERT INTO ArchObj (" + cols.join(",") + ") VALUES (" + marks.join(",") + ")", params);
        return work().scalar("SELECT MAX(nom) FROM ArchObj").toLongLong();
    }

    // Runs the archive's command; the file it opened ("" when none).
    QString command(qint64 nom)
    {
        const QString file = ui::showOrderPdf(work_, nom);
        const auto opened = rec_.callsOf(UiCallKind::OpenWithDefault);
        if (!file.isEmpty()) {
            EXPECT_FALSE(opened.isEmpty());
            if (!opened.isEmpty())
                EXPECT_EQ(opened.last().prompt, file);
        }
        return file;
    }

    tv::ui::RecordingUiService rec_;
    tv::ui::ScopedUiService scoped_{rec_};
};

} // namespace

TEST(HtmlToPlainText, TagsGoWordParagraphsMarkLines)
{
    const struct {
        const char *what;
        const char *in;
        const char *out;
    } cases[] = {
        {"no tags: line feeds blank, CR gone", "a\r\nb\nc", "a b c"},
        {"nbsp is a blank, other entities stay", "a&nbsp;b &amp; c", "a b &amp; c"},
        {"Word paragraphs", "<p class=MsoNormal>Jedna<o:p></o:p></p><p>Dvě<o:p></o:p></p>", "Jedna~Dvě~"},
        {"table cells run together", "<table><tr><td>a#</td><td>b#</td></tr></table>", "a#b#"},
        {"head section goes", "<html><HEAD><title>Název</title></HEAD><body>Text</body>", "Text"},
        {"head with attributes: tag only", "<head lang=cs><title>Název</title></head>Text", "NázevText"},
        {"head without its end: tag only", "<HEAD>Název", "Název"},
        {"< without > stays and ends", "a<b>c < d", "ac < d"},
        {"> before the first < stays", "a > b<i>c</i>", "a > bc"},
        {"only <", "<", "<"},
        {"empty", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlToPlainText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.what;
}

TEST(OrderPdfText, EnglishItemsByThreeCells)
{
    using L = EnglishItemLine;
    const QString longMaterial = QString(40, 'a') + " " + QString(40, 'b');
    const struct {
        const char *what;
        QString in;
        QList<L> out;
    } cases[] = {
        {"no table", "Dear Sir", {}},
        {"two items and a closing text",
         "Dear Sir Material#Quantity#Cat.number#Acetone#2 l#A-1#Ethanol#5#E-2# Best regards",
         {{"Acetone", "2 l", "A-1"}, {"Ethanol", "5", "E-2"}, {" Best regards", "", ""}}},
        {"long material wraps, numbers on its first line",
         "t#q#c#" + longMaterial + "#3#X#",
         {{QString(40, 'a'), "3", "X"}, {QString(40, 'b'), "", ""}}},
        {"blank material keeps its line", "t#q#c# #7#K-9#", {{" ", "7", "K-9"}}},
        {"blank item prints nothing", "t#q#c# # # #end", {{"end", "", ""}}},
        {"item cut short", "t#q#c#Acetone#2#end", {{"Acetone", "2", ""}, {"end", "", ""}}},
        {"blanks made single, nbsp a blank", "t#q#c#Ace&nbsp;tone   x#1#2#", {{"Ace tone x", "1", "2"}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(englishItemLines(c.in), c.out) << c.what;
}

TEST_F(OrderPdfTest, FooterLinesPlaceValuesUnderTheirLabels)
{
    auto &g = tv::core::globals();
    g.InstCisloUctu = "19-1234/0710";
    g.InstCisloUctu2 = "35-99/0800";
    g.InstNewdateUcet = "1000";
    setting("ORGANIZACE", "FAX", "220 000 112");
    setting("ORGANIZACE", "EMAIL", "info@ustav.cz");
    const QStringList lines = FooterBlockLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 195);
    EXPECT_EQ(lines[1].indexOf("ČNB"), 60);
    EXPECT_EQ(lines[1].indexOf("+420"), 110);
    EXPECT_EQ(lines[1].indexOf("220 000 112"), 149);
    EXPECT_EQ(lines[1].indexOf("info@"), 189);
    EXPECT_EQ(lines[2], QString(65, ' ') + "35-99/0800" + QString(110 - 75, ' ') + "www.ustav.cz")
        << "the account in force, the web address at column 110";
}

TEST_F(OrderPdfTest, CzechLetterFromTheArchiveCommand)
{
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
    expectPlaced(texts,
                 {{"ŽÁDANKA - č.", "Fnt1b", 10, 3, 25}, {"0001/12122026", "Fnt1b", 10, 6, 25},
                  {"Věc", "Fnt1b", 12, 3, 20}, {"Vážený pane,", "Fnt1a", 12, 3, 19},
                  {"objednáváme tři kusy.a#b#", "Fnt1a", 12, 3, 18.5},
                  {"SigmaAldrich", "Fnt1a", 12, 12.5, 24.75}, {"Praha 4", "Fnt1a", 12, 12.5, 23.75},
                  {"Datum:", "Fnt1a", 12, 3, 3.5}, {"12.12.2026 10:15:00", "Fnt1a", 12, 5, 3.5},
                  {"Vyřizuje:", "Fnt1a", 12, 3, 2.5}, {"Jana Malá", "Fnt1a", 12, 5, 2.5},
                  {"Telefon:", "Fnt1a", 12, 10, 2.5}, {"224 353 111", "Fnt1a", 12, 11.7, 2.5},
                  {"Linka:", "Fnt1a", 12, 15, 2.5}, {"111", "Fnt1a", 12, 16.5, 2.5}},
                 "Czech letter");
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const PdfText &t) { return t.y == 24.25; }))
        << "an address line of \"#\" is not drawn";
    const PdfText labels = texts.value(0);
    EXPECT_TRUE(labels.text.startsWith("IČO")) << labels.text.toStdString();
    EXPECT_EQ(labels.size, 8);
}
