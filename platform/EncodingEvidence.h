// The choice between UTF-8 and windows-1250 for a text file whose encoding
// is not declared, made from what each reading of its bytes gives: a reading
// is taken only when it is sound and gives Czech text.
//
// UTF-8 is sound when every byte is part of a valid sequence, and gives
// Czech text when its sequences are characters of Czech text (those that
// windows-1250 has: á, č, ř, the no-break blank, "–", "€" ..., or a
// combining mark that makes a Czech letter of the letter before it).
// windows-1250 capitals followed by Š, Ž, š ... ("ÍŽ" = CD 8E) and texts such
// as "Píšťala" (ED 9A 9D) or "Kč", no-break blank, "–" (E8 A0 96) form valid
// sequences of other characters (U+0180..U+07FF, Hangul, CJK) and so are not
// Czech UTF-8. windows-1250 is sound when no byte is one it leaves undefined
// (0x81 0x83 0x88 0x90 0x98), and does not give Czech text where the bytes
// hold a sequence of Czech UTF-8 ("Ĺ™" for "ř"). Czech UTF-8 beside a line
// that reads as windows-1250 Czech text though it is valid UTF-8 ("Píšťala")
// is mixed.
#pragma once

#include <QByteArrayView>

namespace tv {

// What the bytes of one line tell.
struct EncodingSigns {
    int czechUtf8 = 0;    // valid UTF-8 sequences of characters of Czech text
    int foreignUtf8 = 0;  // valid UTF-8 sequences of other characters
    int notUtf8 = 0;      // bytes UTF-8 cannot read
    int undefined1250 = 0; // bytes windows-1250 leaves undefined
    int czechLetters1250 = 0; // in the windows-1250 reading: Czech and Slovak letters
    int otherLetters1250 = 0; // ... and other letters
    // Valid UTF-8 sequences of other characters whose windows-1250 reading
    // is a Czech letter followed by Czech letters, no-break blanks, dashes
    // or quotes ("íšť" of "Píšťala", "č", no-break blank, "–").
    int cp1250LikeUtf8 = 0;
};

// Whether a line reads as windows-1250 Czech text although it is valid UTF-8:
// it holds no Czech UTF-8 and every sequence of other characters in it is one
// that windows-1250 reads as Czech text.
bool looksCp1250(const EncodingSigns &signs);

EncodingSigns encodingSigns(QByteArrayView bytes);

// Whether a line read in the encoding already chosen for its file gives
// sound text: UTF-8 without a byte it cannot read; windows-1250 without an
// undefined byte and without a sequence of Czech UTF-8.
bool readsSoundlyAsUtf8(const EncodingSigns &signs);
bool readsSoundlyAsCp1250(const EncodingSigns &signs);

// The signs of all the lines of a file, and the choice they make.
class EncodingEvidence {
public:
    // The signs of line `line` (from 1); lines are added in order.
    void add(const EncodingSigns &signs, qint64 line);

    struct Verdict {
        enum class Kind {
            Ascii,   // no byte over 0x7F: both readings are the same
            Utf8,
            Cp1250,
            Mixed,   // Czech UTF-8 beside bytes UTF-8 cannot read: damaged or mixed
            Neither, // neither reading gives sound Czech text
        };
        Kind kind = Kind::Ascii;
        // Mixed: a line of Czech UTF-8 and a line UTF-8 cannot read, or
        // one that looksCp1250.
        // Neither: a line UTF-8 does not read as Czech text and one that
        // windows-1250 does not.
        qint64 utf8Line = 0;
        qint64 otherLine = 0;
        // Mixed: otherLine is windows-1250 text that UTF-8 reads as other
        // characters ("Píšťala" as Hangul), not bytes UTF-8 cannot read.
        bool cp1250Text = false;
    };
    Verdict verdict() const;

    // The first line holding a byte UTF-8 cannot read; 0 for none.
    qint64 firstNotUtf8() const { return firstNotUtf8_; }

private:
    qint64 czechUtf8_ = 0, foreignUtf8_ = 0, notUtf8_ = 0, undefined_ = 0;
    qint64 czechLetters_ = 0, otherLetters_ = 0;
    qint64 firstCzechUtf8_ = 0, firstForeignUtf8_ = 0, firstNotUtf8_ = 0, firstUndefined_ = 0;
    qint64 firstOtherLetter_ = 0;
    qint64 firstCp1250Like_ = 0; // the first line that looksCp1250
};

} // namespace tv
