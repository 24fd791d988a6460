#include "core/commands/ImportFileText.h"

#include "platform/Cp1250.h"

#include <QFile>

#include <cstring>

namespace tv::core {

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr qsizetype kBomSize = 3;
constexpr qint64 kReadBlock = 1 << 16;

bool startsWithBom(QByteArrayView bytes)
{
    return bytes.startsWith(QByteArrayView(kBom, kBomSize));
}

// The first CR or LF in [p, end), or end.
const char *nextBreak(const char *p, const char *end)
{
    const auto *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    const char *stop = lf ? lf : end;
    const auto *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(stop - p)));
    return cr ? cr : stop;
}

// The length of the run of ASCII bytes at the start of [p, end).
qsizetype asciiRun(const char *p, const char *end)
{
    const char *q = p;
    for (; end - q >= 8; q += 8) {
        quint64 word;
        std::memcpy(&word, q, 8);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (q != end && static_cast<unsigned char>(*q) < 0x80)
        ++q;
    return q - p;
}

void ignoreLine(QByteArrayView) {}

} // namespace

ImportLineTooLong::ImportLineTooLong(qint64 n)
    : std::runtime_error(importLineTooLongMessage(n).toStdString()), line(n)
{
}

QString importLineTooLongMessage(qint64 line)
{
    return QStringLiteral("Řádek %1 importního souboru je delší než 64 kB, soubor nelze zpracovat.").arg(line);
}

ImportLineSplitter::ImportLineSplitter(const ImportFileFormat &format)
    : end_(format.lineEnd), bomLeft_(format.bom ? kBomSize : 0)
{
}

