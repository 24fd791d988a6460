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

void LocalPageGuard::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!localRequestAllowed(info.requestUrl(), folder_, privateFolder_))
        info.block(true);
}

} // namespace tv::ui
