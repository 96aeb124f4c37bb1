#pragma once
// The time of each iteration of a benchmark, kept as the counters of its
// first iteration and of the median of the others: the first of a run
// often finds memory the process has not used before, the others reuse it.

#include <algorithm>
#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/paired_passes.h"

// The time of each iteration, in milliseconds: the wall clock's, or the
// thread's processor time for benchmarks that report it.
class IterationTimes {
public:
    enum class Clock { Wall, Processor };
    explicit IterationTimes(Clock clock = Clock::Wall) : clock_(clock) { }

    template <class F>
    void measure(F&& operation)
    {
        if (clock_ == Clock::Processor) {
            const double start = threadSeconds();
            operation();
            times_.push_back((threadSeconds() - start) * 1e3);
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        operation();
        times_.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    // The counters "first_ms" and "warm_ms".
    void report(benchmark::State& state) const
    {
        if (times_.empty())
            return;
        state.counters["first_ms"] = times_.front();
        std::vector<double> warm(times_.begin() + 1, times_.end());
        std::sort(warm.begin(), warm.end());
        if (!warm.empty())
            state.counters["warm_ms"] = warm[warm.size() / 2];
    }

private:
    Clock clock_;
    std::vector<double> times_;
};
