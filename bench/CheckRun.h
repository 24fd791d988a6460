// The check run of the benchmarks (TARVIDO_BENCH_CHECK=1, as the test run
// sets it): every benchmark once, on small data, with its own checks of its
// results, so that a benchmark that cannot pass fails a test. Without the
// variable the benchmarks run at full size (scripts/bench.sh).
#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

namespace tv::bench {

inline bool checkRun()
{
    static const bool on = qEnvironmentVariableIntValue("TARVIDO_BENCH_CHECK") == 1;
    return on;
}

// A data size: `full` when measuring, `small` in the check run.
template <class T>
T sized(T full, T small)
{
    return checkRun() ? small : full;
}

// For ->Apply() last on every registered benchmark: one iteration in the
// check run, the benchmark's own iterations otherwise.
inline void onceInCheckRun(benchmark::internal::Benchmark *b)
{
    if (checkRun())
        b->Iterations(1);
}

} // namespace tv::bench
