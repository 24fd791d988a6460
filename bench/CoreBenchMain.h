// main() of a benchmark without widgets: a QCoreApplication, then the
// registered benchmarks.
#pragma once

#include "bench/BenchRun.h"

#include <QCoreApplication>

inline int runCoreBenchmarks(int argc, char **argv)
{
    tv::bench::useTestHomeWhenSet();
    QCoreApplication app(argc, argv);
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
