// The one decision on the encoding of a text file (imports, settings, the
// per-user store, form files, footers), made once for the whole file from
// its bytes, never line by line and never from which letters it holds:
// 1. a UTF-8 byte order mark: UTF-8; a byte UTF-8 cannot read refuses it;
// 2. UTF-16 or UTF-32 (a byte order mark, or NUL bytes in their pattern):
//    refused;
// 3. every byte valid UTF-8: UTF-8, whatever the script;
// 4. otherwise windows-1250. An import file is refused instead when it also
//    holds a valid UTF-8 sequence of a letter U+00C0..U+017F (UTF-8 pasted
//    into it, or a UTF-8 file cut inside a character) or a byte windows-1250
//    leaves undefined (0x81 0x83 0x88 0x90 0x98).
// A windows-1250 file whose every byte above 127 stands in a valid UTF-8
// sequence (only "ÄŤ", the bytes of "č") reads as UTF-8: no rule over the
// bytes tells the two apart.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tv::text {

enum class Encoding { Cp1250, Utf8 };
enum class WideEncoding { None, Utf16, Utf32 };

inline constexpr qsizetype kUtf8BomSize = 3;
bool startsWithUtf8Bom(QByteArrayView bytes);

// The first bytes looked at for UTF-16 and UTF-32.
inline constexpr qsizetype kWideSample = 512;
// UTF-16 or UTF-32 by a byte order mark, or by NUL bytes beside the bytes of
// Latin text in their pattern, in the first kWideSample bytes of a file.
WideEncoding wideEncoding(QByteArrayView start);
// "UTF-16" or "UTF-32".
QString wideEncodingName(WideEncoding wide);

// What the bytes of a whole file hold, handed in blocks of any size in file
// order (the byte order mark included). Offsets count from the file's start;
// -1 for none.
class TextBytes {
public:
    void feed(QByteArrayView block);
    // The end of the file: a sequence cut short there cannot be read.
    void finish();

    bool bom() const { return bom_; }
    // The first byte UTF-8 cannot read (of a sequence cut short: its lead).
    qint64 firstNotUtf8() const { return notUtf8_; }
    // The lead of the first valid UTF-8 sequence of a letter U+00C0..U+017F.
    qint64 firstLetterUtf8() const { return letter_; }
    // Its two bytes ("" when there is none).
    QByteArray firstLetterBytes() const;
    // The first byte windows-1250 leaves undefined.
    qint64 firstUndefined1250() const { return undefined_; }
    qint64 firstNul() const { return nul_; }
    // No byte above 127: every encoding gives the same text.
    bool ascii() const { return ascii_; }

    // Rules 1, 3 and 4 without the refusals.
    Encoding encoding() const { return bom_ || notUtf8_ < 0 ? Encoding::Utf8 : Encoding::Cp1250; }

    // Why the file cannot be read as text: a byte order mark on bytes UTF-8
    // cannot read; for an import file also windows-1250 beside UTF-8 letters
    // or with an undefined byte.
    enum class Refusal { None, BomNotUtf8, Mixed, Undefined };
    Refusal refusal(bool importFile) const;

private:
    void bad(qint64 at);

    qint64 offset_ = 0;
    unsigned char head_[kUtf8BomSize] = {};
    bool bom_ = false;
    int need_ = 0;       // continuation bytes still due
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    unsigned char lead_ = 0, second_ = 0;
    qint64 leadAt_ = 0;
    char letterBytes_[2] = {};
    qint64 notUtf8_ = -1, letter_ = -1, undefined_ = -1, nul_ = -1;
    bool ascii_ = true;
};

// The text of bytes in an encoding: UTF-8 (a byte it cannot read becomes
// U+FFFD) or windows-1250 (a byte it leaves undefined keeps its own code,
// U+0081 ..., so that a write gives it back).
QString decode(QByteArrayView bytes, Encoding encoding);

// A whole file of the program's kind (settings, form files, footers) read by
// the decision above, its lines counted at LF. importFile: a file whose text
// goes into the database (form files), refused as import files are.
struct TextFile {
    QString text;      // without the byte order mark
    Encoding encoding = Encoding::Utf8;
    // "" when the text is sound, else why not (Czech, naming the line): the
    // file is refused, and `text` is only what could be read (U+FFFD for
    // the bytes UTF-8 cannot read; nothing of UTF-16 or UTF-32).
    QString problem;
};
TextFile decodeTextFile(QByteArrayView bytes, bool importFile = false);

// The bytes the program writes for its own files: UTF-8 with a byte order
// mark, which reads back exactly.
QByteArray encodeTextFile(const QString &text);

} // namespace tv::text
