/*
 * Decides how a file's bytes become text and writes text back with a UTF-8 mark. decodeTextFile
 * first rules out UTF-16 and UTF-32 from a sample of the start, then runs the whole file through
 * TextBytes, whose findings give the encoding, the refusal and the lines named in the message.
 * TextBytes is a state machine that keeps a half-read sequence between feed calls, so blocks must
 * come in file order and finish must follow the last one before the results are read.
 */
#include "platform/TextFileEncoding.h"

#include "platform/Cp1250.h"

#include <algorithm>
#include <cstring>

namespace tv::text {

namespace {

// The top bit of each of eight bytes; with kOnes it lets feed test a whole word at once.
constexpr quint64 kHigh = 0x8080808080808080ULL;
constexpr quint64 kOnes = 0x0101010101010101ULL;

bool undefinedIn1250(unsigned char b)
{
    return b == 0x81 || b == 0x83 || b == 0x88 || b == 0x90 || b == 0x98;
}

// The line (from 1, counted at LF) of the byte at `offset`.
qint64 lineAt(QByteArrayView bytes, qint64 offset)
{
    // A line feed at the offset itself is not counted: it belongs to the line it ends. The offset
    // must lie within the bytes, so the -1 of a finding that was not made must not come here.
    return std::count(bytes.begin(), bytes.begin() + offset, '\n') + 1;
}

} // namespace

bool startsWithUtf8Bom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", kUtf8BomSize));
}

WideEncoding wideEncoding(QByteArrayView start)
{
    start = start.first(std::min(start.size(), kWideSample));
    // A UTF-8 mark decides first: text with NUL characters written as UTF-8
    // may have its NUL bytes in the pattern of UTF-16.
    if (startsWithUtf8Bom(start))
        return WideEncoding::None;
    // The UTF-32 mark has to be tested before the UTF-16 one, because FF FE 00 00 also starts with
    // FF FE.
    if (start.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)) || start.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        return WideEncoding::Utf32;
    if (start.startsWith("\xFF\xFE") || start.startsWith("\xFE\xFF"))
        return WideEncoding::Utf16;
    // Latin text: UTF-32 has NUL bytes in two of every four places (the
    // upper half of each character) and a letter in the last or first one;
    // UTF-16 a NUL beside every other byte.
    qsizetype zeros[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < start.size(); ++i)
        if (start[i] == 0)
            ++zeros[i % 4];
    const qsizetype quads = start.size() / 4;
    // In a full sample of 512 bytes there are 128 groups of four: "most" needs at least 96 NUL
    // bytes in a place, "few" allows up to 32.
    const auto most = [&](qsizetype z) { return z * 4 >= quads * 3; };
    const auto few = [&](qsizetype z) { return z * 4 <= quads; };
    // The first pattern is little-endian, the second big-endian. Without the check on quads, a
    // start shorter than four bytes would pass both thresholds as zero against zero.
    if (quads > 0
        && ((most(zeros[2]) && most(zeros[3]) && few(zeros[0])) || (most(zeros[0]) && most(zeros[1]) && few(zeros[3]))))
        return WideEncoding::Utf32;
    const qsizetype even = zeros[0] + zeros[2], odd = zeros[1] + zeros[3];
    const qsizetype pairs = start.size() / 2;
    const qsizetype more = std::max(even, odd);
    // One side must have a NUL in at least half of the pairs and the other at most a quarter as
    // many. In 512 bytes, 128 NUL bytes at odd places and 32 at even ones still count as UTF-16.
    if (pairs > 0 && more * 2 >= pairs && std::min(even, odd) * 4 <= more)
        return WideEncoding::Utf16;
    return WideEncoding::None;
}

QString wideEncodingName(WideEncoding wide)
{
    // Call it only for a recognised wide encoding: None would come out as "UTF-16".
    return wide == WideEncoding::Utf32 ? QStringLiteral("UTF-32") : QStringLiteral("UTF-16");
}

