// The lines of an accounting export in its decided format (ImportFields.h),
// as every reader of the file takes them.
//
// A line is handed in its text form: quotes resolved by the file's rule, a
// break or tab that is text a blank. Its bytes live in a buffer the splitter
// owns until the handler returns; a line holds at most kMaxImportLineBytes
// bytes.
#pragma once

#include "core/commands/ImportFields.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <stdexcept>

namespace tv::core {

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

struct ImportLine {
    QByteArrayView text; // the text form, without its end; valid while the handler runs
    qint64 end = 0;      // the file offset after its line end (the file's size for the last line)
};

class ImportLineSplitter {
public:
    using LineHandler = std::function<void(const ImportLine &line)>;

    // quoted: the file follows the quote convention; bom: the file starts
    // with a UTF-8 byte order mark.
    ImportLineSplitter(ImportLineEnd lineEnd, bool quoted, bool bom);

    // Hands every line the block completes to onLine. Throws
    // ImportLineTooLong, naming the line, once a line passes the bound.
    void feed(QByteArrayView block, const LineHandler &onLine);
    // The end of the file: hands the last line when it has no end.
    void finish(const LineHandler &onLine);
    // Lines handed so far.
    qint64 lines() const { return lines_; }

private:
    void append(QByteArrayView bytes);
    void blank() { append(QByteArrayView(" ", 1)); }
    void endLine(qint64 end, const LineHandler &onLine);

    enum class Quote { None, In, Seen, Cr };

    ImportLineEnd end_;
    bool quoted_;
    qsizetype skip_;
    QByteArray line_;        // the text since the last line end
    qint64 offset_ = 0;      // the bytes fed
    qint64 lines_ = 0;
    bool open_ = false;      // bytes since the last line end
    bool fieldStart_ = true; // the next byte begins a field
    bool cr_ = false;        // a CR outside quotes, the byte after it not yet seen
    Quote quote_ = Quote::None; // In a quoted field; Seen: a quote in it; Cr: a CR in it
};

} // namespace tv::core
