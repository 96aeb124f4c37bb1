// The heap manager side by side with the C library's malloc and free:
//   Mix       1 million allocations of 8 to 4096 bytes into 10,000 random
//             places, each replacing (and freeing) the block there
//   Context   1 million small allocations from one memory context, freed by
//             destroying the context, against malloc and 1 million frees
//   Threads   4 threads doing Mix at once (the heap: each on its own pool)
// Every timing starts after one untimed run, so that both allocators work
// from memory they already hold.  Before the timings, each Mix runs once in a fresh child process
// and its peak resident memory above an idle child's is printed.

#include "runtime/memory/heap.h"

#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/memory/heap_manager.h"
#include "runtime/memory/mem_context.h"
#include "runtime/memory/mem_pool.h"

namespace {

constexpr int kOperations = 1000000;
constexpr int kPlaces = 10000;

struct MixPlan {
    std::vector<uint32_t> sizes;
    std::vector<uint32_t> places;
};

const MixPlan& mixPlan(uint32_t seed)
{
    static std::vector<MixPlan> plans(8);
    MixPlan& plan = plans[seed % plans.size()];
    if (plan.sizes.empty()) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<uint32_t> size(8, 4096);
        std::uniform_int_distribution<uint32_t> place(0, kPlaces - 1);
        for (int i = 0; i < kOperations; ++i) {
            plan.sizes.push_back(size(random));
            plan.places.push_back(place(random));
        }
    }
    return plan;
}

template <class Alloc, class Free>
void runMix(const MixPlan& plan, Alloc alloc, Free release)
{
    std::vector<char*> live(kPlaces, nullptr);
    for (int i = 0; i < kOperations; ++i) {
        char*& slot = live[plan.places[i]];
        if (slot)
            release(slot);
        uint32_t n = plan.sizes[i];
        slot = static_cast<char*>(alloc(n));
        slot[0] = 1;
        slot[n - 1] = 1;
    }
    for (char* p : live)
        if (p)
            release(p);
}

void mixGlibc(const MixPlan& plan)
{
    runMix(
        plan, [](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); });
}

void mixHeap(const MixPlan& plan)
{
    runMix(
        plan, [](size_t n) { return VxHeap_alloc(n, nullptr, nullptr); },
        [](void* p) { VxHeap_free(p); });
}

void mixPool(const MixPlan& plan)
{
    MEM_POOL* pool = MemPoolInit(0);
    runMix(
        plan, [pool](size_t n) { return MemAllocPtr(pool, n, 0); }, [](void* p) { MemFreePtr(p); });
    MemPoolFree(pool);
}

void BM_Mix_Glibc(benchmark::State& state)
{
    const MixPlan& plan = mixPlan(1);
    mixGlibc(plan);
    for (auto _ : state)
        mixGlibc(plan);
}
BENCHMARK(BM_Mix_Glibc)->Unit(benchmark::kMillisecond);

void BM_Mix_Heap(benchmark::State& state)
{
    const MixPlan& plan = mixPlan(1);
    mixHeap(plan);
    for (auto _ : state)
        mixHeap(plan);
}
BENCHMARK(BM_Mix_Heap)->Unit(benchmark::kMillisecond);

std::vector<uint32_t> smallSizes()
{
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> size(16, 64);
    std::vector<uint32_t> sizes(kOperations);
    for (auto& s : sizes)
        s = size(random);
    return sizes;
}

void BM_Context_Glibc(benchmark::State& state)
{
    static const std::vector<uint32_t> sizes = smallSizes();
    std::vector<void*> blocks(kOperations);
    auto run = [&] {
        for (int i = 0; i < kOperations; ++i) {
            blocks[i] = std::malloc(sizes[i]);
            static_cast<char*>(blocks[i])[0] = 1;
        }
        for (void* p : blocks)
            std::free(p);
    };
    run();  // warm up: both allocators start from memory they already hold
    for (auto _ : state)
        run();
}
BENCHMARK(BM_Context_Glibc)->Unit(benchmark::kMillisecond);

void BM_Context_Heap(benchmark::State& state)
{
    static const std::vector<uint32_t> sizes = smallSizes();
    auto run = [&] {
        MemContext* ctx = memContextCreate(0);
        for (int i = 0; i < kOperations; ++i)
            static_cast<char*>(memAlloc(ctx, sizes[i], nullptr))[0] = 1;
        memContextDestroy(ctx);
    };
    run();
    for (auto _ : state)
        run();
}
BENCHMARK(BM_Context_Heap)->Unit(benchmark::kMillisecond);

template <class Mix>
void fourThreads(Mix mix)
{
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t)
        threads.emplace_back([t, mix] { mix(mixPlan(10 + t)); });
    for (auto& t : threads)
        t.join();
}

void BM_Threads_Glibc(benchmark::State& state)
{
    for (uint32_t t = 0; t < 4; ++t)
        mixPlan(10 + t);
    fourThreads(mixGlibc);
    for (auto _ : state)
        fourThreads(mixGlibc);
}
BENCHMARK(BM_Threads_Glibc)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Threads_HeapPools(benchmark::State& state)
{
    for (uint32_t t = 0; t < 4; ++t)
        mixPlan(10 + t);
    fourThreads(mixPool);
    for (auto _ : state)
        fourThreads(mixPool);
}
BENCHMARK(BM_Threads_HeapPools)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak resident kilobytes of a child that runs `work` once.
long childPeakKb(void (*work)())
{
    pid_t pid = fork();
    if (pid == 0) {
        work();
        std::_Exit(0);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return -1;
    return usage.ru_maxrss;
}

void reportPeakResidentMemory()
{
    mixPlan(1);  // the plan is in the parent already, shared by every child
    long idle = childPeakKb([] {});
    long glibc = childPeakKb([] { mixGlibc(mixPlan(1)); });
    long heap = childPeakKb([] { mixHeap(mixPlan(1)); });
    std::printf("Peak resident memory of Mix above an idle process: glibc %ld KB, heap %ld KB "
                "(%.2f x)\n",
        glibc - idle, heap - idle,
        glibc > idle ? static_cast<double>(heap - idle) / static_cast<double>(glibc - idle) : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    reportPeakResidentMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
