#include "documents/RequisitionPdf.h"

#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TextHelpers.h"
#include "documents/FooterBlock.h"
#include "documents/HtmlDocument.h"
#include "documents/OrderRecord.h"
#include "documents/OrderSettings.h"
#include "documents/Requisition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tv::documents {
namespace {

const QString kRegular = QStringLiteral("Fnt1a");
const QString kBold = QStringLiteral("Fnt1b");
// The text column: from x 3 to the frame's right edge (20.2) less the room
// a text keeps from it.
constexpr float kLeft = 3;
constexpr float kRight = 20;
// The place and date start at x 15 where there is room.
constexpr float kPlaceX = 15;
// Where the payment's text starts, right of "Hrazeno z".
constexpr float kPaymentX = 5.5f;
constexpr float kGap = 0.5f;
// The payment's last line; the lines of its band go up from there.
constexpr float kBandBase = 8.5f;
constexpr float kStep = 0.5f;
// The body, the note and the footer run on to further sheets, up to some
// sixty sheets.
constexpr int kMostRunOnLines = 4000;
// The item table's header band (its rules at 19 and 18.25): rows above it
// keep clear of it, rows that would reach it go on below it.
constexpr float kHeaderTop = 19.05f;

// The lines of a "~" text without its "#" marks, at most kMostRunOnLines.
QStringList blockLines(const QString &text, bool *more)
{
    QStringList lines = firstParagraphs(text, kMostRunOnLines, more);
    for (QString &line : lines)
        line.remove(QLatin1Char('#'));
    return lines;
}

// The eight item rows: the running number, the name, the quantity with
// its unit.
QList<Row> itemRows(const QString &record)
{
    QList<Row> rows;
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
        const QString numbered = quantity.isEmpty() ? QString() : QString::number(number++) + QLatin1Char('.');
        rows.append({Cell{3, 3.95f, numbered}, Cell{4, 17.8f, name},
                     Cell{18, kRight, quantity + QLatin1Char(' ') + (quantity.contains(unit) ? QString() : unit)}});
    }
    return rows;
}

// The band of the price, the payment and the place and date, from the
// payment's last line (y 8.5) up: "Hrazeno z" beside the payment's first
// line, the payment wrapped across the column, the price on the line above
// it, the place and date from x 15 (or as far left as their width needs)
// on the lowest lines where they keep clear of the rest. Returns the
// band's highest ink.
class PaymentBand {
public:
    PaymentBand(const QString &price, const QString &payment, const QString &placeAndDate)
    {
        const QStringList paymentLines = wrapToWidth(payment, kRight - kPaymentX, kRegular, 12);
        const int n = int(paymentLines.size());
        put(n - 1, kLeft, QStringLiteral("Hrazeno z"), kRegular, kPaymentX - 0.1f);
        for (int i = 0; i < n; ++i)
            put(n - 1 - i, kPaymentX, paymentLines.at(i), kRegular, kRight);
        if (!price.isEmpty()) {
            put(n, kLeft, QStringLiteral("Předpokládaná cena s DPH:"), kRegular, 8.4f);
            const SetBlock value = fitOneLine(price, 8.5f, baseline(n), kRight, kBold, 12);
            for (const PlacedText &t : value.texts)
                add(n, t);
        }
        placeDate(placeAndDate);
    }

    const QList<PlacedText> &texts() const { return texts_; }
    float top() const { return baseline(lines_ - 1) + inkAbove(12); }

private:
    static float baseline(int line) { return kBandBase + kStep * float(line); }

    void put(int line, float x, const QString &text, const QString &font, float right)
    {
        add(line, {1, x, baseline(line), text, font, 12, linesBox(x, baseline(line), right, baseline(line), 12)});
    }

    void add(int line, const PlacedText &t)
    {
        if (line >= ends_.size())
            ends_.resize(line + 1, 0);
        ends_[line] = std::max(ends_[line], inkBox(t.x, t.y, t.text, t.font, t.size).right);
        lines_ = std::max(lines_, line + 1);
        texts_.append(t);
    }

