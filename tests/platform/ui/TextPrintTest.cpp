// A text print job on a PDF printer, read back with pdftotext: a line wider
// than the sheet goes on below it, its words whole where they fit a line.
#include "platform/ui/QtUiService.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Prints a heading, a long entry and a 400-letter word to a PDF, then uses the words' positions on
// the page to check the wrapping. wordsOf() runs pdftotext and turns its output into Word records,
// in the order they come out. The test checks the right edge of each word, the total number of
// characters, and that the groups of a number share a line.
struct Word {
    double yMin, xMax;
    QString text;
};

// If pdftotext gives no output, the list is empty and the width 0, which the caller's check of the
// width catches.
QList<Word> wordsOf(const QString &pdf, double *pageWidth)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    // The three groups are yMin, xMax and the text, in the order of Word's fields.
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[-0-9.]+\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                                                        "yMax=\"[-0-9.]+\">([^<]*)</word>"));
    *pageWidth = page.match(xml).captured(1).toDouble();
    QList<Word> words;
    for (const auto &m : word.globalMatch(xml))
        words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)});
    return words;
}

} // namespace

TEST(TextPrint, LongEntriesWrapWithinTheSheet)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    tv::ui::TextPrintJob job;
    job.fontFamily = QStringLiteral("Courier New");
    job.lines << tv::ui::PrintLine{QStringLiteral("Kontrola importu"), 10, true};
    QString entry = QStringLiteral("Řádek 12: účet 518300 středisko 1234 ");
    for (int i = 0; i < 12; ++i)
        entry += QStringLiteral("částka 1 030,00 Kč nesouhlasí s dokladem 777 123 456 ");
    const QString longWord = QStringLiteral("X").repeated(400);
    int asked = 0;
    // Called for one line at a time: the first call gives the entry, the second the long word, the
    // third ends the job.
    job.more = [&]() -> std::optional<tv::ui::PrintLine> {
        if (asked++ >= 2)
            return std::nullopt;
        return tv::ui::PrintLine{asked == 1 ? entry : longWord, 8, false};
    };
    ASSERT_TRUE(tv::ui::printTextJob(printer, job));

    double width = 0;
    const QList<Word> words = wordsOf(file, &width);
    ASSERT_GT(width, 0);
    QString all;
    for (const Word &w : words) {
        EXPECT_LE(w.xMax, width) << w.text.toStdString();
        all += w.text;
    }
    // Every character printed; an amount's and a number's groups on one line.
    QString expected = entry + longWord + QStringLiteral("Kontrola importu");
    expected.remove(QLatin1Char(' '));
    EXPECT_EQ(all.size(), expected.size());
    int amounts = 0, numbers = 0;
    for (qsizetype i = 0; i + 2 < words.size(); ++i) {
        if (words[i].text == u"1" && words[i + 1].text == u"030,00") {
            ++amounts;
            // Equal tops mean the same line.
            EXPECT_EQ(words[i].yMin, words[i + 1].yMin);
        }
        if (words[i].text == u"777" && words[i + 1].text == u"123" && words[i + 2].text == u"456") {
            ++numbers;
            EXPECT_EQ(words[i].yMin, words[i + 2].yMin);
        }
    }
    EXPECT_EQ(amounts, 12);
    EXPECT_EQ(numbers, 12);
    // The entry took more than one line.
    double lowest = 0;
    for (const Word &w : words)
        lowest = std::max(lowest, w.yMin);
    // yMin grows down the page, so the lowest word must lie well below the heading.
    EXPECT_GT(lowest, words.first().yMin + 30);
}
