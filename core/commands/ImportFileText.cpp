#include "core/commands/ImportFileText.h"

#include "platform/Cp1250.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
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

// A byte that leaves a field empty in its chunk form or reads as a blank.
bool blankByte(char c)
{
    return c == ' ' || c == '"' || c == char(0xFF);
}

// The fields of a line: all of them, and those up to its last non-empty one.
struct FieldCount {
    int all = 1;
    int filled = 0;
};

FieldCount countFields(QByteArrayView line)
{
    FieldCount n;
    bool blank = true;
    for (const char c : line) {
        if (c == '\t') {
            if (!blank)
                n.filled = n.all;
            ++n.all;
            blank = true;
        } else if (blank && !blankByte(c)) {
            blank = false;
        }
    }
    if (!blank)
        n.filled = n.all;
    return n;
}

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
    : end_(format.lineEnd), fields_(format.fields), bomLeft_(format.bom ? kBomSize : 0)
{
}

void ImportLineSplitter::append(const char *data, qsizetype n)
{
    const qsizetype tabs = std::count(data, data + n, '\t');
    if (tabs > 0 && rowEnd_ >= 0 && onLine_) {
        // A data row after a whole row: the break before it ended a line;
        // else it was a break in the text of the last column.
        QByteArray rest = line_.sliced(rowEnd_ + 1);
        const qsizetype firstTab = rest.size() + (static_cast<const char *>(std::memchr(data, '\t', size_t(n))) - data);
        rest.append(data, n);
        if (!isImportDataLine(QByteArrayView(rest).first(firstTab))) {
            rowEnd_ = -1;
        }
    }
    if (tabs > 0 && rowEnd_ >= 0 && onLine_) {
        const QByteArray rest = line_.sliced(rowEnd_ + 1);
        line_.truncate(rowEnd_);
        handOut(*onLine_, line_);
        line_ = rest;
        tabs_ = std::count(rest.cbegin(), rest.cend(), '\t');
    }
    if (line_.size() + n > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    line_.append(data, n);
    tabs_ += tabs;
}

void ImportLineSplitter::blank()
{
    if (rowEnd_ < 0 && lines_ > 0 && fields_ > 0 && tabs_ >= fields_ - 1)
        rowEnd_ = line_.size();
    append(" ", 1);
}

void ImportLineSplitter::handOut(const LineHandler &onLine, QByteArrayView line)
{
    if (line.size() > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    ++lines_;
    tabs_ = 0;
    rowEnd_ = -1;
    onLine(line);
}

bool ImportLineSplitter::endsLine(char lone) const
{
    // The first line ends at any break.
    return lines_ == 0 || (lone == '\n' ? end_ == ImportLineEnd::Lf : end_ == ImportLineEnd::Cr);
}

void ImportLineSplitter::cut(const LineHandler &onLine, const char *from, const char *at, bool ends)
{
    if (!ends) {
        append(from, at - from);
        blank();
    } else if (line_.isEmpty()) {
        // The whole line lies in this block: handed without a copy.
        handOut(onLine, QByteArrayView(from, at - from));
    } else {
        append(from, at - from);
        handOut(onLine, line_);
        line_.resize(0);
    }
}

void ImportLineSplitter::feed(QByteArrayView block, const LineHandler &onLine)
{
    struct Handler {
        const LineHandler *&at;
        ~Handler() { at = nullptr; }
    } handler{onLine_ = &onLine};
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
            cut(onLine, p, p, endsLine('\r'));
        }
        const char *q = nextBreak(p, end);
        if (q == end) {
            append(p, q - p);
            break;
        }
        if (*q == '\r' && q + 1 == end) {
            append(p, q - p);
            pendingCr_ = true; // the LF may open the next block
            break;
        }
        const bool crLf = *q == '\r' && q[1] == '\n';
        cut(onLine, p, q, crLf || endsLine(*q));
        p = q + (crLf ? 2 : 1);
    }
}

