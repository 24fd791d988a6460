// The protocol PDF and the form preview against the real server, checked with
// qpdf, pdftotext and pdfinfo.
#include "documents/ui/OpenProtocolPdf.h"
#include "documents/ProtocolPage.h"
#include "documents/ProtocolPdf.h"
#include "platform/ProfileFile.h"
#include "protocols/FormPreviewPdf.h"
#include "protocols/FormStore.h"
#include "tests/documents/LayoutCheck.h"
#include "tests/pdf/PdfTestSupport.h"
#include "tests/protocols/ProtocolTestDb.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

using tv::documents::BuildProtocolPdfFile;
using tv::pdf::test::tool;

namespace {

// Reads the count from the pdfinfo line that starts with "Pages:"; mid(6) drops those six
// characters and trimmed() the padding before the number. Without such a line the result is -1,
// which no expected page count equals, so an unreadable file fails the comparison.
int pages(const QString &file)
{
    for (const QString &line : tool(QStringLiteral("pdfinfo"), {file}).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// pdftotext's text with runs of blanks as one blank.
QString text(const QString &file)
{
    return tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}).simplified();
}

} // namespace

// Fixture that prepares the institution's details, an output directory and one document type, so
// that a test only has to store a protocol or form fields and build the PDF. GoogleTest makes a
// new fixture for each test, so the output directory starts empty every time.
class ProtocolPdfDb : public tv::test::ProtocolDbTest
{
protected:
    void SetUp() override
    {
        ProtocolDbTest::SetUp();
        auto ini = tv::settings::settingsFile();
        // Finished protocols go to the directory stored under this setting. Pointing it at the
        // temporary directory keeps the tests' files out of a real one and lets them check where a
        // file lands.
        ini.write("NASTAVENI", "PROTOKOLY_SAVE", out.path());
        ini.write("ORGANIZACE", "TELEFON", "+420 111 222 333");
        ini.write("ORGANIZACE", "WWW", "www.tarvido.cz");
        tv::core::globals().InstICO = QStringLiteral("12345678");
        tv::core::globals().InstCisloUctu = QStringLiteral(" 19-123/0100 ");
        // The numbers carry leading blanks, which the reader of this string has to accept. The
        // third one is the form's width in twips: 10935 twips stand for 21 cm of paper, so one
        // centimetre is about 520.71 twips.
        doc = addDocumentType(QStringLiteral("Biopsie"), QStringLiteral(" 0~ 0~ 10935~ 6000~0~0~0~0~0~0"));
    }

    // Stores a protocol with seven fields as parallel lists and returns its key. Entry n of each
    // list belongs to field n, so a field added to one list has to be added to the others. Entries
    // end with "~", but positions end with a line break because "~" already separates their top,
    // left, height and width. The values mix cases on purpose: an empty multi-line field, a field
    // of type 0, a decimal comma beside a decimal point, and two unbroken runs of 120 letters.
    qint64 addProtocol(const QString &number, const QVariant &corrections)
    {
        return sysExec(QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, `type_fields`, "
                                      "`pozice_fields`, `bold_fields`, `font_fields`, `kursiv_fields`, "
                                      "`korekce_fields`) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {doc, number,
                        QStringLiteral("Histologický nález~Žluťoučký kůň~~Řádek jedna\r\n\r\nŘádek tři~nevidět~")
                            + QString(120, QLatin1Char('x')) + QLatin1Char('~') + QString(120, QLatin1Char('y'))
                            + QLatin1Char('~'),
                        QStringLiteral("1~2~3~3~0~3~3~"),
                        QStringLiteral("100~200~195~2000\r\n500~200~195~2000\r\n900~200~600~9000\r\n"
                                       "1500~200~600~9000\r\n1900~200~195~2000\r\n2500~200~600~9000\r\n"
                                       "3500~200~600~9000\r\n"),
                        QStringLiteral("1~0~0~0~0~0~0~"), QStringLiteral("12~10~8,25~8.25~8~8.25~6~"),
                        QStringLiteral("1~1~0~0~0~0~0~"), corrections});
    }

    // Removed with its contents when the fixture is destroyed, so a test has to read its PDF
    // before it ends.
    QTemporaryDir out;
    qint64 doc = 0;
};

