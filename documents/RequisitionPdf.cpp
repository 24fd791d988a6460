#include "documents/RequisitionPdf.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/FooterBlock.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderRecord.h"
#include "documents/OrderSettings.h"
#include "documents/Requisition.h"
#include "documents/WrapTildeText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tv::documents {
namespace {

const QString kRegular = QStringLiteral("Fnt1a");
const QString kBold = QStringLiteral("Fnt1b");
// The frame's right edge (where the lines across the page end; the writer
// draws a rectangle one unit wider than asked) less the room a text keeps
// from it, and where the page's texts start on the left.
constexpr float kTextRight = 20.2f - 0.2f;
constexpr float kTextLeft = 3;
// The place and date: from x 15 where there is room, at least this far
// right of any other text of their lines.
constexpr float kPlaceX = 15;
// Where the payment's text starts, right of "Hrazeno z".
constexpr float kPaymentX = 5.5f;
constexpr float kPlaceGap = 0.5f;

// Where the texts drawn so far end on the lines the place and date may take:
// from the payment's line (y 8.5) up to the note's first line (y 12), 0.5 cm
// apart. The payment and the price are kept apart from the rest: they are
// never overprinted, the rest only where there is room.
class LineEnds {
public:
    enum Kind { PaymentOrPrice, Other };

    void add(const PdfPen &pen, float x, float y, const QString &text, const QString &font, Kind kind)
    {
        const int line = lineOf(y);
        if (line < 0 || text.isEmpty())
            return;
        const float end = x + pen.width(text, font, 12);
        all_[size_t(line)] = std::max(all_[size_t(line)], end);
        if (kind == PaymentOrPrice)
            fixed_[size_t(line)] = std::max(fixed_[size_t(line)], end);
    }

    // Where a text may start on the line at y.
    float leftOf(float y, bool everything) const
    {
        const int line = lineOf(y);
        const float end = line < 0 ? 0 : (everything ? all_ : fixed_)[size_t(line)];
        return end > 0 ? std::max(kTextLeft, end + kPlaceGap) : kTextLeft;
    }

    static constexpr int kLines = 8;

private:
    static int lineOf(float y)
    {
        const float steps = (y - 8.5f) / 0.5f;
        const int line = int(std::lround(steps));
        return line >= 0 && line < kLines && std::abs(steps - float(line)) < 0.01f ? line : -1;
    }

