// Zip archives of attached documents: the input is the archive. It is listed
// and unpacked; every file unpacked lands in the destination folder itself
// under a plain name, and nothing lands anywhere else.
#include "fuzz/FuzzInput.h"
#include "platform/Paths.h"
#include "platform/Zip.h"

#include <QDir>
#include <QDirIterator>

using namespace tv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString zipPath = fuzz::scratchFile(QStringLiteral("in.zip"), fuzz::bytesOf(data, size));
    const QString root = fuzz::scratchFolder() + QStringLiteral("/unpack");
    const QString dest = root + QStringLiteral("/dest");
    QDir(root).removeRecursively();
    QDir().mkpath(dest);

    zip::list(zipPath);
    const zip::Result r = zip::extractAll(zipPath, dest, 1 << 20);
    for (const zip::Entry &e : r.entries)
        fuzz::require(!e.name.isEmpty() && e.name == paths::safeFileName(e.name), "an unpacked name is not plain",
                      e.name);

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
