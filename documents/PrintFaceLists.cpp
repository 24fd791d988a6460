/*
 * Puts a print font in front of the first generic family found in a CSS font list. A small CSS
 * reader does the finding: parts splits a text at a separator, tokens splits one such part into
 * names and signs, and both step over strings, comments and escapes through skipOne.
 * withPrintFaces works on one value, withPrintFacesInStyle hands it the font values of a
 * declaration list, and withPrintFacesInTag takes the style and face values out of a start tag,
 * decodes them and writes back those that changed. No state is kept between calls.
 */
#include "documents/PrintFaceLists.h"

#include "documents/HtmlEntities.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace tv::documents {
namespace {

bool cssBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }
bool identChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c.unicode() >= 0x80;
}

// Where the string, comment or escape at `at` of `text` ends, `at` + 1 for
// any other character.
qsizetype skipOne(QStringView text, qsizetype at)
{
    const QChar c = text[at];
    if (c == u'"' || c == u'\'') {
        qsizetype i = at + 1;
        while (i < text.size() && text[i] != c && text[i] != u'\n') {
            // An escaped quote does not close the string. A backslash as the last character takes
            // i past the end, which the min below brings back.
            if (text[i] == u'\\')
                ++i;
            ++i;
        }
        return std::min(i + 1, text.size());
    }
    if (c == u'/' && at + 1 < text.size() && text[at + 1] == u'*') {
        const qsizetype end = text.indexOf(u"*/", at + 2);
        return end < 0 ? text.size() : end + 2;
    }
    if (c == u'\\')
        return std::min(at + 2, text.size());
    return at + 1;
}

// The parts of `text` between `separator`s outside strings, comments and
// brackets, as [from, to) pairs.
std::vector<std::pair<qsizetype, qsizetype>> parts(QStringView text, QChar separator)
{
    // The pairs leave out the separators: "a,b" gives [0, 1) and [2, 3). Even an empty text gives
    // one pair, (0, 0), so callers may use front() unchecked.
    std::vector<std::pair<qsizetype, qsizetype>> out;
    qsizetype from = 0;
    // A closing bracket without an opening one is ignored; after an opening one, separators do not
    // count until it is closed.
    int depth = 0;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c == u'(' || c == u'[' || c == u'{')
            ++depth;
        else if ((c == u')' || c == u']' || c == u'}') && depth > 0)
            --depth;
        else if (c == separator && depth == 0) {
            out.emplace_back(from, i);
            from = i + 1;
        }
        i = skipOne(text, i);
    }
    out.emplace_back(from, text.size());
    return out;
}

struct Token {
    qsizetype from, to;
    bool ident; // a plain name: letters, digits, "-" and "_", no escape
};

// The tokens of `text` but blanks and comments.
std::vector<Token> tokens(QStringView text)
{
    std::vector<Token> out;
    for (qsizetype i = 0; i < text.size();) {
        if (cssBlank(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            i = skipOne(text, i);
            continue;
        }
        if (identChar(text[i])) {
            qsizetype end = i;
            while (end < text.size() && identChar(text[end]))
                ++end;
            // A backslash here carries the name on as an escape, so what was read is just its
            // beginning: "serif\66" must not pass for serif.
            const bool escaped = end < text.size() && text[end] == u'\\';
            out.push_back({i, end, !escaped});
            i = end;
            continue;
        }
        // A string or an escape is one token, any other sign a token of its own: "120%" becomes
        // "120" and "%", and "calc(1em)" ends in ")".
        const qsizetype end = skipOne(text, i);
        out.push_back({i, end, false});
        i = end;
    }
    return out;
}

// The print face that goes before `name` when it is a generic family.
std::optional<QLatin1String> printFaceFor(QStringView name)
{
    // Names are compared whole, so "sans-serif" does not match "serif". Each face brings its own
    // comma and blank, ready to go right before the name.
    for (const char *sans : {"sans-serif", "system-ui", "ui-sans-serif"})
        if (name.compare(QLatin1String(sans), Qt::CaseInsensitive) == 0)
            return QLatin1String("'Print Sans', ");
    for (const char *serif : {"serif", "ui-serif"})
        if (name.compare(QLatin1String(serif), Qt::CaseInsensitive) == 0)
            return QLatin1String("'Print Serif', ");
    return std::nullopt;
}

// Whether the token before the first family of the font shorthand ends
// its size (11pt, 120%, 1.2, calc(...), small, /normal), so that the family
// is the one name after it and not the last word of a name ("11pt
// Liberation Serif").
bool endsSize(QStringView text, const std::vector<Token> &t, size_t at)
{
    const QStringView token = text.mid(t[at].from, t[at].to - t[at].from);
    if (token.front().isDigit() || token == u"%" || token == u")")
        return true;
    for (const char *size : {"xx-small", "x-small", "small", "medium", "large", "x-large", "xx-large", "xxx-large",
                             "larger", "smaller"})
        if (token.compare(QLatin1String(size), Qt::CaseInsensitive) == 0)
            return true;
    // "normal" by itself may be a style or a weight; it ends the size when it is the line height
    // after "/".
    return at > 0 && token.compare(u"normal", Qt::CaseInsensitive) == 0
           && text.mid(t[at - 1].from, t[at - 1].to - t[at - 1].from) == u"/";
}

bool asciiAlphanumeric(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// An attribute's value with its references decoded as a browser decodes
// them there: an old name without ";" before "=", a letter or a digit is
// text ("?a=1&copy=2"), and "&nbsp;" is a no-break space.
QString attributeText(QStringView raw)
{
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size();) {
        const qsizetype length = raw[i] == u'&' ? referenceLength(raw.mid(i)) : 0;
        // True for a reference without ";" that runs straight into more text. The size test must
        // come before raw[i + length], which would otherwise read past the end.
        const bool text = length > 0 && raw[i + 1] != u'#' && raw[i + length - 1] != u';' && i + length < raw.size()
                          && (raw[i + length] == u'=' || asciiAlphanumeric(raw[i + length]));
        if (length == 0 || text) {
            out += raw[i++];
            continue;
        }
        const QStringView reference = raw.mid(i, length);
        out += reference.startsWith(u"&nbsp") ? QString(QChar(0x00A0)) : decodeEntities(reference.toString());
        i += length;
    }
    return out;
}

} // namespace

