// The text of an accounting export as every reader of it takes it: one
// encoding for the whole file, the line end its data lines use, a bound on
// the length of a line, and the lines that do not fit the file.
//
// Encoding: UTF-8 when the file starts with a UTF-8 BOM, or when it holds a
// UTF-8 sequence of Czech text and its valid UTF-8 sequences of several bytes
// are at least as many as its bytes that UTF-8 cannot read (so one character
// cut in half does not turn a UTF-8 file into windows-1250, and windows-1250
// capitals that pair up as UTF-8, "ÍŽ", do not turn it into UTF-8; see
// Utf8Check); windows-1250 otherwise. A UTF-8 file that holds a
// byte UTF-8 cannot read, and any file that holds a NUL byte, is damaged.
//
// Line ends: the first line ends at its first CR LF, LF or CR (a header may
// end unlike the rows); every later line ends at CR LF and at the lone LF or
// lone CR when that is what the data lines use (ImportLineEnd: the most
// frequent end after the first line). Any other CR or LF is part of the text
// and reads as a blank, unless the line before it already holds all the
// header's columns and a data line follows it (its column 1, up to a tab,
// ends in a digit): then it ended a row of a file whose line ends are
// mixed, and the row after it is a line of its own. A line (its end not counted) holds at most
// kMaxImportLineBytes bytes.
//
// Fields: a data line (column 1 ends in a digit) must have the header's
// columns: at least as many fields as the first line names, and nothing
// beyond them but empty fields. Other lines are not data and not checked.
//
// The scanner, the splitter and the check work on bytes handed in blocks of
// any size, so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include "platform/Utf8Check.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tv::core {

enum class ImportEncoding { Cp1250, Utf8 };
enum class ImportLineEnd { CrLf, Cr, Lf };

struct ImportFileFormat {
    ImportEncoding encoding = ImportEncoding::Cp1250;
    ImportLineEnd lineEnd = ImportLineEnd::CrLf; // the data lines' end
    bool bom = false; // the file starts with a UTF-8 BOM, which no line holds
    int fields = 0;   // the first line's fields, empty ones at its end not counted; 0: none

    friend bool operator==(const ImportFileFormat &, const ImportFileFormat &) = default;
};

inline constexpr qsizetype kMaxImportLineBytes = 64 * 1024;

// A line longer than kMaxImportLineBytes; `line` counts from 1.
class ImportLineTooLong : public std::runtime_error {
public:
    explicit ImportLineTooLong(qint64 line);
    qint64 line;
};

// "Řádek <n> importního souboru je delší než 64 kB, soubor nelze zpracovat."
QString importLineTooLongMessage(qint64 line);

// Cuts the bytes of a file into lines by a known format. Lines are handed
// without their end; a CR or LF inside a line is a blank. The last line
// counts without an end; an empty file has no line.
class ImportLineSplitter {
public:
    using LineHandler = std::function<void(QByteArrayView line)>;

    explicit ImportLineSplitter(const ImportFileFormat &format);

    // Hands every line the block completes to onLine. Throws
    // ImportLineTooLong, naming the line, once a line passes the bound.
    void feed(QByteArrayView block, const LineHandler &onLine);
    // The end of the file: hands the last line when it has no end.
    void finish(const LineHandler &onLine);
    // Lines handed so far.
    qint64 lines() const { return lines_; }

private:
    void append(const char *data, qsizetype n);
    // A lone CR or LF read as a blank at the end of line_.
    void blank();
    void handOut(const LineHandler &onLine, QByteArrayView line);
    // Whether a lone CR or LF ends the line (else it is a blank in it).
    bool endsLine(char lone) const;
    // The bytes [from, at) close the line at a break, or go on with a blank.
    void cut(const LineHandler &onLine, const char *from, const char *at, bool ends);

