#include "core/VbNumber.h"

#include <cmath>

namespace tv::core {
namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Next character index at or after i that is not skipped.
qsizetype skip(const QString &t, qsizetype i)
{
    while (i < t.size() && isSkipped(t[i]))
        ++i;
    return i;
}

// ASCII digits only, since readVal narrows the character to char; QChar::isDigit would also let in
// the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

double ValNumber::toDouble() const
{
    if (digits.isEmpty())
        return 0.0;
    // One text such as "-12005e-1" is converted in a single step; multiplying by a power of ten
    // could round more than once.
    const QByteArray text = (negative ? "-" : "") + digits + "e" + QByteArray::number(exponent);
    return text.toDouble();
}

ValNumber readVal(const QString &text)
{
    ValNumber n;
    qsizetype i = skip(text, 0);
    bool neg = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        neg = text[i] == u'-';
        i = skip(text, i + 1);
    }
    QByteArray mantissa;
    int fractionDigits = 0;
    bool point = false;
    bool anyDigit = false;
    for (; i < text.size(); i = skip(text, i + 1)) {
        const QChar c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            mantissa.append(char(c.unicode()));
            if (point)
                ++fractionDigits;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return n;
    long long exp = 0;
    if (i < text.size() && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        qsizetype j = skip(text, i + 1);
        bool expNeg = false;
        if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) {
            expNeg = text[j] == u'-';
            j = skip(text, j + 1);
        }
        // The cap keeps exp from overflowing on a long row of digits. With no digits after the
        // letter, as in "12e", exp stays 0.
        for (; j < text.size() && isDigit(text[j]); j = skip(text, j + 1))
            exp = std::min(exp * 10 + (text[j].unicode() - '0'), 100000LL);
        exp = expNeg ? -exp : exp;
    }
    // Normalise: no leading zeros, no trailing zeros (moved into the exponent).
    qsizetype lead = 0;
    while (lead < mantissa.size() && mantissa[lead] == '0')
        ++lead;
    mantissa.remove(0, lead);
    // "1 200.50" arrives as 120050 with two fraction digits, so e starts at -2; one trailing zero
    // goes and leaves 12005 with e = -1, which is 1200.5.
    long long e = exp - fractionDigits;
    while (!mantissa.isEmpty() && mantissa.endsWith('0')) {
        mantissa.chop(1);
        ++e;
    }
    // n is still untouched here, so "-0" comes out without a sign.
    if (mantissa.isEmpty())
        return n;
    n.digits = mantissa;
    n.exponent = int(std::clamp(e, -200000LL, 200000LL));
    n.negative = neg;
    return n;
}

double Val(const QString &text)
{
    return readVal(text).toDouble();
}

double RoundHalfEven(double x, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = x * scale;
    // floor goes down for negative numbers too: -2.5 gives lower -3 and diff 0.5, and as -3 is odd
    // the result is -2.
    const double lower = std::floor(scaled);
    const double diff = scaled - lower;
    double r;
    if (diff > 0.5)
        r = lower + 1.0;
    else if (diff < 0.5)
        r = lower;
    else
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    return r / scale;
}

Hundredths roundToHundredths(const ValNumber &n)
{
    Hundredths h;
    h.negative = n.negative;
    if (n.isZero())
        return h;
    // value * 100 = digits * 10^(exponent + 2)
    const long long shift = static_cast<long long>(n.exponent) + 2;
    QByteArray whole;     // integer part of value*100
    QByteArray remainder; // the digits cut off
    if (shift >= 0) {
        if (n.digits.size() + shift > 400) // far beyond any amount; keep the text finite
            whole = n.digits + QByteArray(400, '0');
        else
            whole = n.digits + QByteArray(qsizetype(shift), '0');
    } else {
        // The number of digits before the cut: 1.015 is 1015 with exponent -3, so shift is -1 and
        // cut is 3, giving whole 101 and remainder 5. That half goes up to 102, or 1.02, while
        // 1.005 stays 1.00.
        const qsizetype cut = n.digits.size() + qsizetype(shift);
        if (cut > 0) {
            whole = n.digits.left(cut);
            remainder = n.digits.mid(cut);
        } else {
            // All digits lie behind the cut; leading zeros of the remainder
            // make it smaller than a half.
            remainder = QByteArray(qsizetype(std::min<long long>(-cut, 400)), '0') + n.digits;
        }
    }
    bool up = false;
    if (!remainder.isEmpty()) {
        const char first = remainder[0];
        const bool restZero = remainder.mid(1).count('0') == remainder.size() - 1;
        if (first > '5' || (first == '5' && !restZero))
            up = true;
        else if (first == '5')
            up = !whole.isEmpty() && ((whole.back() - '0') % 2 == 1); // half: to even
    }
    if (whole.isEmpty())
        whole = "0";
    if (up) {
        // Carries through the nines: 9.995 is cut to 999, which becomes 000 and then 1000, giving
        // 10.00.
        qsizetype k = whole.size() - 1;
        while (k >= 0 && whole[k] == '9') {
            whole[k] = '0';
            --k;
        }
        if (k < 0)
            whole.prepend('1');
        else
            whole[k] = char(whole[k] + 1);
    }
    // Three digits leave at least one for the integer part: 5 becomes 005, split into 0 and 05.
    while (whole.size() < 3)
        whole.prepend('0');
    QByteArray intPart = whole.left(whole.size() - 2);
    qsizetype lead = 0;
    while (lead < intPart.size() - 1 && intPart[lead] == '0')
        ++lead;
    intPart.remove(0, lead);
    h.intDigits = QString::fromLatin1(intPart);
    h.decimals = QString::fromLatin1(whole.right(2));
    return h;
}

std::optional<qint64> wholeNumberIn(double x, qint64 lo, qint64 hi)
{
    if (!std::isfinite(x))
        return std::nullopt;
    // Cut before the range test, so 9.9 passes for hi = 9 and -0.5 for lo = 0.
    const double t = std::trunc(x);
    // Compared as doubles first: a cast of a double beyond qint64 is undefined.
    if (t < double(lo) || t > double(hi))
        return std::nullopt;
    const qint64 v = qint64(t);
    if (v < lo || v > hi)
        return std::nullopt;
    return v;
}

} // namespace tv::core
