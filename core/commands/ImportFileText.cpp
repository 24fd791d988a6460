#include "core/commands/ImportFileText.h"

#include "platform/Cp1250.h"
#include "platform/WholeFile.h"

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

// The first bytes looked at for UTF-16.
constexpr qsizetype kUtf16Sample = 512;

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
    : end_(format.lineEnd), columns_(format.columns), bomLeft_(format.bom ? kBomSize : 0)
{
}

void ImportLineSplitter::append(const char *data, qsizetype n)
{
    const auto *tab = n > 0 ? static_cast<const char *>(std::memchr(data, '\t', size_t(n))) : nullptr;
    if (tab && breakAt_ >= 0) {
        // The text from the last break to this tab: column 1 of a row when
        // it ends in a digit; else the break was a blank in the text.
        QByteArray column1 = line_.sliced(breakAt_ + 1);
        column1.append(data, tab - data);
        if (isImportDataLine(column1)) {
            if (breakAfterRow_ && onLine_) {
                QByteArray rest = line_.sliced(breakAt_ + 1);
                line_.truncate(breakAt_);
                handOut(*onLine_, line_);
                line_ = std::move(rest); // holds no tab
            } else {
                twoRows_ = true;
            }
        }
        breakAt_ = -1;
    }
    if (line_.size() + n > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    line_.append(data, n);
    if (tab)
        tabs_ += std::count(tab, data + n, '\t');
    breakEnds_ = false;
}

void ImportLineSplitter::blank()
{
    if (columns_ > 0) {
        breakAt_ = line_.size();
        breakAfterRow_ = tabs_ >= columns_ - 1;
    }
    append(" ", 1);
    breakEnds_ = true;
}

void ImportLineSplitter::handOut(const LineHandler &onLine, QByteArrayView line)
{
    if (line.size() > kMaxImportLineBytes)
        throw ImportLineTooLong(lines_ + 1);
    ++lines_;
    handedTwoRows_ = twoRows_;
    tabs_ = 0;
    breakAt_ = -1;
    twoRows_ = false;
    breakEnds_ = false;
    onLine(line);
    handedTwoRows_ = false;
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
    if (breakEnds_)
        line_.chop(1); // the break that ended the file's last row
    if (!line_.isEmpty()) {
        handOut(onLine, line_);
        line_.resize(0);
    }
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    if (start_.size() < kUtf16Sample)
        start_.append(block.first(std::min(block.size(), kUtf16Sample - start_.size())));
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

bool ImportFormatScanner::utf16() const
{
    if (start_.startsWith("\xFF\xFE") || start_.startsWith("\xFE\xFF"))
        return true;
    // UTF-16 text of Latin letters: a NUL beside every other byte.
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < start_.size(); ++i)
        if (start_[i] == 0)
            ++zeros[i % 2];
    const qsizetype pairs = start_.size() / 2;
    const qsizetype most = std::max(zeros[0], zeros[1]);
    return pairs > 0 && most * 2 >= pairs && std::min(zeros[0], zeros[1]) * 4 <= most;
}

ImportFileFormat ImportFormatScanner::finish()
{
    if (pendingCr_ && !headCr_)
        ++cr_;
    pendingCr_ = headCr_ = false;
    ImportFileFormat format;
    format.bom = startsWithBom(head_);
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
    // A BOM declares UTF-8; otherwise the lines decide (ImportLineCheck).
    format.encoding = format.bom ? ImportEncoding::Utf8 : ImportEncoding::Cp1250;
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

ImportLineFault ImportLineCheck::line(QByteArrayView bytes, bool twoRows)
{
    ++lines_;
    const auto damaged = [&](Damage d) {
        if (firstDamaged_ == 0) {
            firstDamaged_ = lines_;
            damage_ = d;
        }
        return ImportLineFault::Damaged;
    };
    if (!bytes.isEmpty() && std::memchr(bytes.data(), 0, size_t(bytes.size())) != nullptr)
        return damaged(Damage::Nul);
    const EncodingSigns signs = encodingSigns(bytes);
    evidence_.add(signs, lines_);
    if (decided_ || format_.bom) {
        if (format_.encoding == ImportEncoding::Utf8 ? !readsSoundlyAsUtf8(signs) : !readsSoundlyAsCp1250(signs))
            return damaged(format_.encoding == ImportEncoding::Utf8 ? Damage::NotUtf8 : Damage::NotCp1250);
    }
    if (!isImportDataLine(bytes))
        return ImportLineFault::None;
    ++dataLines_;
    if (!twoRows && (format_.columns <= 0 || bytes.count('\t') + 1 >= format_.columns))
        return ImportLineFault::None;
    ++fieldFaults_;
    if (listed_.size() < kListed)
        listed_ << lines_;
    return ImportLineFault::Fields;
}

ImportFileFormat ImportLineCheck::format() const
{
    ImportFileFormat f = format_;
    if (!decided_ && !f.bom) {
        const bool utf8 = evidence_.verdict().kind == EncodingEvidence::Verdict::Kind::Utf8;
        f.encoding = utf8 ? ImportEncoding::Utf8 : ImportEncoding::Cp1250;
    }
    return f;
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
    return QStringLiteral("Řádky bez některého ze sloupců, které import čte, nebo se sloupci dvou řádků "
                          "(vynechány): %1%2.")
        .arg(count)
        .arg(importLineNumbers(first, count));
}

QString ImportLineCheck::refusal(const QString &path) const
{
    const QString cannot = QStringLiteral(" Soubor nelze zpracovat.");
    switch (damage_) {
    case Damage::None:
        break;
    case Damage::Nul:
        return QStringLiteral("Importní soubor %1 je poškozený: řádek %2 obsahuje nulový bajt.")
                   .arg(path)
                   .arg(firstDamaged_)
            + cannot;
    case Damage::NotUtf8:
        return QStringLiteral("Importní soubor %1 je poškozený: řádek %2 není platný text v kódování UTF-8 "
                              "(např. znak rozdělený na půl).")
                   .arg(path)
                   .arg(firstDamaged_)
            + cannot;
    case Damage::NotCp1250:
        return QStringLiteral("Importní soubor %1 je poškozený nebo smíšený: řádek %2 není text v kódování "
                              "windows-1250.")
                   .arg(path)
                   .arg(firstDamaged_)
            + cannot;
    }
    if (!decided_ || format_.bom) {
        using Kind = EncodingEvidence::Verdict::Kind;
        const EncodingEvidence::Verdict v = evidence_.verdict();
        // With a BOM only windows-1250 rows that are valid UTF-8 are left to
        // find: the other lines were read as UTF-8 one by one.
        if (v.kind == Kind::Mixed)
            return QStringLiteral("Importní soubor %1 je poškozený nebo smíšený z více kódování: řádek %2 obsahuje "
                                  "text v kódování UTF-8, řádek %3 %4.")
                       .arg(path)
                       .arg(v.utf8Line)
                       .arg(v.otherLine)
                       .arg(v.cp1250Text ? QStringLiteral("text v kódování windows-1250")
                                         : QStringLiteral("bajty, které UTF-8 nepřečte"))
                + cannot;
        if (v.kind == Kind::Neither && !format_.bom)
            return QStringLiteral("Importní soubor %1 není český text v kódování UTF-8 ani windows-1250: "
                                  "v UTF-8 ho nedává řádek %2, ve windows-1250 řádek %3.")
                       .arg(path)
                       .arg(v.utf8Line)
                       .arg(v.otherLine)
                + cannot;
    }
    if (fieldFaults_ * 2 > dataLines_)
        return QStringLiteral("Importní soubor %1 nelze zpracovat: %2 z %3 datových řádků nemá některý ze sloupců, "
                              "které import čte, nebo obsahuje sloupce dvou řádků%4.")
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

QString openImportFile(QFile &file, const QString &path)
{
    QString reason;
    switch (files::openRegularFile(file, path, &reason)) {
    case files::WholeFileProblem::None:
        return {};
    case files::WholeFileProblem::Missing:
        return QStringLiteral("Importní soubor %1 neexistuje.").arg(path);
    case files::WholeFileProblem::NotRegular:
        return QStringLiteral("Importní soubor %1 není soubor (je to složka nebo jiný objekt), nelze ho číst.")
            .arg(path);
    case files::WholeFileProblem::TooLarge:
    case files::WholeFileProblem::Unreadable:
        break;
    }
    return QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path)
        + (reason.isEmpty() ? QString() : u' ' + reason);
}

ImportFileScan scanImportFile(const QString &path, int columns)
{
    QFile file;
    if (const QString problem = openImportFile(file, path); !problem.isEmpty())
        return {std::nullopt, problem};
    const QString unreadable = QStringLiteral("Importní soubor %1 nelze číst.").arg(path);
    try {
        // The line ends from all the bytes, then every line checked by them:
        // the lines decide the encoding.
        ImportFormatScanner scanner;
        if (!readBlocks(file, [&](QByteArrayView b) {
                scanner.feed(b);
                return true;
            }))
            return {std::nullopt, unreadable};
        if (scanner.utf16())
            return {std::nullopt, QStringLiteral("Importní soubor %1 je v kódování UTF-16; program čte soubory "
                                                 "v kódování UTF-8 nebo windows-1250. Soubor nelze zpracovat.")
                                      .arg(path)};
        ImportFileFormat format = scanner.finish();
        format.columns = columns;
        if (!file.seek(0))
            return {std::nullopt, unreadable};
        ImportLineSplitter splitter(format);
        ImportLineCheck check(format, false);
        const ImportLineSplitter::LineHandler take = [&](QByteArrayView line) {
            check.line(line, splitter.twoRows());
        };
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
        return {check.format(), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding)
{
    return encoding == ImportEncoding::Utf8 ? QString::fromUtf8(bytes) : cp1250::decode(bytes);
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
    QFile file;
    if (const QString problem = openImportFile(file, path); !problem.isEmpty())
        return {std::nullopt, problem};
    // Enough for a BOM, a line at the bound and its end.
    const QByteArray head = file.read(kBomSize + kMaxImportLineBytes + 2);
    try {
        return {firstImportLine(head, format), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

} // namespace tv::core