TEST_F(ProtocolPdfDb, OnePageProtocolNamedByItsNumber)
{
    // An invalid QVariant is bound as SQL NULL, so this protocol has no corrections and must stay
    // on one page.
    const qint64 key = addProtocol(QStringLiteral("12/2016"), QVariant());
    const auto result = BuildProtocolPdfFile(QString::number(key), QStringLiteral("Biopsie"), tv::documents::freshLogoBitmap());
    // ASSERT ends the test here, because without a file the tools below would have nothing to
    // read.
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // The slash of "12/2016" cannot stand in a file name, so it becomes a hyphen.
    EXPECT_EQ(QFileInfo(result.file).fileName(), QStringLiteral("12-2016.pdf"));
    EXPECT_EQ(QFileInfo(result.file).absolutePath(), QFileInfo(out.path()).absoluteFilePath());
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result.file});
    EXPECT_EQ(pages(result.file), 1);
    const QString t = text(result.file);
    for (const char *expected : {"Histologický nález", "Žluťoučký kůň", "Řádek jedna", "Řádek tři", "IČO",
                                 "Bankovní spojení", "12345678", "+420 111 222 333", "19-123/0100", "www.tarvido.cz"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected << " in: " << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("   -").simplified())); // the empty multi-line field
    EXPECT_FALSE(t.contains(QStringLiteral("nevidět")));         // type 0 draws nothing
    // A page number is printed only when there is more than one page; the test with corrections
    // expects it on both pages.
    EXPECT_FALSE(t.contains(QStringLiteral("Str.")));
    // The sixth field is set at 8.25 points, so its 120 letters fit within 138 and stay in one
    // piece.
    EXPECT_TRUE(t.contains(QString(120, QLatin1Char('x'))));   // 8.25 points wrap at 138
    // The seventh field is set at 6 points and breaks after 110 letters at the latest. Its 120
    // letters therefore come out in at least two pieces, and 111 in a row would mean that the
    // wrong limit was used.
    EXPECT_FALSE(t.contains(QString(111, QLatin1Char('y'))));  // other sizes at 110
    const QByteArray bytes = tv::pdf::test::readFile(result.file);
    // The first field is both bold and italic at 12 points. Bold wins, and the next check makes
    // sure that no separate italic font is used.
    EXPECT_TRUE(bytes.contains("/Fnt1b 12 Tf")) << "bold and italic: the bold font";
    EXPECT_FALSE(bytes.contains("Fnt1i"));
    // pdfimages names the kind of each picture in its list, so the word "image" appears only when
    // there is a row for one.
    EXPECT_FALSE(tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), result.file}).contains(QStringLiteral("image")))
        << "no stored logo, no image";
}

TEST_F(ProtocolPdfDb, CorrectionsMakeASecondPage)
{
    // The lambda draws a small picture and encodes it as PNG in memory, so the test needs no
    // picture file. QBuffer writes straight into the byte array that is returned and bound as the
    // logo's data.
    sysExec(QStringLiteral("INSERT INTO sys_logo_qel (`typ`, `filename`, `oleObrazek`) VALUES (1, 'logo.png', ?)"),
            {[] {
                 QImage img(40, 10, QImage::Format_RGB32);
                 img.fill(Qt::darkBlue);
                 QByteArray png;
                 QBuffer b(&png);
                 b.open(QIODevice::WriteOnly);
                 img.save(&b, "PNG");
                 return png;
             }()});
    const qint64 key = addProtocol(QStringLiteral("7/2024"), QStringLiteral("Oprava dávkování\r\n\r\nDruhá oprava"));
    const auto result = BuildProtocolPdfFile(QString::number(key), QStringLiteral("Biopsie"), tv::documents::freshLogoBitmap());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result.file});
    EXPECT_EQ(pages(result.file), 2);
    const QString t = text(result.file);
    // The total comes before the page: "Str. 2/1" is page 1 of 2 and "Str. 2/2" the last page. The
    // blank line between the two corrections must not swallow the second one.
    for (const char *expected : {"Str. 2/1", "Korekce:", "Oprava dávkování", "Druhá oprava", "Str. 2/2"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(expected))) << expected << " in: " << t.toStdString();
    // Shows that the stored logo was found, so the image listed in the next check has a source.
    EXPECT_FALSE(tv::documents::freshLogoBitmap().isEmpty());
    EXPECT_TRUE(tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), result.file}).contains(QStringLiteral("image")));
}

