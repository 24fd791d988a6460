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
    return FormatCastka(plainText());
}

QString Castka::plainText() const
{
    const quint64 a = h_ < 0 ? quint64(0) - quint64(h_) : quint64(h_);
    QString s = QString::number(a / 100) + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
    return h_ < 0 ? u'-' + s : s;
}

void CastkaTotal::add(const QString &stored)
{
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
    return leftOut_ == 0 ? sum_.text() : QStringLiteral("%1 (nesečteno: %2)").arg(sum_.text()).arg(leftOut_);
}

// --- typed amounts and quantities ---------------------------------------------

namespace {

bool isGroupBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == 0x00A0 || u == 0x2009 || u == 0x202F;
}

bool isOuterBlank(QChar c)
{
    return isGroupBlank(c) || c == u'\t' || c == u'\r' || c == u'\n';
}

bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QStringView trimOuter(QStringView s)
{
    while (!s.isEmpty() && isOuterBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isOuterBlank(s.back()))
        s.chop(1);
    return s;
}

// The digits of an integer part: ungrouped, or in groups of three after a
// first group of one to three, all separated by single blanks or all by
// points. Nothing for anything else.
std::optional<QString> groupedDigits(QStringView s)
{
    QString digits;
    int group = 0;       // digits of the current group
    int groups = 0;      // groups closed so far
    std::optional<bool> byPoints;
    for (const QChar c : s) {
        if (c >= u'0' && c <= u'9') {
            digits += c;
            ++group;
            continue;
        }
        const bool point = c == u'.';
        if (!point && !isGroupBlank(c))
            return std::nullopt;
        if (byPoints && *byPoints != point)
            return std::nullopt; // blanks and points mixed
        byPoints = point;
        if (group == 0 || (groups == 0 ? group > 3 : group != 3))
            return std::nullopt;
        ++groups;
        group = 0;
    }
    if (digits.isEmpty())
        return QString();
    if (groups > 0 && group != 3)
        return std::nullopt;
    return digits;
}

QString unreadable(TypedKind kind)
{
    return kind == TypedKind::Amount
               ? QStringLiteral("Částku nelze přečíst. Napište ji číslicemi, tisíce oddělte mezerou a desetinná "
                                "místa čárkou, např. 1 234,50.")
               : QStringLiteral("Množství nelze přečíst. Napište ho číslicemi, tisíce oddělte mezerou a desetinná "
                                "místa čárkou, např. 1 234,5.");
}

} // namespace

QString TypedNumber::text(QChar mark) const
{
    QString t = (negative ? QStringLiteral("-") : QString()) + whole;
    if (!decimals.isEmpty())
        t += mark + decimals;
    return t;
}

std::optional<TypedNumber> readTypedNumber(const QString &text, TypedKind kind, QString &refusal)
{
    QStringView t = trimOuter(text);
    TypedNumber n;
    if (t.isEmpty())
        return n;
    if (kind == TypedKind::Amount && t.endsWith(u"Kč", Qt::CaseInsensitive))
        t = trimOuter(t.chopped(2));
    if (t.startsWith(u'-')) {
        n.negative = true;
        t = t.mid(1);
    }
    QStringView intPart = t;
    QStringView dec;
    bool decimalMark = false;
    if (const qsizetype comma = t.indexOf(u','); comma >= 0) {
        intPart = t.left(comma);
        dec = t.mid(comma + 1);
        decimalMark = true;
    } else if (t.count(u'.') == 1) {
        const qsizetype p = t.indexOf(u'.');
        const QStringView before = t.left(p), after = t.mid(p + 1);
        if (after.size() == 3 && allDigits(after) && !before.isEmpty() && before.size() <= 3 && allDigits(before)
            && before.front() != u'0') {
            refusal = QStringLiteral("%1.%2 lze číst jako %1 %2 i jako %1,%2. Napište desetinnou čárkou, např. "
                                     "%1 %2 nebo %1,%2.")
                          .arg(before.toString(), after.toString());
            return std::nullopt;
        }
        if (!before.contains(u'.')) {
            intPart = before;
            dec = after;
            decimalMark = true;
        }
    }
    const std::optional<QString> digits = groupedDigits(intPart);
    if (!digits || !allDigits(dec) || (decimalMark && digits->isEmpty() && dec.isEmpty())
        || (!decimalMark && digits->isEmpty())) {
        refusal = unreadable(kind);
        return std::nullopt;
    }
    qsizetype lead = 0;
    while (lead < digits->size() - 1 && digits->at(lead) == u'0')
        ++lead;
    n.whole = digits->isEmpty() ? QStringLiteral("0") : digits->mid(lead);
    n.decimals = dec.toString();
    if (n.whole == u"0" && std::all_of(n.decimals.begin(), n.decimals.end(), [](QChar c) { return c == u'0'; }))
        n.negative = false;
    return n;
}

std::optional<Castka> typedAmount(const QString &text, QString &refusal)
{
    const std::optional<TypedNumber> n = readTypedNumber(text, TypedKind::Amount, refusal);
    if (!n)
        return std::nullopt;
    const QString outOfRange = QStringLiteral("Částka je mimo rozsah, který program umí sečíst (nejvýše "
                                              "999 999 999 999,99 Kč).");
    if (n->whole.size() > 12) {
        refusal = outOfRange;
        return std::nullopt;
    }
    const Hundredths r = roundToHundredths(readVal(n->text(u'.')));
    const qint64 h = (r.intDigits + r.decimals).toLongLong();
    if (h > kMaxTypedHundredths) {
        refusal = outOfRange;
        return std::nullopt;
    }
    return Castka::fromHundredths(n->negative ? -h : h);
}

std::optional<TypedNumber> typedQuantity(const QString &text, QString &refusal)
{
    std::optional<TypedNumber> n = readTypedNumber(text, TypedKind::Quantity, refusal);
    if (n && (n->whole.size() > 12 || n->decimals.size() > 6)) {
        refusal = QStringLiteral("Množství je mimo rozsah, který program umí spočítat (nejvýše 999 999 999 999 "
                                 "a šest desetinných míst).");
        return std::nullopt;
    }
    return n;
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
