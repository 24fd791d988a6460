// How the process keeps its memory. A stored value may be 16 MB, held as a
// 32 MB string, and a document built from it makes several such blocks:
// they come from the heap and reuse each other's pages while the work runs
// (fresh pages mapped for each block cost more than the work done in them),
// and what the work freed goes back to the system when it is done.
#pragma once

#include <cstddef>

namespace tv::memory {

// Every block comes from the heap, none is mapped on its own. Free memory at
// the heap's top beyond 256 MB goes back at once; free blocks below a live
// one go back only through returnFreeMemory(), which the document commands
// call when they end and the idle hook (returnFreeMemoryWhenIdle) calls when
// much was freed. Call once, first thing in main().
void keepLargeBlocksInHeap();

// Gives every free page of the heap back to the system, wherever it lies:
// afterwards the process keeps what is in use, and of what is free only
// pieces smaller than a page.
void returnFreeMemory();

// How much freed memory the idle hook lets the heap keep below its top
// (counted from the last return); at its top it lets it keep this and the
// 64 MB by which the heap grows.
inline constexpr std::size_t kIdleFreeBytes = std::size_t(64) << 20;

// From now on, whenever the main thread's event loop is about to wait and
// the heap keeps more freed memory than that, the free memory goes back
// (returnFreeMemory). So when the program waits for the user it keeps at
// most 64 MB of freed memory below the heap's top and 128 MB at its top,
// and right after a document command none. Needs the application object;
// call once after it is made.
void returnFreeMemoryWhenIdle();

// Maps in, in one call, the pages lying wholly inside [data, data + bytes)
// that the caller is about to fill (room reserved for the rows of a read):
// after returnFreeMemory() each such page would otherwise cost a fault of
// its own when first written, which in a virtual machine costs more than
// filling it. Nothing where the system cannot.
void populateForWrite(void *data, std::size_t bytes);

// Returns the free memory when it goes out of scope: at the end of a
// document command, after everything the command made is gone.
class FreeMemoryAfter {
public:
    FreeMemoryAfter() = default;
    FreeMemoryAfter(const FreeMemoryAfter &) = delete;
    FreeMemoryAfter &operator=(const FreeMemoryAfter &) = delete;
    ~FreeMemoryAfter() { returnFreeMemory(); }
};

} // namespace tv::memory