TEST_F(ProtocolPdfDb, UnusableKeysAndNumbersWriteNothing)
{
    // Both rows exist, so their cases get past the search by key and must fail on the number. A
    // file name is made from the number, and neither ".." nor an empty text can serve as one.
    const qint64 dots = addProtocol(QStringLiteral(".."), QVariant());
    const qint64 empty = addProtocol(QString(), QVariant());
    const struct {
        const char *what;
        QString key;
    } cases[] = {
        {"empty key", QString()},
        {"not a number", QStringLiteral("1 OR 1=1")},
        {"unknown key", QString::number(empty + 100)},
        {"number '..'", QString::number(dots)},
        {"empty number", QString::number(empty)},
    };
    for (const auto &c : cases) {
        const auto result = BuildProtocolPdfFile(c.key, QStringLiteral("Biopsie"), QString());
        EXPECT_FALSE(result.ok()) << c.what;
        EXPECT_FALSE(result.error.isEmpty()) << c.what;
    }
    // An error result alone is not enough: no partly written file may stay behind either. The
    // check comes after the loop and so covers the five cases together.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(ProtocolPdfDb, FormPreviewShowsLabelsAndFilledFields)
{
    using namespace tv::protocols;
    // Stored form fields order their numbers differently from protocol positions: height, width,
    // top, left, then font size, bold and type. This label is 195 high and 2000 wide, stands at
    // top 0 and left 0, and has a size of 10.5 written with a comma.
    addField(doc, 1, 1, QStringLiteral("195~2000~0~0~10,5~1~1~0~Jméno a příjmení~0"));
    addField(doc, 2, 2, QStringLiteral("195~2000~600~0~11.5~0~2~0~počáteční text~0"));
    addField(doc, 3, 3, QStringLiteral("600~9000~900~0~10~0~3~0~víceřádkový~0"));
    addField(doc, 1, 4, QStringLiteral("195~2000~1200~0~10~0~4~0~~0"));
    clsDocument fields = loadFields(sys, doc, LinkContext{});
    // Items count from 1, so this fills the single-line text field. Its caption stays as stored,
    // which lets the checks below tell data from caption.
    fields.Item(2).Data = QStringLiteral("Vyplněno");
    const auto result = BuildFormPreviewPdf(QStringLiteral("Protokoly Biopsie"),
                                            QStringLiteral(" 0~ 0~ 10935~ 6000").split('~'), fields,
                                            tv::documents::freshLogoBitmap());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_EQ(QFileInfo(result.file).fileName(), QStringLiteral("formular.pdf"));
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result.file});
    EXPECT_EQ(pages(result.file), 1);
    const QString t = text(result.file);
    EXPECT_TRUE(t.contains(QStringLiteral("Jméno a příjmení"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Vyplněno"))) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("víceřádkový")));
    EXPECT_FALSE(t.contains(QStringLiteral("počáteční text"))); // a text field shows its data, not its caption
    // The label at Left 0, Top 0 stands at x 0.5 cm, y 27 cm in bold at 10 points.
    const QByteArray bytes = tv::pdf::test::readFile(result.file);
    // Halves go to the even neighbour: 10.5 becomes 10 here and 11.5 becomes 12 in the next check.
    // Ordinary rounding up would give 11 for the first.
    EXPECT_TRUE(bytes.contains("/Fnt1b 10")) << "bold label at its rounded size";
    EXPECT_TRUE(bytes.contains("/Fnt1a 12")) << "11.5 points round to 12";
}

TEST_F(ProtocolPdfDb, FieldsOffTheSheetKeepTheirOwnPlaces)
{
    using namespace tv::protocols;
    // Top is 16000 and left -3000. With 520.71 twips to the centimetre, x is 0.5 - 5.76 = -5.26 cm
    // and y is 27 - 30.73 = -3.73 cm.
    addField(doc, 1, 1, QStringLiteral("195~2000~16000~-3000~10~0~1~0~Vlevo dole~0"));
    // Top is -2000 and left 12000, so x is 0.5 + 23.05 = 23.55 cm and y is 27 + 3.84 = 30.84 cm,
    // beyond the right and upper edges.
    addField(doc, 1, 2, QStringLiteral("195~2000~-2000~12000~10~0~2~0~Vpravo nahoře~0"));
    const auto result = BuildFormPreviewPdf(QStringLiteral("Protokoly Biopsie"),
                                            QStringLiteral(" 0~ 0~ 10935~ 6000").split('~'),
                                            loadFields(sys, doc, LinkContext{}), QString());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result.file});
    // x -5.26 cm, y -3.73 cm and x 23.55 cm, y 30.84 cm, in points: off the
    // sheet, not at its corner.
    const QByteArray bytes = tv::pdf::test::readFile(result.file);
    // Centimetres are rounded to two places before they become points: -5.26 * 72 / 2.54 gives
    // -149.1 and -3.73 gives -105.73. A change in the order of rounding would alter these digits.
    EXPECT_TRUE(bytes.contains("-149.1 -105.73 Td")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("667.56 874.2 Td")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains(" 0 0 Td"));
}

