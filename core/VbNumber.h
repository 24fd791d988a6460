// Reading numbers out of text the way the system has always read them (the
// leading number of a text, VB "Val" style) and half-to-even rounding.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tv::core {

// The leading number of a text, kept exactly: value = digits * 10^exponent.
struct ValNumber {
    bool negative = false; // a "-" was read and the value is not zero
    QByteArray digits;     // decimal digits without leading zeros; empty for 0
    int exponent = 0;

    bool isZero() const { return digits.isEmpty(); }
    double toDouble() const;
};

// Reads the leading number of `text` with "." as the decimal point:
// blanks, tabs and line feeds are skipped wherever they stand; an optional
// sign; digits with at most one "."; an optional exponent ("E" or "D",
// optional sign, digits). Reading stops at the first character that cannot
// continue the number; a text without a leading number reads as 0.
// "1 234.56" -> 1234.56, "12 Kč" -> 12, "1.234.56" -> 1.234, "abc" -> 0.
ValNumber readVal(const QString &text);

// readVal as a double.
double Val(const QString &text);

// x cut toward zero to a whole number when that lies within [lo, hi];
// nothing for NaN, an infinity or a value outside (never an undefined cast).
std::optional<qint64> wholeNumberIn(double x, qint64 lo, qint64 hi);

// x rounded to `decimals` places; an exact half (in binary) goes to the even
// neighbour: RoundHalfEven(0.125, 2) = 0.12, RoundHalfEven(2.5, 0) = 2.
double RoundHalfEven(double x, int decimals = 0);

// The exact number rounded to hundredths, half to even, as digit texts:
// intDigits without leading zeros ("0" for zero) and two decimals.
struct Hundredths {
    bool negative = false; // the sign of the number read, not of the rounded one
    QString intDigits = QStringLiteral("0");
    QString decimals = QStringLiteral("00");
};
Hundredths roundToHundredths(const ValNumber &n);

} // namespace tv::core