void ImportLineSplitter::finish(const LineHandler &onLine)
{
    if (pendingCr_) {
        pendingCr_ = false;
        if (endsLine('\r')) {
            handOut(onLine, line_);
            line_.resize(0);
            return;
        }
        blank();
    }
    if (rowEnd_ >= 0 && rowEnd_ == line_.size() - 1)
        line_.truncate(rowEnd_); // the break that ended the last whole row
    if (!line_.isEmpty()) {
        handOut(onLine, line_);
        line_.resize(0);
    }
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    utf8_.feed(block);
    const char *p = block.data();
    const char *const end = p + block.size();
    if (!headEnded_) {
        const char *q = nextBreak(p, end);
        head_.append(p, q - p);
        const qsizetype bom = startsWithBom(head_) ? kBomSize : 0;
        if (head_.size() - bom > kMaxImportLineBytes)
            throw ImportLineTooLong(1);
        if (q == end)
            return;
        headEnded_ = true;
        if (*q == '\n') {
            headEnd_ = ImportLineEnd::Lf;
        } else if (q + 1 == end) {
            headEnd_ = ImportLineEnd::Cr;
            pendingCr_ = true;
            headCr_ = true;
        } else if (q[1] == '\n') {
            headEnd_ = ImportLineEnd::CrLf;
            ++q;
        } else {
            headEnd_ = ImportLineEnd::Cr;
        }
        p = q + 1;
    }
    countBreaks(p, end);
}

void ImportFormatScanner::countBreaks(const char *p, const char *end)
{
    while (p != end) {
        if (pendingCr_) {
            pendingCr_ = false;
            const bool lf = *p == '\n';
            if (lf)
                ++p;
            if (headCr_) {
                headCr_ = false;
                if (lf)
                    headEnd_ = ImportLineEnd::CrLf;
            } else {
                ++(lf ? crLf_ : cr_);
            }
            continue;
        }
        const char *q = nextBreak(p, end);
        if (q == end)
            return;
        if (*q == '\n') {
            ++lf_;
        } else if (q + 1 == end) {
            pendingCr_ = true;
        } else if (q[1] == '\n') {
            ++crLf_;
            ++q;
        } else {
            ++cr_;
        }
        p = q + 1;
    }
}

ImportFileFormat ImportFormatScanner::finish()
{
    utf8_.finish();
    if (pendingCr_ && !headCr_)
        ++cr_;
    pendingCr_ = headCr_ = false;
    ImportFileFormat format;
    format.bom = startsWithBom(head_);
    format.fields = countFields(QByteArrayView(head_).sliced(format.bom ? kBomSize : 0)).filled;
    // The data lines' end: the most frequent one; the header's on a tie.
    const auto count = [&](ImportLineEnd e) {
        return e == ImportLineEnd::CrLf ? crLf_ : e == ImportLineEnd::Lf ? lf_ : cr_;
    };
    const qint64 most = std::max({crLf_, lf_, cr_});
    format.lineEnd = headEnd_;
    if (count(headEnd_) != most)
        for (const ImportLineEnd e : {ImportLineEnd::CrLf, ImportLineEnd::Lf, ImportLineEnd::Cr})
            if (count(e) == most) {
                format.lineEnd = e;
                break;
            }
    format.encoding = format.bom || utf8_.looksLikeUtf8() ? ImportEncoding::Utf8 : ImportEncoding::Cp1250;
    return format;
}

bool isImportDataLine(QByteArrayView line)
{
    const qsizetype tab = line.indexOf('\t');
    qsizetype last = (tab < 0 ? line.size() : tab) - 1;
    while (last >= 0 && (line[last] == '"' || line[last] == char(0xFF)))
        --last;
    return last >= 0 && line[last] >= '0' && line[last] <= '9';
}

