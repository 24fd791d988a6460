#include "import/ChunkFiles.h"

#include "core/Globals.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace tv::import {

QString importTempFolder()
{
    const QString t = core::globals().TempFolder;
    return t.isEmpty() ? paths::tempFolder() : paths::fixPath(t);
}

QString chunkFilePath(const QString &folder, qint64 n)
{
    return folder + QStringLiteral("/IF000") + QString::number(n) + QStringLiteral(".txt");
}

namespace {

// One open chunk, written whole when it is closed.
class ChunkWriter {
public:
    explicit ChunkWriter(QString folder) : folder_(std::move(folder)) {}

    // Writes the line in its chunk form and returns that form (without the
    // line end).
    QByteArrayView add(const QByteArray &line)
    {
        if (inChunk_ == 0) {
            close();
            ++number_;
            file_ = std::make_unique<QSaveFile>(chunkFilePath(folder_, number_));
            if (!file_->open(QIODevice::WriteOnly))
                fail();
        }
        out_.clear();
        out_.reserve(line.size() + 2);
        for (char c : line) {
            if (c == '"' || c == char(0xFF))
                continue;
            out_.append(c == ',' ? '.' : c);
        }
        out_.append("\r\n");
        if (file_->write(out_) != out_.size())
            fail();
        if (++inChunk_ == kChunkLines)
            inChunk_ = 0;
        return QByteArrayView(out_).chopped(2);
    }

    void close()
    {
        if (file_ && !file_->commit())
            fail();
        file_.reset();
    }

private:
    [[noreturn]] void fail()
    {
        throw std::runtime_error(
            QStringLiteral("Soubor %1 nelze zapsat.").arg(file_->fileName()).toStdString());
    }

    QString folder_;
    std::unique_ptr<QSaveFile> file_;
    qint64 number_ = 0;
    int inChunk_ = 0;
    QByteArray out_;
};

} // namespace

qint64 SplitImportFile(const QString &path, const QString &folder, const ChunkLineHandler &onLine)
{
    for (qint64 n = 1; QFile::exists(chunkFilePath(folder, n)); ++n)
        QFile::remove(chunkFilePath(folder, n));

    QFile source(path);
    if (path.isEmpty() || !source.exists())
        return 0;
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Importní soubor %1 nelze otevřít.").arg(path).toStdString());

    ChunkWriter writer(folder);
    const qint64 size = source.size();
    qint64 lines = 0;
    QByteArray line;
    bool pendingCr = false; // the last byte read was a CR (a LF after it belongs to it)
    char buf[1 << 16];
    for (;;) {
        const qint64 got = source.read(buf, sizeof buf);
        if (got < 0)
            throw std::runtime_error(QStringLiteral("Importní soubor %1 nelze číst.").arg(path).toStdString());
        if (got == 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const char c = buf[i];
            if (c == '\n' && pendingCr) {
                pendingCr = false;
                continue;
            }
            pendingCr = c == '\r';
            if (c == '\r' || c == '\n') {
                const QByteArrayView written = writer.add(line);
                ++lines;
                line.clear();
                if (onLine)
                    onLine(written, size > 0 ? double(source.pos() - got + i) / double(size) : 1.0);
            } else {
                line.append(c);
            }
        }
    }
    if (!line.isEmpty()) {
        const QByteArrayView written = writer.add(line);
        ++lines;
        if (onLine)
            onLine(written, 1.0);
    }
    writer.close();
    return lines;
}

QString truncateStatement(const QString &table)
{
    static const char *const allowed[] = {"memImport",      "granttabl_main", "grant_devize_1",
                                          "grant_devize_2", "grant_devize_3", "GrantySeznam",
                                          "ImportUctyCastky", "RozpocetFakt"};
    for (const char *a : allowed)
        if (table.compare(QLatin1String(a), Qt::CaseInsensitive) == 0)
            return QStringLiteral("TRUNCATE TABLE  ") + table + u';';
    throw db::DbError(db::DbError::Kind::Value, QStringLiteral("Vyprázdnění tabulky"),
                      QStringLiteral("Tabulku %1 nelze vyprázdnit.").arg(table));
}

void TruncateTable(db::Connection &conn, const QString &table)
{
    const QString statement = truncateStatement(table);
    if (conn.inTransaction())
        conn.execute(QStringLiteral("DELETE FROM ") + db::quoteIdent(table));
    else
        conn.execute(statement);
}

QString chunkLineText(QByteArrayView bytes)
{
    qsizetype i = 0;
    while (i < bytes.size() && bytes[i] == ' ')
        ++i;
    return cp1250::decode(bytes.sliced(i).toByteArray());
}

} // namespace tv::import
