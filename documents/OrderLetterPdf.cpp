#include "documents/OrderLetterPdf.h"

#include "core/TextHelpers.h"
#include "documents/FooterBlock.h"
#include "documents/OrderRecord.h"
#include "documents/WrapTildeText.h"
#include "platform/TextWrap.h"

#include <algorithm>
#include <utility>

namespace tv::documents {
namespace {

const QString kRegular = QStringLiteral("Fnt1a");
const QString kBold = QStringLiteral("Fnt1b");
const QString kTitle = QStringLiteral("OBJEDNAVKA");
// The text column of the letters, inside the frame, and the lowest ink of
// the body: above the date line (3.5).
constexpr float kLeft = 3, kRight = 20;
constexpr float kBodyBottom = 3.5f + 0.34f + 0.1f;
// No more lines than some sixty sheets hold in the smallest type.
constexpr int kMostLines = 4000;
// The English items' columns end here.
constexpr float kMaterialRight = 15.9f, kQuantityRight = 17.65f;

} // namespace

PdfOutcome writeOrderLetterPdfCz(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images)
{
    const FooterBlockText footer = FooterBlockLines();
    auto f = [&](int i) { return orderField(record, i); };
    // The body's lines wrapped to the column's width.
    bool more = false;
    QStringList lines = firstParagraphs(letterText, kMostLines, &more);
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.first() = QStringLiteral("   -");
    if (more)
        lines << QStringLiteral("…");
    const QList<SetBlock> body = fitRowsOnSheets(lineRows(lines, kLeft, kRight), linesBox(kLeft, 19, kRight, kBodyBottom, 12), {});
    const int sheets = int(body.size());
    return writeOrderPdfSheets(fileName, kTitle, {images.logo, {}}, sheets, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 2, 17.2f, 24);
        pen.rectangle(12, 22.3f, 7, 3);
        pen.moveTo(2, 25.5f);
        pen.lineTo(2, 29);
        pen.lineTo(20.2f, 29);
        pen.lineTo(20.2f, 25.5f);
        pen.stroke();
        pen.footerBlock(footer);
        drawAddressLines(pen, record);
        drawOrderHeading(pen, QStringLiteral("ŽÁDANKA - č."), 6, f(0));
        drawSheetNumber(pen, sheets);
        pen.text(3, 20, QStringLiteral("Věc"), kBold, 12, 11.9f);
        pen.lineCap0();
        pen.line(3, 19.9f, 3.7f, 19.9f);
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.stroke();
        pen.block(body.at(pen.sheet() - 1));
        if (pen.sheet() == sheets) {
            drawLabelledFields(pen, record, {{"Datum:", 3, 3.5f, 1, 5, 3.5f, kRight, 3.25f}});
            drawHandlingPerson(pen, record);
        }
        drawLogo(pen, usable);
    });
}

QString englishItemText(const QString &letterText)
{
    // Every run of blanks as one blank.
    QString text;
    text.reserve(letterText.size());
    bool blank = false;
    for (const QChar c : letterText) {
        if (c == QLatin1Char(' ') && blank)
            continue;
        blank = c == QLatin1Char(' ');
        text += c;
    }
    core::replaceAll(text, u"&nbsp;", u" ");
    return text;
}

namespace {

// The lines of `cell` wrapped at 70 characters; none when that is one empty
// line.
void forEachWrappedCellLine(QStringView cell, const std::function<void(QStringView)> &take)
{
    int count = 0;
    QStringView first;
    forEachWrappedLine(cell, 70, [&](QStringView line) {
        if (++count == 1) {
            first = line;
            return;
        }
        if (count == 2)
            take(first);
        take(line);
    });
    if (count == 1 && !first.isEmpty())
        take(first);
}

// The cells of a row line: each ends in "#"; a text after the last "#" (a
// last cell left open) is a further cell.
qsizetype cellCount(QStringView row)
{
    const qsizetype marks = row.count(QLatin1Char('#'));
    return row.endsWith(QLatin1Char('#')) ? marks : marks + 1;
}

// The cell of a row line that starts at `from`; `from` moves past it.
QStringView nextCell(QStringView row, qsizetype &from)
{
    const qsizetype end = row.indexOf(QLatin1Char('#'), from);
    const QStringView cell = row.mid(from, (end < 0 ? row.size() : end) - from);
    from = end < 0 ? row.size() : end + 1;
    return cell;
}

// A row of more than three cells as one text: its cells from the first that
// holds text to the last, " | " between them, an empty one keeping its place.
QString partedRow(QStringView row)
{
    QString text;
    qsizetype from = 0, empties = 0;
    const qsizetype n = cellCount(row);
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView cell = nextCell(row, from).trimmed();
        if (cell.isEmpty()) {
            ++empties;
            continue;
        }
        if (!text.isEmpty())
            text += QStringLiteral(" |") + QStringLiteral(" |").repeated(empties) + QLatin1Char(' ');
        text += cell;
        empties = 0;
    }
    return text;
}

} // namespace

