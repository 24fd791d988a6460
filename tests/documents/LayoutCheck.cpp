/*
 * Looks for layout faults in a printed document at two stages: in the list of texts a writer
 * placed, and in the finished PDF as pdftotext reads it back. The checks return their faults as
 * readable strings, so an empty list means that none was found. Those on the file cut the tool's
 * output at "</page>" and pick out the words by regular expression, with sheets numbered from 1.
 * wholeFaults() works on the lines that sheetLines() has put together, while sheetFaults() and
 * sheetRows() work from the position of each word.
 */
#include "tests/documents/LayoutCheck.h"

#include "tests/pdf/PdfTestSupport.h"

#include <QRegularExpression>

namespace tv::test {
namespace {

using documents::Box;
using documents::PlacedText;

// The text goes in last, since a later arg() in the chain would take a "%1" inside it for a place
// to fill. Forty characters are enough to find it in the document.
QString describe(const PlacedText &t)
{
    return QStringLiteral("p%1 (%2, %3) %4pt \"%5\"")
        .arg(t.page)
        .arg(double(t.x), 0, 'f', 2)
        .arg(double(t.y), 0, 'f', 2)
        .arg(double(t.size))
        .arg(t.text.left(40));
}

QString describe(const Box &b)
{
    return QStringLiteral("[%1..%2 x %3..%4]")
        .arg(double(b.left), 0, 'f', 2)
        .arg(double(b.right), 0, 'f', 2)
        .arg(double(b.bottom), 0, 'f', 2)
        .arg(double(b.top), 0, 'f', 2);
}

// A word of pdftotext's XML as it prints.
QString unescaped(QString word)
{
    return word.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"));
}

} // namespace

QStringList layoutFaults(const QList<PlacedText> &texts)
{
    const Box sheet{0, 0, documents::kSheetWidth, documents::kSheetHeight};
    QStringList faults;
    // Holds pointers into the caller's list, which stays unchanged while this function runs. The
    // ink boxes are kept so that the comparison of pairs need not measure again.
    QList<std::pair<const PlacedText *, Box>> inked;
    for (const PlacedText &t : texts) {
        const Box ink = documents::inkBox(t.x, t.y, t.text, t.font, t.size);
        // Has to come before the checks: a text that prints nothing can neither leave its box nor
        // cover another, and it must not enter the list of pairs.
        if (ink.right <= ink.left || documents::writtenSize(t.size) <= 0)
            continue;
        if (!t.box.contains(ink, 0.01f))
            faults << describe(t) + QStringLiteral(" leaves its box ") + describe(t.box) + QStringLiteral(": ink ")
                          + describe(ink);
        if (!sheet.contains(ink, 0))
            faults << describe(t) + QStringLiteral(" leaves the sheet: ink ") + describe(ink);
        inked.append({&t, ink});
    }
    // Starting j after i takes each pair once and no text with itself. One text lying over two
    // others gives two faults.
    for (qsizetype i = 0; i < inked.size(); ++i)
        for (qsizetype j = i + 1; j < inked.size(); ++j)
            if (inked[i].first->page == inked[j].first->page && inked[i].second.meets(inked[j].second, 0.01f))
                faults << describe(*inked[i].first) + QStringLiteral(" overlaps ") + describe(*inked[j].first);
    return faults;
}

QString czechFiller(qsizetype n, bool blanks)
{
    const QString words = blanks ? QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy, příliš ")
                                 : QStringLiteral("ŽluťoučkýKůňÚpělĎábelskéÓdyPříliš");
    // Division drops the remainder, so one more repeat makes sure there are at least n characters
    // to cut from.
    QString text = words.repeated(n / words.size() + 1).left(n);
    // The blank is replaced, not cut, to keep the length at exactly n. With blanks, n = 10 cuts to
    // "Žluťoučký " and gives "Žluťoučkýx".
    if (text.endsWith(QLatin1Char(' ')))
        text[text.size() - 1] = QLatin1Char('x');
    return text;
}

QStringList sheetFaults(const QString &pdfFile)
{
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    // The numbers may be negative, since a word that begins left of the sheet or above it is one
    // of the faults looked for.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    const QString html = pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    QStringList faults;
    // Page by page: the words of each, on the sheet, none over another on its line.
    const QStringList pages = html.split(QStringLiteral("</page>"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const auto size = page.match(pages.at(p));
        // What follows the last "</page>" is a piece of its own without a page element, and it is
        // skipped here.
        if (!size.hasMatch())
            continue;
        const double width = size.captured(1).toDouble(), height = size.captured(2).toDouble();
        struct Word {
            double x0, y0, x1, y1;
            QString text;
        };
        QList<Word> words;
        for (const auto &m : word.globalMatch(pages.at(p))) {
            const Word w{m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble(), m.captured(5)};
            // Half a point is allowed on each side before a word counts as off the sheet.
            if (w.x0 < -0.5 || w.y0 < -0.5 || w.x1 > width + 0.5 || w.y1 > height + 0.5)
                faults << QStringLiteral("page %1: \"%2\" off the sheet").arg(p + 1).arg(w.text);
            words.append(w);
        }
        for (qsizetype i = 0; i < words.size(); ++i)
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                const Word &a = words[i], &b = words[j];
                // Two words count as being on one line when their lower edges differ by less than
                // a point. Words of neighbouring lines are not compared, though their boxes may
                // touch.
                const double base = std::abs(a.y1 - b.y1);
                // An overlap up to half a point passes. With a word from 10 to 50, one that begins
                // at 49.7 is accepted and one that begins at 49 is a fault. Both texts go in by
                // one arg() call, so a "%" in the first is not filled by the second.
                if (base < 1.0 && a.x0 < b.x1 - 0.5 && b.x0 < a.x1 - 0.5)
                    faults << QStringLiteral("page %1: \"%2\" over \"%3\"").arg(p + 1).arg(a.text, b.text);
            }
    }
    return faults;
}

QList<SheetLine> sheetRows(const QString &pdfFile)
{
    // xMax is matched but not captured, so the third group is the lower edge and the fourth the
    // text, unlike in sheetFaults().
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"[-0-9.]+\" yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    const QString html = pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    QList<SheetLine> rows;
    const QStringList pages = html.split(QStringLiteral("</page>"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        struct Word {
            double x, top, base;
            QString text;
        };
        QList<Word> words;
        for (const auto &m : word.globalMatch(pages.at(p)))
            words.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          unescaped(m.captured(4))});
        std::stable_sort(words.begin(), words.end(), [](const Word &a, const Word &b) { return a.base < b.base; });
        for (qsizetype i = 0; i < words.size();) {
            qsizetype end = i;
            // Measured from the first word of the row, not from the one before, so a row cannot
            // drift downwards: lower edges of 100.0, 100.6 and 101.2 make two rows, the third word
            // beginning the second. Word i always passes, so a row is never empty and the loop
            // moves on.
            while (end < words.size() && words.at(end).base - words.at(i).base < 1.0)
                ++end;
            QList<Word> row = words.mid(i, end - i);
            std::stable_sort(row.begin(), row.end(), [](const Word &a, const Word &b) { return a.x < b.x; });
            QStringList texts;
            double top = row.first().top;
            for (const Word &w : row) {
                texts << w.text;
                // The smallest value is the highest edge, so the tallest word decides the row's
                // top.
                top = std::min(top, w.top);
            }
            rows.append({int(p) + 1, texts.join(QLatin1Char(' ')), top});
            i = end;
        }
    }
    return rows;
}

