// Amounts as the system shows and stores them, written by the benchmarks
// themselves for their expected values (never through the code they time):
// thousands grouped by blanks, a decimal comma, two decimals.
#pragma once

#include <QString>

namespace tv::bench {

// "-1 234 567,05" for -123456705.
inline QString amountText(qint64 hundredths)
{
    const bool negative = hundredths < 0;
    const quint64 a = negative ? quint64(0) - quint64(hundredths) : quint64(hundredths);
    const QString whole = QString::number(a / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += whole[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + u','
        + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
}

} // namespace tv::bench
