#pragma once

#include "run_benchmarks.h"

#include <QApplication>

// The main of the benchmarks that open windows: on the offscreen platform
// unless another one is chosen.
inline int runGuiBenchmarks(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
