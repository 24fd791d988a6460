/*
 * Runs one SQL text through the command-line client in a child process, blocking until it ends,
 * and separately reads this process's own resident memory from the kernel.
 */
#include "bench/ClientFloor.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace tv::bench {

bool runClient(const QString &database, const QString &sql, QString &error,
               const QStringList &extraArgs)
{
    const QString socket = qEnvironmentVariable("TARVIDO_DB_SOCKET");
    if (socket.isEmpty()) {
        error = QStringLiteral("TARVIDO_DB_SOCKET is not set (run scripts/bench.sh)");
        return false;
    }
    QProcess client;
    client.setStandardOutputFile(QProcess::nullDevice());
    // --no-defaults must stay the first argument, as the client accepts it only there; no shell is
    // involved, so the SQL needs no shell quoting.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--socket=") + socket,
                     QStringLiteral("--user=root"), QStringLiteral("--batch"), QStringLiteral("-N"),
                     QStringLiteral("-D"), database};
    args << extraArgs << QStringLiteral("-e") << sql;
    client.start(QStringLiteral("mariadb"), args);
    // The -1 waits without a time limit; a client that could not start makes the wait return
    // false.
    if (!client.waitForFinished(-1) || client.exitStatus() != QProcess::NormalExit
        || client.exitCode() != 0) {
        error = QString::fromUtf8(client.readAllStandardError()) + client.errorString();
        return false;
    }
    return true;
}

qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field counts resident pages: 2560 pages of 4096 bytes give 10485760.
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace tv::bench
