#include "core/Castka.h"

#include "core/VbNumber.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tv::core {
namespace {

// The amount text with "." as its decimal point. Points that stand before
// the comma of a number ("1.234.567,8": only digits, blanks, signs and points
// before the ",") group thousands and go; then "," becomes ".". A text
// without a comma keeps its point as the decimal point.
QString commaToPoint(QString s)
{
    const qsizetype comma = s.indexOf(u',');
    bool groupingPoints = false;
    for (qsizetype i = 0; i < comma; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c == u'.') {
            groupingPoints = true;
        } else if (!(c >= u'0' && c <= u'9') && c != u' ' && c != u'\t' && c != u'\n' && c != u'\r' && c != u'-'
                   && c != u'+') {
            groupingPoints = false;
            break;
        }
    }
    if (groupingPoints)
        s = s.left(comma).remove(u'.') + s.mid(comma);
    s.replace(u',', u'.');
    return s;
}

// Digits grouped by three from the right.
QString groupDigits(const QString &digits)
{
    QString out = digits;
    for (qsizetype pos = out.size() - 3; pos > 0; pos -= 3)
        out.insert(pos, u' ');
    return out;
}

// Blanks taken off the width for d integer digits.
int widthReduction(qsizetype d)
{
    static const int k[] = {0, 0, 1, 2, 4, 5, 6, 8, 9, 10};
    return d >= 1 && d <= 9 ? k[d] : 0;
}

// The common amount texts ("-1 234,50", "1000", "0,5": blanks, one sign
// before the digits, at most two decimals after "," or ".") read directly;
// nullopt for anything else, which the general reader takes.
std::optional<qint64> parsePlain(const QString &text)
{
    qint64 v = 0;
    int intDigits = 0;
    int decDigits = -1; // -1 until the decimal separator
    bool negative = false;
    bool signOrDigit = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        if (c >= u'0' && c <= u'9') {
            if (decDigits >= 0 ? ++decDigits > 2 : ++intDigits > 15)
                return std::nullopt;
            v = v * 10 + (c - u'0');
            signOrDigit = true;
        } else if ((c == u'-' || c == u'+') && !signOrDigit && decDigits < 0) {
            negative = c == u'-';
            signOrDigit = true;
        } else if ((c == u',' || c == u'.') && decDigits < 0) {
            decDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    for (int d = std::max(decDigits, 0); d < 2; ++d)
        v *= 10;
    return negative ? -v : v;
}

} // namespace

Castka Castka::parse(const QString &text)
{
    if (const std::optional<qint64> plain = parsePlain(text))
        return fromHundredths(*plain);
    const Hundredths r = roundToHundredths(readVal(commaToPoint(text)));
    const QString all = r.intDigits + r.decimals;
    bool ok = false;
    const qint64 v = all.toLongLong(&ok);
    if (!ok)
        throw AmountError(QStringLiteral("Částka %1 je mimo rozsah, který program umí sečíst.").arg(text.trimmed()));
    return fromHundredths(r.negative ? -v : v);
}

namespace {

AmountError sumOutOfRange(Castka a, Castka b, const char *op)
{
    return AmountError(QStringLiteral("Výsledek %1 %2 %3 je mimo rozsah částek.")
                           .arg(a.plainText(), QString::fromLatin1(op), b.plainText()));
}

} // namespace

AmountError::AmountError(const QString &text) : std::overflow_error(text.toStdString()) {}

Castka Castka::operator-() const
{
    if (h_ == std::numeric_limits<qint64>::min())
        throw AmountError(QStringLiteral("Částka %1 je mimo rozsah částek.").arg(plainText()));
    return fromHundredths(-h_);
}

Castka &Castka::operator+=(Castka o)
{
    qint64 r = 0;
    if (__builtin_add_overflow(h_, o.h_, &r))
        throw sumOutOfRange(*this, o, "+");
    h_ = r;
    return *this;
}

Castka &Castka::operator-=(Castka o)
{
    qint64 r = 0;
    if (__builtin_sub_overflow(h_, o.h_, &r))
        throw sumOutOfRange(*this, o, "-");
    h_ = r;
    return *this;
}

QString Castka::text() const
{
    // What FormatCastka(plainText()) gives, written straight from the hundredths.
    const quint64 a = h_ < 0 ? quint64(0) - quint64(h_) : quint64(h_);
    char buf[32]; // "-92 233 720 368 547 758,08" at most
    char *const end = buf + sizeof buf;
    char *p = end;
    *--p = char('0' + a % 10);
    *--p = char('0' + a / 10 % 10);
    *--p = ',';
    quint64 whole = a / 100;
    for (int n = 0; n == 0 || whole != 0; ++n, whole /= 10) {
        if (n != 0 && n % 3 == 0)
            *--p = ' ';
        *--p = char('0' + whole % 10);
    }
    if (h_ < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString Castka::plainText() const
{
    const quint64 a = h_ < 0 ? quint64(0) - quint64(h_) : quint64(h_);
    QString s = QString::number(a / 100) + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    return h_ < 0 ? u'-' + s : s;
}

namespace {

// Whether the amount reading finds a number at the start of `text` (blanks
// skipped, an optional sign, then a digit or a decimal separator and a digit).
bool hasLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    const auto skip = [&] {
        while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t' || text.at(i) == u'\n'))
            ++i;
    };
    const auto digit = [&] { return i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; };
    skip();
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+')) {
        ++i;
        skip();
    }
    if (digit())
        return true;
    if (i < text.size() && (text.at(i) == u'.' || text.at(i) == u',')) {
        ++i;
        skip();
        return digit();
    }
    return false;
}

} // namespace

void CastkaTotal::add(const QString &stored)
{
    // A text that holds no amount ("abc", an import's error mark) is left out
    // and counted; an empty one is zero.
    if (!hasLeadingNumber(stored)) {
        if (!stored.trimmed().isEmpty())
            ++leftOut_;
        return;
    }
    try {
        add(Castka::parse(stored));
    } catch (const AmountError &) {
        ++leftOut_;
    }
}

void CastkaTotal::add(Castka amount)
{
    try {
        sum_ += amount;
    } catch (const AmountError &) {
        ++leftOut_;
    }
}

QString CastkaTotal::text() const
{
    return leftOut_ == 0 ? sum_.text() : QStringLiteral("%1 (nesečteno: %2)").arg(sum_.text(), QString::number(leftOut_));
}

QString FormatCastka(QString &amount, short &width)
{
    const Hundredths r = roundToHundredths(readVal(commaToPoint(amount)));
    const qsizetype d = r.intDigits.size();
    const QString formatted = groupDigits(r.intDigits) + u',' + r.decimals;

    int w = width - widthReduction(d);
    if (w <= d)
        w = int(d);
    width = short(std::min(w, int(std::numeric_limits<short>::max())));

    amount = r.intDigits + u',' + (r.decimals == u"00" ? QString() : r.decimals);
    return (r.negative ? QStringLiteral("-") : QString()) + QString(w - d, u' ') + formatted;
}

QString FormatCastka(const QString &amount, int width)
{
    QString a = amount;
    short w = short(std::clamp(width, -32768, 32767));
    return FormatCastka(a, w);
}

} // namespace tv::core
