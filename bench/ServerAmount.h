// An amount column read by the server, for the benchmarks' checks of the
// amounts a job stored: its text with the blanks taken out and the comma
// made a point, in hundredths; NULL when that is not a number with at most
// two decimals. The benchmarks never read a stored amount through the
// program's own amount reader.
#pragma once

#include <QString>

namespace tv::bench {

inline QString serverHundredths(const QString &column)
{
    const QString plain = QStringLiteral("REPLACE(REPLACE(%1, ' ', ''), ',', '.')").arg(column);
    return QStringLiteral("IF(%1 REGEXP '^-?[0-9]+([.][0-9]{1,2})?$', CAST(100 * CAST(%1 AS DECIMAL(20, 2)) AS SIGNED), "
                          "NULL)")
        .arg(plain);
}

} // namespace tv::bench
