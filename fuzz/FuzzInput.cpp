/*
 * Converts raw fuzzer input to Qt types, keeps files for readers that need a path, and ends the
 * process when a check fails. Problems with the scratch folder or a scratch file go through the
 * same require as broken contracts, so they stop the run as well.
 */
#include "fuzz/FuzzInput.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace tv::fuzz {

QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

QString textOf(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

const QString &scratchFolder()
{
    // A function-local static is initialised once, and its destructor removes the folder at normal
    // exit.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        auto d = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tarvido-fuzz-XXXXXX"));
        require(d->isValid(), "the scratch folder cannot be made");
        return d;
    }();
    static const QString path = dir->path();
    return path;
}

QString scratchFile(const QString &name, const QByteArray &bytes)
{
    const QString path = scratchFolder() + u'/' + name;
    QFile f(path);
    // A short write counts as a failure too, so no reader is given a truncated input.
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
            "a scratch file cannot be written", path);
    return path;
}

void require(bool ok, const char *what)
{
    // A named object is needed: a temporary QString would select the deleted rvalue overload.
    static const QString none;
    require(ok, what, none);
}

void require(bool ok, const char *what, const QString &detail)
{
    if (ok)
        return;
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s %s\n", what, detail.toUtf8().constData());
    // abort skips static destructors, so the scratch folder and its files remain after a failed
    // check.
    std::abort();
}

} // namespace tv::fuzz
