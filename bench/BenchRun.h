// Runs the registered benchmarks with the usual console output (each row
// followed by the lines its rounds noted: BenchFloor.h) and gives the
// process's exit code: 1 when a benchmark failed its own checks (it skipped
// with an error), an argument was not understood, no benchmark matched the
// filter, or, in the check run, one ran more than one iteration; else 0.
#pragma once

#include "bench/BenchFloor.h"
#include "bench/CheckRun.h"
#include "platform/MemoryUse.h"
#include "tests/support/TestHome.h"

#include <benchmark/benchmark.h>

#include <cstdio>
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
        for (const Run &run : runs) {
            m_failed = m_failed || run.error_occurred;
            if (checkRun() && !run.error_occurred && run.iterations != 1) { // without ->Apply(onceInCheckRun)
                std::fprintf(stderr, "%s: %lld iterations in the check run\n", run.benchmark_name().c_str(),
                             static_cast<long long>(run.iterations));
                m_failed = true;
            }
        }
        m_display->ReportRuns(runs);
        for (const std::string &line : notes())
            GetOutputStream() << line << '\n';
        GetOutputStream().flush();
        notes().clear();
    }
    void Finalize() override { m_display->Finalize(); }
    bool failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter *m_display = benchmark::CreateDefaultDisplayReporter(); // the library's own
    bool m_failed = false;
};
} // namespace detail

// Under ctest (TARVIDO_TEST_HOME set) the process's home, temporary files
// and settings lie in the test's own folder, as a test's do; the processes
// it starts inherit its folders as they are then (a settings folder of its
// own, for instance). Call first thing in main(), before the application object.
inline void useTestHomeWhenSet()
{
    const QString home = tv::test::ctestHome();
    if (home.isEmpty())
        return;
    tv::test::useTestHome(home);
    qunsetenv("TARVIDO_TEST_HOME");
}

inline int runRegisteredBenchmarks(int &argc, char **argv)
{
    tv::memory::keepLargeBlocksInHeap(); // as the program keeps its memory
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    detail::ErrorNotingReporter reporter;
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (ran == 0) {
        std::fprintf(stderr, "%s: no benchmark matches the filter\n", argv[0]);
        return 1;
    }
    return reporter.failed() ? 1 : 0;
}

} // namespace tv::bench
