// The heap's log: exceptions, errors with their block report, trace lines,
// the summary of all size classes, the low-memory warning and the checks of
// debug blocks.  Addresses are written as 16 upper-case hexadecimal digits.

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <unistd.h>

#include "platform/kernel/module.h"
#include "platform/kernel/system_info.h"
#include "runtime/memory/dense_area.h"
#include "runtime/memory/heap_block.h"
#include "runtime/memory/heap_manager.h"

using namespace vx::heap;

namespace {

constexpr size_t kMessageChars = 400;
constexpr size_t kDumpLimit = 200;
constexpr const char* kSeparator =
    "_______________________________________________________________________________\n";

// Names and paths are kept in debug prefixes as integers, with 0 for one that was not given.
const char* text(uintptr_t p, const char* fallback)
{
    return p ? reinterpret_cast<const char*>(p) : fallback;
}

// Looks for `symbol` in a module only when the process has loaded it.
FARPROC loadedSymbol(LPCWSTR module, LPCSTR symbol)
{
    HMODULE handle = GetModuleHandleW(module);
    return handle ? GetProcAddress(handle, symbol) : nullptr;
}

}  // namespace

// Leaves dumpHook_ null when neither library is loaded; heapLowMemoryCheck tests for that before
// it calls the hook. The first library that has the symbol wins.
void VxHeap::lookUpDumpHook()
{
    FARPROC entry = loadedSymbol(u"libzrt.dll", "KelHeap_dump");
    if (!entry)
        entry = loadedSymbol(u"libzrtutil.dll", "KelHeap_dump");
    dumpHook_ = reinterpret_cast<int (*)(int)>(reinterpret_cast<void (*)()>(entry));
}

// Opens the new file before touching the current one, so a null path or a failed open leaves
// logging as it was. The old file is closed only after the swap, when no writer can still be using
// it.
bool VxHeap::setLogFile(const char* path)
{
    FILE* f = path ? std::fopen(path, "w") : nullptr;
    if (!f)
        return false;
    logLock_.lock();
    FILE* old = log_;
    log_ = f;
    logLock_.unlock();
    if (old)
        std::fclose(old);
    return true;
}

