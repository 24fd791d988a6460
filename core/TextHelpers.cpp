/*
 * Builds, cleans and takes apart the separated texts that the system uses as records and lists.
 * Separators arrive as character codes, which charFromCode turns into characters for GetField and
 * GetTokenRange. Nothing is kept between calls. EncodeText and DecodeText belong together and must
 * step through the same offsets, and CutAtCtrlChar relies on trimBlanks for its length.
 */
#include "core/TextHelpers.h"

#include "platform/Cp1250.h"
#include "platform/db/RowChanges.h"

#include <algorithm>
#include <cstring>

namespace tv::core {
namespace {

// Offsets of the text scrambler: start value and step per position.
constexpr int kScrambleStart = 17;
// Both directions of the scrambler use these two numbers, so changing either makes texts that are
// already encoded decode wrongly.
constexpr int kScrambleStep = 7;

// Empty or only blanks.
bool isBlank(const QString &s)
{
    return s.count(u' ') == s.size();
}

} // namespace

// Codes below 128 are the same in windows-1250 and Unicode; those up to 255 go through the code
// table, so 138 gives "Š". Any other code, negative ones included, keeps its low 16 bits as a
// UTF-16 unit.
QChar charFromCode(int code)
{
    if (code >= 0 && code < 128)
        return QChar(code);
    if (code >= 128 && code < 256) {
        const char32_t c = cp1250::fromByte(static_cast<unsigned char>(code));
        return c <= 0xFFFF ? QChar(char16_t(c)) : QChar(u'?');
    }
    return QChar(char16_t(code));
}

QString GetField(const QString &text, int index, int sepCode)
{
    // Code 0 is taken as 35 ("#"), so a NUL can never be the separator here.
    return db::partOf(text, index, charFromCode(sepCode == 0 ? 35 : sepCode));
}

QString recordItem(QString value)
{
    return value.replace(u'~', u'-');
}

QString subFieldItem(QString value)
{
    return value.replace(u'~', u'-').replace(u'#', u'-');
}

QString trimBlanks(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    // Stopping at `a` keeps the range valid for a text of blanks only, which gives "".
    while (b > a && s[b - 1] == u' ')
        --b;
    return s.mid(a, b - a);
}

// Uses two ways: a replacement that is not longer is written into `text` itself, a longer one into
// a new string. Returning before the first write when nothing matches leaves a shared text
// undetached.
QString &replaceAll(QString &text, QStringView before, QStringView after)
{
    if (before.isEmpty())
        return text;
    qsizetype hit = text.indexOf(before);
    if (hit < 0)
        return text;
    if (after.size() <= before.size()) {
        // Written over the text itself: what is written never reaches what
        // is still to be searched.
        QChar *d = text.data();
        // `from` is where the unread text starts and `written` where the result ends; `written`
        // never passes `from`, because each hit adds no more than it consumes. "a--b--c" with "--"
        // to "-" ends with written 4 and from 6; the last "c" moves to 4 and the length becomes 4
        // + 7 - 6 = 5: "a-b-c".
        qsizetype written = hit;
        qsizetype from = hit;
        for (; hit >= 0; hit = text.indexOf(before, from)) {
            // The two ranges may overlap, which memmove allows and memcpy does not.
            std::memmove(d + written, d + from, size_t(hit - from) * sizeof(QChar));
            written += hit - from;
            std::copy(after.begin(), after.end(), d + written);
            written += after.size();
            from = hit + before.size();
        }
        std::memmove(d + written, d + from, size_t(text.size() - from) * sizeof(QChar));
        text.truncate(written + text.size() - from);
        return text;
    }
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (; hit >= 0; hit = text.indexOf(before, from)) {
        out += QStringView(text).mid(from, hit - from);
        out += after;
        from = hit + before.size();
    }
    out += QStringView(text).mid(from);
    // `text` must stay untouched until here, since the loop searches it and copies pieces out of
    // it.
    text = std::move(out);
    return text;
}

QString trimLeading(const QString &s, QChar c)
{
    qsizetype a = 0;
    while (a < s.size() && s[a] == c)
        ++a;
    return s.mid(a);
}

// Leading blanks count towards the length, so they cost characters at the end: "  abc" has a
// trimmed length of 3 and gives "  a".
QString CutAtCtrlChar(const QString &s)
{
    // n: the length without leading and trailing blanks.
    const QString head = s.left(trimBlanks(s).size());
    for (qsizetype i = 0; i < head.size(); ++i)
        if (head[i].unicode() < 31)
            return head.left(i);
    return head;
}

QString CutAtNull(const QString &s)
{
    const qsizetype p = s.indexOf(QChar(0));
    return p < 0 ? s : s.left(p);
}

short CountChar(const QString &text, const QString &sep)
{
    if (text.isEmpty() || sep.isEmpty())
        return 0;
    qsizetype n = 0;
    for (qsizetype p = text.indexOf(sep); p >= 0; p = text.indexOf(sep, p + sep.size()))
        ++n;
    // A count above 32767 is held there, as it would not fit the short.
    return short(std::min<qsizetype>(n, 32767));
}

// `s` is rewritten before the characters are checked, so it is changed even when the answer is
// false. The sign is lost as well: a caller that needs it must look before calling.
bool IsNumberText(QString &s)
{
    if (isBlank(s))
        return false;
    s.replace(u' ', QChar(0xA0));
    s.remove(u'-');
    s.replace(u',', u'.');
    int points = 0;
    for (const QChar c : s) {
        if (c == u'.' && ++points >= 2)
            return false;
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != QChar(0xA0))
            return false;
    }
    return true;
}

