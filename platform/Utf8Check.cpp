/*
 * Checks UTF-8 byte by byte across blocks and uses the counts to choose a decoder for undeclared
 * text. feed carries an unfinished sequence in need_, lo_, hi_ and lead_ to the next call, so
 * finish must run before the counts are read.
 */
#include "platform/Utf8Check.h"

#include "platform/Cp1250.h"

#include <cstring>

namespace tv {

namespace {

// The length of the run of ASCII bytes at the start of [p, end).
qsizetype asciiRun(const char *p, const char *end)
{
    const char *q = p;
    for (; end - q >= 8; q += 8) {
        quint64 word;
        std::memcpy(&word, q, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (q != end && static_cast<unsigned char>(*q) < 0x80)
        ++q;
    return q - p;
}

} // namespace

void Utf8Check::bad()
{
    ++invalid_;
    need_ = 0;
    lo_ = 0x80;
    hi_ = 0xBF;
}

void Utf8Check::feed(QByteArrayView block)
{
    const char *const end = block.data() + block.size();
    for (const char *p = block.data(); p != end; ++p) {
        if (need_ == 0) {
            // Safe only between sequences: within one, an ASCII byte has to be seen as the cut.
            p += asciiRun(p, end);
            if (p == end)
                return;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (need_ > 0) {
            if (c >= lo_ && c <= hi_) {
                lo_ = 0x80;
                hi_ = 0xBF;
                if (--need_ == 0) {
                    ++multiByte_;
                    // The bytes C8 8A are a valid pair but raise multiByte_ only; C4 8D raises
                    // both counts.
                    if (lead_ <= 0xC5 || lead_ >= 0xE0)
                        ++czech_;
                }
                continue;
            }
            bad(); // the sequence is cut short: its byte is read again as a lead
            // An ASCII byte is complete in itself; going on would reach the last branch and count
            // a second invalid place.
            if (c < 0x80)
                continue;
        }
        lead_ = c;
        if (c >= 0xC2 && c <= 0xDF) {
            need_ = 1;
        } else if (c == 0xE0) {
            need_ = 2;
            lo_ = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            need_ = 2;
        } else if (c == 0xED) {
            need_ = 2;
            hi_ = 0x9F; // no surrogates
        } else if (c == 0xF0) {
            need_ = 3;
            lo_ = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            need_ = 3;
        } else if (c == 0xF4) {
            need_ = 3;
            hi_ = 0x8F; // nothing past U+10FFFF
        } else {
            bad();
        }
    }
}

void Utf8Check::finish()
{
    if (need_ > 0)
        bad();
}

bool isValidUtf8(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    check.finish();
    return check.invalid() == 0;
}

QString decodeUtf8OrCp1250(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    check.finish();
    // One valid "č" beside one cut sequence is still UTF-8 (1 against 1). Pure ASCII has no such
    // sequence and goes to windows-1250.
    return check.looksLikeUtf8() ? QString::fromUtf8(bytes) : cp1250::decode(bytes);
}

} // namespace tv
