/*
 * Reads amounts and quantities as people type them, with Czech grouping, decimal comma, currency
 * or unit, and refuses what could be read in two ways. readTypedNumber does the parsing and keeps
 * the number as digit texts, so nothing is rounded while reading. typedAmount and typedQuantity
 * call it and then apply their own range limits; each refusal comes with a Czech message in
 * `refusal`. quantityValue uses the same parser for stored texts but falls back to readVal instead
 * of refusing.
 */
#include "core/TypedNumber.h"

#include <algorithm>

namespace tv::core {
namespace {

// The blank, the no-break, the thin and the narrow no-break blank. Tabs and line breaks are left
// out, so they are accepted around a number but not between its digits.
bool isGroupBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || u == 0x00A0 || u == 0x2009 || u == 0x202F;
}

bool isOuterBlank(QChar c)
{
    return isGroupBlank(c) || c == u'\t' || c == u'\r' || c == u'\n';
}

// Accepts 0 to 9 only. QChar::isDigit also takes digits of other scripts, which TypedNumber::value
// would lose when it converts to Latin-1.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// True for an empty text as well, which is how "5," passes with no decimals.
bool allDigits(QStringView s)
{
    return std::all_of(s.begin(), s.end(), isDigit);
}

// "-", and the minus sign and the en dash that word processors put in its place.
bool isMinus(QChar c)
{
    return c == u'-' || c == u'\u2212' || c == u'\u2013';
}

// The result is a view into the caller's text and is valid only as long as that text is.
QStringView trimOuter(QStringView s)
{
    while (!s.isEmpty() && isOuterBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isOuterBlank(s.back()))
        s.chop(1);
    return s;
}

// The length of a closing "no decimals" mark (",-", ",--", ",–", ",—"), 0 when none.
qsizetype noDecimalsMark(QStringView t)
{
    for (const QStringView mark : {QStringView(u",--"), QStringView(u",-"), QStringView(u",\u2013"),
                                   QStringView(u",\u2014")})
        if (t.endsWith(mark))
            return mark.size();
    return 0;
}

// Where a quantity's unit begins: the first word after a blank that starts
// with a letter, "°" or "%"; -1 when there is none.
qsizetype unitStart(QStringView t)
{
    // Starts at 1 because a unit needs a blank before it: "12 ks" gives 3, while "12ks" gives -1
    // and is later refused for its letters.
    for (qsizetype i = 1; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (isGroupBlank(t.at(i - 1)) && (c.isLetter() || c == u'°' || c == u'%'))
            return i;
    }
    return -1;
}

// A unit is words; none of them may be a number or a multiplication ("2 x 10"
// reads as 2 or as 20), and a currency is no unit of a quantity.
bool soundUnit(QStringView unit)
{
    if (unit.compare(u"Kč", Qt::CaseInsensitive) == 0)
        return false;
    qsizetype i = 0;
    while (i < unit.size()) {
        while (i < unit.size() && isGroupBlank(unit.at(i)))
            ++i;
        qsizetype end = i;
        while (end < unit.size() && !isGroupBlank(unit.at(end)))
            ++end;
        const QStringView word = unit.mid(i, end - i);
        if (!word.isEmpty()) {
            const QChar first = word.front();
            // Only the first character of a word is tested, so "m2" is a unit while the "10" in "x
            // 10" is not.
            if (isDigit(first) || isMinus(first) || first == u'+' || first == u',' || first == u'.')
                return false;
            if (word == u"x" || word == u"X" || word == u"\u00d7")
                return false;
        }
        i = end;
    }
    return true;
}

// The digits of an integer part: ungrouped, or in groups of three after a
// first group of one to three, all separated by single blanks or all by
// points. Nothing for anything else.
std::optional<QString> groupedDigits(QStringView s)
{
    QString digits;
    int group = 0;  // digits of the current group
    int groups = 0; // groups closed so far
    std::optional<bool> byPoints;
    for (const QChar c : s) {
        if (isDigit(c)) {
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
        // A separator closes a group: the first may have one to three digits, each later one
        // exactly three. "1234 567" fails here because its first group has four.
        if (group == 0 || (groups == 0 ? group > 3 : group != 3))
            return std::nullopt;
        ++groups;
        group = 0;
    }
    // Reached without digits only for an empty text, as a leading separator has already failed.
    // Returning "" rather than nothing lets the caller accept ",50".
    if (digits.isEmpty())
        return QString();
    // The last group has no separator after it to check it, so it is checked here: "12 34" is
    // refused.
    if (groups > 0 && group != 3)
        return std::nullopt;
    return digits;
}

QString unreadable(TypedKind kind)
{
    return kind == TypedKind::Amount
               ? QStringLiteral("Částku nelze přečíst. Napište ji číslicemi, tisíce oddělte mezerou a desetinná "
                                "místa čárkou, např. 1 234,50.")
               : QStringLiteral("Množství nelze přečíst. Napište ho číslicemi, tisíce oddělte mezerou, desetinná "
                                "místa čárkou a jednotku za mezeru, např. 1 234,5 nebo 12 ks.");
}

} // namespace

// `mark` is written only when there are decimals, and the unit is not included.
QString TypedNumber::text(QChar mark) const
{
    QString t = (negative ? QStringLiteral("-") : QString()) + whole;
    if (!decimals.isEmpty())
        t += mark + decimals;
    return t;
}

// Shows at least two decimals and keeps further ones: 1234 with "5" gives "1 234,50", with "125"
// it gives "1 234,125".
QString TypedNumber::grouped() const
{
    QString d = decimals;
    while (d.size() < 2)
        d += u'0';
    // FormatCastka groups the whole part ("1 234,00"); its two zero decimals give way.
    return (negative ? QStringLiteral("-") : QString()) + FormatCastka(whole).chopped(2) + d;
}

// Removes zeros at both ends and keeps the value in the exponent: "120" and "50" form "12050" with
// exponent -2, which becomes "1205" with -1. A zero returns the default ValNumber, without a sign.
ValNumber TypedNumber::value() const
{
    ValNumber v;
    QByteArray digits = (whole + decimals).toLatin1();
    int exponent = -int(decimals.size());
    qsizetype lead = 0;
    while (lead < digits.size() && digits.at(lead) == '0')
        ++lead;
    digits.remove(0, lead);
    while (!digits.isEmpty() && digits.back() == '0') {
        digits.chop(1);
        ++exponent;
    }
    if (digits.isEmpty())
        return v;
    v.digits = digits;
    v.exponent = exponent;
    v.negative = negative;
    return v;
}

// Works from the outside in: first the currency or unit at the end, then the sign, then the
// decimal mark, and last the digit groups. `refusal` is written only when nothing is returned. An
// empty text is no refusal: it gives a TypedNumber whose `whole` is empty, unlike a typed "0".
std::optional<TypedNumber> readTypedNumber(const QString &text, TypedKind kind, QString &refusal)
{
    QStringView t = trimOuter(text);
    TypedNumber n;
    if (t.isEmpty())
        return n;
    if (kind == TypedKind::Amount && t.endsWith(u"Kč", Qt::CaseInsensitive))
        t = trimOuter(t.chopped(2));
    if (kind == TypedKind::Quantity) {
        if (const qsizetype u = unitStart(t); u > 0) {
            const QStringView unit = t.mid(u);
            if (!soundUnit(unit)) {
                refusal = unreadable(kind);
                return std::nullopt;
            }
            n.unit = unit.toString();
            t = trimOuter(t.left(u));
        }
    }
    // Only one sign is taken and blanks may follow it, so "- 5" is -5, while "--5" fails later at
    // the digits.
    if (!t.isEmpty() && (isMinus(t.front()) || t.front() == u'+')) {
        n.negative = isMinus(t.front());
        t = trimOuter(t.mid(1));
    }
    QStringView intPart = t;
    QStringView dec;
    bool decimalMark = false;
    // Tested before the plain comma, which would take the "-" of "1 234,-" for decimals and refuse
    // it.
    if (const qsizetype mark = noDecimalsMark(t); mark > 0) {
        intPart = t.chopped(mark);
        decimalMark = true;
        if (intPart.contains(u',')) {
            refusal = unreadable(kind);
            return std::nullopt;
        }
    } else if (const qsizetype comma = t.indexOf(u','); comma >= 0) {
        // Splits at the first comma; a second one ends up in the decimals and is refused there.
        // Points before the comma are then group marks: "1.234,50" is 1234,50.
        intPart = t.left(comma);
        dec = t.mid(comma + 1);
        decimalMark = true;
    } else if (t.count(u'.') == 1) {
        const qsizetype p = t.indexOf(u'.');
        const QStringView before = t.left(p), after = t.mid(p + 1);
        // A single point before exactly three digits may group or mark decimals, so "1.234" is
        // refused with both readings shown. "0.234" and "1234.567" cannot be grouped numbers and
        // are read as decimals. Texts with more points skip this branch and are read as groups:
        // "1.234.567" is 1234567.
        if (after.size() == 3 && allDigits(after) && !before.isEmpty() && before.size() <= 3 && allDigits(before)
            && before.front() != u'0') {
            refusal = QStringLiteral("%1.%2 lze číst jako %1 %2 i jako %1,%2. Napište desetinnou čárkou, např. "
                                     "%1 %2 nebo %1,%2.")
                          .arg(before.toString(), after.toString());
            return std::nullopt;
        }
        intPart = before;
        dec = after;
        decimalMark = true;
    }
    const std::optional<QString> digits = groupedDigits(intPart);
    // One side of a decimal mark may be empty but not both: ",50" and "5," pass, "," and ",-"
    // alone do not. Without a mark there must be digits, so a lone "Kč" or "-" is refused.
    if (!digits || !allDigits(dec) || (decimalMark && digits->isEmpty() && dec.isEmpty())
        || (!decimalMark && digits->isEmpty())) {
        refusal = unreadable(kind);
        return std::nullopt;
    }
    qsizetype lead = 0;
    // Stops before the last digit so that "000" leaves "0". For an empty text the limit is -1 and
    // the loop does not run.
    while (lead < digits->size() - 1 && digits->at(lead) == u'0')
        ++lead;
    n.whole = digits->isEmpty() ? QStringLiteral("0") : digits->mid(lead);
    n.decimals = dec.toString();
    // Keeps "-0" and "-0,00" from carrying a minus into text() and grouped().
    if (n.value().isZero())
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
    // Checked before the conversion so that a very long number cannot overflow qint64; leading
    // zeros are already gone, so the size is the true number of digits.
    if (n->whole.size() > 12) {
        refusal = outOfRange;
        return std::nullopt;
    }
    const Hundredths r = roundToHundredths(n->value());
    const qint64 h = (r.intDigits + r.decimals).toLongLong();
    // Needed beside the length check because rounding can carry: 999999999999,999 has twelve whole
    // digits but rounds to 1000000000000,00.
    if (h > kMaxTypedHundredths) {
        refusal = outOfRange;
        return std::nullopt;
    }
    return Castka::fromHundredths(n->negative ? -h : h);
}

std::optional<TypedNumber> typedQuantity(const QString &text, QString &refusal)
{
    std::optional<TypedNumber> n = readTypedNumber(text, TypedKind::Quantity, refusal);
    // Decimals are counted as typed, closing zeros included, so "1,0000000" is refused.
    if (n && (n->whole.size() > 12 || n->decimals.size() > 6)) {
        refusal = QStringLiteral("Množství je mimo rozsah, který program umí spočítat (nejvýše 999 999 999 999 "
                                 "a šest desetinných míst).");
        return std::nullopt;
    }
    return n;
}

// A stored text cannot be asked about again, so the refusal is dropped and readVal reads it with
// commas turned into points. "1.234", which is refused when typed, takes this way. The range
// limits of typedQuantity are not applied.
ValNumber quantityValue(const QString &stored)
{
    QString refusal;
    if (const std::optional<TypedNumber> n = readTypedNumber(stored, TypedKind::Quantity, refusal))
        return n->value();
    QString s = stored;
    s.replace(u',', u'.');
    return readVal(s);
}

} // namespace tv::core
