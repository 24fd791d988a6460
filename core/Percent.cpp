#include "core/Percent.h"

namespace tv::core {

Castka percentOf(Castka num, Castka den, int decimals)
{
    // Tenths (or hundredths) of a percent: num * 1000 / den, rounded half to even.
    const int scale = decimals >= 2 ? 10000 : 1000;
    const __int128 n = __int128(num.hundredths()) * scale;
    const __int128 d = den.hundredths();
    __int128 q = n / d;
    __int128 r = n % d;
    if (r != 0) {
        const bool negative = (n < 0) != (d < 0);
        const __int128 twice = 2 * (r < 0 ? -r : r);
        const __int128 absd = d < 0 ? -d : d;
        if (twice > absd || (twice == absd && (q % 2 != 0)))
            q += negative ? -1 : 1;
    }
    return Castka::fromHundredths(qint64(q) * (decimals >= 2 ? 1 : 10));
}

} // namespace tv::core
