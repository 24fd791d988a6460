// Number and string forms of the PDF writer: half-even rounding, numbers
// written with "." whatever the locale, escaped literal strings, ASCII85.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace tv::pdf {

// Rounds to `decimals` places, halves to even, on the binary value of the
// argument (0.125 -> 0.12, 0.135f -> 0.14). The float form keeps single precision.
double roundHalfEven(double value, int decimals);
float roundHalfEven(float value, int decimals);

// The value rounded to `decimals` places (halves to even) as its shortest text:
// at most 7 significant digits for a float, 15 for a double, no exponent, no
// trailing zeros or point, "0" before the point, "." as decimal separator.
QByteArray formatPdfNumber(float value, int decimals);
// The same text written into buf, which holds kPdfNumberBuffer bytes; returns
// its length.
inline constexpr qsizetype kPdfNumberBuffer = 64;
qsizetype formatPdfNumber(float value, int decimals, char *buf);
QByteArray formatPdfNumber(double value, int decimals);
QByteArray formatPdfNumber(std::int64_t value, int decimals);
inline QByteArray formatPdfNumber(int value, int decimals)
{
    return formatPdfNumber(std::int64_t(value), decimals);
}

// "\" -> "\\", "(" -> "\(", ")" -> "\)"; nothing else changes.
QByteArray escapePdfText(const QByteArray &text);

// Text as the writer puts it into the file: cp1250, "?" for a character the
// code page lacks.
QByteArray toPdfBytes(const QString &text);

// ASCII85 text of the bytes (four zero bytes as "z"), ending with "~>".
QByteArray ascii85Encode(const QByteArray &bytes);

} // namespace tv::pdf
