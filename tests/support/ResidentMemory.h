// The resident memory of the test process, for tests of what a piece of
// work keeps in memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace tv::test {

// Resident bytes of this process, from /proc/self/statm; -1 where unreadable.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

} // namespace tv::test
