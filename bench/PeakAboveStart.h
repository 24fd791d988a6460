// The peak resident memory that a run adds to what the process held when it
// began, with the memory freed before given back to the system first, so
// that only what the run itself needs counts.
#pragma once

#include "bench/BenchClient.h"
#include "platform/MemoryUse.h"

namespace tv::bench {

class PeakAboveStart {
public:
    // Gives the freed memory back and starts the peak from what is held now.
    void begin()
    {
        memory::returnFreeMemory();
        start_ = residentBytes();
        resetPeakResident();
    }
    // The peak since begin() above what was held then, in MB.
    double mb() const { return double(peakResidentBytes() - start_) / 1e6; }

private:
    qint64 start_ = 0;
};

// The peak (MB) that `run` adds.
template <class Run> double peakAboveStartMb(Run &&run)
{
    PeakAboveStart peak;
    peak.begin();
    run();
    return peak.mb();
}

} // namespace tv::bench
