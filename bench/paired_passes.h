#pragma once
// Paired passes for benchmarks that compare two sides of the same work:
// each iteration runs one pass of both sides (in turn first), so a machine
// whose load changes during the run still compares like with like.

#include <ctime>

#include <benchmark/benchmark.h>

// The thread's processor time in seconds: a loaded machine that takes the
// processor away between the calls does not count.
inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One pass of `base` and one of `measured` per iteration: their processor
// times per pass (counters `baseName` and `measuredName`, milliseconds) and
// the ratio measured / base.
template <typename Base, typename Measured>
void benchPaired(benchmark::State& state, Base base, Measured measured, const char* baseName,
    const char* measuredName)
{
    double baseSeconds = 0;
    double measuredSeconds = 0;
    bool baseFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool runBase = (pass == 0) == baseFirst;
            const double start = threadSeconds();
            if (runBase)
                base();
            else
                measured();
            (runBase ? baseSeconds : measuredSeconds) += threadSeconds() - start;
        }
        baseFirst = !baseFirst;
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters[baseName] = baseSeconds * 1e3 / n;
    state.counters[measuredName] = measuredSeconds * 1e3 / n;
    state.counters["ratio"] = measuredSeconds / baseSeconds;
}
