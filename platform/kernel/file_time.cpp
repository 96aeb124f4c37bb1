/*
 * Turns a POSIX time into 100-nanosecond ticks counted from 1601 and splits them into two 32-bit
 * halves.
 */
#include "platform/kernel/file_time.h"

FILETIME fileTimeFromTimespec(const timespec& time)
{
    // Seconds from 1601-01-01 to 1970-01-01.
    constexpr int64_t kEpochDifference = 11644473600LL;
    const int64_t ticks = (static_cast<int64_t>(time.tv_sec) + kEpochDifference) * 10000000LL + time.tv_nsec / 100;
    // Times before 1601 become 0.
    const auto value = static_cast<uint64_t>(ticks < 0 ? 0 : ticks);
    return {static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}
