/*
 * Turns an HTML document into a PDF through a web view and measures the result with two outside
 * tools: pdftotext gives the words with their boxes, qpdf the drawing scale and the embedded
 * faces. Loading and printing are asynchronous, so each is waited for before the next step starts.
 * A step that fails fails the running test at once, while oddities found on the sheets are
 * collected as texts in the faults for the caller to judge. The remaining functions take those
 * results and do not open the PDF again; lengths are in points, 72 to the inch.
 */
#include "tests/documents/BrowserPrint.h"

#include "tests/documents/LayoutCheck.h"
#include "tests/pdf/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEngineView>

namespace tv::test {

PrintedSheets printThroughBrowser(QWebEngineView &view, const QString &htmlFile, const QString &pdfFile)
{
    PrintedSheets out;
    // Set up before load is called, so that the signal cannot be missed; wait runs the event loop
    // the view needs in order to work.
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.load(QUrl::fromLocalFile(htmlFile));
    if (!loaded.wait(30000) || !loaded.first().at(0).toBool()) {
        ADD_FAILURE() << "the browser did not load " << htmlFile.toStdString();
        return out;
    }
    QSignalSpy printed(&view, &QWebEngineView::pdfPrintingFinished);
    view.printToPdf(pdfFile, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                                         QPageLayout::Millimeter));
    // The signal carries the file path first and the success flag second, hence at(1) here and
    // at(0) for loading.
    if (!printed.wait(60000) || !printed.first().at(1).toBool()) {
        ADD_FAILURE() << "the browser did not print " << htmlFile.toStdString();
        return out;
    }
    // The HTML copy takes the PDF's base name so that the pair lies together. QFile::copy does not
    // replace an existing file, so copies of an earlier run stay as they are.
    if (const QString keep = qEnvironmentVariable("TARVIDO_LAYOUT_PDFS"); !keep.isEmpty()) {
        QFile::copy(pdfFile, keep + QLatin1Char('/') + QFileInfo(pdfFile).fileName());
        QFile::copy(htmlFile, keep + QLatin1Char('/') + QFileInfo(pdfFile).completeBaseName() + QStringLiteral(".html"));
    }
    out.faults = sheetFaults(pdfFile);
    const PrintedFile file = readPrintedFile(pdfFile);
    out.scale = file.scale;
    out.fonts = file.fonts;
    const QString xml = pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdfFile, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\""));
    // The shortest match up to the closing tag keeps one line from swallowing the next, and the
    // dot has to match line ends because the words stand on lines of their own. Positions may be
    // negative, for ink above the sheet's edge.
    static const QRegularExpression line(QStringLiteral("<line xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">(.*?)</line>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(
        QStringLiteral("<word [^>]*yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QStringList pages = xml.split(QStringLiteral("</page>"));
    for (const QString &p : pages) {
        const auto size = page.match(p);
        // The text after the last closing tag is a piece as well: two sheets give three pieces,
        // and the third has no page tag.
        if (!size.hasMatch())
            continue;
        out.pageWidth = size.captured(1).toDouble();
        out.pageHeight = size.captured(2).toDouble();
        ++out.sheets;
        QStringList lines;
        QList<double> tops, heights;
        for (const auto &l : line.globalMatch(p)) {
            tops << l.captured(1).toDouble();
            heights << l.captured(2).toDouble() - l.captured(1).toDouble();
            QStringList words;
            for (const auto &w : word.globalMatch(l.captured(3))) {
                out.widest = std::max(out.widest, w.captured(2).toDouble());
                words << w.captured(4);
            }
            QString text = words.join(QLatin1Char(' '));
            text.replace(QChar(0x00A0), QLatin1Char(' '));
            text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
            text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
            text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
            lines << text;
        }
        // A line whose top lies at the sheet's bottom margin is the ink of
        // the next sheet's first line (its accents above its top), printed
        // at the foot of this one; a line whose top lies above the top
        // margin is the ink of the sheet before's last line (a descender's
        // tail below its bottom), printed at the head of this one.
        const double margin = kPrintMarginMm / 25.4 * 72;
        const double foot = out.pageHeight - margin - 2;
        const double head = margin - 2;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (tops.at(i) > foot)
                out.faults << QStringLiteral("sheet %1: \"%2\" at its foot, %3 pt from its top: marks of a line of the next sheet")
                                  .arg(out.sheets).arg(lines.at(i)).arg(tops.at(i), 0, 'f', 1);
            if (tops.at(i) < head)
                out.faults << QStringLiteral("sheet %1: \"%2\" at its head, %3 pt from its top: ink of a line of the sheet before")
                                  .arg(out.sheets).arg(lines.at(i)).arg(tops.at(i), 0, 'f', 1);
        }
        // A sheet without a word printed holds at most blank space or a
        // rule the sheet before left over.
        if (std::all_of(lines.begin(), lines.end(), [](const QString &l) { return l.trimmed().isEmpty(); }))
            out.faults << QStringLiteral("sheet %1 of the document holds no text: an empty sheet or only a rule").arg(out.sheets);
        // Added for a sheet without lines too, so that an index into the three lists is the
        // sheet's number less one.
        out.lines << lines;
        out.tops << tops;
        out.heights << heights;
    }
    return out;
}

// The --qdf form has its streams uncompressed, which lets plain regular expressions search it.
// Reading it as Latin-1 maps each byte to one character, so binary parts do no harm.
PrintedFile readPrintedFile(const QString &pdfFile)
{
    PrintedFile out;
    QTemporaryDir dir;
    const QString qdf = dir.filePath(QStringLiteral("qdf.pdf"));
    bool found = false;
    const auto run = pdf::test::runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdfFile, qdf}, &found);
    const QString file = QString::fromLatin1(pdf::test::readFile(qdf));
    // The written file decides, not the exit code, since qpdf also ends with a code other than 0
    // for mere warnings after writing its output.
    if (!found || file.isEmpty()) {
        ADD_FAILURE() << "qpdf could not read " << pdfFile.toStdString() << ": " << run.output.toStdString();
        return out;
    }
    // Each sheet's content stream opens with the sheet's matrix (device
    // units to points), then q, a clip and q and the page's own (CSS pixels
    // to device units); a page that shrank has a smaller one.
    static const QRegularExpression page(QStringLiteral("%% Contents for page \\d+.*?\\nstream\\n([-0-9.]+) 0 0 [-0-9.]+ [-0-9.]+ [-0-9.]+ cm\\n"
                                                        "q\\n(?:[^\\n]*\\n){2}q\\n([-0-9.]+) 0 0 [-0-9.]+ [-0-9.]+ [-0-9.]+ cm\\n"),
                                         QRegularExpression::DotMatchesEverythingOption);
    int sheets = 0;
    for (const auto &m : page.globalMatch(file)) {
        // The two matrices apply one after the other, so their factors multiply: 0.24 times 3.125,
        // for example, gives 0.75, the unshrunk scale. The sign would only tell of a mirrored
        // axis.
        const double s = std::abs(m.captured(1).toDouble() * m.captured(2).toDouble());
        // The first sheet sets the value, because the starting 0 would win every comparison for
        // the smallest.
        out.scale = sheets++ == 0 ? s : std::min(out.scale, s);
    }
    if (sheets == 0)
        ADD_FAILURE() << "no page's drawing matrix found in " << pdfFile.toStdString();
    // A face by its name without the subset tag: a TrueType font's base
    // font, a Type 3 font's descriptor (the engine's way with CFF faces).
    static const QRegularExpression face(QStringLiteral("/(?:BaseFont|FontName) /(?:[A-Z]{6}\\+)?([^\\s/]+)"));
    for (const auto &m : face.globalMatch(file))
        if (!out.fonts.contains(m.captured(1)))
            out.fonts << m.captured(1);
    return out;
}

