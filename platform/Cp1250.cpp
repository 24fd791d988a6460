/*
 * Converts between Qt strings and windows-1250 bytes through one table of the upper 128 bytes and
 * a reverse table built from it on first use. ASCII bypasses both. The string functions go through
 * toByte and fromByte for each character that needs a lookup, and differ in what they do when
 * there is no match: encode puts a replacement, encodeHtml a numeric entity, decode U+FFFD, and
 * canEncode answers false.
 */
#include "Cp1250.h"

#include <QList>

#include <array>

namespace tv::cp1250 {
namespace {

// Unicode code points of bytes 0x80..0xFF; 0 marks an undefined byte.
constexpr std::array<char16_t, 128> kHigh = {
0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9
};

// The byte of every BMP character, 0 where the code page has none (NUL
// itself is below 0x80 and never looked up here).
const std::array<unsigned char, 0x10000> &byteTable()
{
    // Built once, on the first call; C++ makes the initialisation of a local static safe between
    // threads.
    static const auto table = [] {
        std::array<unsigned char, 0x10000> t{};
        // Entry 10 is 0x0160, so t[0x0160] becomes 0x8A.
        for (std::size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] != 0)
                t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
        return t;
    }();
    return table;
}

} // namespace

std::optional<unsigned char> toByte(char32_t ch)
{
    if (ch < 0x80)
        return static_cast<unsigned char>(ch);
    // The bound keeps the index inside the table. A 0 found there can only mean no byte, since the
    // bytes stored start at 0x80.
    if (ch < 0x10000) {
        if (const unsigned char b = byteTable()[ch])
            return b;
    }
    return std::nullopt;
}

char32_t fromByte(unsigned char b)
{
    if (b < 0x80)
        return b;
    // The way back is not open for an undefined byte: 0x81 gives U+FFFD, for which toByte has
    // nothing.
    const char16_t c = kHigh[b - 0x80];
    return c ? char32_t(c) : char32_t(0xFFFD);
}

QByteArray encode(const QString &text, char replacement)
{
    QByteArray out;
    out.reserve(text.size());
    // Going by code points makes a surrogate pair one replacement, not two.
    for (char32_t ch : text.toUcs4()) {
        const auto b = toByte(ch);
        out.append(b ? char(*b) : replacement);
    }
    return out;
}

// ASCII is copied unchanged, markup signs such as & and < included. Throughout the loop the buffer
// holds the n bytes written plus one for each UTF-16 unit still to read, so the plain writes need
// no check.
QByteArray encodeHtml(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *o = out.data();
    qsizetype n = 0;
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    while (p < end) {
        char32_t ch = p->unicode();
        if (ch < 0x80) {
            o[n++] = char(ch);
            ++p;
            continue;
        }
        if (QChar::isHighSurrogate(ch) && p + 1 < end && p[1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(p[0], p[1]);
            ++p;
        }
        ++p;
        if (const auto b = toByte(ch)) {
            o[n++] = char(*b);
        } else {
            // An entity is longer than the character: grow what was reserved.
            const QByteArray entity = "&#" + QByteArray::number(uint(ch)) + ';';
            // Cut to the bytes written, add the entity, then restore one byte per unread unit.
            // U+1F600 takes two units but gives the nine bytes "&#128512;". Resizing can move the
            // buffer, so o must be fetched again.
            out.resize(n);
            out.append(entity);
            out.resize(out.size() + (end - p));
            o = out.data();
            n += entity.size();
        }
    }
    out.resize(n);
    return out;
}

QString decode(QByteArrayView bytes)
{
    // Each byte gives exactly one QChar, as the table has no character beyond the BMP.
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *o = out.data();
    for (const char c : bytes)
        *o++ = QChar(char16_t(fromByte(static_cast<unsigned char>(c))));
    return out;
}

bool canEncode(const QString &text)
{
    // Stops at the first character without a byte; an empty text passes.
    for (char32_t ch : text.toUcs4())
        if (!toByte(ch))
            return false;
    return true;
}

} // namespace tv::cp1250
