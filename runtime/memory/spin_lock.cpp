/*
 * Takes a lock word by atomically swapping 0 for the caller's thread id, which also lets waiters
 * check on the holder.
 */
#include "runtime/memory/spin_lock.h"

#include <cerrno>

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/kernel/interlocked.h"
#include "platform/kernel/thread.h"

namespace {

bool threadEnded(LONG threadId)
{
    // Signal 0 delivers nothing and only tests that the thread exists; any error but ESRCH counts
    // as alive.
    return syscall(SYS_tgkill, getpid(), threadId, 0) != 0 && errno == ESRCH;
}

bool tryTake(volatile LONG* word, LONG me) { return InterlockedCompareExchange(word, me, 0) == 0; }

}  // namespace

void spinLockAcquire(volatile LONG* word)
{
    const LONG me = static_cast<LONG>(GetCurrentThreadId());
    if (tryTake(word, me) || tryTake(word, me))
        return;
    unsigned rounds = 1;
    for (;;) {
        YieldProcessor();
        for (unsigned i = 0; i < rounds; ++i)
            YieldProcessor();
        if (tryTake(word, me))
            return;
        if (rounds * 2 <= 1024) {
            rounds *= 2;
            continue;
        }
        SwitchToThread();
        rounds = 1;
        LONG holder = *word;
        // Expecting the ended holder's id lets just one of several waiters take over.
        if (holder != 0 && holder != me && threadEnded(holder) &&
            InterlockedCompareExchange(word, me, holder) == holder)
            return;
    }
}

bool SpinLock::lockUnlessHeld()
{
    if (word == static_cast<LONG>(GetCurrentThreadId()))
        return false;
    lock();
    return true;
}
