#include "core/commands/ImportFileText.h"

#include "platform/WholeFile.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>

namespace tv::core {

namespace {

constexpr qint64 kReadBlock = 1 << 16;

} // namespace

QString importLineTooLongMessage(qint64 line)
{
    return QStringLiteral("Řádek %1 importního souboru je delší než 64 kB, soubor nelze zpracovat.").arg(line);
}

void ImportFormatScanner::feed(QByteArrayView block)
{
    const qsizetype before = start_.size();
    if (before < text::kWideSample)
        start_.append(block.first(std::min(block.size(), text::kWideSample - before)));
    if (readings_) {
        readings_->feed(block);
        return;
    }
    // The readings begin once the BOM is known.
    if (start_.size() < text::kUtf8BomSize)
        return;
    readings_.emplace(text::startsWithUtf8Bom(start_));
    readings_->feed(QByteArrayView(start_).first(before));
    readings_->feed(block);
}

ImportFileFormat ImportFormatScanner::finish()
{
    if (!readings_) {
        readings_.emplace(text::startsWithUtf8Bom(start_));
        readings_->feed(start_);
    }
    const ImportReadingChoice reading = readings_->finish();
    ImportFileFormat format;
    format.bom = text::startsWithUtf8Bom(start_);
    format.lineEnd = reading.lineEnd;
    format.quoted = reading.quoted;
    format.width = reading.width;
    // A BOM declares UTF-8; otherwise the bytes decide (ImportLineCheck).
    format.encoding = format.bom ? ImportEncoding::Utf8 : ImportEncoding::Cp1250;
    return format;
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
        // The reading from all the bytes, then every line checked in it:
        // the bytes decide the encoding.
        ImportFormatScanner scanner;
        if (!readBlocks(file, [&](QByteArrayView b) {
                scanner.feed(b);
                return true;
            }))
            return {std::nullopt, unreadable};
        if (const text::WideEncoding wide = scanner.wide(); wide != text::WideEncoding::None)
            return {std::nullopt, QStringLiteral("Importní soubor %1 je v kódování %2; program čte soubory "
                                                 "v kódování UTF-8 nebo windows-1250. Soubor nelze zpracovat.")
                                      .arg(path, text::wideEncodingName(wide))};
        ImportFileFormat format = scanner.finish();
        format.columns = columns;
        if (!file.seek(0))
            return {std::nullopt, unreadable};
        ImportLineSplitter splitter = importLineSplitter(format);
        ImportLineCheck check(format, false);
        const ImportLineSplitter::LineHandler take = [&](const ImportLine &line) { check.line(line); };
        if (!readBlocks(file, [&](QByteArrayView b) {
                check.bytes(b);
                splitter.feed(b, take);
                return check.firstDamaged() == 0;
            }))
            return {std::nullopt, unreadable};
        if (check.firstDamaged() == 0) {
            splitter.finish(take);
            check.finish();
        }
        if (const QString refusal = check.refusal(path); !refusal.isEmpty())
            return {std::nullopt, refusal};
        return {check.format(), {}};
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
}

QString decodeImportText(QByteArrayView bytes, ImportEncoding encoding)
{
    return text::decode(bytes, encoding);
}

namespace {

struct FirstLineFound {};

} // namespace

QString firstImportLine(QByteArrayView bytes, const ImportFileFormat &format)
{
    ImportLineSplitter splitter = importLineSplitter(format);
    QString line;
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) {
        line = decodeImportText(l.text, format.encoding);
        throw FirstLineFound{};
    };
    try {
        splitter.feed(bytes, take);
        splitter.finish(take);
    } catch (const FirstLineFound &) {
    }
    return line;
}

ImportHeaderRead readFirstImportLine(const QString &path, const ImportFileFormat &format)
{
    QFile file;
    if (const QString problem = openImportFile(file, path); !problem.isEmpty())
        return {std::nullopt, problem};
    ImportLineSplitter splitter = importLineSplitter(format);
    QString line;
    const ImportLineSplitter::LineHandler take = [&](const ImportLine &l) {
        line = decodeImportText(l.text, format.encoding);
        throw FirstLineFound{};
    };
    try {
        if (!readBlocks(file, [&](QByteArrayView b) {
                splitter.feed(b, take);
                return true;
            }))
            return {std::nullopt, QStringLiteral("Importní soubor %1 nelze číst.").arg(path)};
        splitter.finish(take);
    } catch (const FirstLineFound &) {
    } catch (const ImportLineTooLong &e) {
        return {std::nullopt, importLineTooLongMessage(e.line)};
    }
    return {line, {}};
}

} // namespace tv::core
