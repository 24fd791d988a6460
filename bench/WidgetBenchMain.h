// main() of a benchmark that needs widgets: offscreen unless a platform is
// set, settings in a folder of the benchmark's own, a QApplication, then
// the registered benchmarks.
#pragma once

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

inline int runWidgetBenchmarks(int argc, char **argv, const char *name)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString home = QDir::tempPath() + "/tarvido-bench-" + QString::fromUtf8(name);
    QDir().mkpath(home + "/windir");
    qputenv("TARVIDO_WINDIR", (home + "/windir").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
