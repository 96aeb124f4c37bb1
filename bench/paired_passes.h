#pragma once
// Paired passes for benchmarks that compare two sides of the same work:
// each iteration runs one pass of both sides (in turn first), so a machine
// whose load changes during the run still compares like with like.

#include <algorithm>
#include <ctime>
#include <vector>

#include <benchmark/benchmark.h>

// The thread's processor time in seconds: a loaded machine that takes the
// processor away between the calls does not count.
inline double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The wall clock in seconds, for passes whose disk waits count.
inline double wallSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// As benchPaired, with a step before each pass that is not timed (the
// side's input made again, the rows put back in their first order).  The
// counters are the medians of the passes' times on `clock` (the thread's
// processor time unless another is given).
template <typename BasePrepare, typename Base, typename MeasuredPrepare, typename Measured>
void benchPairedPrepared(benchmark::State& state, BasePrepare basePrepare, Base base,
    MeasuredPrepare measuredPrepare, Measured measured, const char* baseName,
    const char* measuredName, double (*clock)() = threadSeconds)
{
    std::vector<double> seconds[2];
    bool baseFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool runBase = (pass == 0) == baseFirst;
            state.PauseTiming();
            if (runBase)
                basePrepare();
            else
                measuredPrepare();
            state.ResumeTiming();
            const double start = clock();
            if (runBase)
                base();
            else
                measured();
            seconds[runBase ? 0 : 1].push_back(clock() - start);
        }
        baseFirst = !baseFirst;
    }
    for (auto& s : seconds)
        std::sort(s.begin(), s.end());
    if (seconds[0].empty())
        return;
    const double baseMedian = seconds[0][seconds[0].size() / 2];
    const double measuredMedian = seconds[1][seconds[1].size() / 2];
    state.counters[baseName] = baseMedian * 1e3;
    state.counters[measuredName] = measuredMedian * 1e3;
    state.counters["ratio"] = measuredMedian / baseMedian;
}

// One pass of `base` and one of `measured` per iteration: the medians of
// their processor times per pass (counters `baseName` and `measuredName`,
// milliseconds) and the ratio measured / base.
template <typename Base, typename Measured>
void benchPaired(benchmark::State& state, Base base, Measured measured, const char* baseName,
    const char* measuredName)
{
    benchPairedPrepared(
        state, [] {}, base, [] {}, measured, baseName, measuredName);
}
