/*
 * Opens regular files without hanging on pipes or devices, and either reads them whole within a
 * size bound or hands them to a QFile. Both ways go through openRegular, which checks the
 * descriptor it has just opened; a Descriptor closes it on every early return. Failures travel as
 * a WholeFile with a problem and a reason, which wholeFileMessage turns into text for the user.
 */
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv::files {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

WholeFile failed(WholeFileProblem problem, int error = 0)
{
    WholeFile f;
    f.problem = problem;
    if (error != 0)
        f.reason = QString::fromLocal8Bit(std::strerror(error));
    return f;
}

// Opens `path` without waiting; a regular file's descriptor and status, or
// the problem.
WholeFile openRegular(const QString &path, Descriptor &d, struct stat &st)
{
    if (path.isEmpty())
        return failed(WholeFileProblem::Missing);
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK keeps the open of a pipe without a writer from waiting; O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    do
        d.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (d.fd < 0 && errno == EINTR);
    if (d.fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? WholeFileProblem::Missing : WholeFileProblem::Unreadable,
                      errno);
    // The status is taken from the descriptor, not the path, so it describes the very file that
    // will be read even if the path is replaced meanwhile.
    if (::fstat(d.fd, &st) != 0)
        return failed(WholeFileProblem::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return failed(WholeFileProblem::NotRegular);
    return {};
}

} // namespace

WholeFile readWholeFile(const QString &path, qint64 maxBytes)
{
    Descriptor d;
    struct stat st {};
    if (WholeFile opened = openRegular(path, d, st); !opened.ok())
        return opened;
    if (st.st_size > maxBytes)
        return failed(WholeFileProblem::TooLarge);
    WholeFile f;
    f.mode = unsigned(st.st_mode & 07777);
    // The file may grow while it is read: one byte past the bound tells.
    f.bytes.resize(qsizetype(st.st_size) + 1);
    qint64 got = 0;
    for (;;) {
        // A full buffer does not mean the end of the file, only a read of 0 does. With a bound of
        // 10000 and a reported size of 100 the buffer goes 101, 4298, 10001; filling the last one
        // proves the file too large.
        if (got == f.bytes.size()) {
            if (got > maxBytes)
                return failed(WholeFileProblem::TooLarge);
            f.bytes.resize(qsizetype(std::min<qint64>(maxBytes + 1, got * 2 + 4096)));
        }
        const ssize_t n = ::read(d.fd, f.bytes.data() + got, size_t(f.bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return failed(WholeFileProblem::Unreadable, errno);
        if (n == 0)
            break;
        got += n;
    }
    if (got > maxBytes)
        return failed(WholeFileProblem::TooLarge);
    f.bytes.truncate(qsizetype(got));
    return f;
}

WholeFileProblem openRegularFile(QFile &file, const QString &path, QString *reason)
{
    Descriptor d;
    struct stat st {};
    WholeFile opened = openRegular(path, d, st);
    if (opened.ok()) {
        // A regular file never blocks; later reads wait as usual.
        ::fcntl(d.fd, F_SETFL, ::fcntl(d.fd, F_GETFL) & ~O_NONBLOCK);
        if (file.open(d.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            // The QFile now owns the descriptor and closes it; without this the destructor would
            // close it as well.
            d.fd = -1;
            return WholeFileProblem::None;
        }
        opened = failed(WholeFileProblem::Unreadable);
        // The reason comes from the QFile, as its open failed rather than a system call made here.
        opened.reason = file.errorString();
    }
    if (reason)
        *reason = opened.reason;
    return opened.problem;
}

QString wholeFileMessage(const WholeFile &file, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    switch (file.problem) {
    case WholeFileProblem::None:
        return {};
    case WholeFileProblem::Missing:
        return QStringLiteral("Soubor %1 nebyl nalezen.").arg(shown);
    case WholeFileProblem::NotRegular:
        return QStringLiteral("%1 není obyčejný soubor, program ho nenačte.").arg(shown);
    case WholeFileProblem::TooLarge:
        return QStringLiteral("Soubor %1 je příliš velký, program ho nenačte.").arg(shown);
    case WholeFileProblem::Unreadable:
        break;
    }
    // Both values go into one arg call, so a "%2" within the path is not taken for a place to
    // fill.
    return QStringLiteral("Soubor %1 nelze přečíst: %2").arg(shown, file.reason);
}

} // namespace tv::files
