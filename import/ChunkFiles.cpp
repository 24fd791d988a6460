/*
 * Cuts an export into numbered chunk files of a bounded line count and builds the statements that
 * empty the import tables. SplitImportFile drives the split: blocks read from the source go to a
 * line splitter, each cut line goes to a line check, and the check hands settled lines to
 * ChunkWriter, whose written form is passed on to the caller's handler. The splitter and the check
 * hold lines back between blocks, so both must be finished, in that order, before the last chunk
 * is closed. Failures leave as exceptions.
 */
#include "import/ChunkFiles.h"

#include "core/Globals.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlText.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>

namespace tv::import {

QString importTempFolder()
{
    return paths::tempFolder();
}

void RemoveChunkFiles(const QString &folder)
{
    // A file that cannot be removed is passed over: n moves on either way, so the loop still ends.
    for (qint64 n = 1; QFile::exists(chunkFilePath(folder, n)); ++n)
        QFile::remove(chunkFilePath(folder, n));
}

QString firstChunkTime(const QString &folder)
{
    const QFileInfo first(chunkFilePath(folder, 1));
    return first.isFile() ? db::dateTimeToText(first.lastModified()) : QString();
}

QString chunkFilePath(const QString &folder, qint64 n)
{
    return folder + QStringLiteral("/IF000") + QString::number(n) + QStringLiteral(".txt");
}

namespace {

// The chunk being written; a chunk that fails is removed.
class ChunkWriter {
public:
    explicit ChunkWriter(QString folder) : folder_(std::move(folder)) {}

    // Writes the line in its chunk form and returns that form (without the
    // line end).
    QByteArrayView add(QByteArrayView line)
    {
        if (inChunk_ == 0) {
            close();
            ++number_;
            file_ = std::make_unique<QFile>(chunkFilePath(folder_, number_));
            if (!file_->open(QIODevice::WriteOnly))
                fail();
        }
        // The form never outgrows the line and its CR LF, since bytes are only dropped or replaced
        // one for one.
        out_.resize(line.size() + 2);
        char *o = out_.data();
        for (const char c : line) {
            // The cast matters where char is signed: a plain 0xFF would be compared as 255 and
            // never match.
            if (c == char(0xFF))
                continue;
            *o++ = c == ',' ? '.' : c;
        }
        *o++ = '\r';
        *o++ = '\n';
        const qint64 n = o - out_.data();
        if (file_->write(out_.constData(), n) != n)
            fail();
        if (++inChunk_ == kChunkLines)
            inChunk_ = 0;
        // Points into out_, so it holds only until the next add().
        return QByteArrayView(out_.constData(), n - 2);
    }

    void close()
    {
        if (!file_)
            return;
        // A scratch file: closed, not synced to disk.
        if (!file_->flush())
            fail();
        file_->close();
        file_.reset();
    }

private:
    [[noreturn]] void fail()
    {
        const QString name = file_->fileName();
        file_->remove();
        throw std::runtime_error(QStringLiteral("Soubor %1 nelze zapsat.").arg(name).toStdString());
    }

    QString folder_;
    QByteArray out_;
    std::unique_ptr<QFile> file_;
    qint64 number_ = 0;
    int inChunk_ = 0;
};

} // namespace

core::ImportFileFormat importFileFormat(const QString &path, const std::optional<core::ImportFileFormat> &given,
                                        int columns)
{
    // A given format wins without a look at the file, and `columns` then plays no part.
    if (given)
        return *given;
    if (!QFileInfo::exists(path))
        return {};
    const core::ImportFileScan scan = core::scanImportFile(path, columns);
    if (!scan.format)
        throw std::runtime_error(scan.message.toStdString());
    return *scan.format;
}

qint64 SplitImportFile(const QString &path, const QString &folder, const ChunkLineHandler &onLine,
                       const std::optional<core::ImportFileFormat> &format)
{
    RemoveChunkFiles(folder);

    if (path.isEmpty() || !QFileInfo::exists(path))
        return 0;
    const core::ImportFileFormat fileFormat = importFileFormat(path, format);
    QFile source;
    if (const QString problem = core::openImportFile(source, path); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());

    ChunkWriter writer(folder);
    core::ImportLineSplitter lines = core::importLineSplitter(fileFormat);
    core::ImportLineCheck check(fileFormat);
    const qint64 size = source.size();
    // Set before each block is fed, so its lines share one value: with 65536 of 200000 bytes read,
    // about 0.33.
    double partRead = 0;
    // A line is written once its fault is settled (the parts of a cut row
    // are known from the lines after them), in the order of the file.
    const core::ImportLineCheck::Settled write = [&](const core::ImportCheckedLine &line) {
        const QByteArrayView written = writer.add(line.text);
        if (onLine)
            onLine({written, line.number, line.fault, partRead, line.rows});
    };
    const core::ImportLineSplitter::LineHandler take = [&](const core::ImportLine &line) {
        // Damage stops the split at once, while other refusals wait until the whole file is read.
        if (check.line(line, write) == core::ImportLineFault::Damaged)
            throw std::runtime_error(check.refusal(path).toStdString());
    };
    QByteArray block(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = source.read(block.data(), block.size());
        if (got < 0)
            throw std::runtime_error(QStringLiteral("Importní soubor %1 nelze číst.").arg(path).toStdString());
        if (got == 0)
            break;
        partRead = size > 0 ? std::min(1.0, double(source.pos()) / double(size)) : 1.0;
        check.bytes(QByteArrayView(block.constData(), got));
        lines.feed(QByteArrayView(block.constData(), got), take);
    }
    partRead = 1.0;
    // May still pass a last line to the check, so it comes before check.finish().
    lines.finish(take);
    check.finish(write);
    writer.close();
    if (const QString refusal = check.refusal(path); !refusal.isEmpty())
        throw std::runtime_error(refusal.toStdString());
    return lines.lines();
}

QString emptyingStatement(const QString &table)
{
    static const char *const allowed[] = {"memImport",      "granttabl_main", "grant_devize_1",
                                          "grant_devize_2", "grant_devize_3", "GrantySeznam",
                                          "ImportUctyCastky", "RozpocetFakt"};
    // A table name cannot be a bound parameter, so only listed names reach the SQL text, spelled
    // as the caller gave them.
    for (const char *a : allowed)
        if (table.compare(QLatin1String(a), Qt::CaseInsensitive) == 0)
            return QStringLiteral("DELETE FROM ") + db::quoteIdent(table);
    throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Vyprázdnění tabulky"),
                      QStringLiteral("Tabulku %1 nelze vyprázdnit.").arg(table));
}

void TruncateTable(db::Connection &conn, const QString &table)
{
    conn.execute(emptyingStatement(table));
}

QString chunkLineText(QByteArrayView bytes, core::ImportEncoding encoding)
{
    // Only spaces are skipped, a tab stays; a line of spaces alone gives an empty slice.
    qsizetype i = 0;
    while (i < bytes.size() && bytes[i] == ' ')
        ++i;
    return core::decodeImportText(bytes.sliced(i), encoding);
}

} // namespace tv::import
