// The refresh meta check read literally, as a reference for its tests: a
// start tag read afresh from every "<meta", its attributes collected, then
// decoded and compared. A pass over the rest of the text per "<meta".
#pragma once

#include <QList>
#include <QString>

namespace tv::fuzz::test {
namespace literal {

// Exactly the five characters that part attributes inside a tag. QChar::isSpace() would also take
// a no-break space, which here belongs to a name or value and is dropped only later, by trimmed()
// on a decoded value.
inline bool blank(QChar c) { return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' '; }

// Character references as a browser decodes them: numeric ones with or
// without ";", and the named ones that stand for ASCII characters.
inline QString decoded(const QString &text)
{
    // No name here is the start of another, so the order of the table does not matter. U+2010 is
    // not the ASCII "-", so "http&hyphen;equiv" does not become "http-equiv".
    static const std::pair<const char *, char16_t> named[] = {
        {"amp", u'&'}, {"lt", u'<'}, {"gt", u'>'}, {"quot", u'"'}, {"apos", u'\''}, {"Tab", u'\t'},
        {"NewLine", u'\n'}, {"nbsp", u'\xA0'}, {"hyphen", u'\x2010'}, {"dash", u'\x2010'}, {"equals", u'='},
        {"sol", u'/'}, {"colon", u':'}, {"semi", u';'}, {"period", u'.'}, {"comma", u','}};
    QString out;
    // One pass, and what was decoded is not read again: "&amp;#114;" gives "&#114;", not "r".
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        qsizetype j = i + 1;
        if (j < text.size() && text[j] == u'#') {
            ++j;
            const bool hex = j < text.size() && (text[j] == u'x' || text[j] == u'X');
            if (hex)
                ++j;
            const qsizetype digits = j;
            uint value = 0;
            while (j < text.size()) {
                const int d = hex ? QString(text[j]).toInt(nullptr, 16) : text[j].digitValue();
                // This test alone decides whether d counts: toInt() gives 0 for a character that
                // is no digit, and digitValue() also accepts digits of other scripts.
                const bool isDigit = hex ? QStringLiteral("0123456789abcdefABCDEF").contains(text[j])
                                         : (text[j] >= u'0' && text[j] <= u'9');
                if (!isDigit)
                    break;
                // Held at 0x110000, one past the last code point, so a long run of digits cannot
                // overflow and still ends as U+FFFD below.
                value = std::min<uint>(value * (hex ? 16 : 10) + uint(d), 0x110000);
                ++j;
            }
            // No digits, as in "&#x;": only the "&" is written and the loop goes on at "#", so the
            // text stays as it was.
            if (j == digits) {
                out += text[i];
                continue;
            }
            out += value > 0 && value < 0xD800 ? QChar(char16_t(value)) : QChar(u'\xFFFD');
            // Leaves i on the last character used, since the loop adds one. In "&#114efresh" the
            // digits stop at "e" and give "r"; in "&#x52efresh" the hex digits take "ef" as well
            // and give U+52EF.
            i = (j < text.size() && text[j] == u';') ? j : j - 1;
            continue;
        }
        bool found = false;
        for (const auto &[name, c] : named) {
            const QString n = QLatin1String(name);
            // Case counts and the ";" is optional: "&ampx" gives "&x", while "&Amp;" stays.
            if (QStringView(text).mid(j).startsWith(n)) {
                out += QChar(c);
                i = j + n.size() - 1;
                if (i + 1 < text.size() && text[i + 1] == u';')
                    ++i;
                found = true;
                break;
            }
        }
        if (!found)
            out += text[i];
    }
    return out;
}

// Attributes stand in text order, not yet decoded. A repeated name is kept each time, so a match
// in any of them counts.
struct Tag {
    qsizetype end = -1; // after its ">", -1 when the text ends first
    QList<std::pair<QString, QString>> attributes;
};

// The start tag from html[from] (a "<"), read after its name.
inline Tag readTag(const QString &html, qsizetype from)
{
    // One character per step. A state that leaves a character to the next state steps i back, and
    // the loop's ++i brings it round again.
    enum { BeforeName, Name, AfterName, BeforeValue, Double, Single, Bare, AfterQuoted, SelfClosing } state = BeforeName;
    Tag tag;
    QString name, value;
    bool pending = false;
    // Stores the attribute only when the next one starts or the tag or text ends, because a value
    // may still follow a name after blanks. Without pending, a tag with no attributes would get an
    // empty one.
    auto finish = [&] {
        if (pending)
            tag.attributes.append({name, value});
        pending = false;
        name.clear();
        value.clear();
    };
    // The tag ends at html[at] (a ">").
    auto closed = [&](qsizetype at) {
        finish();
        tag.end = at + 1;
        return tag;
    };
    auto start = [&](QChar c) {
        finish();
        name = c;
        pending = true;
        state = Name;
    };
    // The caller has checked the five characters of "<meta" and that a blank, "/", ">" or the end
    // of the text follows.
    for (qsizetype i = from + 5; i < html.size(); ++i) {
        const QChar c = html[i];
        if (i == from + 5) {
            // The character that ended the name "meta".
            if (c == u'>')
                return closed(i);
            state = c == u'/' ? SelfClosing : BeforeName;
            continue;
        }
        switch (state) {
        case BeforeName:
            if (blank(c))
                break;
            if (c == u'/')
                state = SelfClosing;
            else if (c == u'>')
                return closed(i);
            else
                start(c);
            break;
        case Name:
            if (blank(c) || c == u'/' || c == u'>') {
                state = AfterName;
                --i;
            } else if (c == u'=') {
                state = BeforeValue;
            } else {
                name += c;
            }
            break;
        case AfterName:
            // Blanks may stand before the "=", so "http-equiv = x" is one attribute; any other
            // character starts a new one and leaves this one without a value.
            if (blank(c))
                break;
            if (c == u'/')
                state = SelfClosing;
            else if (c == u'=')
                state = BeforeValue;
            else if (c == u'>')
                return closed(i);
            else
                start(c);
            break;
        case BeforeValue:
            if (blank(c))
                break;
            if (c == u'"')
                state = Double;
            else if (c == u'\'')
                state = Single;
            else if (c == u'>')
                return closed(i);
            else {
                value = c;
                state = Bare;
            }
            break;
        case Double:
        case Single:
            // Only the same quote ends the value; a ">" or "<" in it is plain text. A quote left
            // open runs to the end of the text.
            if (c == (state == Double ? u'"' : u'\''))
                state = AfterQuoted;
            else
                value += c;
            break;
        case Bare:
            // Neither "/" nor a quote ends a bare value: "refresh/content=0" is one value and not
            // "refresh".
            if (blank(c)) {
                state = BeforeName;
            } else if (c == u'>') {
                return closed(i);
            } else {
                value += c;
            }
            break;
        case AfterQuoted:
        case SelfClosing:
            if (c == u'>')
                return closed(i);
            if (c == u'/') {
                state = SelfClosing;
                break;
            }
            state = BeforeName;
            // The character already belongs to the next name, as "b" does in "a='x'b=c".
            if (!blank(c))
                --i;
            break;
        }
    }
    // The text ended inside the tag: the last attribute is kept, but end stays -1.
    finish();
    return tag;
}

} // namespace literal

inline QString literalRefreshMetaIn(const QString &html)
{
    using namespace literal;
    // Goes on right after this "<" and not after the tag just read, so a "<meta" inside another
    // tag's quoted value is read as a tag too.
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        if (!QStringView(html).mid(at + 1, 4).startsWith(QLatin1String("meta"), Qt::CaseInsensitive)
            || html.size() < at + 5)
            continue;
        // Refuses longer names such as "<metal". A "<meta" that ends the text passes and comes
        // back from readTag as unfinished.
        if (html.size() > at + 5 && !blank(html[at + 5]) && html[at + 5] != u'/' && html[at + 5] != u'>')
            continue;
        const Tag tag = readTag(html, at);
        if (tag.end < 0)
            return html.mid(at); // unfinished: what follows the text would end it
        // Decoding comes before trimming, so "&Tab;" beside the word is dropped as well. Blanks
        // inside the word stay, and "re fresh" does not match.
        for (const auto &[name, value] : tag.attributes)
            if (decoded(name).toLower() == QLatin1String("http-equiv")
                && decoded(value).trimmed().toLower() == QLatin1String("refresh"))
                return html.mid(at, tag.end - at);
    }
    return QString();
}

} // namespace tv::fuzz::test
