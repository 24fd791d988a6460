#include "documents/HtmlEntities.h"

#include <QHash>

#include <utility>

namespace tv::documents {
namespace {

// The longest reference body read between "&" and ";": "#x10FFFF" and the
// names below.
constexpr qsizetype kMaxReference = 8;

const QHash<QString, char32_t> &namedReferences()
{
    static const QHash<QString, char32_t> names = {
        {"amp", U'&'},      {"lt", U'<'},       {"gt", U'>'},       {"quot", U'"'},     {"apos", U'\''},
        {"nbsp", U' '},     {"shy", U'\u00AD'}, {"copy", U'©'},     {"reg", U'®'},      {"trade", U'™'},
        {"euro", U'€'},     {"sect", U'§'},     {"deg", U'°'},      {"plusmn", U'±'},   {"times", U'×'},
        {"divide", U'÷'},   {"middot", U'·'},   {"bull", U'•'},     {"hellip", U'…'},   {"ndash", U'–'},
        {"mdash", U'—'},    {"lsquo", U'‘'},    {"rsquo", U'’'},    {"sbquo", U'‚'},    {"ldquo", U'“'},
        {"rdquo", U'”'},    {"bdquo", U'„'},    {"laquo", U'«'},    {"raquo", U'»'},    {"micro", U'µ'},
        {"aacute", U'á'},   {"Aacute", U'Á'},   {"eacute", U'é'},   {"Eacute", U'É'},   {"iacute", U'í'},
        {"Iacute", U'Í'},   {"oacute", U'ó'},   {"Oacute", U'Ó'},   {"uacute", U'ú'},   {"Uacute", U'Ú'},
        {"yacute", U'ý'},   {"Yacute", U'Ý'},   {"ecaron", U'ě'},   {"Ecaron", U'Ě'},   {"scaron", U'š'},
        {"Scaron", U'Š'},   {"ccaron", U'č'},   {"Ccaron", U'Č'},   {"rcaron", U'ř'},   {"Rcaron", U'Ř'},
        {"zcaron", U'ž'},   {"Zcaron", U'Ž'},   {"dcaron", U'ď'},   {"Dcaron", U'Ď'},   {"tcaron", U'ť'},
        {"Tcaron", U'Ť'},   {"ncaron", U'ň'},   {"Ncaron", U'Ň'},   {"uring", U'ů'},    {"Uring", U'Ů'},
        {"auml", U'ä'},     {"Auml", U'Ä'},     {"ouml", U'ö'},     {"Ouml", U'Ö'},     {"uuml", U'ü'},
        {"Uuml", U'Ü'},     {"szlig", U'ß'},
    };
    return names;
}

int digitOf(QChar c, bool hex)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (hex && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (hex && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The character of the reference body between "&" and ";", or 0.
char32_t referenced(QStringView body)
{
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        if (digits.isEmpty())
            return 0;
        char32_t code = 0;
        for (QChar c : digits) {
            const int d = digitOf(c, hex);
            if (d < 0)
                return 0;
            code = code * (hex ? 16 : 10) + char32_t(d);
            if (code > 0x10FFFF)
                return 0;
        }
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            return 0;
        return code;
    }
    return namedReferences().value(body.toString(), 0);
}

// The character of the reference `text` starts with, and its length.
std::pair<char32_t, qsizetype> referenceAt(QStringView text)
{
    if (!text.startsWith(u'&'))
        return {0, 0};
    const QStringView ahead = text.mid(1, kMaxReference + 1);
    const qsizetype semicolon = ahead.indexOf(u';');
    const char32_t ch = semicolon > 0 ? referenced(ahead.left(semicolon)) : 0;
    return ch == 0 ? std::pair<char32_t, qsizetype>{0, 0} : std::pair<char32_t, qsizetype>{ch, semicolon + 2};
}

} // namespace

qsizetype referenceLength(QStringView text)
{
    return referenceAt(text).second;
}

QString decodeEntities(QString text, QStringView separators)
{
    qsizetype i = text.indexOf(u'&');
    if (i < 0)
        return text;
    // Decoded in place: a character is never longer than its reference, so
    // what is written stays behind what is still to be read.
    const qsizetype n = text.size();
    QChar *d = text.data();
    qsizetype written = i;
    while (i < n) {
        const auto [ch, length] = referenceAt(QStringView(d + i, n - i));
        if (length == 0) {
            d[written++] = d[i++];
            continue;
        }
        if (QChar::requiresSurrogates(ch)) {
            d[written++] = QChar(QChar::highSurrogate(ch));
            d[written++] = QChar(QChar::lowSurrogate(ch));
        } else {
            d[written++] = separators.contains(QChar(ch)) ? QChar(u'-') : QChar(ch);
        }
        i += length;
    }
    text.truncate(written);
    return text;
}

} // namespace tv::documents