QString expectedFace()
{
    return qEnvironmentVariable("TARVIDO_PRINT_FACE");
}

QStringList faceFaults(const QStringList &fonts)
{
    const QString face = expectedFace();
    // Without a face set for the run there is nothing to compare with, so the check passes.
    if (face.isEmpty())
        return {};
    const QString other = face == u"LiberationSans" ? QStringLiteral("NimbusSans") : QStringLiteral("LiberationSans");
    QStringList faults;
    // Compares the beginning of the name, so that "LiberationSans-Bold" counts as LiberationSans.
    const auto holds = [&](const QString &name) {
        return std::any_of(fonts.begin(), fonts.end(), [&](const QString &f) { return f.startsWith(name); });
    };
    QStringList each = fonts;
    each.removeDuplicates();
    if (!holds(face))
        faults << QStringLiteral("no document printed in %1 (fonts-liberation and fonts-liberation2, fonts-urw-base35 "
                                 "installed?); the faces: %2").arg(face, each.join(QStringLiteral(", ")));
    if (holds(other))
        faults << QStringLiteral("a document printed in %1 where Arial is %2: %3").arg(other, face, each.join(QStringLiteral(", ")));
    return faults;
}

bool onOneLine(const PrintedSheets &printed, const QString &value)
{
    const QString words = value.simplified();
    for (const QStringList &sheet : printed.lines)
        for (const QString &l : sheet) {
            // The blanks around both texts make the match whole words: "12" is found in "celkem 12
            // ks" but not in "112" or "12,50".
            const QString padded = QLatin1Char(' ') + l + QLatin1Char(' ');
            if (padded.contains(QLatin1Char(' ') + words + QLatin1Char(' ')))
                return true;
        }
    return false;
}

double rightMargin(const PrintedSheets &printed)
{
    // For a sheet 595 pt wide this is 595 - 28.35 = 566.65, to be held against the widest word's
    // right end.
    return printed.pageWidth - kPrintMarginMm / 25.4 * 72;
}

double bottomMargin(const PrintedSheets &printed)
{
    return printed.pageHeight - kPrintMarginMm / 25.4 * 72;
}

double lowestLine(const PrintedSheets &printed, int sheet)
{
    double lowest = 0;
    // value() gives an empty list for a sheet that was not printed, so the result is 0 there too
    // instead of a failed access.
    const QList<double> tops = printed.tops.value(sheet);
    const QList<double> heights = printed.heights.value(sheet);
    // The last line listed need not be the lowest one, so the bottoms of all lines are compared.
    for (qsizetype i = 0; i < tops.size(); ++i)
        lowest = std::max(lowest, tops.at(i) + heights.value(i));
    return lowest;
}

} // namespace tv::test