// A missing part reads as "", so a text without points does not fail: "5" gives "05.".
QString NormalizeDate(const QString &s)
{
    if (QString(s).remove(u' ').isEmpty())
        return {};
    const QStringList parts = s.split(u'.');
    auto pad = [](const QString &p) { return p.size() == 1 ? u'0' + p : p; };
    QString out = pad(parts.value(0)) + u'.' + pad(parts.value(1));
    if (parts.size() > 2)
        out += u'.' + parts.value(2);
    return out;
}

// Code 0 means a NUL here, not "#" as in GetField. `lastToken` is raised before the tokens are
// looked for, so it may change although "" is returned.
QString GetTokenRange(const QString &text, int index, int sepCode, qint32 &lastToken)
{
    const QChar sep = charFromCode(sepCode);
    const qint64 first = qint64(index) + 1;
    if (first < 1)
        return {};
    if (lastToken < first)
        lastToken = qint32(first);
    // Start of token `first`.
    qsizetype start = 0;
    for (qint64 n = 1; n < first; ++n) {
        const qsizetype p = text.indexOf(sep, start);
        if (p < 0)
            return {};
        start = p + 1;
    }
    // End of token lastToken.
    qsizetype end = start;
    // Each token but the last steps over its separator; the last stops in front of it. For
    // "a~b~c~d" with index 1 and lastToken 3, start is 2 and end goes to 4, then 5, which gives
    // "b~c".
    for (qint64 n = first; n <= lastToken; ++n) {
        const qsizetype p = text.indexOf(sep, end);
        if (p < 0) {
            end = text.size();
            break;
        }
        end = n == lastToken ? p : p + 1;
    }
    return text.mid(start, end - start);
}

void SortVarArray(QList<QVariant> &values)
{
    auto isNumber = [](const QVariant &v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    // Numbers go before texts as a group because comparing mixed pairs as texts could contradict
    // the order by value, and stable_sort needs one consistent order.
    std::stable_sort(values.begin(), values.end(), [&](const QVariant &a, const QVariant &b) {
        const bool na = isNumber(a), nb = isNumber(b);
        if (na && nb)
            return a.toDouble() < b.toDouble();
        if (na != nb)
            return na;
        return a.toString() < b.toString();
    });
}

// "AB" gives "82~90": 65 + 17 and 66 + 24. It works on UTF-16 units, so a character outside the
// basic plane becomes two numbers.
QString EncodeText(const QString &text)
{
    QStringList numbers;
    int offset = kScrambleStart;
    for (const QChar c : text) {
        numbers << QString::number(int(c.unicode()) + offset);
        offset += kScrambleStep;
    }
    return numbers.join(u'~').remove(u' ');
}

QString DecodeText(const QString &code)
{
    QString out;
    int offset = kScrambleStart;
    for (const QString &field : code.split(u'~')) {
        if (field.isEmpty())
            break;
        const int v = field.toInt() - offset;
        if (v > 0 && v <= 0xFFFF)
            out.append(QChar(char16_t(v)));
        // The offset also grows after a field that gave no character, so that the fields behind it
        // still decode with the offset of their own position.
        offset += kScrambleStep;
    }
    return out.remove(u' ');
}

} // namespace tv::core
