// How the process keeps its memory. A stored value may be 16 MB, held as a
// 32 MB string, and documents built from it make several such blocks each
// time: fresh pages from the system for every one of them cost more than the
// work done in them.
#pragma once

namespace tv::memory {

// Big blocks come from the heap and go back to it, and freed pages stay with
// the process for the next (up to a bound), instead of being mapped and
// returned block by block. Call once, first thing in main().
void keepLargeBlocksInHeap();

} // namespace tv::memory
