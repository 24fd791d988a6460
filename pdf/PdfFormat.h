// Number and string forms of the PDF writer: half-even rounding, numbers
// written with "." whatever the locale, escaped literal strings, ASCII85.
#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstdint>
#include <iterator>

namespace tv::pdf {

// Rounds to `decimals` places, halves to even, on the binary value of the
// argument (0.125 -> 0.12, 0.135f -> 0.14). The float form keeps single precision.
inline double roundHalfEven(double value, int decimals)
{
    // 10^decimals as an exact double (each product of tens up to 10^22 is).
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals <= 0)
        return std::rint(value); // default rounding mode: halves to even
    double scale = 1.0;
    if (decimals < int(std::size(powers))) {
        scale = powers[decimals];
    } else {
        for (int i = 0; i < decimals; ++i)
            scale *= 10.0;
    }
    return std::rint(value * scale) / scale;
}
inline float roundHalfEven(float value, int decimals)
{
    return float(roundHalfEven(double(value), decimals));
}

// The value rounded to `decimals` places (halves to even) as its shortest text:
// at most 7 significant digits for a float, 15 for a double, no exponent, no
// trailing zeros or point, "0" before the point, "." as decimal separator.
QByteArray FormatPdfNumber(float value, int decimals);
// The same text written into buf, which holds kPdfNumberBuffer bytes; returns
// its length.
inline constexpr qsizetype kPdfNumberBuffer = 64;
qsizetype FormatPdfNumber(float value, int decimals, char *buf);
QByteArray FormatPdfNumber(double value, int decimals);
QByteArray FormatPdfNumber(std::int64_t value, int decimals);
inline QByteArray FormatPdfNumber(int value, int decimals)
{
    return FormatPdfNumber(std::int64_t(value), decimals);
}

// "\" -> "\\", "(" -> "\(", ")" -> "\)"; nothing else changes.
QByteArray EscapePdfText(const QByteArray &text);

// Text as the writer puts it into the file: cp1250, the usual signs the
// code page lacks by their look-alikes (printableText), "?" for any other
// character it lacks (noted while an UnprintableCharacters lives).
QByteArray toPdfBytes(const QString &text);

// `text` with the signs cp1250 lacks written by look-alikes: "≥" as ">=",
// "≤" as "<=", "→" as "->", "−" as "-", "²" as "2", a thin blank as a blank
// and the like.
QString printableText(QStringView text);

// While one lives, the characters toPdfBytes could not write are noted (one
// per thread; a later one takes over until it ends).
class UnprintableCharacters {
public:
    UnprintableCharacters();
    ~UnprintableCharacters();
    UnprintableCharacters(const UnprintableCharacters &) = delete;
    UnprintableCharacters &operator=(const UnprintableCharacters &) = delete;
    // The characters noted, each once, in the order met.
    QString characters() const { return chars_; }
    static void note(char32_t c);

private:
    UnprintableCharacters *outer_;
    QString chars_;
};

// ASCII85 text of the bytes (four zero bytes as "z"), ending with "~>".
QByteArray ascii85Encode(const QByteArray &bytes);

} // namespace tv::pdf
