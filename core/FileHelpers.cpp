/*
 * Turns the platform layer's zip, whole-file and system-version calls into plain results for
 * callers. Zip errors are copied out only on failure, so *error keeps its old content after a
 * success. Packing and unpacking first settle the archive's name in the caller's variable, which
 * stays changed even when the work then fails.
 */
#include "core/FileHelpers.h"

#include "platform/SystemInfo.h"
#include "platform/WholeFile.h"
#include "platform/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv::core {
namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

void ensureZipSuffix(QString &zipPath)
{
    if (!zipPath.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive))
        zipPath += QStringLiteral(".zip");
}

} // namespace

bool CreateFolderPath(const QString &path)
{
    // False here can also mean that there was nothing to create, so callers cannot read it as a
    // failure.
    if (path.isEmpty() || QFileInfo::exists(path))
        return false;
    QString p = path;
    p.replace(u'\\', u'/');
    return QDir().mkpath(p);
}

bool CreateEmptyZip(const QString &zipPath, QString *error)
{
    const zip::Result r = zip::writeEmptyArchive(zipPath);
    if (!r.ok())
        setError(error, r.error);
    return r.ok();
}

bool ZipFile(const QString &sourceFile, QString &zipPath, QString *error)
{
    ensureZipSuffix(zipPath);
    const QString folder = QFileInfo(zipPath).absolutePath();
    QDir().mkpath(folder);
    const zip::Result r = zip::createWithFile(zipPath, sourceFile);
    if (!r.ok())
        setError(error, r.error);
    return r.ok();
}

bool Unzip(QString &zipPath, const QString &destFolder, QString *error)
{
    ensureZipSuffix(zipPath);
    const zip::Result r = zip::extractAll(zipPath, destFolder);
    if (!r.ok())
        setError(error, QStringLiteral(" Unzip: ") + r.error);
    return r.ok();
}

QByteArray ReadFileBytes(const QString &fileName, qint64 maxBytes, bool textMode)
{
    // The size limit applies to the bytes as stored, before CR LF pairs shrink.
    QByteArray bytes = files::readWholeFile(fileName, maxBytes).bytes;
    if (textMode)
        bytes.replace("\r\n", "\n");
    return bytes;
}

QString windowsVersionFromLine(const QString &line)
{
    const QString l = line.trimmed();
    if (l.isEmpty())
        return QStringLiteral("Windows OS");
    const qsizetype open = l.indexOf(u'[');
    const qsizetype close = l.indexOf(u']');
    if (open < 0 || close < 0)
        return l;
    // Brackets in the wrong order would give mid() below a negative length.
    if (close < open)
        return QStringLiteral("Windows OS");
    // Both brackets are left out: in "X [ab]" open is 2 and close is 5, so mid(3, 2) gives "ab".
    const QString v = l.mid(open + 1, close - open - 1);
    QString result = QStringLiteral("Windows OS");
    // The tests look at the whole line and a later match replaces an earlier one, so their order
    // matters.
    if (l.contains(QStringLiteral("6.2")))
        result = QStringLiteral("Windows 8 ") + v;
    if (l.contains(QStringLiteral("6.1")))
        result = QStringLiteral("Windows 7 ") + v;
    if (l.contains(QStringLiteral("5.")))
        result = QStringLiteral("Windows XP ") + v;
    return result;
}

QString GetMyWindowsVersion()
{
    return windowsVersionFromLine(sysinfo::osVersionText());
}

} // namespace tv::core