    std::array<float, kLines> all_{};
    std::array<float, kLines> fixed_{};
};

// A line without "#" at x 3, y; the next one 0.5 lower.
void drawBlockLine(PdfPen &pen, LineEnds &ends, QString &line, float &y)
{
    line.remove(QLatin1Char('#'));
    pen.text(3, y, line, kRegular, 12);
    ends.add(pen, 3, y, line, kRegular, LineEnds::Other);
    y -= 0.5f;
}

// A block of "~" lines without "#" at x 3 from y down by 0.5.
void drawBlock(PdfPen &pen, LineEnds &ends, const QString &text, float y)
{
    forEachTildeLine(text, [&](QString &line) { drawBlockLine(pen, ends, line, y); });
}

// The same of the text wrapped to `maxLen` (WrapTildeText), line by line.
void drawWrappedBlock(PdfPen &pen, LineEnds &ends, const QString &text, int maxLen, float y)
{
    QString line;
    forEachWrappedLine(text, maxLen, [&](QStringView wrapped) {
        line.resize(0); // keeps the room of the longest line so far
        line += wrapped;
        drawBlockLine(pen, ends, line, y);
    });
}

void drawItemRows(PdfPen &pen, const QString &record, float y)
{
    int number = 1;
    for (int row = 1; row <= 8; ++row) {
        const QString line = orderField(record, 17 + 2 * row);
        QString name = core::trimBlanks(line);
        if (!name.isEmpty())
            name = core::GetField(name, 0);
        if (name.isEmpty())
            name = QStringLiteral(" ");
        const QString quantity = core::trimBlanks(orderField(record, 18 + 2 * row));
        const QString unit = core::GetField(line, 2);
        if (!quantity.isEmpty())
            pen.text(3, y, QString::number(number++) + QLatin1Char('.'), kRegular, 12);
        pen.text(4, y, name, kRegular, 12);
        pen.text(18, y, quantity + QLatin1Char(' ') + (quantity.contains(unit) ? QString() : unit), kRegular, 12);
        y -= 0.5f;
    }
}

// `text` cut at its blanks into lines no wider than `room`; a word wider
// than that goes on where its line has room and is cut where it must be.
// The text itself when it fits.
QStringList linesWithin(const PdfPen &pen, const QString &text, float room, float size = 12)
{
    if (pen.width(text, kRegular, size) <= room)
        return {text};
    const float blank = pen.width(QStringLiteral(" "), kRegular, size);
    QStringList lines;
    QString line;
    float lineWidth = 0;
    // Puts `piece` on the line, a blank before it when `blankBefore`, or on
    // the next line when it does not fit.
    auto put = [&](const QString &piece, float width, bool blankBefore) {
        const float more = (blankBefore && !line.isEmpty() ? blank : 0) + width;
        if (!line.isEmpty() && lineWidth + more > room) {
            lines << line;
            line.clear();
            lineWidth = 0;
            blankBefore = false;
        }
        if (blankBefore && !line.isEmpty()) {
            line += QLatin1Char(' ');
            lineWidth += blank;
        }
        line += piece;
        lineWidth += width;
    };
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const float width = pen.width(word, kRegular, size);
        if (width <= room) {
            put(word, width, true);
            continue;
        }
        // Character by character, a surrogate pair kept whole.
        for (qsizetype i = 0; i < word.size(); ++i) {
            const qsizetype units = word.at(i).isHighSurrogate() && i + 1 < word.size() ? 2 : 1;
            const QString c = word.mid(i, units);
            put(c, pen.width(c, kRegular, size), i == 0);
            i += units - 1;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The supplier's texts (name, street, town, post code) in the box beside
// "Dodavatel:", a line each where they fit; longer ones go on at their
// blanks in a type as much smaller as the box needs to hold them all, the
// blank ones left out (at the smallest, what the box cannot hold ends in
// "…"). Never out of the box.
void drawSupplier(PdfPen &pen, const QStringList &texts)
{
    constexpr float kLeft = 12.5f, kRight = 18.9f, kTop = 24.25f, kBottom = 22.75f;
    constexpr float kSmallest = 6;
    for (float size = 12; size >= kSmallest; size -= 1) {
        const float step = 0.5f * size / 12;
        const auto room = qsizetype((kTop - kBottom) / step + 0.001f) + 1;
        QStringList lines;
        for (const QString &text : texts)
            if (size == 12 || !text.trimmed().isEmpty()) // a blank text takes no line in a smaller type
                lines << linesWithin(pen, text, kRight - kLeft, size);
        if (lines.size() > room) {
            if (size > kSmallest)
                continue;
            lines.resize(room);
            const QString more = QStringLiteral("…");
            QString &last = lines.last();
            while (!last.isEmpty() && pen.width(last + more, kRegular, size) > kRight - kLeft)
                last.chop(last.size() > 1 && last.at(last.size() - 1).isLowSurrogate() ? 2 : 1);
            last += more;
        }
        float y = kTop;
        for (const QString &line : std::as_const(lines)) {
            pen.text(kLeft, y, line, kRegular, size);
            y -= step;
        }
        return;
    }
}

// The place and date on the line of the payment, from x 15 or as far right
// as the payment lets them start and the frame lets them end; when they do
// not fit there, on as many lines up as they need, right of what those
// lines hold. Never over the payment or the price, never out of the frame:
// a text wider than the frame goes on several lines. Over the other texts
// only when lines full of them leave no room.
void drawPlaceAndDate(PdfPen &pen, const LineEnds &ends, const QString &text)
{
    const QStringList lines = linesWithin(pen, text, kTextRight - kTextLeft);
    float widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, pen.width(line, kRegular, 12));
    const qsizetype n = lines.size();
    auto yOf = [&](float bottom, qsizetype i) { return bottom + 0.5f * float(n - 1 - i); };
    for (const bool everything : {true, false}) {
        // Among the known lines first; then upwards as far as it takes.
        const float top = everything ? 8.5f + 0.5f * float(LineEnds::kLines - n) : 1000;
        for (float bottom = 8.5f; bottom <= top; bottom += 0.5f) {
            float left = kTextLeft;
            for (qsizetype i = 0; i < n; ++i)
                left = std::max(left, ends.leftOf(yOf(bottom, i), everything));
            const float x = std::max(left, std::min(kPlaceX, kTextRight - widest));
            if (x + widest > kTextRight)
                continue;
            for (qsizetype i = 0; i < n; ++i)
                pen.text(x, yOf(bottom, i), lines.at(i), kRegular, 12);
            return;
        }
    }
}

} // namespace

PdfOutcome writeRequisitionPdf(const QString &fileName, const QString &record, const QString &footerText,
                               const QString &bodyText, const OrderPdfImages &images)
{
    auto f = [&](int i) { return orderField(record, i); };
    const auto &g = core::globals();
    const int type = orderTypeNumber(f(14));
    const bool poz = core::GetTypFormulara().toUpper() == QStringLiteral("FALSE");
    const bool storeOrder = type == 1;
    const QString paidFrom = core::trimBlanks(core::GetField(f(17), 1));
    const QString payment = paidFrom.toUpper().startsWith(QStringLiteral("GRANT"))
                                ? QStringLiteral("GRANTu: ") + f(2)
                                : paidFrom + QStringLiteral(", číslo: ") + f(2);
    const QString placeAndDate = QStringLiteral("V ") + townLocative() + QStringLiteral(", dne: ") + f(1);
    QString ids = QStringLiteral("IČO ") + g.InstICO.trimmed();
    if (!g.InstDIC.trimmed().isEmpty())
        ids += QString(10, QLatin1Char(' ')) + QStringLiteral("DIČ ") + g.InstDIC.trimmed();
    const QString department = orderingDepartment().toUpper();
    const QStringList footer = FooterBlockLines();
    const QString note = WrapTildeText(f(16), 90);
    const QString price = core::trimBlanks(f(38));
    const bool footerPicture = leadingNumber(f(39)) == 3;
    const bool purchaseRequest = !poz && storeOrder;
    auto orBlanks = [](const QString &v) { return v.isEmpty() ? QString(10, QLatin1Char(' ')) : v; };

    OrderPdfImages shown = images;
    if (!footerPicture)
        shown.footerPicture.clear();
    return writeOrderPdfPage(fileName, QStringLiteral("OBJEDNAVKA"), shown, [&](PdfPen &pen, const UsableImages &usable) {
        pen.rectangle(2, 2, 17.2f, 24);
        pen.rectangle(12, 22.3f, 7, 3);
        drawLogoFrameSegments(pen);
        if (poz) {
            pen.text(7.6f, 28, department, kBold, 14);
            pen.text(8.6f, 26.5f, ids, kRegular, 12);
        }
        pen.footerBlock(footer);
        pen.text(12.5f, 24.75f, QStringLiteral("Dodavatel:"), kBold, 12);
        drawSupplier(pen, {f(3), f(4), f(5), f(6) + QStringLiteral("  ") + f(7)});
        pen.text(12, 22, QStringLiteral("Tel.: ") + orBlanks(f(8)), kRegular, 8);
        pen.text(16, 22, QStringLiteral("Fax:  ") + orBlanks(f(9)), kRegular, 8);
        if (purchaseRequest) {
            pen.text(3, 25, QStringLiteral("POŽADAVEK na nákup - č."), kBold, 10);
            pen.text(7.5f, 25, f(0), kBold, 10);
            pen.text(4, 20, QStringLiteral("Objednáváme z katalogu: ") + f(4), kBold, 10);
        } else {
            pen.text(3, 25, QStringLiteral("ŽÁDANKA - č."), kBold, 10);
            pen.text(6, 25, f(0), kBold, 10);
        }
        pen.lineCap0();
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.line(2, 8, 20.2f, 8);
        LineEnds ends;
        if (!bodyText.isEmpty()) {
            pen.stroke();
            drawWrappedBlock(pen, ends, bodyText, 85, 19);
        } else {
            pen.line(3, 19, 19.5f, 19);
            pen.line(3, 18.25f, 19.5f, 18.25f);
            pen.stroke();
            pen.text(4, 18.5f, QStringLiteral("Název materialu, (katal. číslo)"), kBold, 10);
            pen.text(18, 18.5f, QStringLiteral("Množství"), kBold, 10);
            drawItemRows(pen, record, storeOrder ? 17.5f : 21);
        }
        drawBlock(pen, ends, note, 12);
        // The price, the payment and the place and date, each kept clear
        // of the texts before it.
        const auto fixedText = [&](float x, float y, const QString &text, const QString &font) {
            pen.text(x, y, text, font, 12);
            ends.add(pen, x, y, text, font, LineEnds::PaymentOrPrice);
        };
        // A payment wider than the frame goes on at its blanks on the lines
        // above its last one, the price above its first.
        const QStringList paymentLines = linesWithin(pen, payment, kTextRight - kPaymentX);
        const float paymentY = 8.5f + 0.5f * float(paymentLines.size() - 1);
        if (!price.isEmpty()) {
            fixedText(3, paymentY + 0.5f, QStringLiteral("Předpokládaná cena s DPH:"), kRegular);
            fixedText(8.5f, paymentY + 0.5f, f(38) + QStringLiteral(" Kč"), kBold);
        }
        fixedText(3, paymentY, QStringLiteral("Hrazeno z"), kRegular);
        for (qsizetype i = 0; i < paymentLines.size(); ++i)
            fixedText(kPaymentX, paymentY - 0.5f * float(i), paymentLines.at(i), kRegular);
        drawPlaceAndDate(pen, ends, placeAndDate);
        drawHandlingPerson(pen, record);
        if (!footerText.isEmpty())
            drawBlock(pen, ends, footerText, 7.45f);
        drawLogo(pen, usable);
        if (usable.footerPicture)
            pen.image(QStringLiteral("Img2"), 3, 3.3f, 16, 2);
    });
}

} // namespace tv::documents
