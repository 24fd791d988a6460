// The update check at start-up: the version text "major.minor.revision" is
// fetched from the update host named in the settings (NASTAVENI UPDATE_HOST;
// empty = no check) and compared with the program's own version as three
// numbers. A failed or slow fetch ends the check silently.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <compare>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace tv::core {

struct ProgramVersion {
    int major = 0;
    int minor = 0;
    int revision = 0;
    auto operator<=>(const ProgramVersion &) const = default;
};

// Reads "9.0.26" (blanks and line ends around it allowed; missing parts
// are 0; each part is its leading digits). Nothing when the text does not
// start with a digit or holds "ERROR" in any letter case.
std::optional<ProgramVersion> parseVersionText(const QString &text);

// True when `fetched` names a version newer than `local`; false for an
// empty, error or unreadable text.
bool isNewerVersion(const QString &fetched, const QString &local);

// NASTAVENI "UPDATE_HOST" from the per-user store, else the settings file.
QString GetUpdateHost();

// "https://<host>/zip/verze.txt" and "https://<host>/downtarvido.php"; a
// host given with "http://" or "https://" keeps its scheme. Invalid for an
// empty host.
QUrl updateVersionUrl(const QString &host);
QUrl updateDownloadUrl(const QString &host);

// One asynchronous check. start() returns at once; updateAvailable is
// emitted when the fetched version is newer, finished() in every case (also
// at once when there is no host). A fetch gives up after timeoutMs.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    explicit UpdateChecker(QObject *parent = nullptr);
    ~UpdateChecker() override;

    void start(const QString &host, const QString &localVersion, int timeoutMs = 3000);

signals:
    void updateAvailable(const QUrl &downloadPage);
    void finished();

private:
    void replyDone(QNetworkReply *reply);

    QNetworkAccessManager *net_ = nullptr;
    QString host_;
    QString local_;
};

} // namespace tv::core
