// The one main of the services benchmark program; each *Bench.cpp here only registers benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
