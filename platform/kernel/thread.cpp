/*
 * Implements thread primitives on Linux and POSIX calls and std::recursive_mutex. A critical
 * section must be initialized before use and deleted after its last use, since it owns a
 * heap-allocated mutex. While it is in use, its owner and count fields change only with that mutex
 * held.
 */
#include "platform/kernel/thread.h"

#include <cerrno>

#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

BOOL SwitchToThread() { return sched_yield() == 0 ? TRUE : FALSE; }

void Sleep(DWORD milliseconds)
{
    if (milliseconds == INFINITE) {
        for (;;)
            pause();
    }
    timespec left{static_cast<time_t>(milliseconds / 1000),
        static_cast<long>(milliseconds % 1000) * 1000000L};
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // A signal can end the sleep early; nanosleep then stores the remaining time in left, and the
    // loop resumes with it.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

DWORD GetCurrentThreadId()
{
    // The system call is costly; the id never changes for a thread.
    thread_local const DWORD id = static_cast<DWORD>(syscall(SYS_gettid));
    return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex = new std::recursive_mutex;
    section->RecursionCount = 0;
    section->OwningThread = 0;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    section->mutex->lock();
    section->OwningThread = GetCurrentThreadId();
    ++section->RecursionCount;
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (!section->mutex->try_lock())
        return FALSE;
    section->OwningThread = GetCurrentThreadId();
    ++section->RecursionCount;
    return TRUE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    // The owner is cleared before the unlock, as afterwards another thread may already have stored
    // its own id.
    if (--section->RecursionCount == 0)
        section->OwningThread = 0;
    section->mutex->unlock();
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    delete section->mutex;
    section->mutex = nullptr;
}