ImportLineFault ImportLineCheck::line(QByteArrayView bytes)
{
    ++lines_;
    const bool nul = !bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr;
    if (nul || (format_.encoding == ImportEncoding::Utf8 && !isValidUtf8(bytes))) {
        if (firstDamaged_ == 0) {
            firstDamaged_ = lines_;
            nul_ = nul;
        }
        return ImportLineFault::Damaged;
    }
    if (!isImportDataLine(bytes))
        return ImportLineFault::None;
    ++dataLines_;
    if (format_.fields <= 0)
        return ImportLineFault::None;
    const FieldCount n = countFields(bytes);
    if (n.all >= format_.fields && n.filled <= format_.fields)
        return ImportLineFault::None;
    ++fieldFaults_;
    if (listed_.size() < kListed)
        listed_ << lines_;
    return ImportLineFault::Fields;
}

QString importLineNumbers(const QList<qint64> &lines, qint64 total)
{
    if (lines.isEmpty())
        return {};
    QStringList numbers;
    for (const qint64 n : lines)
        numbers << QString::number(n);
    return (lines.size() == 1 && total == 1 ? QStringLiteral(" (řádek ") : QStringLiteral(" (řádky "))
        + numbers.join(QStringLiteral(", ")) + (total > lines.size() ? QStringLiteral(" …)") : QStringLiteral(")"));
}

QString importBadFieldsMessage(qint64 count, const QList<qint64> &first)
{
    return QStringLiteral("Řádky bez sloupců záhlaví souboru (vynechány): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString ImportLineCheck::refusal(const QString &path) const
{
    if (firstDamaged_ > 0)
        return (nul_ ? QStringLiteral("Importní soubor %1 je poškozený: řádek %2 obsahuje nulový bajt. ")
                     : QStringLiteral("Importní soubor %1 je poškozený: řádek %2 není platný text v kódování UTF-8 "
                                      "(např. znak rozdělený na půl). "))
                   .arg(path)
                   .arg(firstDamaged_)
            + QStringLiteral("Soubor nelze zpracovat, data zůstala beze změny.");
    if (fieldFaults_ * 2 > dataLines_)
        return QStringLiteral("Importní soubor %1 nelze zpracovat: %2 z %3 datových řádků nemá sloupce záhlaví "
                              "souboru%4. Data zůstala beze změny.")
            .arg(path)
            .arg(fieldFaults_)
            .arg(dataLines_)
            .arg(importLineNumbers(listed_, fieldFaults_));
    return {};
}

QString importFileEmptyMessage(const QString &path)
{
    return QStringLiteral("Importní soubor %1 je prázdný.").arg(path);
}

namespace {

// Reads a file in blocks; false when it cannot be read.
bool readBlocks(QFile &file, const std::function<bool(QByteArrayView)> &onBlock)
{
    QByteArray block(kReadBlock, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(block.data(), kReadBlock);
        if (got < 0)
            return false;
        if (got == 0 || !onBlock(QByteArrayView(block.constData(), got)))
            return true;
    }
}

} // namespace

ImportFileScan scanImportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path)};
    const QString unreadable = QStringLiteral("Importní soubor %1 nelze číst.").arg(path);
    try {
        // The format from all the bytes, then every line checked in it.
        ImportFormatScanner scanner;
        if (!readBlocks(file, [&](QByteArrayView b) {
                scanner.feed(b);
                return true;
            }))
            return {std::nullopt, unreadable};
        const ImportFileFormat format = scanner.finish();
        if (!file.seek(0))
            return {std::nullopt, unreadable};
        ImportLineSplitter splitter(format);
        ImportLineCheck check(format);
        const ImportLineSplitter::LineHandler take = [&](QByteArrayView line) { check.line(line); };
        if (!readBlocks(file, [&](QByteArrayView b) {
                splitter.feed(b, take);
                return check.firstDamaged() == 0;
            }))
            return {std::nullopt, unreadable};
        if (check.firstDamaged() == 0)
            splitter.finish(take);
        const QString refusal = check.refusal(path);
        if (!refusal.isEmpty())
            return {std::nullopt, refusal};
        return {format, {}};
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
