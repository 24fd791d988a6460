// The text of an accounting export as every reader of it takes it: one
// encoding, one line end and one quote rule for the whole file
// (ImportFields.h), a bound on the length of a line, and the lines that do
// not fit the file.
//
// Encoding, decided once for the file by the one decision for text files
// (text::TextBytes): a UTF-8 BOM means UTF-8; a file whose every byte is
// valid UTF-8 is UTF-8, whatever the script; any other file is windows-1250.
// Refused, naming the lines: a BOM file with a byte UTF-8 cannot read; a
// windows-1250 file that also holds a UTF-8 sequence of a letter
// U+00C0..U+017F (UTF-8 pasted into it, or a UTF-8 file cut) or a byte
// windows-1250 leaves undefined; a UTF-16 or UTF-32 file; a NUL byte.
//
// Lines: a line without a tab (a title, a footer, a page number) is passed
// over without a word. A data line (isImportDataLine) must hold every column
// the import reads (ImportFileFormat::columns). Any line with more fields
// than the file's header (the last line with a tab before the first data
// line) whose extra fields hold text (rows run together by a line end of
// another kind, a typed tab) is left out and named: its values would be
// shifted. Extra empty fields, and missing trailing columns that are not
// read, are what the export layouts have.
//
// The scanner, the splitter and the check work on bytes handed in blocks of
// any size, so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include "core/commands/ImportLineSplitter.h"
#include "platform/TextFileEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

namespace tv::core {

using ImportEncoding = text::Encoding;

struct ImportFileFormat {
    ImportEncoding encoding = ImportEncoding::Cp1250;
    ImportLineEnd lineEnd = ImportLineEnd::CrLf;
    bool bom = false; // the file starts with a UTF-8 BOM, which no line holds
    int columns = 0;  // the columns a data line must hold (the last one read); 0: not checked
    bool quoted = false; // the file follows the quote convention

    friend bool operator==(const ImportFileFormat &, const ImportFileFormat &) = default;
};

// The splitter of a file in its format.
ImportLineSplitter importLineSplitter(const ImportFileFormat &format);

// "Řádek <n> importního souboru je delší než 64 kB, soubor nelze zpracovat."
QString importLineTooLongMessage(qint64 line);

// Learns the line end and the quote rule of a file (ImportFieldRules), its
// BOM and whether it is UTF-16 or UTF-32 from all its bytes, handed in
// order; the encoding is decided by ImportLineCheck.
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();
    text::WideEncoding wide() const { return text::wideEncoding(start_); }

private:
    QByteArray start_; // the file's first bytes
    bool started_ = false; // the BOM is known and the rules read the bytes
    ImportFieldRules rules_;
};

// What is wrong with one line of a file.
enum class ImportLineFault {
    None,
    Damaged, // a NUL byte, or bytes the file's decided encoding does not read
    Fields,  // a data line without a column the import reads
    Wide,    // a line with text in more fields than the header has
};

// The lines of one file as a reader meets them, one after another: their
// faults counted, and the file's refusal when it holds a damaged line, its
// bytes are no text in one encoding, or more than half of its data lines
// are faulty (Fields or Wide). `decided`: the format's encoding was decided for the file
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
    // The first data lines without a column read, at most kListed.
    static constexpr int kListed = 10;
    const QList<qint64> &fieldFaultLines() const { return listed_; }
    // Lines with text in more fields than the header.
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
    QList<qint64> listedData_; // the first faulty data lines of either kind
    qint64 headerFields_ = 0;  // of the last line with a tab before the first data line
    qint64 wideLines_ = 0;
    qint64 wideData_ = 0;      // of them data lines
};

// " (řádek 5)" / " (řádky 5, 9, 12 …)": the lines a message names, the
// first of `total`.
QString importLineNumbers(const QList<qint64> &lines, qint64 total);

// The note on `count` data lines without a column read, left out, naming
// the first of them.
QString importBadFieldsMessage(qint64 count, const QList<qint64> &first);
// The note on `count` lines with text in more fields than the header, left
// out.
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
