/*
 * Checks that errno values turn into the matching system error codes, and that the last error set
 * by one thread is not seen by another.
 */
#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"

TEST(LastError, MapsErrnoToSystemCodes)
{
    const struct {
        int err;
        DWORD code;
    } cases[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_FILE_EXISTS},
        {ENOSPC, ERROR_DISK_FULL},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {ENOEXEC, ERROR_BAD_EXE_FORMAT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(osErrorFromErrno(c.err), c.code) << c.err;
}

TEST(LastError, IsKeptPerThread)
{
    SetLastError(ERROR_ACCESS_DENIED);
    // The code is set before the thread starts, so a shared variable would show up there as access
    // denied.
    std::thread([] { EXPECT_EQ(GetLastError(), ERROR_SUCCESS); }).join();
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}
