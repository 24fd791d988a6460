// The text of an accounting export as every reader of it takes it: one
// encoding and one reading (line end and quote rule, ImportReadings.h) for
// the whole file, the width of its rows, a bound on the length of a line,
// and the lines that do not fit the file (ImportLineCheck.h).
//
// Encoding, decided once for the file by the one decision for text files
// (text::TextBytes): a UTF-8 BOM means UTF-8; a file whose every byte is
// valid UTF-8 is UTF-8, whatever the script; any other file is windows-1250.
// Refused, naming the lines: a BOM file with a byte UTF-8 cannot read; a
// windows-1250 file that also holds a UTF-8 sequence of a letter
// U+00C0..U+017F (UTF-8 pasted into it, or a UTF-8 file cut) or a byte
// windows-1250 leaves undefined; a UTF-16 or UTF-32 file; a NUL byte.
//
// The scanner, the splitter and the check work on bytes handed in blocks of
// any size, so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include "core/commands/ImportFileFormat.h"
#include "core/commands/ImportLineCheck.h"
#include "core/commands/ImportReadings.h"
#include "platform/TextFileEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

namespace tv::core {

// "Řádek <n> importního souboru je delší než 64 kB, soubor nelze zpracovat."
QString importLineTooLongMessage(qint64 line);

// Learns the reading of a file (ImportReadings), its BOM and whether it is
// UTF-16 or UTF-32 from all its bytes, handed in order; the encoding is
// decided by ImportLineCheck.
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();
    text::WideEncoding wide() const { return text::wideEncoding(start_); }

private:
    QByteArray start_; // the file's first bytes
    std::optional<ImportReadings> readings_; // once the BOM is known
};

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