    ImportLineEnd end_;
    int fields_;
    qsizetype bomLeft_ = 0;
    const LineHandler *onLine_ = nullptr; // while feed runs
    qsizetype tabs_ = 0;         // the tabs in line_
    qsizetype rowEnd_ = -1;      // the blank in line_ that may have ended a whole row
    bool pendingCr_ = false; // the last byte was a CR that a LF may follow
    QByteArray line_;        // the part of a line that began in an earlier block
    qint64 lines_ = 0;
};

// Learns the format of a file from all its bytes, handed in order. Throws
// ImportLineTooLong(1) for a first line over the bound; the other lines are
// bounded by the check (ImportLineCheck).
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();

private:
    void countBreaks(const char *p, const char *end);

    QByteArray head_; // the first line's bytes
    bool headEnded_ = false;
    ImportLineEnd headEnd_ = ImportLineEnd::CrLf;
    bool pendingCr_ = false; // the last byte was a CR that a LF may follow
    bool headCr_ = false;    // ... and it ended the first line
    qint64 crLf_ = 0, lf_ = 0, cr_ = 0; // line ends after the first line
    Utf8Check utf8_;
};

// What is wrong with one line of a file.
enum class ImportLineFault {
    None,
    Damaged, // a NUL byte, or in a UTF-8 file a byte UTF-8 cannot read
    Fields,  // a data line without the header's columns
};

// A data line: the last character of its column 1 (double quotes and bytes
// 0xFF not counted) is a digit.
bool isImportDataLine(QByteArrayView line);

// The lines of one file as a reader meets them, one after another: their
// faults counted, and the file's refusal when it holds a damaged line or
// when more than half of its data lines lack the header's columns.
class ImportLineCheck {
public:
    explicit ImportLineCheck(const ImportFileFormat &format) : format_(format) {}

    // The fault of the next line; lines count from 1.
    ImportLineFault line(QByteArrayView bytes);

    qint64 lines() const { return lines_; }
    qint64 dataLines() const { return dataLines_; }
    qint64 fieldFaults() const { return fieldFaults_; }
    qint64 firstDamaged() const { return firstDamaged_; }
    // The first lines without the header's columns, at most kListed.
    static constexpr int kListed = 10;
    const QList<qint64> &fieldFaultLines() const { return listed_; }

    // The Czech message that refuses the file (named by `path`), or "".
    QString refusal(const QString &path) const;

private:
    ImportFileFormat format_;
    qint64 lines_ = 0;
    qint64 dataLines_ = 0;
    qint64 fieldFaults_ = 0;
    qint64 firstDamaged_ = 0;
    bool nul_ = false;
    QList<qint64> listed_;
};

// " (řádek 5)" / " (řádky 5, 9, 12 …)": the lines a message names, the
// first of `total`.
QString importLineNumbers(const QList<qint64> &lines, qint64 total);

// The note on `count` data lines left out for lacking the header's columns,
// naming the first of them.
QString importBadFieldsMessage(qint64 count, const QList<qint64> &first);

// The format of a file and the check of all its lines; or the Czech message
// of a file that cannot be read, holds a line over the bound or a damaged
// line, or whose data lines mostly lack the header's columns.
struct ImportFileScan {
    std::optional<ImportFileFormat> format;
    QString message;
};
ImportFileScan scanImportFile(const QString &path);

// "Importní soubor <path> je prázdný."
QString importFileEmptyMessage(const QString &path);

// The text of bytes in the file's encoding (an undecodable UTF-8 byte reads
// as U+FFFD).
QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding);

// The first line of a file's bytes (or of their beginning, when it holds
// the whole line), decoded; "" for no bytes. Throws ImportLineTooLong.
QString firstImportLine(QByteArrayView bytes, const ImportFileFormat &format);

// The first line of a file in its format; nothing, with the Czech message,
// when the file cannot be read or the line is over the bound.
struct ImportHeaderRead {
    std::optional<QString> line;
    QString message;
};
ImportHeaderRead readFirstImportLine(const QString &path, const ImportFileFormat &format);

} // namespace tv::core
