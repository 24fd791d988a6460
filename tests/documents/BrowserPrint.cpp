#include "tests/documents/BrowserPrint.h"

#include "tests/documents/LayoutCheck.h"
#include "tests/pdf/PdfTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWebEngineView>

namespace tv::test {

PrintedSheets printThroughBrowser(QWebEngineView &view, const QString &htmlFile, const QString &pdfFile)
{
    PrintedSheets out;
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
    if (!printed.wait(60000) || !printed.first().at(1).toBool()) {
        ADD_FAILURE() << "the browser did not print " << htmlFile.toStdString();
        return out;
    }
    if (const QString keep = qEnvironmentVariable("TARVIDO_LAYOUT_PDFS"); !keep.isEmpty()) {
        QFile::copy(pdfFile, keep + QLatin1Char('/') + QFileInfo(pdfFile).fileName());
        QFile::copy(htmlFile, keep + QLatin1Char('/') + QFileInfo(pdfFile).completeBaseName() + QStringLiteral(".html"));
    }
    out.faults = sheetFaults(pdfFile);
    const QString xml = pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdfFile, QStringLiteral("-")});
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    static const QRegularExpression line(QStringLiteral("<line [^>]*>(.*?)</line>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression word(
        QStringLiteral("<word [^>]*yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    const QStringList pages = xml.split(QStringLiteral("</page>"));
    for (const QString &p : pages) {
        const auto size = page.match(p);
        if (!size.hasMatch())
            continue;
        out.pageWidth = size.captured(1).toDouble();
        ++out.sheets;
        QStringList lines;
        for (const auto &l : line.globalMatch(p)) {
            QStringList words;
            for (const auto &w : word.globalMatch(l.captured(1))) {
                out.widest = std::max(out.widest, w.captured(2).toDouble());
                const double height = w.captured(3).toDouble() - w.captured(1).toDouble();
                out.lowestWord = out.lowestWord > 0 ? std::min(out.lowestWord, height) : height;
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
        out.lines << lines;
    }
    return out;
}

bool onOneLine(const PrintedSheets &printed, const QString &value)
{
    const QString words = value.simplified();
    for (const QStringList &sheet : printed.lines)
        for (const QString &l : sheet) {
            const QString padded = QLatin1Char(' ') + l + QLatin1Char(' ');
            if (padded.contains(QLatin1Char(' ') + words + QLatin1Char(' ')))
                return true;
        }
    return false;
}

double rightMargin(const PrintedSheets &printed)
{
    return printed.pageWidth - kPrintMarginMm / 25.4 * 72;
}

} // namespace tv::test