    // The lowest lines where the place and date fit right of what the lines
    // hold; lines above the band are free.
    void placeDate(const QString &text)
    {
        const QStringList lines = wrapToWidth(text, kRight - kLeft, kRegular, 12);
        float widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, textWidth(line, kRegular, 12));
        const int m = int(lines.size());
        for (int bottom = 0;; ++bottom) {
            float left = kLeft;
            for (int k = bottom; k < bottom + m; ++k)
                if (k < ends_.size() && ends_[k] > 0)
                    left = std::max(left, ends_[k] + kGap);
            const float x = std::max(left, std::min(kPlaceX, kRight - widest));
            if (x + widest > kRight + 0.001f)
                continue;
            for (int j = 0; j < m; ++j)
                put(bottom + m - 1 - j, x, lines.at(j), kRegular, kRight);
            return;
        }
    }

    QList<PlacedText> texts_;
    QList<float> ends_; // where the ink of each line ends (0: free)
    int lines_ = 0;
};

// The supplier's name, branch, street and town in the box beside
// "Dodavatel:" from y 24.25 down to 22.75; a blank one takes no line in a
// smaller type.
SetBlock fitSupplier(const QStringList &lines)
{
    constexpr float kBoxLeft = 12.5f, kBoxRight = 19.9f;
    BlockStyle style;
    style.blankRowsWhenSmaller = false;
    style.minSize = 6; // a small box
    return fitRows(lineRows(lines, kBoxLeft, kBoxRight), linesBox(kBoxLeft, 24.25f, kBoxRight, 22.75f, 12), style);
}

// The item table (or the body) and the note, from the first baseline `top`
// down to the ink limit `lowest`: at 12 points where they fit; else the
// note, then both in a smaller type; at the smallest, when they still do
// not fit, running on to further sheets from the baseline `nextTop`.
class UpperFlow {
public:
    UpperFlow(QList<Row> first, const BlockStyle &firstStyle, float top, float nextTop, QList<Row> note, float lowest)
        : first_(std::move(first)), firstStyle_(firstStyle), top_(top), nextTop_(nextTop), note_(std::move(note)),
          lowest_(lowest)
    {
        constexpr float kFull = 12;
        std::vector<std::pair<float, float>> sizes{{kFull, kFull}};
        for (float s = kFull - 1; s >= kSmallest; --s)
            sizes.emplace_back(kFull, s);
        for (float s = kFull - 1; s >= kSmallest; --s)
            sizes.emplace_back(s, s);
        for (const auto &[a, b] : sizes) {
            const auto [texts, fits] = set(a, b);
            if (fits) {
                texts_ = texts;
                return;
            }
        }
        runOn();
    }

    const QList<PlacedText> &texts() const { return texts_; }
    int sheets() const { return sheets_; }

private:
    static constexpr float kSmallest = 7;

    // At the smallest type, line by line over as many sheets as they take.
    void runOn()
    {
        const float firstY = top_ + inkAbove(12) - inkAbove(kSmallest);
        const float nextY = nextTop_ + inkAbove(12) - inkAbove(kSmallest);
        const QList<SetBlock> a = flowRows(first_, firstY, nextY, lowest_, kSmallest, firstStyle_);
        for (const SetBlock &b : a)
            texts_ += b.texts;
        sheets_ = int(a.size());
        if (note_.isEmpty())
            return;
        // The note a line below the block, on the block's last sheet where
        // a line of it fits there.
        const float step = 0.5f * kSmallest / 12;
        float noteY = a.last().lines > 0 ? std::min(a.last().lastBaseline - 2 * step, 12 + inkAbove(12) - inkAbove(kSmallest))
                                        : firstY;
        int page = sheets_;
        if (noteY - inkBelow(kSmallest) < lowest_) {
            noteY = nextY;
            ++page;
        }
        // Clear of the item table's header band, drawn on every sheet.
        BlockStyle noteStyle;
        noteStyle.skipTop = firstStyle_.skipTop;
        noteStyle.skipBottom = firstStyle_.skipBottom;
        const QList<SetBlock> b = flowRows(note_, noteY, nextY, lowest_, kSmallest, noteStyle, page);
        for (const SetBlock &block : b)
            texts_ += block.texts;
        sheets_ = page + int(b.size()) - 1;
    }

