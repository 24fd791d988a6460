// Collation-like text comparison and LIKE matching.
#include "platform/db/Collation.h"

#include <array>

namespace tv::db {

namespace {

constexpr char16_t kTableSize = 0x180; // Basic Latin, Latin-1, Latin Extended-A

struct Tables
{
    std::array<char16_t, kTableSize> fold{};
    std::array<char16_t, kTableSize> primary{};   // collation weight
    std::array<char16_t, kTableSize> secondary{}; // accent mark, 0 = none
    char16_t chWeight = 0;
};

Tables buildTables()
{
    Tables t;
    // The Czech alphabet order; "ch" is handled separately, after "h".
    const QString alphabet = QStringLiteral("abcčdefghijklmnopqrřsštuvwxyzž");
    auto letterWeight = [&](char16_t lower) -> int {
        const qsizetype i = alphabet.indexOf(QChar(lower));
        if (i < 0)
            return -1;
        // Two steps per letter leave room for "ch" after "h".
        return 0x100 + 2 * int(i);
    };
    // With h at index 8 its weight is 0x110, so ch gets 0x111 and i follows at 0x112.
    t.chWeight = char16_t(letterWeight(u'h') + 1);
    for (char16_t c = 0; c < kTableSize; ++c) {
        const QChar q(c);
        const char16_t lower = q.toCaseFolded().unicode();
        t.fold[c] = lower;
        // Only the sorting weight changes: fold keeps 0xA0, so textEquals still tells it from a
        // plain space and trimTrailingBlanks leaves it in place.
        if (lower == 0xA0) { // no-break space counts as a blank
            t.primary[c] = u' ';
            continue;
        }
        int w = letterWeight(lower);
        if (w >= 0) {
            t.primary[c] = char16_t(w);
            continue;
        }
        // Accented letters outside the alphabet sort by their base letter plus a mark: á takes the
        // weight of a, 0x100, and secondary 0x301. č, ř, š and ž were already found above as
        // letters of their own and carry no mark.
        const QString dec = QChar(lower).decomposition();
        if (QChar(lower).decompositionTag() == QChar::Canonical && dec.size() == 2) {
            w = letterWeight(dec.at(0).toCaseFolded().unicode());
            if (w >= 0) {
                t.primary[c] = char16_t(w);
                t.secondary[c] = dec.at(1).unicode();
                continue;
            }
        }
        // Letters with no base in the alphabet, such as ß, share 0x17F, above ž at 0x13A. Digits
        // and punctuation keep their code, below a.
        t.primary[c] = q.isLetter() && c >= 0x80 ? char16_t(0x17F) : c;
    }
    return t;
}

const Tables &tables()
{
    // Built on the first call, which the language makes thread-safe, and only read afterwards.
    static const Tables t = buildTables();
    return t;
}

} // namespace

char16_t foldChar(char16_t c)
{
    if (c < kTableSize)
        return tables().fold[c];
    return QChar(c).toCaseFolded().unicode();
}

QString foldCase(QStringView text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < text.size(); ++i)
        d[i] = foldChar(text[i].unicode());
    return out;
}

QStringView trimTrailingBlanks(QStringView text)
{
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == QLatin1Char(' '))
        --n;
    return text.first(n);
}

// Case and trailing blanks are ignored but accents count: "Abc " equals "abc", while "á" differs
// from "a". Folding maps one unit to one unit, so unequal lengths can be rejected first.
bool textEquals(QStringView a, QStringView b)
{
    a = trimTrailingBlanks(a);
    b = trimTrailingBlanks(b);
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x != y && foldChar(x) != foldChar(y))
            return false;
    }
    return true;
}

QString collationKey(QStringView text)
{
    const Tables &t = tables();
    text = trimTrailingBlanks(text);
    const qsizetype n = text.size();
    // Room for two passes of at most n units and the separator; each "ch" takes one unit less per
    // pass, so the final resize cuts the rest.
    QString key(2 * n + 1, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    qsizetype k = 0;
    bool anyMark = false;
    // Pass 1: primary weights ("ch" is one letter). Pass 2, only when some
    // letter carries an accent: one mark per primary weight, after a 0x01.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c >= kTableSize) {
                out[k++] = pass == 0 ? foldChar(c) : u'\x20';
                continue;
            }
            if (t.fold[c] == u'c' && i + 1 < n && text[i + 1].unicode() < kTableSize
                && t.fold[text[i + 1].unicode()] == u'h') {
                out[k++] = pass == 0 ? t.chWeight : char16_t(u'\x20' + (t.secondary[c] ? t.secondary[c] - 0x2FF : 0));
                ++i;
                continue;
            }
            const char16_t m = t.secondary[c];
            if (pass == 0) {
                out[k++] = t.primary[c];
                anyMark = anyMark || m != 0;
            } else {
                // Combining marks start at U+0300, so no mark gives 0x20, a grave 0x21 and an
                // acute 0x22.
                out[k++] = char16_t(u'\x20' + (m ? m - 0x2FF : 0));
            }
        }
        // "á" becomes 0x100, 0x01, 0x22 and "a" just 0x100, so "a" sorts first; 0x01 is below the
        // weight of b, which keeps "á" ahead of "ab".
        if (!anyMark)
            break;
        if (pass == 0)
            out[k++] = u'\x01';
    }
    key.resize(k);
    return key;
}

// "Ab%c" splits into "ab" and "c". A wildcard at either end leaves an empty segment there, and
// even an empty pattern yields one segment, which matches() relies on. An underscore is an
// ordinary character.
LikePattern::LikePattern(QStringView pattern)
{
    QString current;
    for (QChar c : pattern) {
        if (c == QLatin1Char('%') || c == QLatin1Char('*')) {
            m_segments.push_back(current);
            current.clear();
        } else {
            current.append(QChar(foldChar(c.unicode())));
        }
    }
    m_segments.push_back(current);
}

namespace {

// Only the text is folded here; seg must be folded already, as the constructor does.
bool foldedAt(QStringView text, qsizetype pos, const QString &seg)
{
    if (pos + seg.size() > text.size())
        return false;
    const char16_t *s = reinterpret_cast<const char16_t *>(seg.constData());
    for (qsizetype i = 0; i < seg.size(); ++i)
        if (foldChar(text[pos + i].unicode()) != s[i])
            return false;
    return true;
}

} // namespace

bool LikePattern::matches(QStringView text) const
{
    const size_t n = m_segments.size();
    if (n == 1)
        return text.size() == m_segments[0].size() && foldedAt(text, 0, m_segments[0]);
    // First segment anchored at the start, last at the end, middle ones found
    // greedily from the left (leftmost matches leave the most room).
    const QString &first = m_segments.front();
    const QString &last = m_segments.back();
    // Keeps the two ends from sharing characters: "ab%ba" must not match "aba".
    if (text.size() < first.size() + last.size())
        return false;
    if (!foldedAt(text, 0, first) || !foldedAt(text, text.size() - last.size(), last))
        return false;
    qsizetype pos = first.size();
    const qsizetype end = text.size() - last.size();
    for (size_t k = 1; k + 1 < n; ++k) {
        const QString &seg = m_segments[k];
        if (seg.isEmpty())
            continue;
        bool found = false;
        // Stopping at end reserves the last segment's characters: "a%b%b" matches "abb" but not
        // "ab".
        for (; pos + seg.size() <= end; ++pos) {
            if (foldedAt(text, pos, seg)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
        pos += seg.size();
    }
    return true;
}

} // namespace tv::db