void forEachEnglishItemLine(QStringView text, const EnglishLine &line)
{
    if (!text.contains(QLatin1Char('#')))
        return;
    // The line that starts at `from`; `from` moves past it.
    auto nextLine = [&text](qsizetype &from) {
        qsizetype end = text.indexOf(QLatin1Char('~'), from);
        if (end < 0)
            end = text.size();
        const QStringView row = text.mid(from, end - from);
        from = end + 1;
        return row;
    };
    auto isRow = [](QStringView row) { return row.contains(QLatin1Char('#')); };
    bool first = true; // the letter's first table is still to come
    for (qsizetype from = 0; from <= text.size();) {
        const qsizetype start = from;
        QStringView row = nextLine(from);
        if (!isRow(row)) {
            // The text before the first table is not printed; the text
            // after a table is, in the material column, an empty line too.
            if (first)
                continue;
            if (row.isEmpty())
                line({}, {}, {});
            forEachWrappedCellLine(row, [&](QStringView wrapped) { line(wrapped, {}, {}); });
            continue;
        }
        // A table: the rows up to the next line of no cells. One of more
        // than three cells somewhere makes it no table of items.
        qsizetype widest = 0;
        for (qsizetype at = start; at <= text.size();) {
            const QStringView r = nextLine(at);
            if (!isRow(r))
                break;
            widest = std::max(widest, cellCount(r));
        }
        const bool items = widest <= 3;
        bool title = std::exchange(first, false) && items; // under the letter's own column titles
        for (from = start; from <= text.size();) {
            const qsizetype at = from;
            row = nextLine(from);
            if (!isRow(row)) {
                from = at;
                break;
            }
            if (std::exchange(title, false))
                continue;
            if (!items) {
                // The row as it reads, across the material column: no cell
                // under a column title it does not belong to. Wrapped at 70
                // characters as a material, a figure kept on one line.
                const QString parted = partedRow(row);
                if (!parted.isEmpty())
                    for (const QString &wrapped : wrapText(parted, 70, [](QStringView s) { return float(s.size()); }))
                        line(wrapped, {}, {});
                continue;
            }
            const qsizetype cells = cellCount(row);
            qsizetype cell = 0;
            const QStringView material = nextCell(row, cell);
            const QStringView quantity = cells > 1 ? nextCell(row, cell) : QStringView();
            const QStringView catalogue = cells > 2 ? nextCell(row, cell) : QStringView();
            if (material.trimmed().isEmpty()) {
                if (!quantity.trimmed().isEmpty() || !catalogue.trimmed().isEmpty())
                    line(material, quantity, catalogue);
                continue;
            }
            bool firstLine = true;
            forEachWrappedCellLine(material, [&](QStringView wrapped) {
                if (firstLine)
                    line(wrapped, quantity, catalogue);
                else
                    line(wrapped, {}, {});
                firstLine = false;
            });
        }
    }
}

QList<EnglishItemLine> englishItemLines(const QString &letterText)
{
    QList<EnglishItemLine> lines;
    forEachEnglishItemLine(englishItemText(letterText), [&](QStringView m, QStringView q, QStringView c) {
        lines.append({m.toString(), q.toString(), c.toString()});
    });
    return lines;
}

PdfOutcome writeOrderLetterPdfEn(const QString &fileName, const QString &record, const QString &letterText,
                                 const OrderPdfImages &images)
{
    const QString items = englishItemText(letterText);
    auto f = [&](int i) { return orderField(record, i); };
    // Each line of a material a row, its quantity and catalogue number in
    // their own columns.
    QList<Row> rows;
    bool more = false;
    forEachEnglishItemLine(items, [&](QStringView material, QStringView quantity, QStringView catalogue) {
        if (rows.size() >= kMostLines) {
            more = true;
            return;
        }
        rows.append({Cell{kLeft, kMaterialRight, material.toString()}, Cell{16, kQuantityRight, quantity.toString()},
                     Cell{17.75f, kRight, catalogue.toString()}});
    });
    if (more)
        rows.append({Cell{kLeft, kMaterialRight, QStringLiteral("…")}});
    const QList<SetBlock> body = fitRowsOnSheets(rows, linesBox(kLeft, 18.7f, kRight, kBodyBottom, 12), {});
    const int sheets = int(body.size());
    return writeOrderPdfSheets(fileName, kTitle, {images.logo, {}}, sheets, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 1, 17.2f, 25);
        pen.rectangle(12, 22.3f, 7, 3);
        drawLogoFrameSegments(pen);
        pen.block(fitOneLine(f(3).toUpper(), 6, 28, kRight, kBold, 14));
        pen.block(fitOneLine(f(6) + QLatin1Char(' ') + f(7) + QStringLiteral(", ") + f(5), 9, 27.35f, kRight, kBold, 12));
        pen.block(fitOneLine(f(4).toUpper(), 9.5f, 26.75f, kRight, kBold, 12));
        drawAddressLines(pen, record);
        pen.text(3, 25, QStringLiteral("To"), kBold, 10, 11.9f);
        drawSheetNumber(pen, sheets);
        pen.text(3, 19.5f, QStringLiteral("Material"), kRegular, 10, kMaterialRight);
        pen.text(16, 19.5f, QStringLiteral("Quantity"), kRegular, 10, kQuantityRight);
        pen.text(17.75f, 19.5f, QStringLiteral("Cat.number"), kRegular, 10, kRight);
        pen.lineCap0();
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.line(3, 20, 19.5f, 20);
        pen.line(3, 19.25f, 19.5f, 19.25f);
        pen.stroke();
        pen.block(body.at(pen.sheet() - 1));
        if (pen.sheet() == sheets)
            drawLabelledFields(pen, record,
                               {{"Date:", 3, 3.5f, 1, 4.7f, 3.5f, 12.9f, 3.25f},
                                {"Corresponding person", 3, 2.5f, 35, 7.5f, 2.5f, 11.9f, 1.1f},
                                {"phone number", 13, 3.5f, 36, 17, 3.5f, kRight, 3.25f},
                                {"e-mail address", 12, 2.5f, 37, 15, 2.5f, kRight, 1.1f}});
        drawLogo(pen, usable);
    });
}

} // namespace tv::documents