QList<SheetLine> sheetLines(const QString &pdfFile)
{
    static const QRegularExpression word(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    const QString xml =
        pdf::test::tool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdfFile, QStringLiteral("-")});
    QList<SheetLine> lines;
    const QStringList pages = xml.split(QStringLiteral("</page>"));
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const QStringList parts = pages.at(p).split(QStringLiteral("</line>"));
        for (const QString &part : parts) {
            QStringList words;
            for (const auto &m : word.globalMatch(part))
                words << unescaped(m.captured(1));
            // The piece after the last line of a page has no words and gives no line. The top is
            // not read here and stays 0.
            if (!words.isEmpty())
                lines.append({int(p) + 1, words.join(QLatin1Char(' '))});
        }
    }
    return lines;
}

QStringList wholeFaults(const QString &pdfFile, const QStringList &phrases, int sheets)
{
    const QList<SheetLine> lines = sheetLines(pdfFile);
    QStringList faults;
    int pages = 0;
    for (const SheetLine &l : lines) {
        // The count is the number of the last sheet that has a line of text on it.
        pages = std::max(pages, l.page);
        if (l.text.contains(QStringLiteral("…")))
            faults << QStringLiteral("page %1: \"%2\" ends in \"…\"").arg(l.page).arg(l.text);
    }
    // The words of a line are joined by one blank, so a phrase has to be given with single blanks
    // to be found.
    for (const QString &phrase : phrases)
        if (std::none_of(lines.begin(), lines.end(), [&](const SheetLine &l) { return l.text.contains(phrase); }))
            faults << QStringLiteral("\"%1\" is not whole on one line").arg(phrase);
    if (pages != sheets)
        faults << QStringLiteral("%1 sheets, not %2").arg(pages).arg(sheets);
    return faults;
}

} // namespace tv::test
