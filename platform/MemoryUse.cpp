#include "platform/MemoryUse.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <atomic>
#include <cstdint>
#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace tv::memory {
namespace {

#if defined(__GLIBC__)
// The heap grows by this much more than a block needs.
constexpr int kTopPad = 64 << 20;

// The heap's free bytes below its top after the last return, or the least
// since then: pages freed before it are given back or in use again.
std::atomic<std::size_t> freeAfterReturn{0};

// Free bytes of the heap below its top (its top's free room apart: the room
// it grew by is pages never touched).
std::size_t freeBelowTop(const struct mallinfo2 &m) { return m.fordblks - m.keepcost; }

void returnWhenMuchIsFree()
{
    const struct mallinfo2 m = mallinfo2();
    const std::size_t below = freeBelowTop(m);
    if (below < freeAfterReturn)
        freeAfterReturn = below;
    if (below - freeAfterReturn > kIdleFreeBytes || m.keepcost > kIdleFreeBytes + std::size_t(kTopPad))
        returnFreeMemory();
}
#endif

} // namespace

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);               // no block mapped on its own
    mallopt(M_TRIM_THRESHOLD, 256 << 20); // free memory beyond 256 MB at the top goes back at once
    mallopt(M_TOP_PAD, kTopPad);          // the heap grows in steps of 64 MB
#endif
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
    freeAfterReturn = freeBelowTop(mallinfo2());
#endif
}

void returnFreeMemoryWhenIdle()
{
#if defined(__GLIBC__)
    auto *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return;
    freeAfterReturn = freeBelowTop(mallinfo2());
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &returnWhenMuchIsFree);
#endif
}

void populateForWrite(void *data, std::size_t bytes)
{
#if defined(__linux__)
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it, and nothing happens
#endif
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(data) + page - 1) / page * page;
    const std::uintptr_t end = (std::uintptr_t(data) + bytes) / page * page;
    if (data && end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace tv::memory
