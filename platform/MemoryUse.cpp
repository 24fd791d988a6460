#include "platform/MemoryUse.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <atomic>
#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv::memory {
namespace {

#if defined(__GLIBC__)
// The heap's free bytes after the last return, or the least since then:
// pages freed before it are given back or in use again.
std::atomic<std::size_t> freeAfterReturn{0};

// Free bytes of the heap below its top: the top's own free room is mostly
// pages never touched, and beyond 64 MB it goes back by itself.
std::size_t heapFreeBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return m.fordblks - m.keepcost;
}
#endif

} // namespace

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);               // no block mapped on its own
    mallopt(M_TRIM_THRESHOLD, 256 << 20); // free memory beyond 256 MB at the top goes back at once
    mallopt(M_TOP_PAD, 64 << 20);         // the heap grows in steps of 64 MB
#endif
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    freeAfterReturn = heapFreeBytes();
#endif
}

void returnFreeMemoryWhenIdle()
{
#if defined(__GLIBC__)
    auto *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return;
    freeAfterReturn = heapFreeBytes();
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        const std::size_t free = heapFreeBytes();
        if (free < freeAfterReturn)
            freeAfterReturn = free;
        else if (free - freeAfterReturn > kIdleFreeBytes)
            returnFreeMemory();
    });
#endif
}

} // namespace tv::memory
