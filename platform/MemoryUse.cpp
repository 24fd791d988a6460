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

} // namespace tv::memory