namespace {

// Every text position of the file: finite and within what the page
// positions are held to (points); and no "inf" or "nan" anywhere in it.
void expectTextWithinPdfBounds(const QString &file)
{
    const QByteArray bytes = tv::pdf::test::readFile(file);
    const QString content = QString::fromLatin1(bytes);
    // The look-around keeps letters off both sides, so the "Inf" in a PDF's own "/Info" does not
    // count as an infinite number.
    static const QRegularExpression notANumber(QStringLiteral("(?<![A-Za-z])-?(inf|nan)(?![A-Za-z])"),
                                               QRegularExpression::CaseInsensitiveOption);
    EXPECT_FALSE(notANumber.match(content).hasMatch()) << notANumber.match(content).captured().toStdString();
    static const QRegularExpression td(QStringLiteral("(\\S+) (\\S+) Td"));
    int n = 0;
    for (auto it = td.globalMatch(content); it.hasNext(); ++n) {
        const auto m = it.next();
        bool okX = false, okY = false;
        const double x = m.captured(1).toDouble(&okX), y = m.captured(2).toDouble(&okY);
        EXPECT_TRUE(okX && okY) << m.captured().toStdString();
        // Converts the limit from centimetres to points. The added 0.01 leaves room for the
        // rounding of the numbers written to the file.
        const double limit = tv::documents::kMaxPagePositionCm * 72 / 2.54 + 0.01;
        // A comparison with NaN is false, so such a position would fail here as well.
        EXPECT_TRUE(std::abs(x) <= limit && std::abs(y) <= limit) << m.captured().toStdString();
    }
    // Without a single match the loop would check nothing and pass, so at least one position is
    // required.
    EXPECT_GT(n, 0);
}

} // namespace

TEST_F(ProtocolPdfDb, HugeStoredNumbersStayWithinWhatAPdfCarries)
{
    // A form width of nothing and fields far away, in giant fonts.
    sysExec(QStringLiteral("UPDATE documents SET `form_param` = '0~0~1e-300~0~0~0~0~0~0~0' WHERE `key` = ?"), {doc});
    // Four texts meet five types, the first of them 1e300, which fits no integer type. Sizes run
    // from -5 to 1e308 and positions to both extremes. The build must still succeed and give a
    // valid PDF.
    const qint64 key = sysExec(
        QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, `type_fields`, "
                       "`pozice_fields`, `bold_fields`, `font_fields`) VALUES (?, 1, '13/2016', ?, ?, ?, ?, ?)"),
        {doc, QStringLiteral("Vlevo~Vpravo~Obří~Řádky~"), QStringLiteral("1e300~2~2~1~3~"),
         QStringLiteral("1e300~-1e300~195~2000\r\n-99999999999~1e308~195~2000\r\n100~200~195~2000\r\n"
                        "1e30~1e30~600~9000\r\n"),
         QStringLiteral("0~0~1~0~"), QStringLiteral("8~1e308~1e300~-5~")});
    const auto result = BuildProtocolPdfFile(QString::number(key), QStringLiteral("Biopsie"), QString());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result.file});
    expectTextWithinPdfBounds(result.file);
    const QByteArray bytes = tv::pdf::test::readFile(result.file);
    // A giant font is held at 400 points (and smaller where its box needs).
    static const QRegularExpression sizes(QStringLiteral("/Fnt1[ab] (\\d+) Tf"));
    int most = 0;
    for (const auto &m : sizes.globalMatch(QString::fromLatin1(bytes)))
        most = std::max(most, m.captured(1).toInt());
    // The upper bound alone would also hold if the giant sizes fell back to something tiny, so the
    // largest size must exceed the ordinary 8 points as well.
    EXPECT_GT(most, 8);
    EXPECT_LE(most, 400);

    // The form preview from stored field strings alike.
    using namespace tv::protocols;
    addField(doc, 1, 1, QStringLiteral("1e308~99999999999~1e300~-1e300~1e9~1~1~0~Štítek~0"));
    const auto preview = BuildFormPreviewPdf(QStringLiteral("Protokoly Biopsie"),
                                             QStringLiteral("0~0~1e-300~0").split('~'),
                                             loadFields(sys, doc, LinkContext{}), QString());
    ASSERT_TRUE(preview.ok()) << preview.error.toStdString();
    tool(QStringLiteral("qpdf"), {QStringLiteral("--check"), preview.file});
    expectTextWithinPdfBounds(preview.file);
}