// Keeps only the first unreadable place, then drops the unfinished sequence and restores the
// ordinary continuation range, so that the next byte is judged as a lead.
void TextBytes::bad(qint64 at)
{
    if (notUtf8_ < 0)
        notUtf8_ = at;
    need_ = 0;
    lo_ = 0x80;
    hi_ = 0xBF;
}

void TextBytes::feed(QByteArrayView block)
{
    const auto *const start = reinterpret_cast<const unsigned char *>(block.data());
    const auto *const end = start + block.size();
    // The first bytes are gathered in head_ because the mark may be split between blocks, even one
    // byte in each.
    for (qsizetype i = 0; offset_ + i < kUtf8BomSize && i < block.size(); ++i) {
        head_[offset_ + i] = start[i];
        if (offset_ + i == kUtf8BomSize - 1)
            bom_ = startsWithUtf8Bom(QByteArrayView(head_, kUtf8BomSize));
    }
    const auto at = [&](const unsigned char *p) { return offset_ + (p - start); };
    const unsigned char *p = start;
    while (p != end) {
        // Inside a sequence the fast ASCII scan is skipped: the next byte must first be tested as
        // a continuation, also when the sequence began in the previous block.
        if (need_ == 0) {
            // A run of ASCII, eight bytes at a time; a NUL noted.
            for (; end - p >= 8; p += 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                if (word & kHigh)
                    break;
                // The expression is nonzero exactly when the word holds a zero byte, so memchr is
                // sure to find one.
                if (nul_ < 0 && ((word - kOnes) & ~word & kHigh))
                    nul_ = at(static_cast<const unsigned char *>(std::memchr(p, 0, 8)));
            }
            for (; p != end && *p < 0x80; ++p)
                if (*p == 0 && nul_ < 0)
                    nul_ = at(p);
            if (p == end)
                break;
        }
        const unsigned char c = *p;
        if (c >= 0x80) {
            ascii_ = false;
            // Noted even inside valid UTF-8, since it is not yet known which encoding the file
            // has; refusal looks at it only once UTF-8 has failed.
            if (undefined_ < 0 && undefinedIn1250(c))
                undefined_ = at(p);
        }
        if (need_ > 0) {
            if (c >= lo_ && c <= hi_) {
                if (second_ == 0)
                    second_ = c;
                // The narrowed range after leads such as E0 or F4 applies to the second byte only.
                lo_ = 0x80;
                hi_ = 0xBF;
                // Leads C3 to C5 cover U+00C0 to U+017F. The bytes C4 8D ("č") set letter_ to the
                // offset of C4.
                if (--need_ == 0 && letter_ < 0 && lead_ >= 0xC3 && lead_ <= 0xC5
                    && !(lead_ == 0xC3 && (second_ == 0x97 || second_ == 0xB7))) { // not "×" or "÷"
                    letter_ = leadAt_;
                    letterBytes_[0] = char(lead_);
                    letterBytes_[1] = char(second_);
                }
                ++p;
                continue;
            }
            bad(leadAt_); // cut short: this byte is read again as a lead
            // The pointer stays put, and as bad cleared need_ the same byte now takes the lead
            // path. In C4 41 the C4 is reported and 41 is read as "A".
            continue;
        }
        lead_ = c;
        // Kept as an offset from the file's start, so it stays right when the sequence ends in a
        // later block.
        leadAt_ = at(p);
        second_ = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            need_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need_ = 2;
            if (c == 0xE0)
                lo_ = 0xA0; // no overlong form
            else if (c == 0xED)
                hi_ = 0x9F; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            need_ = 3;
            if (c == 0xF0)
                lo_ = 0x90;
            else if (c == 0xF4)
                hi_ = 0x8F; // nothing past U+10FFFF
        } else {
            // Stray continuation bytes, C0, C1 and F5 to FF cannot start a sequence.
            bad(leadAt_);
        }
        ++p;
    }
    // Moved only after the loop, because at() adds the block's position to the old value.
    offset_ += block.size();
}

