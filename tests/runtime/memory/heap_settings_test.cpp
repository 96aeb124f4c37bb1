/*
 * Checks how heap settings are read from text and from environment variables. One table drives the
 * size parser alone; the fixture tests set VX_ variables, call HeapSettings::fromEnvironment and
 * compare the fields it fills. The process environment is shared between tests, so the fixture's
 * teardown unsets the variables they use. The buddy-reset and size-index settings are not fields
 * of the struct and are asked through functions of their own.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "runtime/memory/heap_settings.h"

namespace {

TEST(HeapSettings, SizeValuesTakeAnOptionalUnit)
{
    // The limit lies between the two large rows: 131072g is 2^17 * 2^30 = 2^47 and is accepted,
    // one unit more is refused. A unit is a single letter, so "2mb" fails, and digits must come
    // first, so "k", " 2m" and "-1" fail too.
    const struct {
        const char* text;
        bool valid;
        size_t value;
    } cases[] = {
        {"2m", true, 2097152},
        {"2M", true, 2097152},
        {"12", true, 12},
        {"64k", true, 65536},
        {"2g", true, size_t{2} << 30},
        {"8G", true, size_t{8} << 30},  // past 32 bits: kept whole
        {"131072g", true, size_t{1} << 47},
        {"131073g", false, 0},  // more than the address space
        {"99999999999999999999", false, 0},
        {"2x", false, 0},
        {"2mb", false, 0},
        {"", false, 0},
        {"k", false, 0},
        {" 2m", false, 0},
        {"-1", false, 0},
    };
    for (const auto& c : cases) {
        size_t value = 0;
        EXPECT_EQ(parseHeapSize(c.text, &value), c.valid) << c.text;
        // Only accepted texts have their value compared; the table's 0 in a refused row is a
        // filler.
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

class HeapEnvironment : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (const char* name : {"VX_HEAP_SIZE", "VX_HEAP_DEBUG", "VX_HEAP_CHECK_GUARD_SUFFIX",
                 "VX_HEAP_LOGFILE_OVERWRITE", "VX_HEAP_MP_MAX_SLOT", "VX_HEAP_RESET_BUDDY",
                 "VX_POOL_THRESHOLD", "VX_HEAP_LOGFILENAME", "VX_HEAP_CHECK_INTERVAL",
                 "VX_HEAP_PRINT_SIZEINDEX"})
            unsetenv(name);
    }
};

TEST_F(HeapEnvironment, DefaultsApplyWithoutSettings)
{
    HeapSettings s = HeapSettings::fromEnvironment();
    EXPECT_TRUE(s.logFileName.empty());
    EXPECT_TRUE(s.logOverwrite);
    EXPECT_EQ(s.flags, kHeapGuardCheck);
    EXPECT_EQ(s.heapSize, 0x1F8000u);
    EXPECT_EQ(s.poolThreshold, 0x40000u);
    EXPECT_EQ(s.memLowThreshold, 0u);
    EXPECT_EQ(s.maxSlot, -1);
    EXPECT_EQ(s.checkInterval, 1);
    EXPECT_FALSE(heapResetBuddy());
    EXPECT_EQ(heapPrintSizeIndex(), -1);
}

TEST_F(HeapEnvironment, SettingsAreReadFromTheEnvironment)
{
    setenv("VX_HEAP_SIZE", "2m", 1);
    setenv("VX_HEAP_DEBUG", "True", 1);
    setenv("VX_HEAP_CHECK_GUARD_SUFFIX", "no", 1);
    setenv("VX_HEAP_LOGFILE_OVERWRITE", "false", 1);
    setenv("VX_HEAP_LOGFILENAME", "/tmp/heap.log", 1);
    setenv("VX_HEAP_MP_MAX_SLOT", "3", 1);
    setenv("VX_POOL_THRESHOLD", "1k", 1);
    setenv("VX_HEAP_CHECK_INTERVAL", "x", 1);
    setenv("VX_HEAP_RESET_BUDDY", "T", 1);
    setenv("VX_HEAP_PRINT_SIZEINDEX", "8", 1);
    HeapSettings s = HeapSettings::fromEnvironment();
    EXPECT_EQ(s.heapSize, 2097152u);
    // Equality with the one flag checks two settings: "True" turned debugging on, and "no" took
    // away the guard check that is on by default.
    EXPECT_EQ(s.flags, kHeapDebug);
    EXPECT_FALSE(s.logOverwrite);
    EXPECT_EQ(s.logFileName, "/tmp/heap.log");
    EXPECT_EQ(s.maxSlot, 3);
    EXPECT_EQ(s.poolThreshold, 1024u);
    EXPECT_EQ(s.checkInterval, 1);  // unreadable: the default
    EXPECT_TRUE(heapResetBuddy());
    EXPECT_EQ(heapPrintSizeIndex(), 8);

    // The variables are overwritten and read again. A bad size gives the default, not the 2m read
    // before, and "tru" does not count as true although "T" did.
    setenv("VX_HEAP_SIZE", "2x", 1);
    setenv("VX_HEAP_RESET_BUDDY", "tru", 1);
    EXPECT_EQ(HeapSettings::fromEnvironment().heapSize, 0x1F8000u);
    EXPECT_FALSE(heapResetBuddy());
}

}  // namespace
