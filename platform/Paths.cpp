#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

namespace tv::paths {
namespace {

QString ensureDir(const QString &path, bool privateMode)
{
    QDir().mkpath(path);
    if (privateMode)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return QDir::cleanPath(path);
}

} // namespace

QString windowsFolder()
{
    const QString env = qEnvironmentVariable("TARVIDO_WINDIR");
    if (!env.isEmpty())
        return ensureDir(env, false);
    return configFolder();
}

QString configFolder()
{
    return ensureDir(QDir::homePath() + "/.config/tarvido", true);
}

QString tempFolder()
{
    const QString user = qEnvironmentVariable("USER", "user");
    return ensureDir(QDir::tempPath() + "/tarvido-" + safeFileName(user), true);
}

QString freshTempSubfolder(const QString &prefix)
{
    const QString name = safeFileName(prefix) + "-" + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return ensureDir(tempFolder() + "/" + name, true);
}

QString desktopFolder()
{
    QString desk = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desk.isEmpty())
        desk = QDir::homePath() + "/Desktop";
    return ensureDir(desk, false);
}

QString fixPath(const QString &path)
{
    QString p = path;
    p.replace('\\', '/');
    const bool unc = p.startsWith("//");
    while (p.contains("//"))
        p.replace("//", "/");
    if (unc)
        p.prepend('/');
    return p;
}

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf('\\'), path.lastIndexOf('/'));
    return path.mid(cut + 1);
}

QString safeFileName(const QString &name)
{
    QString n = fileNamePart(name);
    n.remove(QChar(0));
    n.replace("..", "");
    static const QString bad = QStringLiteral("<>:\"|?*");
    QString out;
    for (QChar c : n)
        if (c.unicode() >= 32 && !bad.contains(c))
            out.append(c);
    while (out.startsWith('.'))
        out.remove(0, 1);
    return out.trimmed();
}

} // namespace tv::paths
