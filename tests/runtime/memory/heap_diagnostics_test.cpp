/*
 * Drives heaps through normal calls, misuse and failures, then compares the text they leave in
 * their logs with the expected wording and layout. Log text accumulates, so a string taken from
 * log() is a snapshot and later steps read it again. Where an error ends the process, the faulty
 * calls run in a death-test child, and the parent reads the log file the child left behind.
 * Settings are changed before the first call that uses the heap.
 */
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "heap_test_support.h"

namespace {

// Splits at newlines and drops them. A final newline adds no empty element, so a dump of two
// terminated rows gives a size of 2.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The log shows these fields again: type name, names of the allocating and freeing calls, source
// path and line.
const VxTypeRecord kRowRecord = {"RowBuffer", "rowAlloc", "rowFree", "/src/engine/rows.cpp", 42};

TEST(HeapLog, HexDumpLinesHoldTwentyBytes)
{
    TestHeap h;
    unsigned char bytes[25] = {};
    for (int i = 0; i < 20; ++i)
        bytes[i] = static_cast<unsigned char>('A' + i);
    // Clearing the top bit of 0x95 gives 0x15, a control code, while 0xC1 gives 0x41, a letter. So
    // the first two bytes become dots and the last three are copied unchanged.
    const unsigned char tail[] = {0x7F, 0x95, 0xC1, 0xC2, 0xC3};
    std::memcpy(bytes + 20, tail, 5);
    h->hexDump(bytes, 25);
    std::vector<std::string> dump = lines(h.log());
    // The 25 bytes make one full row of 20 and one row of 5. A row is 18 characters of address, 40
    // hex digits, a space and 20 text characters, 79 in all. The short row is padded to the same
    // width, so its text also starts at column 59.
    ASSERT_EQ(dump.size(), 2u);
    for (const std::string& line : dump)
        EXPECT_EQ(line.size(), 79u) << line;
    char address[20];
    std::snprintf(address, sizeof address, "%016lX:", reinterpret_cast<unsigned long>(bytes));
    EXPECT_EQ(dump[0].substr(0, 18), std::string(address) + " ");
    EXPECT_EQ(dump[0].substr(18, 40), "4142434445464748494A4B4C4D4E4F5051525354");
    EXPECT_EQ(dump[0].substr(59), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(dump[1].substr(18, 10), "7F95C1C2C3");
    // 0x7F and bytes whose low seven bits are control codes show as dots.
    EXPECT_EQ(dump[1].substr(59, 5), "..\xC1\xC2\xC3");
}

TEST(HeapLog, NothingIsWrittenWithoutALogFile)
{
    TestHeap h;
    // With no file name the refused second free leaves no text. The debug heap below must still
    // die, and its empty pattern accepts whatever the child prints.
    h.settings().logFileName.clear();
    void* a = h->alloc(100, nullptr, nullptr);
    h->free(a);
    h->free(a);
    EXPECT_EQ(h.log(), "");
    EXPECT_DEATH(
        {
            TestHeap d(kHeapGuardCheck | kHeapDebug);
            d.settings().logFileName.clear();
            void* b = d->alloc(100, nullptr, nullptr);
            d->free(b);
            d->free(b);
        },
        "");
}

TEST(HeapLog, AppendsWhenOverwriteIsOff)
{
    TestHeap h;
    {
        TestHeap first;
        h.settings().logOverwrite = false;
        // The file gets its content before the heap logs anything, so the test can tell appending
        // from truncating.
        FILE* f = std::fopen(h.logPath().c_str(), "w");
        std::fputs("earlier line\n", f);
        std::fclose(f);
    }
    // A request for the whole maximum size leaves no room for the block's own overhead, so it
    // fails and produces a log entry.
    h->alloc(h->maximumSize(), nullptr, nullptr);
    EXPECT_EQ(h.log().rfind("earlier line\n", 0), 0u);
    EXPECT_NE(h.log().find("VX Heap Manager Exception:"), std::string::npos);
}

TEST(HeapLog, DebugTraceNamesTheAllocationSite)
{
    TestHeap h(kHeapGuardCheck | kHeapDebug | kHeapTrace);
    void* block = h->alloc(100, &kRowRecord, nullptr);
    h->free(block);
    std::string log = h.log();
    EXPECT_NE(
        log.find("  rowAlloc RowBuffer (size 100, file rows.cpp, line 42)\n"), std::string::npos)
        << log;
    EXPECT_NE(
        log.find("  rowFree RowBuffer (size 100, file rows.cpp, line 42)\n"), std::string::npos);

    // Without kHeapFullPath the trace cuts the path to rows.cpp. With it the path appears as
    // recorded.
    TestHeap full(kHeapGuardCheck | kHeapDebug | kHeapTrace | kHeapFullPath);
    full->alloc(10, &kRowRecord, nullptr);
    EXPECT_NE(full.log().find("(size 10, file /src/engine/rows.cpp, line 42)"), std::string::npos);
}

TEST(HeapLog, SummaryCountsBlocksOfEachClass)
{
    TestHeap h(kHeapGuardCheck | kHeapDebug);
    // 100 bytes fall in class 8, which holds 97 to 128 bytes. The 272 bytes in the summary are 128
    // for the prefix, 128 for the class and 16 for the guard.
    void* block = h->alloc(100, &kRowRecord, nullptr);
    // Argument 2 writes the summary without the dump of single blocks, which argument 1 adds
    // further down. The absence check works because it uses the text read before that second call.
    h->heapSummary(2);
    std::string log = h.log();
    EXPECT_EQ(log.find("VX Heap Manager - Memory Dump:"), std::string::npos);
    EXPECT_NE(log.find("VX Heap Summary:"), std::string::npos);
    EXPECT_NE(log.find("#blocks  #blocks  #blocks  #bytes     #bytes     #bytes     size index | "
                       "range\nfree     in use   total    free       in use     total\n"),
        std::string::npos);
    // The debug block counts its class size, its 128-byte prefix and its guard.
    EXPECT_NE(
        log.find("\n0        1        1        0          272        272        08 | 97..128\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("buddy system waste"), std::string::npos);
    EXPECT_NE(log.find("unused small blocks"), std::string::npos);
    EXPECT_NE(log.find("committed bytes: "), std::string::npos);
    EXPECT_EQ(log.find("*** discrepancy"), std::string::npos);

    h->heapSummary(1);
    EXPECT_NE(h.log().find("VX Heap Manager - Memory Dump:"), std::string::npos);
    EXPECT_NE(
        h.log().find("parent RowBuffer (size 100, file rows.cpp, line 42)"), std::string::npos);
    h->free(block);
}

TEST(HeapLog, OverwrittenGuardEndsTheProcessAfterTheReport)
{
    TestHeap h(kHeapGuardCheck | kHeapDebug);
    // The damage is done in the child, so the parent's copy of the heap stays intact. Offset 100
    // lies inside the 128-byte class but already hits the guard, which therefore starts right
    // after the requested bytes.
    EXPECT_DEATH(
        {
            auto* block = static_cast<char*>(h->alloc(100, &kRowRecord, nullptr));
            void* other = h->alloc(30, nullptr, nullptr);
            block[100] = 'X';  // one byte past the end
            h->free(other);
            h->free(block);
        },
        "");
    std::string log = h.log();
    EXPECT_NE(log.find("VX Heap Manager Error:\ncheck: invalid guard suffix (address: "),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("----------------- Block Header (Debug)"), std::string::npos);
    EXPECT_NE(log.find("----------------- User Buffer"), std::string::npos);
    EXPECT_NE(log.find("----------------- Guard Suffix"), std::string::npos);
    EXPECT_NE(log.find("Now checking all other heap blocks..."), std::string::npos);
    EXPECT_NE(log.find("\nPlease check usage of heap blocks allocated at:\n\n file: "
                       "/src/engine/rows.cpp\n line: 42\n"),
        std::string::npos);
}

TEST(HeapLog, DamagedSerialIsAGuardPrefixError)
{
    TestHeap h(kHeapGuardCheck | kHeapDebug | kHeapCheck);
    EXPECT_DEATH(
        {
            auto* block = static_cast<char*>(h->alloc(300, nullptr, nullptr));
            std::memset(block - 128, 0, 8);  // the serial number
            h->alloc(10, nullptr, nullptr);  // the periodic check finds it
        },
        "");
    std::string log = h.log();
    EXPECT_NE(log.find("check: invalid guard prefix (address: "), std::string::npos) << log;
    // The block was allocated without a type record, so the advice names the general allocation
    // call instead of a file and line.
    EXPECT_NE(log.find("                  ... [100 bytes omitted]"), std::string::npos);
    EXPECT_NE(log.find("Please check usage of heap blocks allocated using VxHeap_alloc."),
        std::string::npos);
}

// With no address space for a new region the allocation answers null.
void failWithoutAddressSpace(TestHeap& h)
{
    // The limit of 1 GiB is below the 1500000000 bytes requested. It applies to the whole process,
    // so this function must run in a child.
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = 1ul << 30;
    setrlimit(RLIMIT_AS, &limit);
    const VxTypeRecord record = {"Picture", "picAlloc", "picFree", "pic.cpp", 7};
    bool failed = h->alloc(1500000000, &record, nullptr) == nullptr;
    // Leaves without running destructors or exit handlers. The exit code carries the result to the
    // parent: 0 means the allocation returned null.
    std::_Exit(failed ? 0 : 1);
}

TEST(HeapLog, AllocationFailureIsAnExceptionWithTheSummary)
{
#if defined(VX_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    TestHeap h;
    // No first region is reserved, so the reservation that fails is the one for this request.
    h.settings().heapSize = 0;
    EXPECT_EXIT(failWithoutAddressSpace(h), ::testing::ExitedWithCode(0), "");
    std::string log = h.log();
    // 1500000000 exceeds the second largest class, 1301753856, so a region of the largest class is
    // tried. The failed reservation and the failed request are logged as two exceptions.
    EXPECT_NE(
        log.find("VX Heap Manager Exception:\nallocVM(2106281984) failed\n"), std::string::npos)
        << log;
    EXPECT_NE(
        log.find("VX Heap Manager Exception:\npicAlloc(type Picture, size 1500000000) failed\n"),
        std::string::npos);
    EXPECT_NE(log.find("VX Heap Summary:"), std::string::npos);
}

TEST(HeapLog, LowMemoryWarningRepeatsOnlyWhenMemoryDropsFurther)
{
    TestHeap h;
    h.settings().memLowThreshold = size_t{1} << 47;  // more than any process has
    // A first region of 1 MiB cannot hold the 3 MiB block below, which forces the second
    // reservation.
    h.settings().heapSize = 1 << 20;
    h.heap();
    std::string log = h.log();
    EXPECT_NE(log.find("VX HEAP WARNING: Available virtual memory at low level\nTotal Virtual "
                       "Memory = "),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Available Virtual Memory = "), std::string::npos);
    EXPECT_NE(log.find("VX Heap Summary:"), std::string::npos);
    // The first region was reserved after the warning: the next reservation
    // sees less memory and warns again.
    void* block = h->alloc(3 << 20, nullptr, nullptr);
    std::string after = h.log();
    size_t first = after.find("VX HEAP WARNING");
    EXPECT_NE(after.find("VX HEAP WARNING", first + 1), std::string::npos);
    h->free(block);

    // With the default threshold, creating a heap logs no warning.
    TestHeap off;
    off.heap();
    EXPECT_EQ(off.log().find("VX HEAP WARNING"), std::string::npos);
}

}  // namespace
