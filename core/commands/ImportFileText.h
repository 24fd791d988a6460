// The text of an accounting export as every reader of it takes it: one
// encoding for the whole file, the line end its data lines use, quoted
// fields and lone line breaks (ImportLineSplitter.h), a bound on the length
// of a line, and the lines that do not fit the file.
//
// Encoding, decided once for the file by the one decision for text files
// (text::TextBytes): a UTF-8 BOM means UTF-8; a file whose every byte is
// valid UTF-8 is UTF-8, whatever the script; any other file is windows-1250.
// Refused, naming the lines: a BOM file with a byte UTF-8 cannot read; a
// windows-1250 file that also holds a UTF-8 sequence of a letter
// U+00C0..U+017F (UTF-8 pasted into it, or a UTF-8 file cut) or a byte
// windows-1250 leaves undefined; a UTF-16 or UTF-32 file; a NUL byte.
//
// Fields: a data line (column 1 ends in a digit) must hold every column the
// import reads (ImportFileFormat::columns) and not the columns of two rows.
// Columns beyond those read, empty or not, and missing trailing columns that
// are not read are what the export layouts have; other lines (titles,
// headers, totals) are not data and not checked. A data line with more
// fields (up to its last one that is not blank) than the file's header (the
// last line with a tab before the first data line) is named: a text may have
// held a tab.
//
// The scanner, the splitter and the check work on bytes handed in blocks of
// any size, so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include "core/commands/ImportLineSplitter.h"
#include "platform/TextFileEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace tv::core {

using ImportEncoding = text::Encoding;

struct ImportFileFormat {
    ImportEncoding encoding = ImportEncoding::Cp1250;
    ImportLineEnd lineEnd = ImportLineEnd::CrLf; // the data lines' end
    bool bom = false; // the file starts with a UTF-8 BOM, which no line holds
    int columns = 0;  // the columns a data line must hold (the last one read); 0: not checked

    friend bool operator==(const ImportFileFormat &, const ImportFileFormat &) = default;
};

// The splitter of a file in its format.
ImportLineSplitter importLineSplitter(const ImportFileFormat &format);

// "Řádek <n> importního souboru je delší než 64 kB, soubor nelze zpracovat."
QString importLineTooLongMessage(qint64 line);

// Learns the line ends of a file (breaks in quoted fields not counted), its
// BOM and whether it is UTF-16 or UTF-32 from all its bytes, handed in
// order; the encoding is decided by ImportLineCheck. The first line ends at
// any break; the data lines' end is the most frequent one after it (the
// first line's on a tie), except that CR LF is when lone LFs or CRs outnumber
// it (texts with several line feeds) yet a larger share of the lines it
// would end hold one number of fields than of those the lone break would end. Throws ImportLineTooLong(1) for a first line over
// the bound; the other lines are bounded by the splitter.
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();
    text::WideEncoding wide() const { return text::wideEncoding(start_); }

private:
    class Counter;
    void feedTokens(QByteArrayView block);

    // The lines after the first one, were the data lines' end `end`: how
    // many, and how many hold each number of fields.
    struct Shape {
        qint64 fields = 1; // of the line so far
        bool open = false; // text since the line's start
        qint64 lines = 0;
        QHash<qint64, qint64> byFields;
        void end();
        // The lines that hold the number of fields (two or more) most of
        // them hold.
        qint64 alike() const;
    };
    static bool ends(ImportLineEnd end, ImportBreak kind);

    QByteArray start_; // the file's first bytes
    std::optional<ImportFieldTokens> tokens_; // made once the BOM is known
    qint64 head_ = 0;  // the first line's bytes so far
    bool headEnded_ = false;
    ImportBreak headEnd_ = ImportBreak::CrLf;
    qint64 crLf_ = 0, lf_ = 0, cr_ = 0; // line ends after the first line
    Shape shapes_[3]; // by ImportLineEnd
};

// What is wrong with one line of a file.
enum class ImportLineFault {
    None,
    Damaged, // a NUL byte, or bytes the file's decided encoding does not read
    Fields,  // a data line without a column the import reads, or with the columns of two rows
};

// The lines of one file as a reader meets them, one after another: their
// faults counted, and the file's refusal when it holds a damaged line, its
// bytes are no text in one encoding, or more than half of its data lines
// are faulty. `decided`: the format's encoding was decided for the file
// before (its bytes must still give it); otherwise the bytes decide it.
class ImportLineCheck {
public:
    explicit ImportLineCheck(const ImportFileFormat &format, bool decided = true)
        : format_(format), decided_(decided)
    {
    }

    // The file's bytes in order, each block before the splitter hands the
    // lines it completes.
    void bytes(QByteArrayView block) { bytes_.feed(block); }
    // The fault of the next line; lines count from 1.
    ImportLineFault line(const ImportLine &line);
    // The end of the file, after its last line.
    void finish();

    qint64 lines() const { return lines_; }
    qint64 dataLines() const { return dataLines_; }
    qint64 fieldFaults() const { return fieldFaults_; }
    qint64 firstDamaged() const { return firstDamaged_; }
    // The first faulty data lines, at most kListed.
    static constexpr int kListed = 10;
    const QList<qint64> &fieldFaultLines() const { return listed_; }
    // The last line checked is a data line with more fields than the header.
    bool wide() const { return wide_; }
    qint64 wideLines() const { return wideLines_; }

    // The format with the encoding the bytes decide (or the one decided).
    ImportFileFormat format() const;

    // The Czech message that refuses the file (named by `path`), or "".
    QString refusal(const QString &path) const;

private:
    enum class Damage { None, Nul, NotUtf8 };
    // The line of a byte found by bytes_ (offset), once known.
    struct Place {
        qint64 offset = -1;
        qint64 line = 0;
    };
    void place(Place &p, qint64 offset, qint64 end);

    ImportFileFormat format_;
    bool decided_;
    text::TextBytes bytes_;
    Place nul_, notUtf8_, letter_, undefined_;
    qint64 lines_ = 0;
    qint64 dataLines_ = 0;
    qint64 fieldFaults_ = 0;
    qint64 firstDamaged_ = 0;
    Damage damage_ = Damage::None;
    QList<qint64> listed_;
    int headerFields_ = 0; // of the last line with a tab before the first data line
    bool wide_ = false;
    qint64 wideLines_ = 0;
};

// " (řádek 5)" / " (řádky 5, 9, 12 …)": the lines a message names, the
// first of `total`.
QString importLineNumbers(const QList<qint64> &lines, qint64 total);

// The note on `count` faulty data lines left out, naming the first of them.
QString importBadFieldsMessage(qint64 count, const QList<qint64> &first);
// The note on `count` data lines with more fields than the header, stored.
QString importWideFieldsMessage(qint64 count, const QList<qint64> &first);

// Opens an import file for reading, without waiting (a FIFO cannot hang the
// reader); the Czech message when it is missing, no regular file (a folder,
// a FIFO) or cannot be opened, else "".
QString openImportFile(QFile &file, const QString &path);

// The format of a file and the check of all its lines (data lines must hold
// `columns` columns; 0: not checked); or the Czech message of a file that is
// missing, not a regular file or cannot be read, is UTF-16 or UTF-32, holds
// a line over the bound or a damaged line, is no text in one encoding, or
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
