#pragma once
// The heap's spin lock.  The lock word holds 0 when free and the holder's
// thread id while held.  A waiter pauses and busy-waits a doubling number of
// rounds; past 1024 rounds it yields its processor and starts again at one.
// When it yields it also looks whether the holder still lives: the lock of a
// thread that ended while holding it is taken over instead of waiting for
// ever.

#include "platform/base/types.h"

void spinLockAcquire(volatile LONG* word);
// Releasing needs no more than a store with release ordering: what the
// holder wrote is seen by the next one to take the lock.
inline void spinLockRelease(volatile LONG* word) { __atomic_store_n(word, 0, __ATOMIC_RELEASE); }

struct SpinLock {
    volatile LONG word = 0;
    void lock() { spinLockAcquire(&word); }
    void unlock() { spinLockRelease(&word); }
    // Takes the lock unless the calling thread holds it already; true when
    // it was taken here (and must be released by the caller).
    bool lockUnlessHeld();
};
