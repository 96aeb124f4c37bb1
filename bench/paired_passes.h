#pragma once
// Paired passes for benchmarks that compare two sides of the same work:
// each iteration runs one pass of both sides (in turn first), so a machine
// whose load changes during the run still compares like with like.  The
// figures are medians over the iterations, given with the machine's load.

#include <algorithm>
#include <cstdlib>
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

// The median of the values (0 for none).
inline double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The machine's load over the last minute, as uptime gives it (counter "load").
inline void reportLoad(benchmark::State& state)
{
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
}

// As benchPaired, with a step before each pass that is not timed (the
// side's input made again, the rows put back in their first order).  The
// passes are timed on `clock` (the thread's processor time unless another
// is given).
template <typename BasePrepare, typename Base, typename MeasuredPrepare, typename Measured>
void benchPairedPrepared(benchmark::State& state, BasePrepare basePrepare, Base base,
    MeasuredPrepare measuredPrepare, Measured measured, const char* baseName,
    const char* measuredName, double (*clock)() = threadSeconds)
{
    std::vector<double> baseTimes, measuredTimes, ratios;
    bool baseFirst = true;
    for (auto _ : state) {
        double times[2] = {0, 0};  // base, measured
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
            times[runBase ? 0 : 1] = clock() - start;
        }
        baseTimes.push_back(times[0] * 1e3);
        measuredTimes.push_back(times[1] * 1e3);
        if (times[0] > 0)
            ratios.push_back(times[1] / times[0]);
        baseFirst = !baseFirst;
    }
    state.counters[baseName] = medianOf(baseTimes);
    state.counters[measuredName] = medianOf(measuredTimes);
    state.counters["ratio"] = medianOf(ratios);
    reportLoad(state);
}

// One pass of `base` and one of `measured` per iteration: the medians of
// their times per pass (counters `baseName` and `measuredName`,
// milliseconds), the median of the iterations' ratios measured / base
// ("ratio") and the load.
template <typename Base, typename Measured>
void benchPaired(benchmark::State& state, Base base, Measured measured, const char* baseName,
    const char* measuredName)
{
    benchPairedPrepared(
        state, [] {}, base, [] {}, measured, baseName, measuredName);
}
