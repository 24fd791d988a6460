#include "Zip.h"

#include "Cp852.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <zip.h>

#include <cstring>
#include <memory>

namespace tv::zip {
namespace {

constexpr qint64 kChunk = 64 * 1024;

using Archive = std::unique_ptr<zip_t, decltype(&zip_discard)>;

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString codeText(int code)
{
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

Result failure(const QString &message)
{
    Result r;
    r.error = message;
    return r;
}

Archive openArchive(const QString &path, int flags, QString &error)
{
    int code = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), flags, &code);
    if (!za)
        error = QStringLiteral("Archiv %1 nelze otevřít: %2").arg(native(path), codeText(code));
    return Archive(za, &zip_discard);
}

// The name of an entry: UTF-8 where the archive marks it so (the entry's
// flag or its Unicode name field) or where its bytes are valid UTF-8; any
// other name is in the code page of the DOS window of the PC that packed it,
// which on the Czech Windows PCs of this system is 852 (the shell's
// compressed folders write so). libzip reads such a name as code page 437,
// the format's default, and gives "ªádost" for "Žádost".
QString entryName(zip_t *za, zip_uint64_t index, const char *guessed)
{
    const char *raw = zip_get_name(za, index, ZIP_FL_ENC_RAW);
    if (!raw || std::strcmp(raw, guessed) == 0)
        return QString::fromUtf8(guessed);
    return cp852::decode(QByteArrayView(raw));
}

Entry entryAt(zip_t *za, zip_uint64_t index)
{
    Entry e;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(za, index, ZIP_FL_ENC_GUESS, &st) == 0) {
        e.name = entryName(za, index, st.name);
        e.size = qint64(st.size);
        e.crc = st.crc;
    }
    return e;
}

// Streams one entry to `sink`; false with `error` set when the entry cannot be
// read (a CRC mismatch included) or the sink refuses the bytes.
template <typename Sink>
bool readEntry(zip_t *za, zip_uint64_t index, Sink &&sink, QString &error)
{
    zip_file_t *zf = zip_fopen_index(za, index, 0);
    if (!zf) {
        error = QString::fromLocal8Bit(zip_strerror(za));
        return false;
    }
    QByteArray buffer(kChunk, '\0');
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(zf, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            error = QString::fromLocal8Bit(zip_file_strerror(zf));
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!sink(QByteArrayView(buffer.constData(), n))) {
            ok = false;
            break;
        }
    }
    zip_fclose(zf);
    return ok;
}

// Reads the archive back: exactly one entry named `name` with the bytes of
// the source file.
QString verifyArchive(const QString &zipPath, const QString &name, const QString &sourceFile)
{
    QString error;
    Archive za = openArchive(zipPath, ZIP_RDONLY | ZIP_CHECKCONS, error);
    if (!za)
        return error;
    QFile source(sourceFile);
    if (zip_get_num_entries(za.get(), 0) != 1 || !source.open(QIODevice::ReadOnly))
        return QStringLiteral("Archiv %1 neobsahuje soubor %2.").arg(native(zipPath), name);
    const Entry e = entryAt(za.get(), 0);
    if (e.name != name || e.size != source.size())
        return QStringLiteral("Archiv %1 neobsahuje soubor %2.").arg(native(zipPath), name);

    bool same = true;
    const bool read = readEntry(za.get(), 0, [&](QByteArrayView chunk) {
        same = source.read(chunk.size()) == chunk;
        return same;
    }, error);
    if (!read || !same || !source.atEnd())
        return QStringLiteral("Soubor %1 byl do archivu %2 zapsán chybně. %3")
            .arg(name, native(zipPath), error).trimmed();
    return QString();
}

} // namespace

QByteArray emptyArchive()
{
    QByteArray bytes(22, '\0');
    bytes[0] = 'P';
    bytes[1] = 'K';
    bytes[2] = 5;
    bytes[3] = 6;
    return bytes;
}

Result writeEmptyArchive(const QString &zipPath)
{
    QDir().mkpath(QFileInfo(zipPath).absolutePath());
    if (const QString failed = paths::removeLinkAt(zipPath); !failed.isEmpty())
        return failure(failed);
    QSaveFile file(zipPath);
    const QByteArray bytes = emptyArchive();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return failure(QStringLiteral("Archiv %1 nelze zapsat: %2").arg(native(zipPath), file.errorString()));
    return Result();
}

