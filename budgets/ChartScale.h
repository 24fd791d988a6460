// The value axis of the budget chart: round steps over the amounts shown,
// each labelled as the program writes amounts.
#pragma once

#include <QList>
#include <QStringList>

namespace tv::budgets {

struct ValueScale {
    double lo = 0;
    double hi = 1;
    QList<double> ticks;  // from lo to hi, one round step apart
    QStringList labels;   // one per tick
};

// The scale over amounts from `lo` to `hi` (whole units): about five steps of
// 1, 2, 2.5 or 5 times a power of ten, from a multiple of the step at or
// below `lo` to one at or above `hi` (an empty range gets 0 to 1). Labels
// group the thousands with a blank and show decimals only where a step has
// them: "250 000", "-50 000", "0,25".
ValueScale valueScale(double lo, double hi);

} // namespace tv::budgets
