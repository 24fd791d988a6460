/*
 * Exact decimal arithmetic for store amounts: a value is the 128-bit integer m_ divided by
 * 10^scale_, so 12.5 is 125 with scale 1. Sums, products and parsed numbers pass through
 * normalise(), which leaves no trailing zeros in the fraction and at most 18 decimal places;
 * isWhole() relies on that. An overflow in sums and products throws core::AmountError instead of
 * wrapping.
 */
#include "store/Quantity.h"

#include "core/Castka.h"
#include "core/TypedNumber.h"

#include <limits>

namespace tv::store {

namespace {

constexpr int kMaxScale = 18;

// Beyond the 38 digits a mantissa holds: no store quantity comes near it.
[[noreturn]] void outOfRange()
{
    throw core::AmountError(QStringLiteral("Množství je mimo rozsah, který program umí spočítat."));
}

// The smallest __int128 is refused as well, because it has no positive counterpart and the code
// below negates mantissas freely.
__int128 checkedMul(__int128 a, __int128 b)
{
    __int128 r = 0;
    if (__builtin_mul_overflow(a, b, &r) || r == std::numeric_limits<__int128>::min())
        outOfRange();
    return r;
}

__int128 checkedAdd(__int128 a, __int128 b)
{
    __int128 r = 0;
    if (__builtin_add_overflow(a, b, &r) || r == std::numeric_limits<__int128>::min())
        outOfRange();
    return r;
}

// 10^38 is the largest power that fits; the callers here need at most 10^36.
__int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// a / 10^n rounded half to even.
__int128 divRound(__int128 a, int n)
{
    if (n <= 0)
        return a;
    const __int128 d = pow10(n);
    const bool neg = a < 0;
    __int128 u = neg ? -a : a;
    __int128 q = u / d;
    const __int128 r = u % d;
    // With n = 1, 25 is a tie with an even q and stays 2, while 35 goes up to 4. The sign was set
    // aside, so -35 gives -4.
    if (r * 2 > d || (r * 2 == d && (q % 2) != 0))
        ++q;
    return neg ? -q : q;
}

// Needs u >= 0: for a negative value the loop would not run and the text would be empty.
QString digitsOf(__int128 u)
{
    if (u == 0)
        return QStringLiteral("0");
    QString s;
    while (u > 0) {
        s.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    }
    return s;
}

} // namespace

Quantity Quantity::fromInt(qint64 n)
{
    Quantity q;
    q.m_ = n;
    return q;
}

Quantity Quantity::fromHundredths(qint64 h)
{
    Quantity q;
    q.m_ = h;
    q.scale_ = 2;
    q.normalise();
    return q;
}

Quantity Quantity::fromVal(const core::ValNumber &n)
{
    // At most 36 digits fit; further digits of a text are noise.
    QByteArray digits = n.digits;
    int exponent = n.exponent;
    if (digits.size() > 36) {
        // Raising the exponent by the digits cut keeps the magnitude: 40 digits with exponent -10
        // become 36 digits with exponent -6.
        exponent += int(digits.size()) - 36;
        digits.truncate(36);
    }
    if (exponent > 0 && digits.size() + exponent > 36)
        exponent = 36 - int(digits.size());
    Quantity q;
    // No digits means zero. So does an exponent below -54: even 36 digits then stay under 10^-18
    // by a factor of ten, which rounds to nothing.
    if (digits.isEmpty() || -exponent > 36 + kMaxScale)
        return q;
    for (char c : digits)
        q.m_ = q.m_ * 10 + (c - '0');
    if (exponent >= 0)
        q.m_ *= pow10(exponent);
    else
        q.scale_ = -exponent;
    if (n.negative)
        q.m_ = -q.m_;
    q.normalise();
    return q;
}

void Quantity::normalise()
{
    if (m_ == 0) {
        scale_ = 0;
        return;
    }
    while (scale_ > 0 && m_ % 10 == 0) {
        m_ /= 10;
        --scale_;
    }
    if (scale_ > kMaxScale) {
        m_ = divRound(m_, scale_ - kMaxScale);
        scale_ = kMaxScale;
        // Rounding can leave new trailing zeros or a plain 0, so the form is restored once more;
        // scale_ is now 18, so it goes no deeper.
        normalise();
    }
}

bool Quantity::isWhole() const
{
    return scale_ == 0;
}

Quantity operator+(Quantity a, Quantity b)
{
    const int s = qMax(a.scale_, b.scale_);
    Quantity r;
    // Both mantissas are brought to the larger scale first: 2.5 + 0.25 becomes 250 + 25 with scale
    // 2, which is 2.75.
    r.m_ = checkedAdd(checkedMul(a.m_, pow10(s - a.scale_)), checkedMul(b.m_, pow10(s - b.scale_)));
    r.scale_ = s;
    r.normalise();
    return r;
}

Quantity operator-(Quantity a, Quantity b)
{
    b.m_ = -b.m_;
    return a + b;
}

Quantity operator*(Quantity a, Quantity b)
{
    Quantity r;
    r.m_ = checkedMul(a.m_, b.m_);
    r.scale_ = a.scale_ + b.scale_;
    r.normalise();
    return r;
}

QString Quantity::text(QChar point) const
{
    __int128 m = m_;
    int scale = scale_;
    const bool neg = m < 0;
    __int128 u = neg ? -m : m;
    const int significant = int(digitsOf(u).size());
    // Shows at most 15 significant digits but shortens decimals only: 1234567890123.456 becomes
    // 1234567890123.46, while a long whole number keeps all its digits.
    if (significant > 15 && scale > 0) {
        const int cut = qMin(significant - 15, scale);
        u = divRound(u, cut);
        scale -= cut;
        while (scale > 0 && u % 10 == 0) {
            u /= 10;
            --scale;
        }
    }
    QString digits = digitsOf(u);
    if (scale > 0) {
        // 0.05 has the digits "5" and scale 2: two zeros make "005", and the point goes in after
        // the first.
        if (digits.size() <= scale)
            digits.prepend(QString(scale - digits.size() + 1, QLatin1Char('0')));
        digits.insert(digits.size() - scale, point);
    }
    if (neg && u != 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

Quantity readBalance(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    return Quantity::fromVal(core::readVal(stored.toString()));
}

std::optional<Quantity> typedStoreQuantity(const QString &text, QString &refusal)
{
    const std::optional<core::TypedNumber> n = core::typedQuantity(text, refusal);
    if (!n)
        return std::nullopt;
    return Quantity::fromVal(n->value());
}

// The zero rule: a single zero factor counts as 1, so 3 x 0 books 3 and 0 x 4 books 4; only 0 x 0
// books nothing.
Quantity bookedAmount(Quantity packages, Quantity pieces)
{
    if (packages.isZero() && pieces.isZero())
        return {};
    const Quantity one = Quantity::fromInt(1);
    return (packages.isZero() ? one : packages) * (pieces.isZero() ? one : pieces);
}

} // namespace tv::store