void ImportLineSplitter::append(const char *data, qsizetype n)
{
    if (line_.size() + n > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    line_.append(data, n);
}

void ImportLineSplitter::handOut(const LineHandler &onLine, QByteArrayView line)
{
    if (line.size() > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    ++lines_;
    onLine(line);
}

void ImportLineSplitter::feed(QByteArrayView block, const LineHandler &onLine)
{
    const char *p = block.data();
    const char *const end = p + block.size();
    for (; bomLeft_ > 0 && p != end; --bomLeft_)
        ++p;
    while (p != end) {
        if (pendingCr_) {
            pendingCr_ = false;
            if (*p == '\n') {
                ++p;
                handOut(onLine, line_);
                line_.resize(0);
                continue;
            }
            append(" ", 1); // a lone CR is text
        }
        const char *q = nextBreak(p, end);
        if (q == end) {
            append(p, q - p);
            break;
        }
        const bool endsLine = end_ == ImportLineEnd::Lf ? *q == '\n'
            : end_ == ImportLineEnd::Cr                 ? *q == '\r'
                                                        : *q == '\r' && q + 1 != end && q[1] == '\n';
        if (endsLine && line_.isEmpty()) {
            // The whole line lies in this block: handed without a copy.
            handOut(onLine, QByteArrayView(p, q - p));
        } else if (endsLine) {
            append(p, q - p);
            handOut(onLine, line_);
            line_.resize(0);
        } else {
            append(p, q - p);
            if (end_ == ImportLineEnd::CrLf && *q == '\r' && q + 1 == end)
                pendingCr_ = true; // the LF may open the next block
            else
                append(" ", 1);
        }
        p = q + (endsLine && end_ == ImportLineEnd::CrLf ? 2 : 1);
    }
}

void ImportLineSplitter::finish(const LineHandler &onLine)
{
    if (pendingCr_) {
        pendingCr_ = false;
        append(" ", 1);
    }
    if (!line_.isEmpty()) {
        handOut(onLine, line_);
        line_.resize(0);
    }
}

void ImportFormatScanner::checkUtf8(QByteArrayView block)
{
    const char *const end = block.data() + block.size();
    for (const char *p = block.data(); p != end; ++p) {
        if (need_ == 0) {
            p += asciiRun(p, end);
            if (p == end)
                return;
        }
        const auto c = static_cast<unsigned char>(*p);
        if (need_ > 0) {
            if (c < lo_ || c > hi_) {
                utf8Valid_ = false;
                return;
            }
            lo_ = 0x80;
            hi_ = 0xBF;
            --need_;
            continue;
        }
        nonAscii_ = true;
        if (c >= 0xC2 && c <= 0xDF) {
            need_ = 1;
        } else if (c == 0xE0) {
            need_ = 2;
            lo_ = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            need_ = 2;
        } else if (c == 0xED) {
            need_ = 2;
            hi_ = 0x9F; // no surrogates
        } else if (c == 0xF0) {
            need_ = 3;
            lo_ = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            need_ = 3;
        } else if (c == 0xF4) {
            need_ = 3;
            hi_ = 0x8F; // nothing past U+10FFFF
        } else {
            utf8Valid_ = false;
            return;
        }
    }
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    if (utf8Valid_)
        checkUtf8(block);
    if (lines_) {
        lines_->feed(block, ignoreLine);
        return;
    }
    head_.append(block.data(), block.size());
    // The first line end decides; a CR at the end may still be followed by a LF.
    qsizetype i = headSeen_;
    while (i < head_.size() && head_[i] != '\r' && head_[i] != '\n')
        ++i;
    if (i == head_.size() || (head_[i] == '\r' && i + 1 == head_.size())) {
        headSeen_ = i;
        const qsizetype bom = startsWithBom(head_) ? kBomSize : 0;
        if (i - bom > kMaxImportLineBytes)
            throw ImportLineTooLong(1);
        return;
    }
    format_.lineEnd = head_[i] == '\n' ? ImportLineEnd::Lf
        : head_[i + 1] == '\n'         ? ImportLineEnd::CrLf
                                       : ImportLineEnd::Cr;
    startLines();
}

void ImportFormatScanner::startLines()
{
    format_.bom = startsWithBom(head_);
    lines_.emplace(format_);
    lines_->feed(head_, ignoreLine);
    head_.clear();
}

ImportFileFormat ImportFormatScanner::finish()
{
    if (!lines_) {
        // No line end but perhaps a last CR: the file is one line.
        if (head_.endsWith('\r'))
            format_.lineEnd = ImportLineEnd::Cr;
        startLines();
    }
    lines_->finish(ignoreLine);
    format_.encoding = format_.bom || (utf8Valid_ && need_ == 0 && nonAscii_) ? ImportEncoding::Utf8
                                                                              : ImportEncoding::Cp1250;
    return format_;
}

ImportFileScan scanImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path)};
    ImportFormatScanner scanner;
    QByteArray block(kReadBlock, Qt::Uninitialized);
    try {
        for (;;) {
            const qint64 got = file.read(block.data(), kReadBlock);
            if (got < 0)
                return {std::nullopt, QStringLiteral("Importní soubor %1 nelze číst.").arg(path)};
            if (got == 0)
                break;
            scanner.feed(QByteArrayView(block.constData(), got));
        }
        return {scanner.finish(), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding)
{
    return encoding == ImportEncoding::Utf8 ? QString::fromUtf8(bytes) : cp1250::decode(bytes.toByteArray());
}

QString firstImportLine(QByteArrayView bytes, const ImportFileFormat &format)
{
    struct Found {};
    ImportLineSplitter splitter(format);
    QString line;
    const ImportLineSplitter::LineHandler take = [&](QByteArrayView l) {
        line = decodeImportText(l, format.encoding);
        throw Found{};
    };
    try {
        splitter.feed(bytes, take);
        splitter.finish(take);
    } catch (const Found &) {
    }
    return line;
}

ImportHeaderRead readFirstImportLine(const QString &path, const ImportFileFormat &format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path)};
    // Enough for a BOM, a line at the bound and its end.
    const QByteArray head = file.read(kBomSize + kMaxImportLineBytes + 2);
    try {
        return {firstImportLine(head, format), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

} // namespace tv::core
