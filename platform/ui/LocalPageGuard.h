// Keeps a page shown in the browser window to its own folder: the request
// interceptor that blocks every request outside it (other local files,
// remote hosts), and the rule it applies.
#pragma once

#include <QSet>
#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

namespace tv::ui {

// True when `url` may be loaded by a page whose file lies in `folder`: a
// local file inside that folder or below it (after resolving "..", links
// and doubled separators), or an inline "data:" resource. Everything else,
// other local files and every remote address included, is refused. A file
// lying directly in `privateFolder` (not below it) is allowed as well.
bool localRequestAllowed(const QUrl &url, const QString &folder, const QString &privateFolder = {});

class LocalPageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    // The folder of the page about to be loaded.
    void setFolder(const QString &folder);
    const QString &folder() const { return folder_; }
    // A folder whose own files the page may load as well ("" for none).
    void setPrivateFolder(const QString &folder) { privateFolder_ = folder; }
    // Admits one more file wherever it lies: a picture the user chose. Only
    // that file, and only when its real name ends as a picture's (png, jpg,
    // jpeg, gif, bmp); false when refused.
    bool allowPicture(const QString &path);

    // True when the page may load `url`.
    bool allows(const QUrl &url) const;
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QString folder_;
    QString privateFolder_;
    QSet<QString> pictures_; // real paths
};

} // namespace tv::ui
