#include "fuzz/RefreshMetaCheck.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tv::fuzz {
namespace {

bool blank(char16_t c) { return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' '; }

// The named references a browser decodes to ASCII characters and blanks; a
// name counts once its letters are there, ";" or not.
struct Named {
    const char16_t *name;
    char16_t c;
};
constexpr Named kNamed[] = {{u"amp", u'&'},         {u"lt", u'<'},        {u"gt", u'>'},       {u"quot", u'"'},
                            {u"apos", u'\''},        {u"Tab", u'\t'},      {u"NewLine", u'\n'}, {u"nbsp", u'\xA0'},
                            {u"hyphen", u'\x2010'},  {u"dash", u'\x2010'}, {u"equals", u'='},   {u"sol", u'/'},
                            {u"colon", u':'},        {u"semi", u';'},      {u"period", u'.'},   {u"comma", u','}};
constexpr int kLongestNamed = 7;

// The value of a decimal or hexadecimal digit, -1 for another character.
int digitOf(char16_t c, bool hex)
{
    static const std::u16string_view digits = u"0123456789abcdef";
    const char16_t lower = c >= u'A' && c <= u'F' ? char16_t(c + 32) : c;
    const std::size_t at = digits.find(lower);
    return at != std::u16string_view::npos && (hex || at < 10) ? int(at) : -1;
}

// One tag being read from a "<meta": where it stands and what it has seen.
// Every field that no longer matters is reset, so that two tags whose rest
// will read the same compare equal.
struct State {
    enum Place : std::uint8_t {
        AfterTagName, BeforeName, Name, AfterName, BeforeValue, Double, Single, Bare, AfterQuoted, SelfClosing
    };
    enum Reference : std::uint8_t { Plain, Amp, Hash, HashX, Digits, Letters, AfterLetters };

    Place place = AfterTagName;
    bool found = false;  // a finished attribute is http-equiv=refresh
    bool nameOk = false; // the name of the attribute whose value is being read
    // The characters of the current name or value, references decoded as
    // they come ...
    Reference reference = Plain;
    bool hex = false;
    char16_t x = 0;          // the "x" or "X" after "&#"
    std::uint32_t code = 0;  // the digits so far
    std::uint8_t letters = 0;
    char16_t letter[kLongestNamed] = {};
    // ... against the word they must be: its letters matched, -1 when
    // they cannot be it any more; after it only blanks (values only).
    std::int8_t matched = 0;
    bool after = false;

    bool operator==(const State &) const = default;

    void resetText()
    {
        reference = Plain;
        hex = false;
        x = 0;
        code = 0;
        letters = 0;
        std::fill(std::begin(letter), std::end(letter), u'\0');
        matched = 0;
        after = false;
    }
};

struct StateHash {
    std::size_t operator()(const State &s) const
    {
        std::uint64_t h = 1469598103934665603ull;
        auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
        mix(s.place);
        mix(s.found | s.nameOk << 1 | s.hex << 2 | s.after << 3);
        mix(s.reference);
        mix(s.x);
        mix(s.code);
        mix(s.letters);
        for (char16_t c : s.letter)
            mix(c);
        mix(std::uint8_t(s.matched));
        return std::size_t(h);
    }
};

// The word a name or a value must be; values may have blanks around it.
struct Word {
    const char16_t *letters;
    std::int8_t length;
    bool trimmed;
};
constexpr Word kName{u"http-equiv", 10, false};
constexpr Word kValue{u"refresh", 7, true};

class Reader {
public:
    explicit Reader(State &s) : s_(s) {}

    // Feeds one character of a name or value (`word` is what it must be).
    void feed(char16_t c, const Word &word)
    {
        switch (s_.reference) {
        case State::Plain: break;
        case State::AfterLetters:
            s_.reference = State::Plain;
            if (c == u';')
                return;
            break;
        case State::Amp:
            if (c == u'#') {
                s_.reference = State::Hash;
                return;
            }
            s_.reference = State::Letters;
            [[fallthrough]];
        case State::Letters:
            letters(c, word);
            return;
        case State::Hash:
            if (c == u'x' || c == u'X') {
                s_.reference = State::HashX;
                s_.x = c;
                return;
            }
            if (digitOf(c, false) >= 0) {
                s_.reference = State::Digits;
                s_.code = std::uint32_t(digitOf(c, false));
                return;
            }
            s_.reference = State::Plain;
            compare(u'&', word);
            compare(u'#', word);
            break;
        case State::HashX:
            if (digitOf(c, true) >= 0) {
                s_.reference = State::Digits;
                s_.hex = true;
                s_.code = std::uint32_t(digitOf(c, true));
                return;
            }
            s_.reference = State::Plain;
            compare(u'&', word);
            compare(u'#', word);
            compare(s_.x, word);
            s_.x = 0;
            break;
        case State::Digits: {
            const int d = digitOf(c, s_.hex);
            if (d >= 0) {
                s_.code = std::min<std::uint32_t>(s_.code * (s_.hex ? 16 : 10) + std::uint32_t(d), 0x110000);
                return;
            }
            compare(character(s_.code), word);
            s_.reference = State::Plain;
            s_.hex = false;
            s_.code = 0;
            if (c == u';')
                return;
            break;
        }
        }
        // Plain text.
        if (c == u'&')
            s_.reference = State::Amp;
        else
            compare(c, word);
    }

