// The bytes of an accounting export cut into field text, tabs and line
// breaks, as spreadsheets write them: a field that begins and ends with a
// double quote (the closing one followed by a tab, a line break or the end
// of the file) is one field, its tabs, CR and LF are text (a blank each; CR
// LF one blank) and "" in it is one quote; every other double quote is
// dropped. A field that begins with a quote but does not end so (a quote in
// it followed by anything else, no closing quote before the end of the file
// or within kMaxImportLineBytes) is no quoted field: its quotes are dropped
// and its tabs and breaks are what they are outside quotes.
//
// The bytes may come in blocks of any size: the pieces are the same.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tv::core {

inline constexpr qsizetype kMaxImportLineBytes = 64 * 1024;

// A line break outside a quoted field.
enum class ImportBreak { CrLf, Lf, Cr };

class ImportFieldTokens {
public:
    // What the bytes are, in file order.
    class Sink {
    public:
        virtual ~Sink() = default;
        // Text in file order, quotes already resolved: the tabs in it
        // separate fields (a tab inside a quoted field is a blank); a field
        // may come in several pieces.
        virtual void text(QByteArrayView bytes) = 0;
        // `end`: the offset in the file just after the break.
        virtual void lineBreak(ImportBreak kind, qint64 end) = 0;
    };

    // skip: bytes at the file's start that are no text (a byte order mark).
    explicit ImportFieldTokens(qsizetype skip = 0) : skip_(skip) {}

    void feed(QByteArrayView block, Sink &sink);
    // The end of the file.
    void finish(Sink &sink);

private:
    void run(QByteArrayView view, qint64 viewAt, bool last, Sink &sink);
    // The quoted field that opened at view[open]: closed, given up, or left
    // for the next block; returns where reading goes on, or -1 when waiting.
    qsizetype quoted(QByteArrayView view, qint64 viewAt, qsizetype open, qsizetype from, bool last, Sink &sink);

    qsizetype skip_;
    qint64 offset_ = 0;        // the file offset of the next byte fed
    bool fieldStart_ = true;   // the next byte begins a field
    bool pendingCr_ = false;   // a CR ended the last block: a LF may follow
    QByteArray carry_;         // an open quoted field, from its opening quote
    qint64 carryAt_ = 0;       // its file offset
    qsizetype carryScanned_ = 0; // the bytes of carry_ already looked at
    QByteArray quotedText_;    // the text of a closed quoted field
};

} // namespace tv::core
