// The server's own command-line client for the floors of the benchmarks:
// `mariadb --batch --quick` on a database of the private server (the socket
// that scripts/db-start.sh prints). The client starts and connects before
// the timed part; each statement's rows are read whole as the client prints
// them, and dropped.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tv::bench {

class ServerClient
{
public:
    // Starts the client on the database and waits until it answers.
    // Throws std::runtime_error when it does not start or connect.
    explicit ServerClient(const QString &database, bool localInfile = false)
    {
        signal(SIGPIPE, SIG_IGN); // a client that died is reported by run()
        int in[2], out[2], err[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
            throw std::runtime_error("mariadb client: no pipe");
        std::vector<std::string> args{"mariadb", "--no-defaults",
                                      "--socket=" + qEnvironmentVariable("TARVIDO_DB_SOCKET").toStdString(),
                                      "--user=root", "--default-character-set=utf8mb4", "--batch", "--quick",
                                      "--unbuffered", "-N"};
        if (localInfile)
            args.emplace_back("--local-infile=1");
        args.push_back(database.toStdString());
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        const int spawned = posix_spawnp(&m_pid, "mariadb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        m_in = in[1];
        m_out = out[0];
        m_err = err[0];
        if (spawned != 0) {
            m_pid = -1;
            throw std::runtime_error(std::string("mariadb client did not start: ") + std::strerror(spawned));
        }
        run(QStringLiteral("SELECT 1"));
    }

    ~ServerClient()
    {
        ::close(m_in); // the client ends at the end of its input
        if (m_pid > 0)
            waitpid(m_pid, nullptr, 0);
        ::close(m_out);
        ::close(m_err);
    }

    ServerClient(const ServerClient &) = delete;
    ServerClient &operator=(const ServerClient &) = delete;

    // Runs one statement (or several, ";"-separated) and reads its output
    // to the end; returns that output (its rows, tab-separated, each ending
    // in a line end) when `keep`, else nothing. A refused statement ends
    // the client: std::runtime_error with its message.
    QByteArray run(const QString &sql, bool keep = false)
    {
        // A numbered marker row after the statement tells where its output ends.
        const QByteArray marker = "tv-bench-end-" + QByteArray::number(++m_statements) + '\n';
        const QByteArray text = sql.toUtf8() + ";\nSELECT '" + marker.chopped(1) + "';\n";
        for (qsizetype done = 0; done < text.size();) {
            const ssize_t n = ::write(m_in, text.constData() + done, size_t(text.size() - done));
            if (n <= 0)
                fail();
            done += n;
        }
        m_buffer.resize(1 << 20);
        QByteArray tail; // the last bytes read, enough to hold the marker
        QByteArray output;
        qint64 total = 0;
        for (;;) {
            const ssize_t n = ::read(m_out, m_buffer.data(), m_buffer.size());
            if (n <= 0)
                fail();
            total += n;
            if (keep)
                output.append(m_buffer.constData(), n);
            tail.append(m_buffer.constData() + qMax<ssize_t>(0, n - marker.size() - 1),
                        qMin<ssize_t>(n, marker.size() + 1));
            tail = tail.right(marker.size() + 1);
            if (tail.endsWith(marker) && (total == marker.size() || tail.startsWith('\n')))
                return output.chopped(keep ? marker.size() : 0);
        }
    }

private:
    [[noreturn]] void fail()
    {
        QByteArray message;
        char chunk[4096];
        ssize_t n;
        while ((n = ::read(m_err, chunk, sizeof chunk)) > 0)
            message.append(chunk, n);
        throw std::runtime_error(("mariadb client failed: " + message.trimmed()).toStdString());
    }

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    int m_err = -1;
    qint64 m_statements = 0;
    QByteArray m_buffer;
};

// The resident memory of this process in bytes (/proc/self/statm).
inline qint64 residentBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Starts the peak resident memory of this process anew from what it holds
// now (/proc/self/clear_refs).
inline void resetPeakResident()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak resident memory of this process in bytes (VmHWM).
inline qint64 peakResidentBytes()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace tv::bench
