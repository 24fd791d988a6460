// The server's own command-line client for the floors of the benchmarks:
// runs one statement on a database of the private server (the socket that
// scripts/db-start.sh prints), output discarded.
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>

#include <stdexcept>

#include <unistd.h>

namespace tv::bench {

inline void runServerClient(const QString &database, const QString &sql, bool localInfile = false)
{
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    QStringList args{QStringLiteral("--no-defaults"),
                     QStringLiteral("--socket=") + qEnvironmentVariable("TARVIDO_DB_SOCKET"),
                     QStringLiteral("--user=root"), QStringLiteral("--default-character-set=utf8mb4"),
                     QStringLiteral("-N")};
    if (localInfile)
        args << QStringLiteral("--local-infile=1");
    args << QStringLiteral("-e") << sql << database;
    p.start(QStringLiteral("mariadb"), args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error(("mariadb client failed: " + p.readAllStandardError()).toStdString());
}

// A floor benchmark's loop: the client runs sql once per iteration; a
// failing client skips the benchmark with its error.
template <class State>
void clientFloorLoop(State &state, const QString &database, const QString &sql)
{
    try {
        for (auto _ : state)
            runServerClient(database, sql);
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
    }
}

// The resident memory of this process in bytes (/proc/self/statm).
inline qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

} // namespace tv::bench