    std::pair<QList<PlacedText>, bool> set(float firstSize, float noteSize) const
    {
        const SetBlock a = setRows(first_, top_ + inkAbove(12) - inkAbove(firstSize), firstSize, firstStyle_);
        if (!wordsKept(a, firstSize, {.minSize = kSmallest}))
            return {{}, false};
        float bottom = a.texts.isEmpty() ? top_ + inkAbove(12) : a.lastBaseline - inkBelow(firstSize);
        QList<PlacedText> texts = a.texts;
        if (!note_.isEmpty()) {
            // From y 12 where the note fits below it, else as high as the
            // block above lets it start.
            const float highest = bottom - 0.1f;
            float noteTop = std::min(12 + inkAbove(12), highest);
            SetBlock b = setRows(note_, noteTop - inkAbove(noteSize), noteSize, {});
            if (!b.texts.isEmpty() && b.lastBaseline - inkBelow(noteSize) < lowest_ - 0.001f && noteTop < highest) {
                noteTop = highest;
                b = setRows(note_, noteTop - inkAbove(noteSize), noteSize, {});
            }
            if (!wordsKept(b, noteSize, {.minSize = kSmallest}))
                return {{}, false};
            texts += b.texts;
            if (!b.texts.isEmpty())
                bottom = b.lastBaseline - inkBelow(noteSize);
        }
        for (PlacedText &t : texts) {
            t.box.top = top_ + inkAbove(12);
            t.box.bottom = lowest_;
        }
        return {texts, bottom >= lowest_ - 0.001f};
    }

