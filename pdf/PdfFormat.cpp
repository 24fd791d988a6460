/*
 * Turns numbers, text and raw bytes into the character forms the PDF writer puts out. Numbers are
 * first rounded half to even; small floats then take a direct integer route, while other floats
 * and doubles go through shortestChars. Text has its look-alikes substituted before it is encoded
 * as cp1250, and what still has no code becomes "?". Such characters are reported to the
 * UnprintableCharacters object current on the thread. These objects form a chain through outer_,
 * so they must be destroyed in the reverse order of their creation, on the thread that made them.
 */
#include "PdfFormat.h"

#include "platform/Cp1250.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tv::pdf {
namespace {

// The decimal digits of n (below 10,000) at p, no leading zeros; the end
// of what was written.
char *digitsBelow10000(unsigned n, char *p)
{
    // Each test looks at the whole of n, not at the single digit, so inner zeros survive: 407
    // skips the thousands and writes 4, 0 and 7.
    if (n >= 1000)
        *p++ = char('0' + n / 1000);
    if (n >= 100)
        *p++ = char('0' + n / 100 % 10);
    if (n >= 10)
        *p++ = char('0' + n / 10 % 10);
    *p++ = char('0' + n % 10);
    return p;
}

// Shortest text of a value already rounded, written into buf (kPdfNumberBuffer
// bytes); returns its length. T is float or double.
template<typename T>
qsizetype shortestChars(T value, int precision, int decimals, char *buf)
{
    if (value == T(0)) {
        buf[0] = '0'; // also turns -0 into 0
        return 1;
    }
    char *const end = buf + kPdfNumberBuffer;
    // In the general form precision counts significant digits and trailing zeros are already
    // dropped. It turns to an exponent for large or very small values: 12345678 with 7 digits
    // gives 1.234568e+07, which PDF cannot read, so the fixed form below replaces it.
    auto res = std::to_chars(buf, end, value, std::chars_format::general, precision);
    if (std::find(buf, res.ptr, 'e') == res.ptr)
        return res.ptr - buf;
    // Beyond the plain range of the general form: fixed notation, trimmed.
    res = std::to_chars(buf, end, value, std::chars_format::fixed, decimals);
    qsizetype n = res.ptr - buf;
    // Zeros may be trimmed only behind a point; without this test 20000000 written with 0 decimals
    // would shrink to 2.
    if (std::find(buf, res.ptr, '.') != res.ptr) {
        while (buf[n - 1] == '0')
            --n;
        if (buf[n - 1] == '.')
            --n;
    }
    return n;
}

} // namespace

qsizetype FormatPdfNumber(float value, int decimals, char *buf)
{
    const float r = roundHalfEven(value, decimals);
    if (decimals >= 0 && decimals <= 3 && std::fabs(r) < 10000.0f) {
        // Within 0.0005 of a whole number of thousandths below 10,000, all of
        // whose digits the 7 significant digits show: that number, written
        // directly.
        long long k = std::llrint(double(r) * 1000.0);
        // Returning before the sign is handled keeps a value such as -0.0001 at 3 decimals from
        // becoming "-0".
        if (k == 0) {
            buf[0] = '0';
            return 1;
        }
        char *p = buf;
        if (k < 0) {
            *p++ = '-';
            k = -k;
        }
        // Below 10,000 the whole part has at most four digits.
        p = digitsBelow10000(unsigned(k / 1000), p);
        // Digits stop as soon as the rest is zero. For -12.05, k is 12050 after the sign, the
        // whole part is 12 and fraction is 50: the digits 0 and 5 are written, the last zero is
        // not, giving "-12.05".
        const unsigned fraction = unsigned(k % 1000);
        if (fraction != 0) {
            *p++ = '.';
            *p++ = char('0' + fraction / 100);
            if (fraction % 100 != 0) {
                *p++ = char('0' + fraction / 10 % 10);
                if (fraction % 10 != 0)
                    *p++ = char('0' + fraction % 10);
            }
        }
        return p - buf;
    }
    return shortestChars(r, 7, decimals, buf);
}

QByteArray FormatPdfNumber(float value, int decimals)
{
    char buf[kPdfNumberBuffer];
    return QByteArray(buf, FormatPdfNumber(value, decimals, buf));
}

