#pragma once
// Interlocked operations on 32-bit LONG words and on pointers.  Every
// operation is a full barrier, as the engine's lock and reference-count code
// expects.

#include <atomic>

#include "platform/base/types.h"

inline LONG InterlockedExchange(volatile LONG* target, LONG value)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(*target)).exchange(value);
}

inline LONG InterlockedIncrement(volatile LONG* target)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(*target)).fetch_add(1) + 1;
}

inline LONG InterlockedDecrement(volatile LONG* target)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(*target)).fetch_sub(1) - 1;
}

// Adds value and answers the previous contents.
inline LONG InterlockedExchangeAdd(volatile LONG* target, LONG value)
{
    return std::atomic_ref<LONG>(const_cast<LONG&>(*target)).fetch_add(value);
}

// Stores exchange when the target holds comparand; answers the previous contents.
inline LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    std::atomic_ref<LONG>(const_cast<LONG&>(*target)).compare_exchange_strong(comparand, exchange);
    return comparand;
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return std::atomic_ref<PVOID>(const_cast<PVOID&>(*target)).exchange(value);
}

inline PVOID InterlockedCompareExchangePointer(
    PVOID volatile* target, PVOID exchange, PVOID comparand)
{
    std::atomic_ref<PVOID>(const_cast<PVOID&>(*target))
        .compare_exchange_strong(comparand, exchange);
    return comparand;
}
