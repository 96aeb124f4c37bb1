#pragma once
// Threads of the calling process: identities, yielding, sleeping and
// critical sections.

#include <mutex>

#include "platform/base/types.h"

// Hints the processor that the caller is in a spin-wait loop.
inline void YieldProcessor()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Gives the rest of the time slice to another ready thread; TRUE when one ran.
BOOL SwitchToThread();
void Sleep(DWORD milliseconds);
// The kernel's id of the calling thread (never 0).
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// A recursive lock: the owning thread may enter again and must leave as often.
struct CRITICAL_SECTION {
    std::recursive_mutex* mutex;
    LONG RecursionCount;
    DWORD OwningThread;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
void EnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);