    // The name or value is complete: true when it is `word`.
    bool finish(const Word &word)
    {
        switch (s_.reference) {
        case State::Plain:
        case State::AfterLetters: break;
        case State::Amp: compare(u'&', word); break;
        case State::Letters:
            compare(u'&', word);
            for (int k = 0; k < s_.letters; ++k)
                compare(s_.letter[k], word);
            break;
        case State::Hash:
            compare(u'&', word);
            compare(u'#', word);
            break;
        case State::HashX:
            compare(u'&', word);
            compare(u'#', word);
            compare(s_.x, word);
            break;
        case State::Digits: compare(character(s_.code), word); break;
        }
        const bool ok = s_.matched == word.length;
        s_.resetText();
        return ok;
    }

private:
    static char16_t character(std::uint32_t code) { return code > 0 && code < 0xD800 ? char16_t(code) : u'\xFFFD'; }

    // A letter after "&": a name complete, one still possible, or none (the
    // "&" and the letters are text, and `c` is read again as text).
    void letters(char16_t c, const Word &word)
    {
        s_.letter[s_.letters++] = c;
        bool prefix = false;
        for (const Named &n : kNamed) {
            const std::u16string_view name(n.name);
            const std::u16string_view typed(s_.letter, s_.letters);
            if (name == typed) {
                clearLetters();
                s_.reference = State::AfterLetters;
                compare(n.c, word);
                return;
            }
            prefix = prefix || name.substr(0, typed.size()) == typed;
        }
        if (prefix && s_.letters < kLongestNamed)
            return;
        const int before = s_.letters - 1;
        char16_t kept[kLongestNamed];
        std::copy(s_.letter, s_.letter + before, kept);
        clearLetters();
        s_.reference = State::Plain;
        compare(u'&', word);
        for (int k = 0; k < before; ++k)
            compare(kept[k], word);
        feed(c, word);
    }

    void clearLetters()
    {
        s_.letters = 0;
        std::fill(std::begin(s_.letter), std::end(s_.letter), u'\0');
    }

    // One decoded character against the word, letters in any case.
    void compare(char16_t c, const Word &word)
    {
        std::int8_t &k = s_.matched;
        if (k < 0)
            return;
        const bool space = QChar(c).isSpace();
        if (s_.after) {
            if (!space)
                k = -1;
            return;
        }
        if (k == 0 && space && word.trimmed)
            return;
        if (k < word.length && QChar(c).toLower() == QChar(word.letters[k])) {
            ++k;
            return;
        }
        if (k == word.length && space && word.trimmed) {
            s_.after = true;
            return;
        }
        k = -1;
    }

    State &s_;
};

// Reads `c` into the tag of state `s`; true when it closes the tag.
bool step(State &s, char16_t c)
{
    Reader text(s);
    for (;;) {
        switch (s.place) {
        case State::AfterTagName:
            if (c == u'>')
                return true;
            s.place = c == u'/' ? State::SelfClosing : State::BeforeName;
            return false;
        case State::BeforeName:
            if (blank(c))
                return false;
            if (c == u'/') {
                s.place = State::SelfClosing;
                return false;
            }
            if (c == u'>')
                return true;
            s.place = State::Name;
            text.feed(c, kName);
            return false;
        case State::Name:
            if (blank(c) || c == u'/' || c == u'>') {
                s.nameOk = text.finish(kName);
                s.place = State::AfterName;
                continue; // read again after the name
            }
            if (c == u'=') {
                s.nameOk = text.finish(kName);
                s.place = State::BeforeValue;
                return false;
            }
            text.feed(c, kName);
            return false;
        case State::AfterName:
            if (blank(c))
                return false;
            if (c == u'=') {
                s.place = State::BeforeValue;
                return false;
            }
            s.nameOk = false; // an attribute without a value
            s.place = State::BeforeName;
            continue; // read again before a name
        case State::BeforeValue:
            if (blank(c))
                return false;
            if (c == u'>') {
                s.nameOk = false;
                return true;
            }
            s.place = c == u'"' ? State::Double : c == u'\'' ? State::Single : State::Bare;
            if (s.place == State::Bare)
                text.feed(c, kValue);
            return false;
        case State::Double:
        case State::Single:
            if (c == (s.place == State::Double ? u'"' : u'\'')) {
                s.found = text.finish(kValue) && s.nameOk ? true : s.found;
                s.nameOk = false;
                s.place = State::AfterQuoted;
                return false;
            }
            text.feed(c, kValue);
            return false;
        case State::Bare:
            if (blank(c) || c == u'>') {
                s.found = text.finish(kValue) && s.nameOk ? true : s.found;
                s.nameOk = false;
                s.place = State::BeforeName;
                return c == u'>';
            }
            text.feed(c, kValue);
            return false;
        case State::AfterQuoted:
        case State::SelfClosing:
            if (c == u'>')
                return true;
            if (c == u'/') {
                s.place = State::SelfClosing;
                return false;
            }
            s.place = State::BeforeName;
            if (blank(c))
                return false;
            continue; // read again before a name
        }
    }
}

} // namespace