    QList<Row> first_;
    BlockStyle firstStyle_;
    float top_, nextTop_;
    QList<Row> note_;
    float lowest_;
    QList<PlacedText> texts_;
    int sheets_ = 1;
};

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
    const FooterBlockText footer = FooterBlockLines();
    const QString price = core::trimBlanks(f(38));
    const bool footerPicture = leadingNumber(f(39)) == 3;
    const bool purchaseRequest = !poz && storeOrder;
    auto orBlanks = [](const QString &v) { return v.isEmpty() ? QString(10, QLatin1Char(' ')) : v; };

    OrderPdfImages shown = images;
    if (!footerPicture)
        shown.footerPicture.clear();
    bool noteMore = false, bodyMore = false, footerMore = false;
    QList<Row> noteRows = lineRows(blockLines(f(16), &noteMore), kLeft, kRight);
    QList<Row> bodyRows =
        bodyText.isEmpty() ? QList<Row>() : lineRows(blockLines(bodyText, &bodyMore), kLeft, kRight);
    // Beyond what some sixty sheets hold, a last line says there is more.
    if (noteMore)
        noteRows.append({Cell{kLeft, kRight, QStringLiteral("…")}});
    if (bodyMore)
        bodyRows.append({Cell{kLeft, kRight, QStringLiteral("…")}});
    QList<Row> footerRows =
        footerText.isEmpty() ? QList<Row>() : lineRows(blockLines(footerText, &footerMore), kLeft, kRight);
    if (footerMore)
        footerRows.append({Cell{kLeft, kRight, QStringLiteral("…")}});
    const PaymentBand band(price.isEmpty() ? QString() : f(38) + QStringLiteral(" Kč"), payment, placeAndDate);
    const float lowest = band.top() + 0.1f;
    BlockStyle items;
    if (!storeOrder && bodyText.isEmpty()) {
        items.skipTop = kHeaderTop;
        items.skipBottom = 17.5f + inkAbove(12);
    }
    const float flowTop = !bodyText.isEmpty() ? 19 : storeOrder ? 17.5f : 21;
    const UpperFlow flow = bodyText.isEmpty() ? UpperFlow(itemRows(record), items, flowTop, flowTop, noteRows, lowest)
                                              : UpperFlow(bodyRows, {}, flowTop, flowTop, noteRows, lowest);
    // The footer text in its box above the handling person on the sheet the
    // items end; what its smallest type does not hold there runs on to
    // further sheets, from below the item table's head down to the box's
    // bottom.
    const int flowSheets = flow.sheets();
    const Box footerBox{kLeft, shown.footerPicture.isEmpty() ? 3.25f : 5.35f, kRight, 7.45f + inkAbove(12)};
    QList<PlacedText> footerTexts;
    int sheets = flowSheets;
    if (!footerRows.isEmpty()) {
        BlockStyle footerStyle;
        // Clear of the frame's rule at y 8 on the further sheets.
        footerStyle.skipTop = 8.1f;
        footerStyle.skipBottom = 7.9f;
        const SetBlock one = fitRows(footerRows, footerBox, footerStyle);
        if (!one.cut) {
            footerTexts = one.texts;
            for (PlacedText &t : footerTexts)
                t.page = flowSheets;
        } else {
            const float small = footerStyle.minSize;
            const float nextTop = (bodyText.isEmpty() ? 17.5f : flowTop) + inkAbove(12) - inkAbove(small);
            const QList<SetBlock> parts = flowRows(footerRows, footerBox.top - inkAbove(small), nextTop,
                                                   footerBox.bottom, small, footerStyle, flowSheets);
            for (const SetBlock &b : parts)
                footerTexts += b.texts;
            sheets = flowSheets + int(parts.size()) - 1;
        }
    }
    return writeOrderPdfSheets(fileName, QStringLiteral("OBJEDNAVKA"), shown, sheets, [&](PdfPen &pen, const UsableImages &usable) {
        const bool lastSheet = pen.sheet() == flowSheets;
        const bool itemSheet = pen.sheet() <= flowSheets;
        pen.rectangle(2, 2, 17.2f, 24);
        pen.rectangle(12, 22.3f, 7, 3);
        drawLogoFrameSegments(pen);
        if (poz) {
            pen.block(fitOneLine(department, 7.6f, 28, kRight, kBold, 14));
            pen.block(fitOneLine(ids, 8.6f, 26.5f, kRight, kRegular, 12));
        }
        pen.footerBlock(footer);
        pen.text(12.5f, 24.75f, QStringLiteral("Dodavatel:"), kBold, 12, 19.9f);
        pen.block(fitSupplier({f(3), f(4), f(5), f(6) + QStringLiteral("  ") + f(7)}));
        // The telephone and the fax, each up to the next, on two lines of
        // 8 points above the items.
        BlockStyle small;
        small.size = 8;
        small.step = 0.3f;
        small.minSize = 6;
        pen.block(fitRows(lineRows({QStringLiteral("Tel.: ") + orBlanks(f(8))}, 12, 15.9f), linesBox(12, 22, 15.9f, 21.7f, 8), small));
        pen.block(fitRows(lineRows({QStringLiteral("Fax:  ") + orBlanks(f(9))}, 16, 19.9f), linesBox(16, 22, 19.9f, 21.7f, 8), small));
        if (purchaseRequest) {
            drawOrderHeading(pen, QStringLiteral("POŽADAVEK na nákup - č."), 7.5f, f(0));
            BlockStyle catalogue;
            catalogue.size = 10;
            catalogue.step = 0.42f;
            catalogue.minSize = 6;
            pen.block(fitRows(lineRows({QStringLiteral("Objednáváme z katalogu: ") + f(4)}, 4, kRight, kBold),
                              Box{4, kHeaderTop, kRight, 20 + inkAbove(10)}, catalogue));
        } else {
            drawOrderHeading(pen, QStringLiteral("ŽÁDANKA - č."), 6, f(0));
        }
        pen.lineCap0();
        pen.line(2, 3.2f, 20.2f, 3.2f);
        pen.line(2, 8, 20.2f, 8);
        drawSheetNumber(pen, sheets);
        if (!bodyText.isEmpty() || !itemSheet) {
            pen.stroke();
        } else {
            pen.line(3, 19, 19.5f, 19);
            pen.line(3, 18.25f, 19.5f, 18.25f);
            pen.stroke();
            pen.text(4, 18.5f, QStringLiteral("Název materialu, (katal. číslo)"), kBold, 10, 17.8f);
            pen.text(18, 18.5f, QStringLiteral("Množství"), kBold, 10, kRight);
        }
        for (const PlacedText &t : flow.texts())
            if (t.page == pen.sheet() && !t.text.isEmpty())
                pen.text(t.x, t.y, t.text, t.font, t.size, t.box);
        for (const PlacedText &t : footerTexts)
            if (t.page == pen.sheet() && !t.text.isEmpty())
                pen.text(t.x, t.y, t.text, t.font, t.size, t.box);
        // The price, the payment, the handling person and the footer's
        // start end the items' last sheet.
        if (!lastSheet) {
            drawLogo(pen, usable);
            return;
        }
        for (const PlacedText &t : band.texts())
            pen.text(t.x, t.y, t.text, t.font, t.size, t.box);
        drawHandlingPerson(pen, record);
        drawLogo(pen, usable);
        if (usable.footerPicture)
            pen.image(QStringLiteral("Img2"), 3, 3.3f, 16, 2);
    });
}

} // namespace tv::documents