QString withPrintFaces(QStringView value, bool shorthand)
{
    const auto families = parts(value, u',');
    for (size_t n = 0; n < families.size(); ++n) {
        const auto [from, to] = families[n];
        std::vector<Token> t = tokens(value.mid(from, to - from));
        // "!important" after the last family.
        if (n + 1 == families.size() && t.size() >= 2 && value[from + t[t.size() - 2].from] == u'!'
            && value.mid(from + t.back().from, t.back().to - t.back().from).compare(u"important", Qt::CaseInsensitive) == 0)
            t.resize(t.size() - 2);
        if (t.empty())
            continue;
        // A generic family is one name alone; in the shorthand the first
        // family follows the style, weight and size.
        const bool sized = shorthand && n == 0;
        const Token &name = sized ? t.back() : t.front();
        // The test for two tokens also keeps t.size() - 2 from wrapping round: a shorthand of one
        // word, such as "inherit", has no size before it.
        if ((sized ? t.size() < 2 || !endsSize(value.mid(from, to - from), t, t.size() - 2) : t.size() != 1)
            || !name.ident)
            continue;
        if (const auto face = printFaceFor(value.mid(from + name.from, name.to - name.from))) {
            QString out = value.toString();
            // Token places count from the start of the part, so from is added: in "Open Sans",
            // sans-serif (with its quotes) the part starts at 12 and the name at 1, and the face
            // goes in at 13.
            out.insert(from + name.from, *face);
            return out;
        }
    }
    return value.toString();
}

QString withPrintFacesInStyle(QStringView declarations)
{
    QString out;
    qsizetype copied = 0;
    for (const auto &[from, to] : parts(declarations, u';')) {
        const QStringView declaration = declarations.mid(from, to - from);
        const qsizetype colon = parts(declaration, u':').front().second;
        if (colon >= declaration.size())
            continue;
        const std::vector<Token> name = tokens(declaration.first(colon));
        if (name.size() != 1 || !name.front().ident)
            continue;
        const QStringView property = declaration.mid(name.front().from, name.front().to - name.front().from);
        const bool family = property.compare(u"font-family", Qt::CaseInsensitive) == 0;
        if (!family && property.compare(u"font", Qt::CaseInsensitive) != 0)
            continue;
        const QStringView value = declaration.mid(colon + 1);
        const QString held = withPrintFaces(value, !family);
        // A face can only add characters, so an equal size means that nothing was changed.
        if (held.size() == value.size())
            continue;
        // Copies what was passed over since the last change, colon included; the ";" after the
        // value follows with the next copy. In "color:red;font:11pt serif" the value starts at 15,
        // so "color:red;font:" is copied first.
        out += declarations.mid(copied, from + colon + 1 - copied);
        out += held;
        copied = to;
    }
    if (copied == 0)
        return declarations.toString();
    out += declarations.mid(copied);
    return out;
}

QString withPrintFacesInTag(const QString &tag, bool fontTag, const std::vector<TagAttribute> &attributes)
{
    struct Change {
        qsizetype from, to;
        QString text;
    };
    std::vector<Change> changes;
    bool styleSeen = false, faceSeen = false;
    for (const TagAttribute &a : attributes) {
        const QStringView name = QStringView(tag).mid(a.nameFrom, a.nameTo - a.nameFrom);
        // The exchange runs only when the name matches, so the first style attribute sets the mark
        // and a second one is left alone.
        const bool style = name.compare(u"style", Qt::CaseInsensitive) == 0 && !std::exchange(styleSeen, true);
        const bool face = fontTag && name.compare(u"face", Qt::CaseInsensitive) == 0 && !std::exchange(faceSeen, true);
        if (!style && !face)
            continue;
        const QString value = attributeText(QStringView(tag).mid(a.valueFrom, a.valueTo - a.valueFrom));
        const QString held = style ? withPrintFacesInStyle(value) : withPrintFaces(value);
        if (held.size() == value.size())
            continue;
        QString written = held;
        // "&" goes first: the other way round, the "&" of "&quot;" would be escaped again.
        written.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
        changes.push_back({a.nameFrom, a.end, name.toString() + QStringLiteral("=\"") + written + QLatin1Char('"')});
    }
    if (changes.empty())
        return tag;
    QString out = tag;
    // From the last change to the first, since each one shifts the places behind it. This relies
    // on the attributes being listed in the tag's order.
    for (auto c = changes.rbegin(); c != changes.rend(); ++c)
        out.replace(c->from, c->to - c->from, c->text);
    return out;
}

} // namespace tv::documents