QString refreshMetaIn(const QString &html)
{
    struct Tag {
        State state;
        qsizetype start;
    };
    std::vector<Tag> tags, next;
    std::unordered_map<State, std::size_t, StateHash> seen;
    constexpr std::size_t kFew = 16;
    qsizetype foundStart = -1, foundEnd = -1; // the earliest tag found so far
    auto report = [&](qsizetype start, qsizetype end) {
        if (foundStart < 0 || start < foundStart) {
            foundStart = start;
            foundEnd = end;
        }
    };
    const qsizetype n = html.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = html.at(i).unicode();
        // A tag whose name "meta" ends here begins to be read.
        if (i >= 5 && html.at(i - 5) == u'<' && (blank(c) || c == u'/' || c == u'>')
            && QStringView(html).mid(i - 4, 4).compare(QLatin1String("meta"), Qt::CaseInsensitive) == 0)
            tags.push_back({State{}, i - 5});
        if (tags.empty())
            continue;
        next.clear();
        bool hashed = false; // few tags are compared one by one
        for (Tag &t : tags) {
            if (step(t.state, c)) {
                if (t.state.found)
                    report(t.start, i + 1);
                continue;
            }
            // Tags in one state read the rest alike: the earliest stands for all.
            if (!hashed && next.size() == kFew) {
                seen.clear();
                for (std::size_t k = 0; k < next.size(); ++k)
                    seen.emplace(next[k].state, k);
                hashed = true;
            }
            std::size_t same = next.size();
            if (hashed) {
                const auto [at, added] = seen.try_emplace(t.state, next.size());
                same = added ? next.size() : at->second;
            } else {
                for (std::size_t k = 0; k < next.size(); ++k)
                    if (next[k].state == t.state)
                        same = k;
            }
            if (same == next.size())
                next.push_back(t);
            else if (t.start < next[same].start)
                next[same].start = t.start;
        }
        tags.swap(next);
    }
    // Unfinished tags: what follows the text would end them.
    for (const Tag &t : tags)
        report(t.start, n);
    if (n >= 5 && html.at(n - 5) == u'<'
        && QStringView(html).right(4).compare(QLatin1String("meta"), Qt::CaseInsensitive) == 0)
        report(n - 5, n);
    return foundStart < 0 ? QString() : html.mid(foundStart, foundEnd - foundStart);
}

namespace {

const QStringList &fetchingNames()
{
    static const QStringList names = {"meta",   "link",    "base",   "script", "iframe", "frame",
                                      "frameset", "object", "embed", "applet", "portal"};
    return names;
}

} // namespace

QString fetchingTagIn(const QString &html, const QStringList &except)
{
    for (qsizetype lt = html.indexOf(u'<'); lt >= 0; lt = html.indexOf(u'<', lt + 1)) {
        // The ASCII letters after the "<", as few as the longest name and one more.
        QString name;
        qsizetype i = lt + 1;
        for (; i < html.size() && name.size() <= 8; ++i) {
            const char16_t c = html.at(i).unicode();
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
                break;
            name += QChar(c).toLower();
        }
        for (const QString &n : fetchingNames()) {
            if (except.contains(n))
                continue;
            const bool atEnd = i == html.size() && n.startsWith(name);
            const bool whole = name == n && i < html.size()
                               && (blank(html.at(i).unicode()) || html.at(i) == u'/' || html.at(i) == u'>');
            if (atEnd || whole)
                return html.mid(lt, 40);
        }
    }
    return {};
}

bool mayHoldFetchingTag(const QString &html)
{
    for (qsizetype lt = html.indexOf(u'<'); lt >= 0; lt = html.indexOf(u'<', lt + 1)) {
        if (lt + 1 == html.size())
            return true;
        const QChar first = html.at(lt + 1).toLower();
        for (const QString &n : fetchingNames())
            if (html.at(lt + 1).unicode() < 0x80 && n.front() == first)
                return true;
    }
    return false;
}

} // namespace tv::fuzz