namespace {

// One field of a protocol snapshot: kind, place on the form (top, left,
// height, width in twips), size, bold, text.
struct SnapshotField {
    int type;
    const char *position;
    const char *size;
    bool bold;
    QString text;
};


} // namespace

// The layout property of the protocol PDF and the form preview: with short,
// realistic and very long field values and corrections, with and without
// blanks, every placed text keeps to its field's box and to the sheet and
// meets no other, and pdftotext reads no word off the sheet or over another.
TEST_F(ProtocolPdfDb, EveryTextKeepsToItsFieldsBox)
{
    // The first argument sets the length of the filler and the second whether it has blanks. Text
    // without blanks offers no place to break a line, so it tests wrapping separately.
    const auto fill = tv::test::czechFiller;
    const struct {
        const char *what;
        QString name, diagnosis, conclusion, corrections;
    } profiles[] = {
        {"short", "Jan Novák", "Bez nálezu.", "Negativní.", ""},
        {"realistic", "MUDr. Jan Novák, Ph.D.",
         "Vzorek sliznice žaludku 4 x 3 mm, zánětlivé změny mírného stupně, bez známek dysplazie.\r\n"
         "Helicobacter pylori: negativní.",
         "Chronická gastritida, mírná aktivita.", "Doplněno imunohistochemické vyšetření.\r\nOpraveno datum odběru."},
        {"long with blanks", fill(2000, true), fill(20000, true), fill(20000, true), fill(20000, true)},
        {"long without blanks", fill(2000, false), fill(20000, false), fill(20000, false), fill(20000, false)},
    };
    int n = 0;
    for (const auto &p : profiles) {
        SCOPED_TRACE(p.what);
        // The boxes do not overlap, so a collision must come from the layout. In the row at top
        // 500 they span 200 to 2000, 2100 to 6100, 6300 to 7800 and 7900 to 10400, within the
        // form's 10935. Downwards, the description ends at 1200 + 2000 = 3200, before the heading
        // at 3400.
        const QList<SnapshotField> fields{
            {1, "100~200~300~4000", "12", true, QStringLiteral("Histologický nález")},
            {1, "500~200~250~1800", "8.25", false, QStringLiteral("Jméno pacienta:")},
            {2, "500~2100~250~4000", "8.25", false, p.name},
            {1, "500~6300~250~1500", "8.25", false, QStringLiteral("Rodné číslo:")},
            {2, "500~7900~250~2500", "8.25", false, QStringLiteral("785412/1234")},
            {1, "900~200~250~3000", "8.25", true, QStringLiteral("Mikroskopický popis:")},
            {3, "1200~200~2000~10000", "8.25", false, p.diagnosis},
            {1, "3400~200~250~3000", "8.25", true, QStringLiteral("Závěr:")},
            {3, "3700~200~1500~10000", "10", false, p.conclusion},
            {4, "5400~200~250~3000", "8.25", false, p.name},
            {1, "9000~200~250~1200", "8.25", false, QStringLiteral("Lékař:")},
            {2, "9000~1500~250~4000", "8.25", false, p.name},
        };
        // Joins the fields into the parallel lists an archive row holds, each entry with its own
        // terminator. The italic list is left empty in the insert below.
        QString data, types, positions, bolds, fonts;
        for (const SnapshotField &f : fields) {
            data += f.text + '~';
            types += QString::number(f.type) + '~';
            positions += QString::fromLatin1(f.position) + QStringLiteral("\r\n");
            bolds += QString(f.bold ? "1" : "0") + '~';
            fonts += QString::fromLatin1(f.size) + '~';
        }
        const qint64 key = sysExec(
            QStringLiteral("INSERT INTO archiv (`id`, `id_pac`, `cislo_prot`, `data_fields`, `type_fields`, "
                           "`pozice_fields`, `bold_fields`, `font_fields`, `kursiv_fields`, `korekce_fields`) "
                           "VALUES (?, 1, ?, ?, ?, ?, ?, ?, '', ?)"),
            {doc, QStringLiteral("%1/2026").arg(++n), data, types, positions, bolds, fonts, p.corrections});
        // Has to exist before the build, since the texts placed during the build are read from it
        // afterwards.
        tv::documents::PlacedTextRecorder recorder;
        const auto result = BuildProtocolPdfFile(QString::number(key), QStringLiteral("Biopsie"), QString());
        ASSERT_TRUE(result.ok()) << result.error.toStdString();
        // Corrections add exactly one page, even at 20000 characters, so long ones must be fitted
        // to that page and not run on to a third.
        EXPECT_EQ(pages(result.file), p.corrections.isEmpty() ? 1 : 2);
        ASSERT_FALSE(recorder.texts.isEmpty());
        // The recorded texts show faults in the placing, and the finished file shows what
        // pdftotext reads from it. Each fault is reported on its own, and the loop goes on.
        for (const QString &fault : tv::test::layoutFaults(recorder.texts) + tv::test::sheetFaults(result.file))
            ADD_FAILURE() << "protocol: " << fault.toStdString();
        // Setting this variable to an existing directory keeps the PDFs for viewing. QFile::copy
        // does not overwrite, so copies from an earlier run have to be removed first.
        const QString keep = qEnvironmentVariable("TARVIDO_LAYOUT_PDFS");
        if (!keep.isEmpty())
            QFile::copy(result.file, keep + QStringLiteral("/protocol-%1.pdf").arg(n));
        if (QByteArray(p.what) == "short") {
            // Short values keep the form's places: x = 0.5 + left / S, y = 27 - top / S.
            const auto at = [&](const QString &text) {
                // Finds a text only if it was placed whole, which is why just the short profile is
                // checked. "Jan Novák" belongs to three fields, and the first match must be the
                // one at top 500, so the result relies on fields being placed in their stored
                // order.
                for (const auto &t : recorder.texts)
                    if (t.text == text)
                        return std::pair<double, double>(t.x, t.y);
                ADD_FAILURE() << text.toStdString();
                return std::pair<double, double>();
            };
            const double s = 10935.0 / 21;
            // With s at 520.71 this is 0.5 + 4.03 = 4.53 cm, and the next check expects 27 - 0.96
            // = 26.04 cm. The tolerance of 0.006 covers positions rounded to a hundredth of a
            // centimetre.
            EXPECT_NEAR(at(QStringLiteral("Jan Novák")).first, 0.5 + 2100 / s, 0.006);
            EXPECT_NEAR(at(QStringLiteral("Jan Novák")).second, 27 - 500 / s, 0.006);
            EXPECT_NEAR(at(QStringLiteral("Bez nálezu.")).second, 27 - 1200 / s, 0.006);
        }

        // The form preview of the same fields (its multi-line fields print nothing).
        tv::protocols::clsDocument form;
        // Builds the form in memory from the same list, without the database. A label carries its
        // text in Caption and the other types in Data, matching what the preview prints for each.
        for (const SnapshotField &f : fields) {
            const QStringList pos = QString::fromLatin1(f.position).split('~');
            tv::protocols::clsField field;
            field.Typ = f.type;
            field.Top = pos[0].toDouble();
            field.Left = pos[1].toDouble();
            field.Height = pos[2].toDouble();
            field.Width = pos[3].toDouble();
            field.Font = QString::fromLatin1(f.size).toDouble();
            field.Bold = f.bold;
            (f.type == 1 ? field.Caption : field.Data) = f.text;
            form.Add(field);
        }
        // Drops the protocol's texts; otherwise the preview's would be compared with them and seem
        // to overlap, as both use the same places.
        recorder.texts.clear();
        const auto preview = tv::protocols::BuildFormPreviewPdf(QStringLiteral("Biopsie"),
                                                                QStringLiteral(" 0~ 0~ 10935~ 6000").split('~'), form, QString());
        ASSERT_TRUE(preview.ok()) << preview.error.toStdString();
        ASSERT_FALSE(recorder.texts.isEmpty());
        for (const QString &fault : tv::test::layoutFaults(recorder.texts) + tv::test::sheetFaults(preview.file))
            ADD_FAILURE() << "preview: " << fault.toStdString();
    }
}
