// Request interceptor of the browser window.
#include "platform/ui/LocalPageGuard.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace tv::ui {
namespace {

// The real location of a path (links resolved) where it exists, else the
// cleaned absolute path.
QString realPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

bool localRequestAllowed(const QUrl &url, const QString &folder, const QString &privateFolder)
{
    if (url.scheme() == QLatin1String("data"))
        return true;
    if (!url.isLocalFile() || !url.host().isEmpty())
        return false;
    const QString target = realPath(url.toLocalFile());
    if (!privateFolder.isEmpty() && QFileInfo(target).path() == realPath(privateFolder))
        return true;
    if (folder.isEmpty())
        return false;
    const QString base = realPath(folder);
    return target == base || target.startsWith(base + u'/');
}

void LocalPageGuard::setFolder(const QString &folder)
{
    folder_ = folder;
}

bool LocalPageGuard::allowPicture(const QString &path)
{
    static const QSet<QString> pictureSuffixes = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                  QStringLiteral("gif"), QStringLiteral("bmp")};
    // The file the page would read: a link named as a picture counts by its target.
    const QString target = realPath(path);
    if (path.isEmpty() || !pictureSuffixes.contains(QFileInfo(target).suffix().toLower()))
        return false;
    pictures_.insert(target);
    return true;
}

bool LocalPageGuard::allows(const QUrl &url) const
{
    if (localRequestAllowed(url, folder_, privateFolder_))
        return true;
    return url.isLocalFile() && url.host().isEmpty() && !pictures_.isEmpty() &&
           pictures_.contains(realPath(url.toLocalFile()));
}

void LocalPageGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!allows(info.requestUrl()))
        info.block(true);
}

} // namespace tv::ui
