#pragma once

#include <benchmark/benchmark.h>

// The body of every benchmark program's main, after its application object:
// the benchmarks chosen on the command line, an unknown flag refused.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
