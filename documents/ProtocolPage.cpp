/*
 * Turns stored form values into placed lines of text and draws them into the content stream of a
 * PDF page. Twips counted down the form become centimetres counted up the sheet, each field gets a
 * box, and the rows fitted into it come back as PageTexts. A page's drawing function runs twice,
 * first to add up the length of the stream and then to write it. The letterhead page loads the
 * fonts, so it has to be drawn before a text page, which only refers to them.
 */
#include "documents/ProtocolPage.h"

#include "core/VbNumber.h"
#include "documents/FooterBlock.h"

#include <algorithm>
#include <cmath>

namespace tv::documents {

double itemNumber(const QString &item)
{
    QString t = item;
    const double v = core::Val(t.replace(QLatin1Char(','), QLatin1Char('.')));
    // Without this an infinite or undefined number would reach the scale and the clamps of the
    // callers.
    return std::isfinite(v) ? v : 0.0;
}

double itemNumberIn(const QString &item, double lo, double hi)
{
    return std::clamp(itemNumber(item), lo, hi);
}

double pageScaleOf(const QStringList &formParam)
{
    // A list too short gives an empty text here, which reads as 0 and so takes the default: 10935
    // / 21 is about 520.7 twips per cm.
    double w = itemNumber(formParam.value(2));
    if (!(w >= 1 && w <= kMaxFormTwips))
        w = 10935;
    return w / 21.0;
}

std::pair<float, float> pagePosition(double left, double top, double scale)
{
    // At 500 twips per cm, left 1000 and top 2500 give x 2.5 and y 22.
    const double x = std::clamp(core::RoundHalfEven(left / scale + 0.5, 2), -kMaxPagePositionCm, kMaxPagePositionCm);
    const double y = std::clamp(core::RoundHalfEven(27 - top / scale, 2), -kMaxPagePositionCm, kMaxPagePositionCm);
    return {float(x), float(y)};
}

namespace {

qint32 drawTexts(pdf::clsPDFCreator &pdf, const PageTexts &texts, bool measure, int page)
{
    qint32 n = 0;
    for (const PageText &t : texts) {
        // The length counts in both passes, but a text is noted only in the writing pass, or it
        // would be recorded twice.
        n += pdf.DrawBinaryText(t.x, t.y, printedForm(t.text), t.font, t.size, 0, 0, measure);
        if (!measure)
            PlacedTextRecorder::note({page, t.x, t.y, t.text, t.font, t.size, t.box});
    }
    return n;
}

// Inside the frame (x 2 to 20.2, y 2 up).
constexpr float kFrameLeft = 2.1f, kFrameRight = 20.1f, kFrameBottom = 2.1f;

// A block style of `size` with `step` between lines (more in a large type).
BlockStyle fieldStyle(float size, float step)
{
    BlockStyle style;
    style.size = size;
    style.step = std::max(step, writtenSize(size) * 1.1f * 2.54f / 72.0f);
    // The type may shrink to 60 % of its size, rounded down, but not below 5 points unless it
    // starts smaller: 20 gives 12, 8 gives 5, 4 stays 4.
    style.minSize = std::min(size, std::max(5.0f, std::floor(size * 0.6f)));
    return style;
}

PageTexts pageTexts(const SetBlock &set)
{
    PageTexts texts;
    for (const PlacedText &t : set.texts)
        texts.append({t.x, t.y, t.text, t.font, t.size, t.box});
    return texts;
}

// Writes the content stream drawn by `draw` (run measured, then written) and
// its page; returns the page's object number.
template <class Draw>
int streamPage(pdf::clsPDFCreator &pdf, const Draw &draw, bool loadFonts)
{
    // `draw` must produce the same operators in both runs, because the length given to LoadStrem
    // comes from this one.
    const qint32 measured = draw(true);
    if (loadFonts) {
        pdf.LoadFont(QStringLiteral("Fnt1a"), 8, QStringLiteral("Times New Roman"), 0);
        pdf.LoadFont(QStringLiteral("Fnt1b"), 12, QStringLiteral("Times New Roman"), 1);
    }
    // The line cap and path operators are not measured.
    pdf.LoadStrem(measured + 15);
    draw(false);
    pdf.EndStrem();
    // Read before TypePage, while the page's own object is still the next number.
    const int page = pdf.MaxObjects() + 1;
    qint16 contents = 0;
    pdf.TypePage(contents);
    return page;
}

} // namespace

PageTexts layoutFormFields(const QList<FormField> &fields, double scale)
{
    struct Placed {
        const FormField *field;
        float x, y, right, bottom;
    };
    // All fields are placed before any is fitted, so that a multi-line box finds the fields below
    // it whatever their order in the list. A field skipped here does not limit a box above it
    // either.
    QList<Placed> placed;
    for (const FormField &f : fields) {
        if (f.lines.isEmpty() || f.size <= 0 || (f.lines.size() == 1 && f.lines.first().isEmpty()))
            continue;
        const auto [x, y] = pagePosition(f.left, f.top, scale);
        const float width = float(std::max(0.0, f.width) / scale);
        // Up to the frame; a field the form puts right of it keeps its own
        // width there.
        float right = x < kFrameRight ? kFrameRight : x + std::max(width, 1.0f);
        if (width > 0.05f)
            right = std::min(right, x + width);
        const float height = float(std::max(0.0, f.height) / scale);
        placed.append({&f, x, y, right, y - std::max(height, inkBelow(f.size))});
    }
    PageTexts texts;
    for (const Placed &p : placed) {
        const FormField &f = *p.field;
        float bottom = p.bottom;
        if (f.type == 3) {
            // Down to the ink of the next field below that it would meet,
            // one line at least.
            float limit = kFrameBottom;
            // Only a field that overlaps this one sideways counts, and the highest of them sets
            // the limit; one at the same y is not below.
            for (const Placed &o : placed)
                if (&o != &p && o.y < p.y && o.x < p.right && p.x < o.right)
                    limit = std::max(limit, o.y + inkAbove(o.field->size) + 0.05f);
            bottom = std::min(limit, p.y - inkBelow(f.size));
        }
        const Box box{p.x, bottom, p.right, p.y + inkAbove(f.size)};
        texts += pageTexts(fitRows(lineRows(f.lines, p.x, p.right, f.font), box, fieldStyle(f.size, 0.325f)));
    }
    return texts;
}

PageTexts layoutCorrections(const QStringList &lines, const QString &font, float size)
{
    constexpr float kFirst = 26.8f;
    const Box box{2.57f, kFrameBottom, kFrameRight, kFirst + inkAbove(size)};
    return pageTexts(fitRows(lineRows(lines, 2.57f, kFrameRight, font), box, fieldStyle(size, 0.425f)));
}

int drawLetterheadPage(pdf::clsPDFCreator &pdf, const FooterBlockText &footer, const PageTexts &texts, bool withLogo)
{
    // SetLineCap and Path stay out of the sum, so they run only when writing and use the spare
    // length streamPage adds.
    auto draw = [&](bool m) {
        qint32 n = pdf.Rectangle(2, 2, 17.2f, 24, 1, 0, m);
        if (!m)
            pdf.SetLineCap(0);
        n += pdf.MoveTo(2, 25.5f, m);
        n += pdf.LineTo(2, 29, 1, m);
        n += pdf.MoveTo(2, 29, m);
        n += pdf.LineTo(20.2f, 29, 1, m);
        n += pdf.MoveTo(20.2f, 29, m);
        n += pdf.LineTo(20.2f, 25.5f, 1, m);
        if (!m)
            pdf.Path(1);
        n += DrawFooterBlock(pdf, footer, m);
        n += drawTexts(pdf, texts, m, 1);
        if (withLogo)
            n += pdf.DrawImg(QStringLiteral("Img1"), 2.5f, 26.2f, 17.2f, 2.7f, m);
        return n;
    };
    return streamPage(pdf, draw, true);
}

int drawTextPage(pdf::clsPDFCreator &pdf, const PageTexts &texts, float frameHeight, int page)
{
    auto draw = [&](bool m) { return pdf.Rectangle(2, 2, 17.2f, frameHeight, 1, 0, m) + drawTexts(pdf, texts, m, page); };
    return streamPage(pdf, draw, false);
}

} // namespace tv::documents