QByteArray FormatPdfNumber(double value, int decimals)
{
    char buf[kPdfNumberBuffer];
    return QByteArray(buf, shortestChars(roundHalfEven(value, decimals), 15, decimals, buf));
}

// Whole numbers have nothing to round, so the decimals argument is ignored.
QByteArray FormatPdfNumber(std::int64_t value, int)
{
    return QByteArray::number(qint64(value));
}

QByteArray EscapePdfText(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        // Escaping both parentheses one by one means that unbalanced ones cannot end the literal
        // string early.
        if (c == '\\' || c == '(' || c == ')')
            out.append('\\');
        out.append(c);
    }
    return out;
}

namespace {

// Null while no collector lives on this thread; note then does nothing.
thread_local UnprintableCharacters *currentUnprintable = nullptr;

// Signs cp1250 lacks and how they print.
struct LookAlike {
    char16_t sign;
    const char *text;
};
constexpr LookAlike kLookAlikes[] = {
    {u'≥', ">="},  {u'≤', "<="},  {u'≠', "<>"}, {u'≈', "~"},   {u'→', "->"}, {u'←', "<-"}, {u'↔', "<->"},
    {u'⇒', "=>"},  {u'⇐', "<="},  {u'−', "-"},  {u'‐', "-"},   {u'‑', "-"},  {u'‒', "-"},  {u'―', "-"},
    {u'∙', "."},   {u'⋅', "."},   {u'′', "'"},  {u'″', "\""}, {u'²', "2"},  {u'³', "3"},  {u'¹', "1"},
    {u'½', "1/2"}, {u'¼', "1/4"}, {u'¾', "3/4"}, {u'\u2009', " "}, {u'\u202F', " "}, {u'\u2002', " "},
    {u'\u2003', " "}, {u'\u200B', ""}, {u'\uFEFF', ""}, {u'∞', "oo"}, {u'№', "No."}, {u'✓', "x"},
};

} // namespace

QString printableText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    // Works on UTF-16 units. The signs in the table take one unit each, so the halves of a
    // surrogate pair match none and are copied unchanged. The result can be longer than the input,
    // or shorter where a sign maps to an empty text.
    for (const QChar c : text) {
        const auto it = std::find_if(std::begin(kLookAlikes), std::end(kLookAlikes),
                                     [&](const LookAlike &l) { return l.sign == c.unicode(); });
        if (c.unicode() >= 0x80 && it != std::end(kLookAlikes))
            out += QLatin1String(it->text);
        else
            out += c;
    }
    return out;
}

UnprintableCharacters::UnprintableCharacters() : outer_(currentUnprintable)
{
    currentUnprintable = this;
}

UnprintableCharacters::~UnprintableCharacters()
{
    // Hands the notes back to the collector that was current before; characters noted here are not
    // passed on to it.
    currentUnprintable = outer_;
}

void UnprintableCharacters::note(char32_t c)
{
    if (!currentUnprintable)
        return;
    // A character beyond the 16-bit range becomes two units here, and contains looks for the pair
    // as a whole.
    const QString s = QString::fromUcs4(&c, 1);
    if (!currentUnprintable->chars_.contains(s))
        currentUnprintable->chars_ += s;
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
    // ASCII codes are the same in Latin-1 and cp1250, so this short way gives the same bytes.
    if (ascii)
        return text.toLatin1();
    const QString printable = printableText(text);
    // The check runs after the look-alikes are in place, so "≥" is not reported. Going by code
    // points makes a surrogate pair count as one character.
    if (currentUnprintable)
        for (const char32_t c : printable.toUcs4())
            if (!tv::cp1250::toByte(c))
                UnprintableCharacters::note(c);
    return tv::cp1250::encode(printable, '?');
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
        // The short form is for full groups only: a lone zero byte is written as "!!", because "z"
        // would decode to four bytes.
        if (r == 4 && value == 0) {
            out.append('z');
            continue;
        }
        char group[5];
        // The remainder yields the lowest digit first, so the group is filled from its end.
        for (int k = 4; k >= 0; --k) {
            group[k] = char('!' + value % 85);
            value /= 85;
        }
        // A last group of r bytes, padded with zeros, is cut to r + 1 characters, from which a
        // decoder recovers r. The single byte "A" gives "5l".
        out.append(group, int(r + 1));
    }
    out.append("~>");
    return out;
}

} // namespace tv::pdf
