/*
 * Exercises the atomic operations, thread identity and critical sections, first from one thread
 * for the exact return values and then from several threads for the guarantees. The contended
 * tests join their workers before reading the result, so a wrong total can only come from the
 * operation under test.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/interlocked.h"
#include "platform/kernel/thread.h"

namespace {

TEST(Interlocked, OperationsAnswerTheDocumentedValues)
{
    // Increment and decrement answer the new value, while the exchanging calls answer the value
    // held before.
    volatile LONG v = 5;
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&v, 3), 9);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 0), 12);  // no match: unchanged
    EXPECT_EQ(v, 12);
    EXPECT_EQ(InterlockedCompareExchange(&v, 1, 12), 12);
    EXPECT_EQ(v, 1);

    int a = 0, b = 0;
    PVOID volatile p = &a;
    EXPECT_EQ(InterlockedExchangePointer(&p, &b), &a);
    // The comparand &a no longer matches, as p holds &b: the call answers &b and leaves p alone.
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &a), &b);
    EXPECT_EQ(p, &b);
    EXPECT_EQ(InterlockedCompareExchangePointer(&p, &a, &b), &b);
    EXPECT_EQ(p, &a);
}

TEST(Interlocked, CountsFromManyThreadsAddUp)
{
    volatile LONG count = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&count] {
            // Four threads add 100000 each; an increment that was not atomic could lose updates
            // and end below 400000.
            for (int i = 0; i < 100000; ++i)
                InterlockedIncrement(&count);
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(count, 400000);
}

TEST(Threads, IdsDifferPerThread)
{
    DWORD mine = GetCurrentThreadId();
    EXPECT_NE(mine, 0u);
    EXPECT_EQ(mine, GetCurrentThreadId());
    DWORD other = 0;
    // The join ends the thread before `other` is read, so the plain variable needs no lock.
    std::thread([&other] { other = GetCurrentThreadId(); }).join();
    EXPECT_NE(other, mine);
    EXPECT_NE(GetCurrentProcessId(), 0u);
    SwitchToThread();
    Sleep(0);
    Sleep(1);
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EXPECT_EQ(TryEnterCriticalSection(&cs), TRUE);  // the owner enters again
    EXPECT_EQ(cs.RecursionCount, 2);
    EXPECT_EQ(cs.OwningThread, GetCurrentThreadId());
    BOOL other = TRUE;
    // The attempt has to come from another thread, because the owner would simply enter again.
    // Trying instead of entering avoids blocking forever on a section this thread still holds.
    std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
    EXPECT_EQ(other, FALSE);
    // Two entries need two leaves; only the last one clears the owner.
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    EXPECT_EQ(cs.OwningThread, 0u);

    // A plain int on purpose: only the section keeps the four times 10000 increments from
    // overlapping.
    int shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                ++shared;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(shared, 40000);
    DeleteCriticalSection(&cs);
}

}  // namespace
