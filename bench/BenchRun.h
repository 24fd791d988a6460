// Runs the registered benchmarks with the usual console output and gives the
// process's exit code: 1 when a benchmark failed its own checks (it skipped
// with an error) or an argument was not understood, else 0.
#pragma once

#include "platform/MemoryUse.h"
#include <benchmark/benchmark.h>

#include <vector>

namespace tv::bench {

namespace detail {
// The default display reporter, noting every run that ended in an error.
class ErrorNotingReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override
    {
        m_display->SetOutputStream(&GetOutputStream());
        m_display->SetErrorStream(&GetErrorStream());
        return m_display->ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            m_failed = m_failed || run.error_occurred;
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    bool failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter *m_display = benchmark::CreateDefaultDisplayReporter(); // the library's own
    bool m_failed = false;
};
} // namespace detail

inline int runRegisteredBenchmarks(int &argc, char **argv)
{
    tv::memory::keepLargeBlocksInHeap(); // as the program keeps its memory
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    detail::ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

} // namespace tv::bench
