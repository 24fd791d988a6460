// The UTF-8 check of bytes handed in blocks, and the choice between UTF-8
// and windows-1250 for text whose encoding is not declared.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace tv {

// Checks that bytes are UTF-8, handed in blocks of any size; counts the
// valid sequences of several bytes and the places UTF-8 cannot read.
class Utf8Check {
public:
    void feed(QByteArrayView block);
    // The end: a sequence cut short counts as a place UTF-8 cannot read.
    void finish();
    qint64 multiByte() const { return multiByte_; }
    // Valid sequences that Czech UTF-8 text is made of: two bytes led by
    // 0xC2..0xC5 (U+0080..U+017F: á, č, ř, ž, the no-break blank, §, °) or
    // three and four bytes. A windows-1250 capital (Č, Í, Ř, Ý ... 0xC6..0xDF)
    // followed by Š, Ž, š, ž, „ ... forms a valid pair of U+0180..U+07FF,
    // which Czech text does not use.
    qint64 czech() const { return czech_; }
    qint64 invalid() const { return invalid_; }
    // UTF-8 text, perhaps damaged: it holds a sequence of Czech UTF-8 text,
    // and its valid sequences of several bytes are at least as many as the
    // places UTF-8 cannot read (one character cut in half does not make
    // windows-1250 of it; windows-1250 text seldom holds a valid sequence and
    // holds many bytes UTF-8 cannot read).
    bool looksLikeUtf8() const { return czech_ > 0 && multiByte_ >= invalid_; }

private:
    void bad();

    int need_ = 0; // continuation bytes still due
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    unsigned char lead_ = 0; // the lead byte of the sequence being read
    qint64 multiByte_ = 0;
    qint64 czech_ = 0;
    qint64 invalid_ = 0;
};

// Whole bytes that UTF-8 reads.
bool isValidUtf8(QByteArrayView bytes);

// Text whose encoding is not declared: UTF-8 when the bytes look like UTF-8
// (a place UTF-8 cannot read becomes U+FFFD), windows-1250 otherwise.
QString decodeUtf8OrCp1250(QByteArrayView bytes);

} // namespace tv
