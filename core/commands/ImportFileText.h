// The text of an accounting export as every reader of it takes it: one
// encoding for the whole file, the line end its data lines use, a bound on
// the length of a line, and the lines that do not fit the file.
//
// Encoding: UTF-8 when the file starts with a UTF-8 BOM; otherwise UTF-8 or
// windows-1250, whichever reading of all its lines is sound and gives Czech
// text (EncodingEvidence). A file with UTF-8 sequences of Czech letters
// beside bytes UTF-8 cannot read, or that neither reading gives as Czech
// text, is refused naming a line of each kind; so is a UTF-16 file, a NUL
// byte, and a BOM file with a byte UTF-8 cannot read.
//
// Line ends: the first line ends at its first CR LF, LF or CR (a title or
// header may end unlike the rows); every later line ends at CR LF and at the
// lone LF or lone CR when that is what the data lines use (ImportLineEnd:
// the most frequent end after the first line). Any other CR or LF is part of
// the text and reads as a blank, unless the line before it already holds
// every column the import reads and a data line follows it (its column 1,
// up to a tab, ends in a digit): then it ended a row of a file whose line
// ends are mixed, and the row after it is a line of its own. A line (its
// end not counted) holds at most kMaxImportLineBytes bytes.
//
// Fields: a data line (column 1 ends in a digit) must hold every column the
// import reads (ImportFileFormat::columns) and not the columns of two rows
// (a break read as a blank followed by the start of a data line). Columns
// beyond those read, empty or not, and missing trailing columns that are not
// read are what the export layouts have; other lines (titles, headers,
// totals) are not data and not checked.
//
// The scanner, the splitter and the check work on bytes handed in blocks of
// any size, so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include "platform/EncodingEvidence.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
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
    int columns = 0;  // the columns a data line must hold (the last one read); 0: not checked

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
    // While onLine runs: the line holds the columns of two rows, a break
    // read as a blank after a row short of the columns read, followed by
    // the start of a data line.
    bool twoRows() const { return handedTwoRows_; }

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
    int columns_;
    qsizetype bomLeft_ = 0;
    const LineHandler *onLine_ = nullptr; // while feed runs
    qsizetype tabs_ = 0;          // the tabs in line_
    qsizetype breakAt_ = -1;      // the last blank in line_ read for a break, no tab after it yet
    bool breakAfterRow_ = false;  // ... and the text before it holds the columns read
    bool twoRows_ = false;        // line_ holds the columns of two rows
    bool handedTwoRows_ = false;
    bool breakEnds_ = false;      // line_ ends in the blank of a break
    bool pendingCr_ = false; // the last byte was a CR that a LF may follow
    QByteArray line_;        // the part of a line that began in an earlier block
    qint64 lines_ = 0;
};

// Learns the line ends of a file, its BOM and whether it is UTF-16 from all
// its bytes, handed in order (the encoding is decided by the lines,
// ImportLineCheck). Throws ImportLineTooLong(1) for a first line over the
// bound; the other lines are bounded by the check.
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();
    // The file starts with a UTF-16 BOM, or its first bytes are UTF-16
    // text (a NUL byte beside every other byte).
    bool utf16() const;

private:
    void countBreaks(const char *p, const char *end);

    QByteArray head_; // the first line's bytes
    QByteArray start_; // the file's first bytes, for UTF-16
    bool headEnded_ = false;
    ImportLineEnd headEnd_ = ImportLineEnd::CrLf;
    bool pendingCr_ = false; // the last byte was a CR that a LF may follow
    bool headCr_ = false;    // ... and it ended the first line
    qint64 crLf_ = 0, lf_ = 0, cr_ = 0; // line ends after the first line
};

// What is wrong with one line of a file.
enum class ImportLineFault {
    None,
    Damaged, // a NUL byte, or bytes the file's encoding does not read
    Fields,  // a data line without a column the import reads, or with the columns of two rows
};

// A data line: the last character of its column 1 (double quotes and bytes
// 0xFF not counted) is a digit.
bool isImportDataLine(QByteArrayView line);

// The lines of one file as a reader meets them, one after another: their
// faults counted, and the file's refusal when it holds a damaged line, its
// lines give no sound Czech text in one encoding, or more than half of its
// data lines are faulty. `decided`: the format's encoding was decided for
// the file and each line must read in it; otherwise the lines decide it.
class ImportLineCheck {
public:
    explicit ImportLineCheck(const ImportFileFormat &format, bool decided = true)
        : format_(format), decided_(decided)
    {
    }

    // The fault of the next line; lines count from 1. twoRows: the splitter
    // found the columns of two rows in it.
    ImportLineFault line(QByteArrayView bytes, bool twoRows = false);

    qint64 lines() const { return lines_; }
    qint64 dataLines() const { return dataLines_; }
    qint64 fieldFaults() const { return fieldFaults_; }
    qint64 firstDamaged() const { return firstDamaged_; }
    // The first faulty data lines, at most kListed.
    static constexpr int kListed = 10;
    const QList<qint64> &fieldFaultLines() const { return listed_; }

    // The format with the encoding the lines decide (or the one decided).
    ImportFileFormat format() const;

    // The Czech message that refuses the file (named by `path`), or "".
    QString refusal(const QString &path) const;

private:
    enum class Damage { None, Nul, NotUtf8, NotCp1250 };

    ImportFileFormat format_;
    bool decided_;
    EncodingEvidence evidence_;
    qint64 lines_ = 0;
    qint64 dataLines_ = 0;
    qint64 fieldFaults_ = 0;
    qint64 firstDamaged_ = 0;
    Damage damage_ = Damage::None;
    QList<qint64> listed_;
};

// " (řádek 5)" / " (řádky 5, 9, 12 …)": the lines a message names, the
// first of `total`.
QString importLineNumbers(const QList<qint64> &lines, qint64 total);

// The note on `count` faulty data lines left out, naming the first of them.
QString importBadFieldsMessage(qint64 count, const QList<qint64> &first);

// Opens an import file for reading, without waiting (a FIFO cannot hang the
// reader); the Czech message when it is missing, no regular file (a folder,
// a FIFO) or cannot be opened, else "".
QString openImportFile(QFile &file, const QString &path);

// The format of a file and the check of all its lines (data lines must hold
// `columns` columns; 0: not checked); or the Czech message of a file that is
// missing, not a regular file or cannot be read, is UTF-16, holds a line over
// the bound or a damaged line, gives no sound Czech text in one encoding, or
// whose data lines are mostly faulty. The file is opened without waiting, so
// that a FIFO cannot hang the reader.
struct ImportFileScan {
    std::optional<ImportFileFormat> format;
    QString message;
};
ImportFileScan scanImportFile(const QString &path, int columns = 0);

// "Importní soubor <path> je prázdný."
QString importFileEmptyMessage(const QString &path);

// The text of bytes in the file's encoding (an undecodable UTF-8 byte reads
// as U+FFFD).
QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding);

// The first line of a file's bytes (or of their beginning, when it holds
// the whole line), decoded; "" for no bytes. Throws ImportLineTooLong.
QString firstImportLine(QByteArrayView bytes, const ImportFileFormat &format);

// The first line of a file in its format; nothing, with the Czech message,
// when the file is no regular file, cannot be read or the line is over the
// bound.
struct ImportHeaderRead {
    std::optional<QString> line;
    QString message;
};
ImportHeaderRead readFirstImportLine(const QString &path, const ImportFileFormat &format);

} // namespace tv::core
