// List helpers of the help balloon.
#include "tipmora/vlonHelpGlb.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tipmora {

namespace {
// Rounds half to even, as the balloon's layout arithmetic does.
double roundEven(double v) { return std::nearbyint(v); }
} // namespace

int TwipsToPixels(double twips)
{
    return static_cast<int>(roundEven(twips / TwipsPerPixel));
}

int PixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

int CountHelpItems(const QString &text, const QString &separator)
{
    // Empty or blanks only: no items.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == QLatin1Char(' '); }))
        return 0;
    if (separator.isEmpty())
        return 1;
    int count = 1;
    // Resuming a full separator length later keeps matches from overlapping; empty items still
    // count, so "a~~b" gives 3.
    for (qsizetype at = text.indexOf(separator); at >= 0;
         at = text.indexOf(separator, at + separator.size()))
        ++count;
    return count;
}

QString GetHelpItem(const QString &text, int index, int sepCode)
{
    if (index < 0)
        return {};
    const QChar sep(sepCode == 0 ? 35 : sepCode);
    qsizetype start = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(sep, start);
        if (at < 0)
            return {};
        start = at + 1;
    }
    const qsizetype end = text.indexOf(sep, start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

int CountTextLines(double height, double spacing, double lineHeight)
{
    const double step = lineHeight + spacing;
    if (!(step > 0))
        return 1;
    double value = roundEven(height);
    int lines = 0;
    // A height of 390 with a step of 245 runs 390, 145, -100 and gives 2 lines; a negative height
    // gives 0. The cap ends the loop for a step under 0.5, which the rounding swallows so that
    // value never falls.
    while (value >= 0 && lines < std::numeric_limits<qint16>::max()) {
        value = roundEven(value - step);
        ++lines;
    }
    return lines;
}

QList<QRect> ExplodeRects(const QRect &rect, int steps)
{
    QList<QRect> rects;
    if (steps <= 0)
        return rects;
    const double w = rect.width();
    const double h = rect.height();
    rects.reserve(steps);
    // Starting at 1 leaves out the empty rectangle, and the last step gives rect itself. For 100
    // by 50 at (0, 0), step 1 of 4 is 25 by 12 at (38, 19).
    for (int i = 1; i <= steps; ++i) {
        const double cw = roundEven(double(i) / steps * w);
        const double ch = roundEven(double(i) / steps * h);
        const double x = roundEven((w - cw) / 2 + rect.left());
        const double y = roundEven((h - ch) / 2 + rect.top());
        rects.append(QRect(int(x), int(y), int(cw), int(ch)));
    }
    return rects;
}

} // namespace tipmora
