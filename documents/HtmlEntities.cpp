#include "documents/HtmlEntities.h"

#include "documents/NamedReferences.h"

#include <algorithm>
#include <cstring>

namespace tv::documents {
namespace {

// The longest name of the table, its ";" included.
constexpr qsizetype kLongestName = 32;

// What a reference stands for: one or two UTF-16 units, and the length of
// its text; length 0 when the text starts with no reference.
struct Reference {
    char16_t units[2] = {0, 0};
    int count = 0;
    qsizetype length = 0;
};

bool asciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool asciiAlphanumeric(char16_t c)
{
    return asciiDigit(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

int digitOf(char16_t c, bool hex)
{
    if (asciiDigit(c))
        return c - u'0';
    if (hex && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (hex && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The codes 0x80..0x9F as windows-1252 reads them, as browsers take them in a
// reference; the five it leaves undefined stay.
constexpr char16_t kC1[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                              0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// "&#" and digits, or "&#x" and hex digits, ";" optional: the digits end at
// the first character that is none. No code, a surrogate or one beyond
// Unicode stands for U+FFFD.
Reference numeric(QStringView text)
{
    qsizetype i = 2;
    const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
    if (hex)
        ++i;
    const qsizetype digits = i;
    char32_t code = 0;
    for (; i < text.size(); ++i) {
        const int d = digitOf(text[i].unicode(), hex);
        if (d < 0)
            break;
        code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(d), 0x110000);
    }
    if (i == digits)
        return {};
    if (i < text.size() && text[i] == u';')
        ++i;
    if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        code = 0xFFFD;
    else if (code >= 0x80 && code <= 0x9F)
        code = kC1[code - 0x80];
    Reference r;
    r.length = i;
    if (QChar::requiresSurrogates(code)) {
        r.units[0] = QChar::highSurrogate(code);
        r.units[1] = QChar::lowSurrogate(code);
        r.count = 2;
    } else {
        r.units[0] = char16_t(code);
        r.count = 1;
    }
    return r;
}

const detail::NamedReference *findName(const char *name)
{
    const auto *begin = std::begin(detail::kNamedReferences);
    const auto *end = std::end(detail::kNamedReferences);
    const auto *at = std::lower_bound(begin, end, name, [](const detail::NamedReference &r, const char *n) {
        return std::strcmp(r.name, n) < 0;
    });
    return at != end && std::strcmp(at->name, name) == 0 ? at : nullptr;
}

// "&" and the longest name of the table that follows it ("&amp;", "&notin;";
// the old names also without ";": "&amp ", "&copy2026" as "©2026").
Reference named(QStringView text)
{
    qsizetype run = 0;
    while (run < kLongestName && 1 + run < text.size() && asciiAlphanumeric(text[1 + run].unicode()))
        ++run;
    char name[kLongestName + 2];
    for (qsizetype k = 0; k < run; ++k)
        name[k] = char(text[1 + k].unicode());
    for (qsizetype length = run; length > 0; --length) {
        const detail::NamedReference *found = nullptr;
        qsizetype consumed = length + 1;
        if (1 + length < text.size() && text[1 + length] == u';') {
            name[length] = ';';
            name[length + 1] = '\0';
            found = findName(name);
            consumed = length + 2;
        }
        if (!found) {
            name[length] = '\0';
            found = findName(name);
            consumed = length + 1;
        }
        if (found) {
            Reference r;
            r.length = consumed;
            // A no-break space prints as a blank, as the plain text has it.
            r.units[0] = found->first == 0x00A0 ? u' ' : found->first;
            r.units[1] = found->second;
            r.count = found->second ? 2 : 1;
            return r;
        }
    }
    return {};
}

Reference referenceAt(QStringView text)
{
    if (text.size() < 2 || text[0] != u'&')
        return {};
    return text[1] == u'#' ? numeric(text) : named(text);
}

} // namespace

qsizetype referenceLength(QStringView text)
{
    return referenceAt(text).length;
}

QString decodeEntities(QString text, QStringView separators)
{
    qsizetype i = text.indexOf(u'&');
    if (i < 0)
        return text;
    // Decoded in place: what a reference stands for is never longer than its
    // text, so what is written stays behind what is still to be read.
    const qsizetype n = text.size();
    QChar *d = text.data();
    qsizetype written = i;
    while (i < n) {
        if (d[i] != u'&') {
            d[written++] = d[i++];
            continue;
        }
        const Reference r = referenceAt(QStringView(d + i, n - i));
        if (r.length == 0) {
            d[written++] = d[i++];
            continue;
        }
        for (int k = 0; k < r.count; ++k) {
            const QChar c(r.units[k]);
            d[written++] = r.count == 1 && separators.contains(c) ? QChar(u'-') : c;
        }
        i += r.length;
    }
    text.truncate(written);
    return text;
}

} // namespace tv::documents