QByteArray TextBytes::firstLetterBytes() const
{
    return letter_ < 0 ? QByteArray() : QByteArray(letterBytes_, 2);
}

void TextBytes::finish()
{
    if (need_ > 0)
        bad(leadAt_);
}

TextBytes::Refusal TextBytes::refusal(bool importFile) const
{
    if (notUtf8_ < 0)
        return Refusal::None;
    if (bom_)
        return Refusal::BomNotUtf8;
    if (!importFile)
        return Refusal::None;
    // Tested before the undefined byte, so a file with both faults is reported as mixed.
    if (letter_ >= 0)
        return Refusal::Mixed;
    if (undefined_ >= 0)
        return Refusal::Undefined;
    return Refusal::None;
}

QString decode(QByteArrayView bytes, Encoding encoding)
{
    if (encoding == Encoding::Utf8) {
        // fromUtf8 drops a mark at the start: here it is text.
        QString out = QString::fromUtf8(bytes);
        if (startsWithUtf8Bom(bytes))
            out.prepend(QChar(0xFEFF));
        return out;
    }
    QString out = cp1250::decode(bytes);
    // Relies on cp1250::decode giving one character for each byte, so that one index serves both.
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out.at(i) == QChar::ReplacementCharacter)
            out[i] = QChar(char16_t(static_cast<unsigned char>(bytes[i])));
    return out;
}

TextFile decodeTextFile(QByteArrayView bytes, bool importFile)
{
    TextFile out;
    // This must come before the UTF-8 check: Latin text in UTF-16 without a mark is ASCII and NUL
    // bytes, which are valid UTF-8.
    if (const WideEncoding wide = wideEncoding(bytes); wide != WideEncoding::None) {
        out.problem = QStringLiteral("soubor je v kódování %1; program čte soubory v kódování UTF-8 nebo windows-1250")
                          .arg(wideEncodingName(wide));
        return out;
    }
    TextBytes check;
    check.feed(bytes);
    check.finish();
    out.encoding = check.encoding();
    switch (check.refusal(importFile)) {
    case TextBytes::Refusal::None:
        break;
    case TextBytes::Refusal::BomNotUtf8:
        out.problem = QStringLiteral("soubor začíná značkou kódování UTF-8, ale řádek %1 není platný text v tomto "
                                     "kódování (soubor je poškozený)")
                          .arg(lineAt(bytes, check.firstNotUtf8()));
        break;
    case TextBytes::Refusal::Mixed:
        out.problem = QStringLiteral("řádek %1 obsahuje text v kódování UTF-8, řádek %2 bajty, které UTF-8 nepřečte "
                                     "(soubor je poškozený, např. useknutý uprostřed znaku, nebo smíšený ze dvou "
                                     "kódování)")
                          .arg(lineAt(bytes, check.firstLetterUtf8()))
                          .arg(lineAt(bytes, check.firstNotUtf8()));
        break;
    case TextBytes::Refusal::Undefined:
        out.problem = QStringLiteral("soubor není text v kódování UTF-8 ani windows-1250: v UTF-8 ho nedává řádek %1, "
                                     "ve windows-1250 řádek %2")
                          .arg(lineAt(bytes, check.firstNotUtf8()))
                          .arg(lineAt(bytes, check.firstUndefined1250()));
        break;
    }
    // The mark is cut off here because decode would keep it as U+FEFF. The text is filled in even
    // when a problem was set.
    out.text = decode(bytes.sliced(check.bom() ? kUtf8BomSize : 0), out.encoding);
    return out;
}

QByteArray encodeTextFile(const QString &text)
{
    // The mark is added even to an empty text, which gives three bytes.
    return QByteArrayView("\xEF\xBB\xBF", kUtf8BomSize).toByteArray() + text.toUtf8();
}

} // namespace tv::text
