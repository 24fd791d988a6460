/*
 * Turns a range of amounts into axis ticks and labels: the step is rounded up to a round number
 * first, then both ends move outward to multiples of it, so the ticks cover the range.
 */
#include "budgets/ChartScale.h"

#include "core/Castka.h"

#include <cmath>

namespace tv::budgets {

namespace {

constexpr int kSteps = 5;

double roundStep(double span)
{
    // A span of 930 gives raw 186 and power 100, so the step is 200 and 0 to 930 becomes 0 to 1
    // 000.
    const double raw = span / kSteps;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : {1.0, 2.0, 2.5, 5.0})
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    return 10 * power;
}

} // namespace

ValueScale valueScale(double lo, double hi)
{
    if (!(hi > lo)) {
        lo = std::min(lo, 0.0);
        hi = lo + 1;
    }
    const double step = roundStep(hi - lo);
    ValueScale s;
    s.lo = std::floor(lo / step + 1e-9) * step;
    s.hi = std::ceil(hi / step - 1e-9) * step;
    // Whole units unless the step has hundredths.
    const bool whole = std::abs(step - std::round(step)) < 1e-9;
    const int count = int(std::lround((s.hi - s.lo) / step));
    for (int i = 0; i <= count; ++i) {
        // Multiplying from the low end keeps rounding errors from adding up over the ticks.
        const double v = s.lo + i * step;
        s.ticks << v;
        QString text = core::Castka::fromHundredths(std::llround(v * 100)).text();
        if (whole)
            text.chop(3); // ",00"
        s.labels << text;
    }
    return s;
}

} // namespace tv::budgets
