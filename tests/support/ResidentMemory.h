// The resident memory of the test process, for tests of what a piece of
// work keeps in memory.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

#include <unistd.h>

namespace tv::test {

// Whether a sanitizer's allocator serves this process: what it keeps is
// not glibc's, and returnFreeMemory() gives none of it back, so resident
// bytes say nothing of what a piece of work keeps.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizerAllocator = __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
inline constexpr bool kSanitizerAllocator = false;
#endif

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
