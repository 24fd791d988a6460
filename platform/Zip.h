// Zip archives of attached documents (libzip): pack one file, unpack all
// entries by base name, list, and the empty archive.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tv::zip {

struct Entry
{
    // As stored in the archive (extract: the file name written): UTF-8 where
    // the archive marks it so or its bytes are valid UTF-8, else code page
    // 852, in which Windows on a Czech PC names the entries it packs.
    QString name;
    qint64 size = 0;
    quint32 crc = 0;
};

// The outcome of an operation: a Czech error message ("" on success), the
// entries concerned, and the entry names an extraction refused.
struct Result
{
    QString error;
    QList<Entry> entries;
    QStringList skipped;
    bool ok() const { return error.isEmpty(); }
};

// The 22 bytes of an archive without entries ("PK", 5, 6 and 18 zero bytes).
QByteArray emptyArchive();

// Writes the empty archive to zipPath, replacing any file of that name.
Result writeEmptyArchive(const QString &zipPath);

// Creates (or replaces) zipPath as an archive holding sourceFile under its
// base name, compressed. Synchronous; the folder of zipPath is created. The
// archive is read back before returning: one entry of the source's size
// whose bytes (and CRC) match the source. A failed check removes the archive.
Result createWithFile(const QString &zipPath, const QString &sourceFile);

// Writes every file entry of the archive into destFolder (created when
// missing) under its base name only: folders in entry names, "..", absolute
// and drive names are dropped, so nothing lands outside destFolder. Entries
// with nothing left of their name are listed in `skipped`; folder entries are
// passed over. An archive with two file entries of one base name (in two of
// its folders) is refused before anything is written: one would overwrite
// the other. A file of the same name already in destFolder is replaced. Each
// file is written whole or not at all; the first failing entry ends the
// extraction, and so does going beyond maxTotalBytes of unpacked data (that
// entry is not kept).
constexpr qint64 kExtractLimit = qint64(1) << 30; // 1 GiB
Result extractAll(const QString &zipPath, const QString &destFolder,
                  qint64 maxTotalBytes = kExtractLimit);

// The entries of the archive, in archive order.
Result list(const QString &zipPath);

} // namespace tv::zip
