/*
 * Checks the system and memory queries by fixed values where the interface promises them, and by
 * relations between fields where the numbers depend on the machine.
 */
#include <gtest/gtest.h>

#include "platform/kernel/system_info.h"

namespace {

TEST(SystemInfo, AnswersPagesGranularityAndProcessors)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(info.dwPageSize, 4096u);
    EXPECT_EQ(info.dwAllocationGranularity, 65536u);
    EXPECT_GE(info.dwNumberOfProcessors, 1u);
    EXPECT_NE(info.dwActiveProcessorMask, 0u);
    // The usable address range must not be empty.
    EXPECT_LT(info.lpMinimumApplicationAddress, info.lpMaximumApplicationAddress);
}

TEST(SystemInfo, MemoryStatusComesFromTheSystem)
{
    MEMORYSTATUSEX ex{};
    EXPECT_EQ(GlobalMemoryStatusEx(&ex), FALSE);  // dwLength not set
    ex.dwLength = sizeof ex;
    ASSERT_EQ(GlobalMemoryStatusEx(&ex), TRUE);
    EXPECT_GT(ex.ullTotalPhys, 0u);
    EXPECT_LE(ex.ullAvailPhys, ex.ullTotalPhys);
    EXPECT_LE(ex.dwMemoryLoad, 100u);
    EXPECT_GE(ex.ullTotalPageFile, ex.ullTotalPhys);
    EXPECT_GT(ex.ullAvailVirtual, 0u);
    EXPECT_LT(ex.ullAvailVirtual, ex.ullTotalVirtual);

    // The older call takes no length from the caller: it fills in dwLength itself, and its totals
    // must match those above.
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    EXPECT_EQ(status.dwTotalPhys, ex.ullTotalPhys);
    EXPECT_EQ(status.dwTotalVirtual, ex.ullTotalVirtual);
}

}  // namespace