// Without a log file the line is dropped. A newline is added to what is passed, so text that
// already ends in one, such as kSeparator, leaves an empty line behind it.
void VxHeap::heapLog(const char* line)
{
    logLock_.lock();
    if (log_) {
        std::fputs(line, log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
    logLock_.unlock();
}

void VxHeap::heapLogf(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    heapLog(line);
}

// Writes to the file directly instead of through heapLog, so that one hold of logLock_ keeps
// separator, title and message together when several threads log.
void VxHeap::heapReport(const char* title, const char* format, va_list args)
{
    char message[kMessageChars + 1];
    std::vsnprintf(message, sizeof message, format, args);
    logLock_.lock();
    if (log_) {
        std::fputs(kSeparator, log_);
        std::fputs(title, log_);
        std::fputs(message, log_);
        std::fputc('\n', log_);
        std::fflush(log_);
    }
    logLock_.unlock();
}

void VxHeap::heapException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    heapReport("VX Heap Manager Exception:\n", format, args);
    va_end(args);
}

// Goes on to heapDumpBlock, which ends the process when fatalStops_ is set. Otherwise this
// returns, and the caller has to refuse its operation. A null block means there is no prefix to
// show.
void VxHeap::heapError(const void* block, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    heapReport("VX Heap Manager Error:\n", format, args);
    va_end(args);
    heapDumpBlock(reinterpret_cast<uintptr_t>(block));
}

// A row shows 20 bytes: the address in columns 0 to 16, hex digits in 18 to 57, characters in 59
// to 78. A length of 50 gives rows at offsets 0, 20 and 40, the last with 10 bytes and blanks.
void VxHeap::hexDump(const void* address, size_t length)
{
    const auto* bytes = static_cast<const unsigned char*>(address);
    for (size_t start = 0; start < length; start += 20) {
        char line[80];
        std::memset(line, ' ', 79);
        line[79] = '\0';
        char head[20];
        std::snprintf(head, sizeof head, "%016lX:", ul(reinterpret_cast<uintptr_t>(bytes + start)));
        std::memcpy(line, head, std::strlen(head));
        static const char digits[] = "0123456789ABCDEF";
        for (size_t k = 0; k < 20 && start + k < length; ++k) {
            unsigned char b = bytes[start + k];
            line[18 + 2 * k] = digits[b >> 4];
            line[19 + 2 * k] = digits[b & 15];
            // Control codes are judged without the top bit, so 0x80 to 0x9F and 0xFF become dots
            // as well; other bytes above 0x7F are written unchanged.
            unsigned low = b & 0x7F;
            line[59 + k] = (low < 32 || low == 127) ? '.' : static_cast<char>(b);
        }
        heapLog(line);
    }
}

// Debug blocks add type, file and line from their prefix; the rest give address, label and size.
// Without a label the parent word decides between child and parent.
void VxHeap::logBlock(uintptr_t u, const char* label)
{
    // Dense blocks are described by their chunk, so they are sorted out before a header is read.
    if (const DenseChunk* chunk = denseChunkAt(u)) {
        heapLogf("%016lX  %s (size %lu)", ul(u), label ? label : "  child",
            ul(denseBlockFreed(chunk, u) ? 0 : denseBlockSize(chunk, u)));
        return;
    }
    const uintptr_t header = blockHeader(u);
    if (!label)
        label = blockParent(u) ? "  child" : "parent";
    if (header == kFreedMark) {
        heapLogf("%016lX  %s (size %lu)", ul(u), label, 0ul);
        return;
    }
    if (!(header & kIsDebug)) {
        heapLogf("%016lX  %s (size %lu)", ul(u), label, ul(currentSize(u)));
        return;
    }
    if (std::strcmp(label, "alloc") == 0 && allocNameWord(u))
        label = text(allocNameWord(u), label);
    else if (std::strcmp(label, "free") == 0 && freeNameWord(u))
        label = text(freeNameWord(u), label);
    const char* file = text(sourceWord(u), "");
    if (!(flags_ & kHeapFullPath)) {
        for (const char* p = file; *p; ++p)
            if (*p == '\\' || *p == '/')
                file = p + 1;
    }
    heapLogf("%016lX  %s %s (size %lu, file %.800s, line %d)", ul(u), label,
        text(typeNameWord(u), "void*"), ul(currentWord(u)), file,
        static_cast<int>(static_cast<int32_t>(lineWord(u))));
}

// Answers false after reporting the first fault it finds, and the caller must then leave the block
// alone. Blocks without a debug prefix carry nothing to compare and pass.
bool VxHeap::check(uintptr_t u)
{
    // The block under report passes; otherwise the walk started by heapDumpBlock would report it
    // again.
    if (!u || u == fatalBlock_)
        return true;
    const uintptr_t header = blockHeader(u);
    if (header == kFreedMark) {
        heapError(reinterpret_cast<void*>(u), "check: block was previously freed");
        return false;
    }
    if (!(header & kIsDebug))
        return true;
    // alloc gives every debug block both the child and the large flag, so a missing one means the
    // header was overwritten.
    if (!(header & kHasChild)) {
        heapError(reinterpret_cast<void*>(u),
            "check: debug block is missing child header (bad block prefix)");
        return false;
    }
    if (!(header & kHasLarge)) {
        heapError(reinterpret_cast<void*>(u),
            "check: debug block is missing large header (bad block prefix)");
        return false;
    }
    const size_t current = currentWord(u);
    // Has to come before the guard test: the guards are found at the current size, and a damaged
    // size would lead the reads astray.
    if (current > capacityWord(u)) {
        heapError(reinterpret_cast<void*>(u),
            "check: current size exceeds maximum size (bad large header)");
        return false;
    }
    // Two equal 32-bit words follow the user bytes directly; for a current size of 10 they are
    // read at offsets 10 and 14. Such an offset need not be a multiple of four, hence memcpy.
    if (flags_ & kHeapGuardCheck) {
        uint32_t first, second;
        std::memcpy(&first, reinterpret_cast<void*>(u + current), 4);
        std::memcpy(&second, reinterpret_cast<void*>(u + current + 4), 4);
        if (first != second) {
            heapError(reinterpret_cast<void*>(u), "check: invalid guard suffix (address: %016lX)",
                ul(u + current + 4));
            return false;
        }
        // When the two words agree with each other but not with the serial number in the prefix,
        // the prefix is taken to be the damaged side.
        if (first != static_cast<uint32_t>(serialWord(u))) {
            heapError(reinterpret_cast<void*>(u), "check: invalid guard prefix (address: %016lX)",
                ul(debugBase(u)));
            return false;
        }
    }
    return true;
}

// Visits debug blocks only, as just these are linked from debugHead_. It takes no locks itself and
// stops at the first bad block, whose links can no longer be relied on.
void VxHeap::checkAllBlocks()
{
    for (uintptr_t d = debugHead_; d;) {
        uintptr_t u = userOfDebug(d);
        uintptr_t next = debugNext(u);
        if (!check(u))
            return;
        d = next;
    }
}

// The fixed order keeps two threads that do this at once from waiting for each other in a circle.
// A lock for which lockUnlessHeld answers false is not recorded, so unlockAll leaves it as it was.
void VxHeap::lockAll(std::vector<SpinLock*>& taken)
{
    auto take = [&taken](SpinLock& lock) {
        if (lock.lockUnlessHeld())
            taken.push_back(&lock);
    };
    take(debugLock_);
    for (SpinLock& lock : childLocks_)
        take(lock);
    for (int slot = 0; slot < kMaxSlots; ++slot)
        for (int cls = 0; cls < classCount_; ++cls)
            take(slots_[cls][slot].lock);
    take(arenaLock_);
    take(buddyLock_);
    take(vmLock_);
}

void VxHeap::unlockAll(const std::vector<SpinLock*>& taken)
{
    for (SpinLock* lock : taken)
        lock->unlock();
}

void VxHeap::checkAll()
{
    std::vector<SpinLock*> taken;
    if (!reportRunning_)
        lockAll(taken);
    checkAllBlocks();
    unlockAll(taken);
}

void VxHeap::periodicCheck()
{
    // With an interval of 3, two calls return here and the third checks all blocks; an interval of
    // 0 or 1 checks on each call.
    if (++checkCounter_ < checkInterval_)
        return;
    checkCounter_ = 0;
    checkAll();
}

// Dumps one block, then checks the others. A fault found in that walk comes back here through
// check and heapError; reportRunning_ is then set, so the nested call dumps its block without
// starting another walk.
void VxHeap::heapDumpBlock(uintptr_t u)
{
    const bool running = reportRunning_;
    if (u && u != fatalBlock_) {
        const uintptr_t header = blockHeader(u);
        const size_t shortPrefix = isPoolBufferBlock(u) ? kPoolPrefix : 16;
        // A freed header no longer tells which prefix the block had, so only a short one is shown.
        // Among live blocks the widest prefix is tested first, since a debug block carries the
        // large and child flags too.
        if (header == kFreedMark) {
            heapLog("\n----------------- Block Header (Freed block)\n");
            hexDump(reinterpret_cast<void*>(u - shortPrefix), shortPrefix);
        } else if (header & kIsDebug) {
            heapLog("\n----------------- Block Header (Debug)\n");
            hexDump(reinterpret_cast<void*>(u - kDebugPrefix), kDebugPrefix);
        } else if (header & kHasLarge) {
            heapLog("\n----------------- Block Header (Large)\n");
            hexDump(reinterpret_cast<void*>(u - kLargePrefix), kLargePrefix);
        } else if (header & kHasChild) {
            heapLog("\n----------------- Block Header (Child)\n");
            hexDump(reinterpret_cast<void*>(u - kChildPrefix), kChildPrefix);
        } else {
            heapLog("\n----------------- Block Header\n");
            hexDump(reinterpret_cast<void*>(u - shortPrefix), shortPrefix);
        }
        if (header != kFreedMark) {
            size_t size = currentSize(u);
            heapLog("\n----------------- User Buffer\n");
            hexDump(reinterpret_cast<void*>(u), std::min(size, kDumpLimit));
            if (size > kDumpLimit)
                heapLogf("                  ... [%lu bytes omitted]", ul(size - kDumpLimit));
            if (header & kIsDebug) {
                heapLog("\n----------------- Guard Suffix\n");
                hexDump(reinterpret_cast<void*>(u + size), kGuardBytes);
            }
        }
        heapLog("\n----------------- Data Type and Source File Information\n");
        logBlock(u, nullptr);
        if (!running)
            fatalBlock_ = u;
    }
    if (!running) {
        reportRunning_ = true;
        heapLog(kSeparator);
        heapLog("Now checking all other heap blocks...");
        checkAllBlocks();
        const uintptr_t header = u ? blockHeader(u) : 0;
        if (u && header != kFreedMark && (header & kIsDebug) && sourceWord(u)) {
            heapLog("\nPlease check usage of heap blocks allocated at:\n");
            heapLogf(" file: %.900s", text(sourceWord(u), ""));
            heapLogf(" line: %lu", ul(static_cast<uint32_t>(lineWord(u))));
        } else if (flags_ & kHeapDebug) {
            heapLog("\nPlease check usage of heap blocks allocated using VxHeap_alloc.");
        } else {
            heapLog("\nPlease set environment variable VX_HEAP_DEBUG=true and re-test.");
        }
    }
    // Also reached by a nested report, so with fatalStops_ the walk ends the process at the first
    // further fault.
    if (fatalStops_) {
        // Every line is already flushed; no handler of the process runs.
        _exit(EXIT_FAILURE);
    }
    // The outer report clears the state, so that a later fault in the same block is reported
    // again.
    if (!running) {
        reportRunning_ = false;
        fatalBlock_ = 0;
    }
}

// Option 0 lists the debug blocks, 1 adds up to 200 bytes of each, and 2, which failedAllocation
// and heapLowMemoryCheck pass, leaves the list out and writes just the totals.
void VxHeap::heapSummary(int option)
{
    std::vector<SpinLock*> taken;
    if (!reportRunning_)
        lockAll(taken);
    if (!(option & 2)) {
        heapLog(kSeparator);
        heapLog("VX Heap Manager - Memory Dump:");
        heapLog(kSeparator);
        for (uintptr_t d = debugHead_; d; d = debugNext(userOfDebug(d))) {
            uintptr_t u = userOfDebug(d);
            logBlock(u, nullptr);
            if (option == 1)
                hexDump(reinterpret_cast<void*>(u), std::min<size_t>(currentWord(u), kDumpLimit));
        }
    }
    heapLog(kSeparator);
    heapLog("VX Heap Summary:");
    heapLog(kSeparator);
    heapLog("#blocks  #blocks  #blocks  #bytes     #bytes     #bytes     size index | range");
    heapLog("free     in use   total    free       in use     total");
    const char* rule =
        "________ ________ ________ __________ __________ __________ ___________________\n";
    heapLog(rule);

    size_t totalFree = 0, totalUsed = 0, totalFreeBytes = 0, totalUsedBytes = 0;
    size_t smallFreeBytes = 0, smallUsedBytes = 0;
    size_t previousLargest = 0;
    for (int cls = 0; cls < classCount_; ++cls) {
        const size_t s = classes_[cls];
        const bool small = cls <= lastSmall_;
        size_t freeNormal = 0, freeDebug = 0, usedNormal = 0, usedDebug = 0;
        for (int slot = 0; slot < kMaxSlots; ++slot) {
            const ClassSlot& cs = slots_[cls][slot];
            freeNormal += cs.freeCount;
            freeDebug += cs.debugFreeCount;
            usedNormal += cs.inUse;
            usedDebug += cs.debugInUse;
        }
        size_t buddyFree = 0;
        for (BuddyBlock* b = buddyFree_[cls]; b; b = b->next)
            ++buddyFree;
        size_t freeBlocks = freeNormal + freeDebug + buddyFree;
        size_t usedBlocks = usedNormal + usedDebug;
        size_t freeBytes, usedBytes;
        // Small blocks count with the prefix and guards they were carved with, which differ
        // between debug and normal chunks. A large class already includes its overhead.
        if (small) {
            freeBytes = freeNormal * smallChunk(cls, false) + freeDebug * smallChunk(cls, true);
            usedBytes = usedNormal * smallChunk(cls, false) + usedDebug * smallChunk(cls, true);
            smallFreeBytes += freeBytes;
            smallUsedBytes += usedBytes;
        } else {
            freeBytes = (freeNormal + freeDebug) * s;
            usedBytes = usedBlocks * s;
        }
        // Added after the small sums, so that free buddy blocks stay out of the comparison with
        // carvedBytes_ below.
        freeBytes += buddyFree * s;
        // The range of requests the class serves: 0..8, then 9..12, then 13..16. It is worked out
        // before empty classes are skipped, or the next row would start too low.
        size_t largest = small ? s : s - kLargeOverhead;
        size_t low = cls == 0 ? 0 : previousLargest + 1;
        previousLargest = largest;
        if (freeBlocks == 0 && usedBlocks == 0)
            continue;
        heapLogf("%-8lu %-8lu %-8lu %-10lu %-10lu %-10lu %02d | %lu..%lu", ul(freeBlocks),
            ul(usedBlocks), ul(freeBlocks + usedBlocks), ul(freeBytes), ul(usedBytes),
            ul(freeBytes + usedBytes), cls, ul(low), ul(largest));
        totalFree += freeBlocks;
        totalUsed += usedBlocks;
        totalFreeBytes += freeBytes;
        totalUsedBytes += usedBytes;
    }
    if (unusedArenaBytes_) {
        heapLogf("%-8lu %-8lu %-8lu %-10lu %-10lu %-10lu unused small blocks", ul(arenaCount_), 0ul,
            ul(arenaCount_), ul(unusedArenaBytes_), 0ul, ul(unusedArenaBytes_));
        totalFreeBytes += unusedArenaBytes_;
    }
    if (wasteBytes_) {
        heapLogf("%-8lu %-8lu %-8lu %-10lu %-10lu %-10lu buddy system waste", ul(wasteCount_), 0ul,
            ul(wasteCount_), ul(wasteBytes_), 0ul, ul(wasteBytes_));
        totalFree += wasteCount_;
        totalFreeBytes += wasteBytes_;
    }
    heapLog(rule);
    heapLogf("%-8lu %-8lu %-8lu %-10lu %-10lu %-10lu VM size: %lu", ul(totalFree), ul(totalUsed),
        ul(totalFree + totalUsed), ul(totalFreeBytes), ul(totalUsedBytes),
        ul(totalFreeBytes + totalUsedBytes), ul(reservedBytes_));
    heapLog(kSeparator);
    heapLogf("committed bytes: %lu (total)", ul(committedBytes_));
    heapLogf("in small blocks: %lu (unused), %lu (free), %lu (in use)", ul(unusedArenaBytes_),
        ul(smallFreeBytes), ul(smallUsedBytes));
    // A carved small chunk is either free or in use, so both sums together must give the carved
    // bytes.
    if (smallFreeBytes + smallUsedBytes != carvedBytes_)
        heapLogf("*** discrepancy: free + in use = %lu, should be %lu",
            ul(smallFreeBytes + smallUsedBytes), ul(carvedBytes_));
    // Nothing is allocated permanently: no caller asks for such blocks.
    heapLogf(
        "in large blocks: %lu (in use)", ul(committedBytes_ - carvedBytes_ - unusedArenaBytes_));
    heapLogf("permanent bytes: %lu", 0ul);
    heapLog(kSeparator);
    unlockAll(taken);
}

// Warns only when the available memory falls below the last level reported: with a threshold of
// 100 MB, 90 is reported, a later 95 is not, and 80 is again. A threshold of 0 switches it off.
void VxHeap::heapLowMemoryCheck()
{
    if (memLowThreshold_ == 0)
        return;
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return;
    size_t available = status.ullAvailVirtual;
    if (available >= memLowThreshold_ ||
        (lastLowMemoryLevel_ != 0 && available >= lastLowMemoryLevel_))
        return;
    lastLowMemoryLevel_ = available;
    heapLog("VX HEAP WARNING: Available virtual memory at low level");
    heapLogf("Total Virtual Memory = %lu bytes", ul(status.ullTotalVirtual));
    heapLogf("Available Virtual Memory = %lu bytes", ul(available));
    heapSummary(2);
    if (dumpHook_)
        dumpHook_(2);
}
