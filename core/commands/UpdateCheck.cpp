/*
 * Builds the update host's addresses, fetches the version text and compares it with the local
 * version. start() keeps the host and the local version in members that replyDone() reads when the
 * reply ends, so one object serves one check at a time. When both signals are sent,
 * updateAvailable comes before finished.
 */
#include "core/commands/UpdateCheck.h"

#include "core/Settings.h"

#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace tv::core {
namespace {

QUrl hostUrl(QString host, const QString &path)
{
    host = host.trimmed();
    if (host.isEmpty())
        return {};
    if (!host.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        && !host.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive))
        host.prepend(QStringLiteral("https://"));
    while (host.endsWith(QChar('/')))
        host.chop(1);
    const QUrl url(host + path);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

} // namespace

std::optional<ProgramVersion> parseVersionText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || !t.front().isDigit() || t.contains(QStringLiteral("ERROR"), Qt::CaseInsensitive))
        return std::nullopt;
    const QStringList parts = t.split(QChar('.'));
    int numbers[3] = {0, 0, 0};
    // Nine digits at most always fit an int. "9.0.26b" gives 9, 0 and 26; a part without leading
    // digits gives 0.
    static const QRegularExpression lead(QStringLiteral("^\\d{1,9}"));
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = lead.match(parts[i]).captured().toInt();
    return ProgramVersion{numbers[0], numbers[1], numbers[2]};
}

bool isNewerVersion(const QString &fetched, const QString &local)
{
    const auto remote = parseVersionText(fetched);
    if (!remote)
        return false;
    // The members compare in order, so 9.1.0 is above 9.0.26. An unreadable local version counts
    // as 0.0.0.
    return *remote > parseVersionText(local).value_or(ProgramVersion{});
}

QString GetUpdateHost()
{
    return readBothStores(QStringLiteral("NASTAVENI"), QStringLiteral("UPDATE_HOST"), {}, 256).trimmed();
}

QUrl updateVersionUrl(const QString &host) { return hostUrl(host, QStringLiteral("/zip/verze.txt")); }
QUrl updateDownloadUrl(const QString &host) { return hostUrl(host, QStringLiteral("/downtarvido.php")); }

UpdateChecker::UpdateChecker(QObject *parent) : QObject(parent) {}
UpdateChecker::~UpdateChecker() = default;

void UpdateChecker::start(const QString &host, const QString &localVersion, int timeoutMs)
{
    host_ = host;
    local_ = localVersion;
    const QUrl url = updateVersionUrl(host);
    if (!url.isValid()) {
        // Queued, so that the caller gets the signal after start() has returned, as with a real
        // fetch.
        QMetaObject::invokeMethod(this, &UpdateChecker::finished, Qt::QueuedConnection);
        return;
    }
    if (!net_)
        net_ = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = net_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyDone(reply); });
}

void UpdateChecker::replyDone(QNetworkReply *reply)
{
    // The reply is still emitting its signal here, so it may only be deleted later.
    reply->deleteLater();
    // Any failure (no network, time-out, refused, an error page) ends the
    // check without a word.
    if (reply->error() == QNetworkReply::NoError) {
        const QString text = QString::fromUtf8(reply->read(4096));
        if (isNewerVersion(text, local_))
            emit updateAvailable(updateDownloadUrl(host_));
    }
    emit finished();
}

} // namespace tv::core
