// main() of a benchmark without widgets: a QCoreApplication, then the
// registered benchmarks.
#pragma once

#include <QCoreApplication>
#include <benchmark/benchmark.h>

inline int runCoreBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
