#include "platform/MemoryUse.h"

#include <cstdlib> // defines __GLIBC__ where it is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tv::memory {

void keepLargeBlocksInHeap()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_MAX, 0);                  // no block mapped on its own
    mallopt(M_TRIM_THRESHOLD, 256 << 20);    // up to 256 MB free kept for the next blocks
    mallopt(M_TOP_PAD, 64 << 20);            // the heap grows in steps of 64 MB
#endif
}

} // namespace tv::memory
