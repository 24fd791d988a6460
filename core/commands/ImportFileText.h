// The text of an accounting export as every reader of it takes it: one
// encoding for the whole file, the file's own line end and a bound on the
// length of a line.
//
// Encoding: UTF-8 when the file starts with a UTF-8 BOM, or when the whole
// file is valid UTF-8 and holds a byte over 0x7F; windows-1250 otherwise.
// Line end: the file's first one (CR LF, CR or LF); a CR or LF that is not
// the file's line end is part of the text and reads as a blank. A line (its
// end not counted) holds at most kMaxImportLineBytes bytes.
//
// The scanner and the splitter work on bytes handed in blocks of any size,
// so that they can be fed from a file, a buffer or a fuzzer alike.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace tv::core {

enum class ImportEncoding { Cp1250, Utf8 };
enum class ImportLineEnd { CrLf, Cr, Lf };

struct ImportFileFormat {
    ImportEncoding encoding = ImportEncoding::Cp1250;
    ImportLineEnd lineEnd = ImportLineEnd::CrLf;
    bool bom = false; // the file starts with a UTF-8 BOM, which no line holds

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
    void handOut(const LineHandler &onLine, QByteArrayView line);

    ImportLineEnd end_;
    qsizetype bomLeft_ = 0;
    bool pendingCr_ = false; // CR LF lines: the last byte was a CR
    QByteArray line_;        // the part of a line that began in an earlier block
    qint64 lines_ = 0;
};

// Learns the format of a file from all its bytes, handed in order, and
// finds the first line over the bound: feed and finish throw
// ImportLineTooLong for it.
class ImportFormatScanner {
public:
    void feed(QByteArrayView block);
    ImportFileFormat finish();

private:
    void checkUtf8(QByteArrayView block);
    // The line end known: the splitter takes over, fed the head read so far.
    void startLines();

    QByteArray head_; // the bytes up to the first line end, while it is unknown
    qsizetype headSeen_ = 0; // bytes of head_ known to hold no line end
    std::optional<ImportLineSplitter> lines_; // once the line end is known
    ImportFileFormat format_;
    // UTF-8 check: continuation bytes still due and the range of the next one.
    int need_ = 0;
    unsigned char lo_ = 0x80, hi_ = 0xBF;
    bool utf8Valid_ = true;
    bool nonAscii_ = false;
};

// The format of a file, read whole; or the Czech message of a file that
// cannot be read or holds a line over the bound.
struct ImportFileScan {
    std::optional<ImportFileFormat> format;
    QString message;
};
ImportFileScan scanImportFile(const QString &path);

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
