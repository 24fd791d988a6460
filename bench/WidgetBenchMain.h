// main() of a benchmark that needs widgets: offscreen unless a platform is
// set, settings in a folder of the benchmark's own, a QApplication, then
// the registered benchmarks.
#pragma once

#include "bench/BenchRun.h"

#include <QApplication>
#include <QDir>

inline int runWidgetBenchmarks(int argc, char **argv, const char *name)
{
    tv::bench::useTestHomeWhenSet();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString home = QDir::tempPath() + "/tarvido-bench-" + QString::fromUtf8(name);
    QDir().mkpath(home + "/windir");
    qputenv("TARVIDO_WINDIR", (home + "/windir").toUtf8());
    QApplication app(argc, argv);
    return tv::bench::runRegisteredBenchmarks(argc, argv);
}
