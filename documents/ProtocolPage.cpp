#include "documents/ProtocolPage.h"

#include "core/VbNumber.h"
#include "documents/FooterBlock.h"

#include <algorithm>

namespace tv::documents {

double itemNumber(const QString &item)
{
    QString t = item;
    const double v = core::Val(t.replace(QLatin1Char(','), QLatin1Char('.')));
    return std::isfinite(v) ? v : 0.0;
}

double itemNumberIn(const QString &item, double lo, double hi)
{
    return std::clamp(itemNumber(item), lo, hi);
}

double pageScaleOf(const QStringList &formParam)
{
    double w = itemNumber(formParam.value(2));
    if (!(w >= 1 && w <= kMaxFormTwips))
        w = 10935;
    return w / 21.0;
}

std::pair<float, float> pagePosition(double left, double top, double scale)
{
    const double x = std::clamp(core::RoundHalfEven(left / scale + 0.5, 2), -kMaxPagePositionCm, kMaxPagePositionCm);
    const double y = std::clamp(core::RoundHalfEven(27 - top / scale, 2), -kMaxPagePositionCm, kMaxPagePositionCm);
    return {float(x), float(y)};
}

namespace {

qint32 drawTexts(pdf::clsPDFCreator &pdf, const PageTexts &texts, bool measure)
{
    qint32 n = 0;
    for (const PageText &t : texts)
        n += pdf.DrawBinaryText(t.x, t.y, t.text, t.font, t.size, 0, 0, measure);
    return n;
}

// Writes the content stream drawn by `draw` (run measured, then written) and
// its page; returns the page's object number.
template <class Draw>
int streamPage(pdf::clsPDFCreator &pdf, const Draw &draw, bool loadFonts)
{
    const qint32 measured = draw(true);
    if (loadFonts) {
        pdf.LoadFont(QStringLiteral("Fnt1a"), 8, QStringLiteral("Times New Roman"), 0);
        pdf.LoadFont(QStringLiteral("Fnt1b"), 12, QStringLiteral("Times New Roman"), 1);
    }
    // The line cap and path operators are not measured.
    pdf.LoadStrem(measured + 15);
    draw(false);
    pdf.EndStrem();
    const int page = pdf.MaxObjects() + 1;
    qint16 contents = 0;
    pdf.TypePage(contents);
    return page;
}

} // namespace

int drawLetterheadPage(pdf::clsPDFCreator &pdf, const QStringList &footer, const PageTexts &texts, bool withLogo)
{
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
        n += drawTexts(pdf, texts, m);
        if (withLogo)
            n += pdf.DrawImg(QStringLiteral("Img1"), 2.5f, 26.2f, 17.2f, 2.7f, m);
        return n;
    };
    return streamPage(pdf, draw, true);
}

int drawTextPage(pdf::clsPDFCreator &pdf, const PageTexts &texts, float frameHeight)
{
    auto draw = [&](bool m) { return pdf.Rectangle(2, 2, 17.2f, frameHeight, 1, 0, m) + drawTexts(pdf, texts, m); };
    return streamPage(pdf, draw, false);
}

} // namespace tv::documents
