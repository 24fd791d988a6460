// The lines of an accounting export in a known format, as every reader of
// the file takes them.
//
// Line ends: the first line ends at its first line break (a title or header
// may end unlike the rows). Later lines end at the data lines' end
// (ImportLineEnd) and at CR LF. In a file whose lines end in LF or CR, the
// other lone break is text. In a file whose lines end in CR LF, a lone LF or
// CR (a spreadsheet cell's Alt+Enter) is text, unless the text before it
// (from the line's start) and the text after it (up to the next CR LF) are
// each a whole data line: a data line that holds the columns the import
// reads. Breaks inside a quoted field are always text (ImportFieldTokens).
//
// A line is handed in its text form: quotes resolved, a break or quoted tab
// that is text a blank. A line holds at most kMaxImportLineBytes bytes; the
// text up to a CR LF of a CR LF file at most kMaxImportRecordBytes.
#pragma once

#include "core/commands/ImportFields.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <stdexcept>

namespace tv::core {

enum class ImportLineEnd { CrLf, Cr, Lf };

// Bytes up to a CR LF that hold several lines run together by lone breaks.
inline constexpr qsizetype kMaxImportRecordBytes = 16 * kMaxImportLineBytes;

// A line over the bound; `line` counts from 1.
class ImportLineTooLong : public std::runtime_error {
public:
    explicit ImportLineTooLong(qint64 line);
    qint64 line;
};

// A data line: the last character of its column 1 (double quotes and bytes
// 0xFF not counted) is a digit.
bool isImportDataLine(QByteArrayView line);

struct ImportLine {
    QByteArrayView text; // the text form, without its end
    qint64 end = 0;      // the file offset after its line end (the file's size for the last line)
    // The line holds the columns of two rows: a row short of the columns
    // read, a lone break kept as text, and a whole data line after it.
    bool twoRows = false;
};

class ImportLineSplitter {
public:
    using LineHandler = std::function<void(const ImportLine &line)>;

    // lineEnd: the data lines' end; columns: those a data line must hold
    // (0: not known, a lone break of a CR LF file is then always text);
    // bom: the file starts with a UTF-8 byte order mark.
    ImportLineSplitter(ImportLineEnd lineEnd, int columns, bool bom);

    // Hands every line the block completes to onLine. Throws
    // ImportLineTooLong, naming the line, once a line passes the bound.
    void feed(QByteArrayView block, const LineHandler &onLine);
    // The end of the file: hands the last line when it has no end (a lone
    // break at the very end of the file ends it).
    void finish(const LineHandler &onLine);
    // Lines handed so far.
    qint64 lines() const { return lines_; }

private:
    class Builder;
    friend class Builder;

    void text(QByteArrayView bytes);
    // The piece of text not yet copied goes into record_.
    void keep();
    void lineBreak(ImportBreak kind, qint64 end);
    // The text up to a line end, cut at its lone breaks where they end lines.
    void resolve(qint64 end);
    void handOut(QByteArrayView text, qint64 end, bool twoRows);
    // The record as a whole data line from `from` to `to`.
    bool whole(qsizetype from, qsizetype to) const;
    bool dataLine(qsizetype from, qsizetype to) const;

    struct LoneBreak {
        qsizetype at;  // its blank in record_
        qint64 end;    // the file offset after it
    };

    ImportLineEnd end_;
    int columns_;
    ImportFieldTokens tokens_;
    const LineHandler *onLine_ = nullptr; // while feed or finish runs
    QByteArrayView piece_;   // the text since the last line end, while it is one piece of the block
    QByteArray record_;      // the text since the last line end, else
    QList<LoneBreak> lone_;  // the lone breaks in it that may end a line
    bool breakLast_ = false; // record_ ends in the blank of a lone break
    qint64 lines_ = 0;
    qint64 offset_ = 0;      // the bytes fed
    // While resolve runs: per place in record_, the tabs before it, the
    // next tab and the last character that is not a quote or 0xFF.
    QList<qsizetype> tabsBefore_, nextTab_, lastSign_;
};

} // namespace tv::core
