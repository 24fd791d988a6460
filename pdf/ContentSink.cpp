#include "ContentSink.h"

#include "PdfFormat.h"
#include "platform/Cp1250.h"

#include <algorithm>
#include <array>

namespace tv::pdf {

static_assert(ContentSink::kBufferSize >= kPdfNumberBuffer, "a number fits the buffer");

void ContentSink::number(float value, int decimals)
{
    if (!out_) {
        count_ += FormatPdfNumber(value, decimals, buf_); // a counting sink's buffer is free
        return;
    }
    if (used_ + kPdfNumberBuffer > kBuffer)
        finish();
    used_ += FormatPdfNumber(value, decimals, buf_ + used_);
}

namespace {

// Each character below U+2200 (every character of the code page lies
// there): its cp1250 byte ("?" where the code page has none), and whether a
// literal string escapes it.
struct CharEntry {
    unsigned char byte;
    unsigned char escape;
};
constexpr char16_t kTableEnd = 0x2200;
const CharEntry *charTable()
{
    static const auto table = [] {
        std::array<CharEntry, kTableEnd> t{};
        for (char16_t c = 0; c < kTableEnd; ++c)
            t[c] = {cp1250::toByte(c).value_or('?'), c == u'\\' || c == u'(' || c == u')'};
        return t;
    }();
    return table.data();
}

// A surrogate pair (one "?") at p.
bool pairAt(const QChar *p, const QChar *end)
{
    return p->isHighSurrogate() && p + 1 < end && p[1].isLowSurrogate();
}

// The cp1250 bytes of [p, end) written at `out` (two at most a character);
// returns the end of what was written.
char *encodeInto(char *out, const QChar *p, const QChar *end, bool escaped)
{
    const CharEntry *const table = charTable();
    const unsigned char escapes = escaped ? 1 : 0;
    for (; p < end; ++p) {
        const char16_t c = p->unicode();
        if (c < kTableEnd) {
            const CharEntry e = table[c];
            *out = '\\'; // kept only when the character is escaped
            out += e.escape & escapes;
            *out++ = char(e.byte);
        } else {
            p += pairAt(p, end); // a pair is one character outside the code page
            *out++ = '?';
        }
    }
    return out;
}

} // namespace

void ContentSink::cp1250Text(const QString &text, bool escaped)
{
    const QChar *p = text.constData();
    const QChar *const end = p + text.size();
    // A sign the code page lacks prints by its look-alike, as toPdfBytes
    // writes it (and notes what has none).
    if (escaped && std::any_of(p, end, [table = charTable()](QChar c) {
            return c.unicode() >= kTableEnd || (table[c.unicode()].byte == '?' && c != u'?');
        })) {
        put(QByteArrayView(EscapePdfText(toPdfBytes(text))));
        return;
    }
    if (!out_) {
        // One byte a character (a surrogate pair is one "?"), one more for an escape.
        const CharEntry *const table = charTable();
        const unsigned char escapes = escaped ? 1 : 0;
        qsizetype n = end - p;
        for (; p < end; ++p) {
            const char16_t c = p->unicode();
            if (c < kTableEnd) {
                n += table[c].escape & escapes;
            } else if (pairAt(p, end)) {
                ++p;
                --n;
            }
        }
        count_ += n;
        return;
    }
    // Into the buffer a piece at a time, each piece with room for two bytes
    // a character; a surrogate pair is never cut between pieces.
    while (p < end) {
        if (kBuffer - used_ < 2 * std::min<qsizetype>(end - p, kBuffer / 2))
            finish();
        const QChar *pieceEnd = p + std::min<qsizetype>(end - p, (kBuffer - used_) / 2);
        if (pieceEnd < end && pieceEnd - p > 1 && pieceEnd[-1].isHighSurrogate())
            --pieceEnd;
        used_ = encodeInto(buf_ + used_, p, pieceEnd, escaped) - buf_;
        p = pieceEnd;
    }
}

} // namespace tv::pdf
