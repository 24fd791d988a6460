#include "platform/EncodingEvidence.h"

#include "platform/Cp1250.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cstring>

namespace tv {

namespace {

// The length of the run of ASCII bytes at the start of [p, end).
qsizetype asciiRun(const unsigned char *p, const unsigned char *end)
{
    const unsigned char *q = p;
    for (; end - q >= 8; q += 8) {
        quint64 word;
        std::memcpy(&word, q, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (q != end && *q < 0x80)
        ++q;
    return q - p;
}

// The length of the valid UTF-8 sequence at p (its character in `ch`), or 0.
int utf8Sequence(const unsigned char *p, const unsigned char *end, char32_t &ch)
{
    const unsigned char c = *p;
    int need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
        ch = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        ch = c & 0x0F;
        if (c == 0xE0)
            lo = 0xA0; // no overlong form
        else if (c == 0xED)
            hi = 0x9F; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        ch = c & 0x07;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (end - p <= need)
        return 0;
    for (int i = 1; i <= need; ++i) {
        const unsigned char t = p[i];
        if (t < lo || t > hi)
            return 0;
        lo = 0x80;
        hi = 0xBF;
        ch = (ch << 6) | (t & 0x3F);
    }
    return need + 1;
}

// A character of Czech text: one windows-1250 has, or a combining mark that
// makes a Czech (or Slovak) letter of the ASCII letter before it.
bool czechCharacter(char32_t ch, unsigned char before)
{
    if (ch >= 0x300 && ch <= 0x36F) {
        const char *letters = nullptr;
        switch (ch) {
        case 0x301: letters = "aeiouylrAEIOUYLR"; break; // acute
        case 0x30C: letters = "cdenrstzlCDENRSTZL"; break; // caron
        case 0x30A: letters = "uU"; break; // ring
        case 0x308: letters = "aouAOU"; break; // diaeresis
        case 0x302: letters = "oO"; break; // circumflex
        default: return false;
        }
        return before != 0 && std::strchr(letters, before) != nullptr;
    }
    return cp1250::toByte(ch).has_value();
}

enum class ByteKind : unsigned char { Symbol, CzechLetter, OtherLetter, Undefined };

// What each byte over 0x7F is in windows-1250.
const std::array<ByteKind, 128> &cp1250Kinds()
{
    static const auto table = [] {
        const QString czech = QStringLiteral("áäčďéěíĺľňóôŕřšťúůýžÁÄČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽ");
        std::array<ByteKind, 128> t{};
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char32_t ch = cp1250::fromByte(static_cast<unsigned char>(b));
            ByteKind &k = t[std::size_t(b - 0x80)];
            if (ch == 0xFFFD)
                k = ByteKind::Undefined;
            else if (czech.contains(QChar(char16_t(ch))))
                k = ByteKind::CzechLetter;
            else if (QChar(char16_t(ch)).isLetter())
                k = ByteKind::OtherLetter;
        }
        return t;
    }();
    return table;
}

// Whether the bytes of a valid UTF-8 sequence read in windows-1250 as a
// Czech letter followed by Czech letters or the signs that stand beside
// them (no-break blank, dashes, lower and upper double quotes).
bool cp1250Like(const unsigned char *p, int n, const std::array<ByteKind, 128> &kinds)
{
    if (kinds[p[0] - 0x80] != ByteKind::CzechLetter)
        return false;
    for (int i = 1; i < n; ++i) {
        const unsigned char b = p[i];
        if (kinds[b - 0x80] != ByteKind::CzechLetter && b != 0xA0 && b != 0x96 && b != 0x97 && b != 0x84
            && b != 0x93)
            return false;
    }
    return true;
}

} // namespace

EncodingSigns encodingSigns(QByteArrayView bytes)
{
    EncodingSigns s;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    const auto &kinds = cp1250Kinds();
    const auto count1250 = [&](unsigned char b) {
        switch (kinds[b - 0x80]) {
        case ByteKind::Symbol: break;
        case ByteKind::CzechLetter: ++s.czechLetters1250; break;
        case ByteKind::OtherLetter: ++s.otherLetters1250; break;
        case ByteKind::Undefined: ++s.undefined1250; break;
        }
    };
    unsigned char before = 0; // the ASCII byte before p
    while (p != end) {
        const qsizetype run = asciiRun(p, end);
        if (run > 0) {
            p += run;
            before = p[-1];
            if (p == end)
                break;
        }
        char32_t ch = 0;
        const int n = utf8Sequence(p, end, ch);
        if (n == 0) {
            ++s.notUtf8;
            count1250(*p);
            ++p;
        } else {
            if (czechCharacter(ch, before)) {
                ++s.czechUtf8;
            } else {
                ++s.foreignUtf8;
                if (cp1250Like(p, n, kinds))
                    ++s.cp1250LikeUtf8;
            }
            for (int i = 0; i < n; ++i)
                count1250(p[i]);
            p += n;
        }
        before = 0;
    }
    return s;
}

bool looksCp1250(const EncodingSigns &s)
{
    return s.cp1250LikeUtf8 > 0 && s.cp1250LikeUtf8 == s.foreignUtf8 && s.czechUtf8 == 0 && s.notUtf8 == 0;
}

bool readsSoundlyAsUtf8(const EncodingSigns &signs)
{
    return signs.notUtf8 == 0;
}

bool readsSoundlyAsCp1250(const EncodingSigns &signs)
{
    return signs.undefined1250 == 0 && signs.czechUtf8 == 0;
}

void EncodingEvidence::add(const EncodingSigns &s, qint64 line)
{
    const auto note = [line](int count, qint64 &total, qint64 &first) {
        if (count > 0) {
            total += count;
            if (first == 0)
                first = line;
        }
    };
    note(s.czechUtf8, czechUtf8_, firstCzechUtf8_);
    note(s.foreignUtf8, foreignUtf8_, firstForeignUtf8_);
    note(s.notUtf8, notUtf8_, firstNotUtf8_);
    note(s.undefined1250, undefined_, firstUndefined_);
    czechLetters_ += s.czechLetters1250;
    note(s.otherLetters1250, otherLetters_, firstOtherLetter_);
    if (firstCp1250Like_ == 0 && looksCp1250(s))
        firstCp1250Like_ = line;
}

EncodingEvidence::Verdict EncodingEvidence::verdict() const
{
    using Kind = Verdict::Kind;
    if (czechUtf8_ > 0) {
        if (notUtf8_ > 0)
            return {Kind::Mixed, firstCzechUtf8_, firstNotUtf8_};
        // windows-1250 rows that happen to be valid UTF-8 beside UTF-8 rows.
        if (firstCp1250Like_ > 0)
            return {Kind::Mixed, firstCzechUtf8_, firstCp1250Like_, true};
        return {Kind::Utf8};
    }
    if (foreignUtf8_ == 0 && notUtf8_ == 0)
        return {Kind::Ascii};
    // No Czech UTF-8: the UTF-8 reading fails or gives other characters.
    const auto earliest = [](qint64 a, qint64 b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); };
    const qint64 notCzechUtf8 = earliest(firstNotUtf8_, firstForeignUtf8_);
    if (undefined_ > 0)
        return {Kind::Neither, notCzechUtf8, firstUndefined_};
    // Valid UTF-8 of other characters only ("ÍŽ" in windows-1250, or
    // Cyrillic in UTF-8): windows-1250 when its reading is mostly Czech letters.
    if (notUtf8_ == 0 && czechLetters_ <= otherLetters_)
        return {Kind::Neither, firstForeignUtf8_, firstOtherLetter_ > 0 ? firstOtherLetter_ : firstForeignUtf8_};
    return {Kind::Cp1250};
}

} // namespace tv
