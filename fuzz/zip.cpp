// Zip archives of attached documents: the input is the archive. It is listed
// and unpacked; every file unpacked lands in the destination folder itself
// under a plain name of its own, nothing lands anywhere else, and an archive
// with two file entries of one base name writes nothing.
#include "fuzz/FuzzInput.h"
#include "platform/Paths.h"
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString zipPath = fuzz::scratchFile(QStringLiteral("in.zip"), fuzz::bytesOf(data, size));
    const QString root = fuzz::scratchFolder() + QStringLiteral("/unpack");
    const QString dest = root + QStringLiteral("/dest");
    QDir(root).removeRecursively();
    QDir().mkpath(dest);

    // Two file entries of one base name: the archive is refused whole.
    bool twice = false;
    QSet<QString> names;
    for (const zip::Entry &e : zip::list(zipPath).entries) {
        const QString base = paths::safeFileName(e.name);
        if (base.isEmpty() || e.name.endsWith(u'/') || e.name.endsWith(u'\\'))
            continue;
        twice = twice || names.contains(base);
        names.insert(base);
    }
    const zip::Result r = zip::extractAll(zipPath, dest, 1 << 20);
    QSet<QString> unpacked;
    for (const zip::Entry &e : r.entries) {
        fuzz::require(!e.name.isEmpty() && e.name == paths::safeFileName(e.name), "an unpacked name is not plain",
                      e.name);
        fuzz::require(!unpacked.contains(e.name), "two entries unpacked under one name", e.name);
        unpacked.insert(e.name);
    }
    if (twice) {
        fuzz::require(!r.ok(), "an archive with two entries of one name was unpacked");
        fuzz::require(QDir(dest).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                      "an archive refused for two entries of one name left files");
    }

    // Only plain files directly in dest; nothing beside it.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (fi.filePath() == dest)
            continue;
        fuzz::require(fi.absolutePath() == dest && fi.isFile() && !fi.isSymLink(), "unpacked outside its folder",
                      [&] { return fi.filePath(); });
    }
    return 0;
}
