#include "PdfFormat.h"

#include "platform/Cp1250.h"

#include <charconv>
#include <cmath>

namespace tv::pdf {
namespace {

double powerOfTen(int decimals)
{
    double scale = 1.0;
    for (int i = 0; i < decimals; ++i)
        scale *= 10.0;
    return scale;
}

// Shortest text of a value already rounded; T is float or double.
template<typename T>
QByteArray shortestText(T value, int precision, int decimals)
{
    if (value == T(0))
        return QByteArrayLiteral("0"); // also turns -0 into 0
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    QByteArray text(buf, int(res.ptr - buf));
    if (!text.contains('e'))
        return text;
    // Beyond the plain range of the general form: fixed notation, trimmed.
    res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    text = QByteArray(buf, int(res.ptr - buf));
    if (text.contains('.')) {
        while (text.endsWith('0'))
            text.chop(1);
        if (text.endsWith('.'))
            text.chop(1);
    }
    return text;
}

} // namespace

double roundHalfEven(double value, int decimals)
{
    if (decimals <= 0)
        return std::nearbyint(value); // default rounding mode: halves to even
    const double scale = powerOfTen(decimals);
    return std::nearbyint(value * scale) / scale;
}

float roundHalfEven(float value, int decimals)
{
    return float(roundHalfEven(double(value), decimals));
}

QByteArray formatPdfNumber(float value, int decimals)
{
    return shortestText(roundHalfEven(value, decimals), 7, decimals);
}

QByteArray formatPdfNumber(double value, int decimals)
{
    return shortestText(roundHalfEven(value, decimals), 15, decimals);
}

QByteArray formatPdfNumber(std::int64_t value, int)
{
    return QByteArray::number(qint64(value));
}

QByteArray escapePdfText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\\' || c == '(' || c == ')')
            out.append('\\');
        out.append(c);
    }
    return out;
}

QByteArray toPdfBytes(const QString &text)
{
    // Plain ASCII needs no table look-up.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    return ascii ? text.toLatin1() : tv::cp1250::encode(text, '?');
}

QByteArray ascii85Encode(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() / 4 * 5 + 8);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; i += 4) {
        const qsizetype r = std::min<qsizetype>(4, n - i);
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k)
            value = (value << 8) | (k < r ? data[i + k] : 0u);
        if (r == 4 && value == 0) {
            out.append('z');
            continue;
        }
        char group[5];
        for (int k = 4; k >= 0; --k) {
            group[k] = char('!' + value % 85);
            value /= 85;
        }
        out.append(group, int(r + 1));
    }
    out.append("~>");
    return out;
}

} // namespace tv::pdf