Result createWithFile(const QString &zipPath, const QString &sourceFile)
{
    const QFileInfo source(sourceFile);
    if (!source.isFile())
        return failure(QStringLiteral("Soubor %1 neexistuje.").arg(native(sourceFile)));
    const QString name = source.fileName();
    QDir().mkpath(QFileInfo(zipPath).absolutePath());

    QString error;
    Archive za = openArchive(zipPath, ZIP_CREATE | ZIP_TRUNCATE, error);
    if (!za)
        return failure(error);
    zip_source_t *src = zip_source_file(za.get(), QFile::encodeName(sourceFile).constData(), 0, -1);
    const QByteArray entryName = name.toUtf8();
    if (!src || zip_file_add(za.get(), entryName.constData(), src, ZIP_FL_ENC_UTF_8) < 0) {
        if (src)
            zip_source_free(src);
        return failure(QStringLiteral("Soubor %1 nelze přidat do archivu: %2")
                           .arg(native(sourceFile), QString::fromLocal8Bit(zip_strerror(za.get()))));
    }
    if (zip_close(za.get()) != 0)
        return failure(QStringLiteral("Archiv %1 nelze zapsat: %2")
                           .arg(native(zipPath), QString::fromLocal8Bit(zip_strerror(za.get()))));
    za.release(); // zip_close freed it

    error = verifyArchive(zipPath, name, sourceFile);
    if (!error.isEmpty()) {
        QFile::remove(zipPath);
        return failure(error);
    }
    return list(zipPath);
}

Result extractAll(const QString &zipPath, const QString &destFolder, qint64 maxTotalBytes)
{
    qint64 total = 0;
    const auto tooLarge = [&] {
        return failure(QStringLiteral("Archiv %1 je po rozbalení větší než %2 MB. Rozbalování bylo zastaveno.")
                           .arg(native(zipPath), QString::number(maxTotalBytes / (1024 * 1024))));
    };
    Result result;
    Archive za = openArchive(zipPath, ZIP_RDONLY, result.error);
    if (!za)
        return result;
    // Every file entry and the name it is written under, checked whole
    // before anything is written: two entries of one name (in two folders of
    // the archive) would overwrite each other.
    struct Planned
    {
        zip_uint64_t index;
        Entry entry;
        QString base;
    };
    QList<Planned> planned;
    QHash<QString, QString> entryOfName; // base name -> the first entry written under it
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        Entry e = entryAt(za.get(), zip_uint64_t(i));
        if (e.name.endsWith(QLatin1Char('/')) || e.name.endsWith(QLatin1Char('\\')))
            continue; // a folder entry
        const QString base = paths::safeFileName(e.name);
        if (base.isEmpty()) {
            result.skipped.append(e.name);
            continue;
        }
        if (const auto first = entryOfName.constFind(base); first != entryOfName.cend())
            return failure(QStringLiteral("Archiv %1 obsahuje dva soubory s názvem %2 (%3 a %4), které by se při "
                                          "rozbalení do jedné složky přepsaly. Nic nebylo rozbaleno.")
                               .arg(native(zipPath), base, *first, e.name));
        entryOfName.insert(base, e.name);
        planned.append({zip_uint64_t(i), std::move(e), base});
    }

    if (!QDir().mkpath(destFolder))
        return failure(QStringLiteral("Složku %1 nelze vytvořit.").arg(native(destFolder)));
    for (Planned &p : planned) {
        Entry &e = p.entry;
        const QString &base = p.base;
        if (e.size > maxTotalBytes - total) // the size the archive states
            return tooLarge();
        const QString target = QDir(destFolder).filePath(base);
        if (const QString failed = paths::removeLinkAt(target); !failed.isEmpty())
            return failure(failed);

        QSaveFile out(target);
        QString error;
        bool overLimit = false;
        const bool ok = out.open(QIODevice::WriteOnly)
            && readEntry(za.get(), p.index, [&](QByteArrayView chunk) {
                   // The bytes really unpacked, whatever the header says.
                   total += chunk.size();
                   overLimit = total > maxTotalBytes;
                   return !overLimit && out.write(chunk.data(), chunk.size()) == chunk.size();
               }, error)
            && out.commit();
        if (!ok) {
            out.cancelWriting();
            if (overLimit)
                return tooLarge();
            result.error = QStringLiteral("Soubor %1 z archivu %2 nelze rozbalit: %3")
                               .arg(e.name, native(zipPath), error.isEmpty() ? out.errorString() : error);
            return result;
        }
        e.name = base;
        result.entries.append(std::move(e));
    }
    return result;
}

Result list(const QString &zipPath)
{
    Result result;
    Archive za = openArchive(zipPath, ZIP_RDONLY, result.error);
    if (!za)
        return result;
    const zip_int64_t count = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i)
        result.entries.append(entryAt(za.get(), zip_uint64_t(i)));
    return result;
}

} // namespace tv::zip
