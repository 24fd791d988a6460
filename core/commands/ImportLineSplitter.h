// The lines of an accounting export in one reading of the file: its line
// end and its quote rule. The same code splits every reading the file is
// tried in (ImportReadings.h) and the one it is read in.
//
// Line ends: CrLf, the exports' own: a line ends at CR LF or at a CR
// alone; a LF alone is text (a blank). Lf: a LF ends the line, a CR before
// it belongs to the line end and a CR alone is text.
//
// Quotes: quoted, the spreadsheet convention: a field that begins with a
// quote is one field up to its closing quote, whatever it holds; its tabs
// and line breaks are text (a blank each; CR LF one blank) and "" in it is
// one quote. A quote anywhere else, or a closing quote followed by anything
// but a tab, the line end or the end of the file, or a quoted field never
// closed, breaks the convention: the reading is no reading of the file
// (conventionKept() false). Not quoted: every quote is text and dropped.
//
// A line is handed in its text form. Its bytes live in a buffer the
// splitter owns until the handler returns; a line holds at most
// kMaxImportLineBytes bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVarLengthArray>

#include <functional>
#include <span>
#include <stdexcept>

namespace tv::core {

inline constexpr qsizetype kMaxImportLineBytes = 64 * 1024;

enum class ImportLineEnd {
    CrLf, // CR LF or a CR alone
    Lf,   // LF (a CR before it belongs to it)
};

// A line over the bound; `line` counts from 1.
class ImportLineTooLong : public std::runtime_error {
public:
    explicit ImportLineTooLong(qint64 line);
    qint64 line;
};

// A data line: the last character of its column 1 (double quotes and bytes
// 0xFF not counted) is a digit, and a later field holds text. A line without
// a tab, or whose other fields are empty (a title, a footer, a page number,
// as a spreadsheet writes them), is none, whatever it ends in.
bool isImportDataLine(QByteArrayView line);

// The fields of a line: its tabs and one.
int importLineFields(QByteArrayView line);

struct ImportLine {
    QByteArrayView text; // the text form, without its end; valid while the handler runs
    qint64 start = 0;    // the file offset of its first byte
    qint64 end = 0;      // the file offset after its line end (the file's size for the last line)
    // Where a line break outside a quoted field stood that this reading takes
    // as text (a LF alone of a CrLf reading, a CR alone of a Lf one): the
    // offsets of its blank in `text`.
    std::span<const qsizetype> breaks;
};

class ImportLineSplitter {
public:
    using LineHandler = std::function<void(const ImportLine &line)>;

    // quoted: the quote convention; bom: the file starts with a UTF-8 byte
    // order mark, which no line holds.
    ImportLineSplitter(ImportLineEnd lineEnd, bool quoted, bool bom);

    // Hands every line the block completes to onLine. Throws
    // ImportLineTooLong, naming the line, once a line passes the bound.
    void feed(QByteArrayView block, const LineHandler &onLine);
    // The end of the file: hands the last line when it has no end.
    void finish(const LineHandler &onLine);
    // Lines handed so far.
    qint64 lines() const { return lines_; }
    // The file offset where the line not yet handed begins.
    qint64 lineStart() const { return lineStart_; }

    ImportLineEnd lineEnd() const { return end_; }
    bool quoted() const { return quoted_; }
    // Another reading from here on: a splitter copied where two readings
    // part (before the byte that parts them) goes on as the other one.
    void setReading(ImportLineEnd lineEnd, bool quoted)
    {
        end_ = lineEnd;
        quoted_ = quoted;
    }
    // Quoted: every quote so far lies in a well-formed quoted field.
    bool conventionKept() const { return kept_; }
    // CrLf: the first line break outside quoted fields was a LF alone, so
    // that the file's first line ends in a LF (a file of LF lines).
    bool lfFirst() const { return lfFirst_; }

private:
    void append(QByteArrayView bytes);
    void blank() { append(QByteArrayView(" ", 1)); }
    void textBreak(); // a line break outside quotes that is text
    void endLine(qint64 end, const LineHandler &onLine);

    enum class Quote { None, In, Seen, Cr };

    ImportLineEnd end_;
    bool quoted_;
    qsizetype skip_;
    QByteArray line_;        // the text since the last line end
    QVarLengthArray<qsizetype, 8> breaks_;
    qint64 offset_ = 0;      // the bytes fed
    qint64 lineStart_ = 0;
    qint64 lines_ = 0;
    bool open_ = false;      // bytes since the last line end
    bool fieldStart_ = true; // the next byte begins a field
    bool cr_ = false;        // a CR outside quotes, the byte after it not yet seen
    bool crAfterClose_ = false; // that CR followed a closing quote
    bool crSeen_ = false;    // a CR outside quotes met
    bool kept_ = true;
    bool lfFirst_ = false;
    Quote quote_ = Quote::None; // In a quoted field; Seen: a quote in it; Cr: a CR in it
};

} // namespace tv::core
