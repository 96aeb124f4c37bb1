/*
 * Answers machine queries from sysconf, /proc and the compile-time architecture macros. The
 * file-local helpers read the system afresh on each call and keep no state, so the figures are
 * snapshots. When a source cannot be read they fall back to a 4096-byte page or to zeros instead
 * of reporting an error. GlobalMemoryStatus is a wrapper that runs GlobalMemoryStatusEx and copies
 * its results.
 */
#include "platform/kernel/system_info.h"

#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "platform/base/error_codes.h"

namespace {

// The user half of the 48-bit address space, less the guard page at its top.
constexpr DWORDLONG kUserAddressSpace = (DWORDLONG{1} << 47) - 4096;

DWORD pageSize()
{
    long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<DWORD>(p) : 4096;
}

struct MemInfo {
    DWORDLONG total = 0, available = 0, swapTotal = 0, swapFree = 0;
};

MemInfo readMemInfo()
{
    MemInfo m;
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f)
        return m;
    char name[64];
    unsigned long long kb = 0;
    // Two conversions count as success, so lines without a kB suffix do not end the loop. Fields
    // that never appear stay 0.
    while (std::fscanf(f, "%63s %llu kB", name, &kb) == 2) {
        DWORDLONG bytes = static_cast<DWORDLONG>(kb) * 1024;
        if (std::strcmp(name, "MemTotal:") == 0)
            m.total = bytes;
        else if (std::strcmp(name, "MemAvailable:") == 0)
            m.available = bytes;
        else if (std::strcmp(name, "SwapTotal:") == 0)
            m.swapTotal = bytes;
        else if (std::strcmp(name, "SwapFree:") == 0)
            m.swapFree = bytes;
    }
    std::fclose(f);
    return m;
}

// The first number in statm is the total program size in pages, hence the scaling by the page
// size; 0 when it cannot be read.
DWORDLONG mappedBytes()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return 0;
    unsigned long long pages = 0;
    if (std::fscanf(f, "%llu", &pages) != 1)
        pages = 0;
    std::fclose(f);
    return static_cast<DWORDLONG>(pages) * pageSize();
}

}  // namespace

void GetSystemInfo(LPSYSTEM_INFO info)
{
    std::memset(info, 0, sizeof *info);
#if defined(__x86_64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_AMD64;
#elif defined(__aarch64__)
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_ARM64;
#else
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_UNKNOWN;
#endif
    info->dwPageSize = pageSize();
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t{0x10000});
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(uintptr_t{kUserAddressSpace - 1});
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    info->dwNumberOfProcessors = n > 0 ? static_cast<DWORD>(n) : 1;
    // One bit per processor: 4 processors give (1 << 4) - 1 = 0xF. From 64 on all bits are set,
    // because shifting a 64-bit value by its full width is undefined.
    info->dwActiveProcessorMask = info->dwNumberOfProcessors >= 64
        ? ~DWORD_PTR{0}
        : (DWORD_PTR{1} << info->dwNumberOfProcessors) - 1;
    info->dwAllocationGranularity = 65536;
}

BOOL GlobalMemoryStatusEx(LPMEMORYSTATUSEX status)
{
    if (status == nullptr || status->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MemInfo m = readMemInfo();
    status->ullTotalPhys = m.total;
    status->ullAvailPhys = m.available;
    // Multiplying before dividing keeps the integer percentage: 16000 total with 4000 available
    // gives 12000 * 100 / 16000 = 75. The test avoids dividing by zero when the total is unknown.
    status->dwMemoryLoad =
        m.total ? static_cast<DWORD>((m.total - m.available) * 100 / m.total) : 0;
    status->ullTotalPageFile = m.total + m.swapTotal;
    status->ullAvailPageFile = m.available + m.swapFree;
    status->ullTotalVirtual = kUserAddressSpace;
    DWORDLONG mapped = mappedBytes();
    status->ullAvailVirtual = mapped < kUserAddressSpace ? kUserAddressSpace - mapped : 0;
    status->ullAvailExtendedVirtual = 0;
    return TRUE;
}

void GlobalMemoryStatus(LPMEMORYSTATUS status)
{
    MEMORYSTATUSEX ex{};
    // Needed to pass the length check of the extended call; the caller's own dwLength is not read,
    // only overwritten.
    ex.dwLength = sizeof ex;
    GlobalMemoryStatusEx(&ex);
    status->dwLength = sizeof *status;
    status->dwMemoryLoad = ex.dwMemoryLoad;
    status->dwTotalPhys = ex.ullTotalPhys;
    status->dwAvailPhys = ex.ullAvailPhys;
    status->dwTotalPageFile = ex.ullTotalPageFile;
    status->dwAvailPageFile = ex.ullAvailPageFile;
    status->dwTotalVirtual = ex.ullTotalVirtual;
    status->dwAvailVirtual = ex.ullAvailVirtual;
}
