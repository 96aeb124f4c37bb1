#pragma once
// A fixture for the object library tests: a scratch directory with new
// libraries in it, helpers that put, get and remove entries through the
// library routines, and an independent reader of the file's bytes that
// checks everything the format promises (the tree's order and links, the
// bitmap against the blocks actually used, every chain) and answers the
// entries it finds.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/library/library_disk.h"
#include "engine/library/object_library.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "tests/support/scratch_directory.h"

namespace library_fixture {

inline uint32_t u32(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
        uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}
inline uint16_t u16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
inline void put32(std::string& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void put16(std::string& b, size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}
inline std::u16string wideAt(const std::string& b, size_t at, size_t chars)
{
    std::u16string text;
    for (size_t i = 0; i < chars; ++i)
        text.push_back(u16(b, at + 2 * i));
    return text;
}

struct FoundEntry {
    std::string payload;
    std::u16string comment;
    uint32_t timeStamp = 0;
};

// What the independent reader found: the entries, or the first fault.
struct Checked {
    std::string fault;  // empty when the library is whole
    std::map<std::u16string, FoundEntry> entries;
    uint32_t nodes = 0;
    uint32_t depth = 0;
    uint32_t blocksInUse = 0;
};

// Reads a library that starts at base in the file's bytes.  With `exact`,
// the file must end right after the last block in use (as it does after a
// compaction).
inline Checked checkLibrary(const std::string& file, uint32_t base = 0, bool trailer = false)
{
    Checked c;
    auto fail = [&](const std::string& why) {
        if (c.fault.empty())
            c.fault = why;
        return c;
    };
    const uint64_t end = file.size() - (trailer ? 512 : 0);
    if (trailer &&
        (file.size() < 512 || file.compare(file.size() - 512, 4, "TRL*") != 0 ||
            u32(file, file.size() - 508) != base))
        return fail("no trailer");
    if (end < base + 2560 || file.compare(base, 4, "HDR*") != 0)
        return fail("no header");
    if (wideAt(file, base + 4, 13) != std::u16string(u"VeltraxSuite\0", 13))
        return fail("no product name");
    const std::u16string version = wideAt(file, base + 32, 4);
    const bool large = version[0] == u'0' && version[1] >= u'2' && version[1] <= u'7';
    const uint32_t nodeSize = large ? 3072 : 1024;
    const uint32_t headerArea = large ? 4608 : 2560;
    if (end < base + headerArea)
        return fail("header area past the end");
    const uint64_t blocks = (end - base) / 512;
    std::map<uint64_t, std::string> owner;  // block index -> what uses it
    auto claim = [&](uint64_t offset, const std::string& what) {
        if (offset < base || (offset - base) % 512 != 0 || offset + 512 > end)
            return false;
        return owner.emplace((offset - base) / 512, what).second;
    };
    for (uint32_t i = 0; i < headerArea / 512; ++i)
        claim(base + i * 512, "header");
    // The bitmap chain.
    std::vector<bool> used;
    uint64_t at = base + 1024;
    for (size_t k = 0; at != 0; ++k) {
        if (k > blocks / 4032 + 1 || at + 512 > end || file.compare(at, 4, "FRE*") != 0)
            return fail("bitmap chain");
        if (k > 0 && !claim(at, "bitmap"))
            return fail("bitmap block shared");
        for (uint32_t bit = 0; bit < 4032; ++bit)
            used.push_back(uint8_t(file[at + 8 + bit / 8]) & (0x80 >> bit % 8));
        at = u32(file, at + 4);
    }
    if (used.size() < blocks)
        return fail("bitmap chain shorter than the file");
    // The tree, with the range each node's names must lie in.
    struct Visit {
        uint64_t offset;
        uint64_t parent;
        std::u16string low, high;  // exclusive bounds; empty: none
        bool hasLow, hasHigh;
        uint32_t depth;
    };
    std::vector<Visit> queue{{base + 1536, 0, {}, {}, false, false, 1}};
    while (!queue.empty()) {
        const Visit v = queue.back();
        queue.pop_back();
        ++c.nodes;
        c.depth = std::max(c.depth, v.depth);
        if (c.nodes > blocks)
            return fail("tree has a cycle");
        const uint64_t n = v.offset;
        if (n != base + 1536) {
            for (uint32_t b = 0; b < nodeSize / 512; ++b)
                if (!claim(n + b * 512, "node"))
                    return fail("node block shared or outside");
        }
        if (file.compare(n, 4, "NOD*") != 0)
            return fail("node tag");
        if (u32(file, n + 8) != (n == base + 1536 ? 0 : v.parent))
            return fail("parent link");
        const uint16_t count = u16(file, n + 20);
        if (count == 0 && n != base + 1536)
            return fail("empty node below the root");
        uint32_t used_ = 0;
        std::u16string smallest, greatest;
        uint32_t smallestAt = 0, greatestAt = 0;
        for (uint16_t i = 0; i < count; ++i) {
            const uint64_t r = n + 32 + used_;
            if (file.compare(r, 4, "ENT*") != 0)
                return fail("entry tag");
            const uint16_t nameBytes = u16(file, r + 26);
            const std::u16string name = wideAt(file, r + 28, nameBytes / 2 - 1);
            for (char16_t ch : name)
                if (ch >= u'A' && ch <= u'Z')
                    return fail("upper-case name");
            if ((v.hasLow && !(name > v.low)) || (v.hasHigh && !(name < v.high)))
                return fail("directory order");
            if (i == 0 || name < smallest)
                smallest = name, smallestAt = static_cast<uint32_t>(r + 28 - n);
            if (i == 0 || name > greatest)
                greatest = name, greatestAt = static_cast<uint32_t>(r + 28 - n);
            const uint32_t first = u32(file, r + 12);
            const uint32_t length = u32(file, r + 16);
            const uint16_t commentChars = u16(file, r + 24);
            FoundEntry entry;
            entry.timeStamp = u32(file, r + 20);
            std::string data;
            uint64_t block = first;
            while (data.size() < length) {
                if (block == 0 || !claim(block, "data") || file.compare(block, 4, "DAT*") != 0)
                    return fail("data chain of " + utf16ToUtf8(name));
                const uint16_t inBlock = u16(file, block + 8);
                const uint32_t next = u32(file, block + 4);
                if (inBlock == 0 || inBlock > 502 || (next != 0 && inBlock != 502))
                    return fail("data block count");
                data += file.substr(block + 10, inBlock);
                block = next;
            }
            if (block != 0 || data.size() != length || (length == 0 && first != 0))
                return fail("data length of " + utf16ToUtf8(name));
            entry.comment = wideAt(data, 0, commentChars);
            entry.payload = data.substr(2 * commentChars);
            if (!c.entries.emplace(name, entry).second)
                return fail("name twice");
            used_ += 28 + nameBytes;
        }
        if (u16(file, n + 16) != nodeSize - 32 - used_)
            return fail("free bytes");
        if (u16(file, n + 22) != smallestAt || u16(file, n + 18) != greatestAt)
            return fail("smallest or greatest offset");
        const uint32_t left = u32(file, n + 4);
        const uint32_t right = u32(file, n + 12);
        if (left)
            queue.push_back({left, n, v.low, smallest, v.hasLow, true, v.depth + 1});
        if (right)
            queue.push_back({right, n, greatest, v.high, true, v.hasHigh, v.depth + 1});
    }
    // Every block in use is used by exactly one thing, and only those.
    for (uint64_t i = 0; i < blocks; ++i) {
        const bool marked = used[i];
        const bool owned = owner.count(i) > 0;
        if (marked != owned)
            return fail((marked ? "block marked but unused: " : "block used but free: ") +
                std::to_string(i));
    }
    c.blocksInUse = static_cast<uint32_t>(owner.size());
    return c;
}

// The library after a compaction ends right after its last block in use.
inline bool endsAfterLastBlock(const std::string& file, uint32_t base = 0, bool trailer = false)
{
    const Checked c = checkLibrary(file, base, trailer);
    const uint64_t end = file.size() - (trailer ? 512 : 0);
    // The last block in use is the last block of the file.
    std::set<uint64_t> marked;
    uint64_t at = base + 1024;
    uint64_t last = 0;
    for (uint64_t k = 0; at != 0 && at + 512 <= end; ++k) {
        for (uint32_t bit = 0; bit < 4032; ++bit)
            if (uint8_t(file[at + 8 + bit / 8]) & (0x80 >> bit % 8))
                last = k * 4032 + bit;
        at = u32(file, at + 4);
    }
    return c.fault.empty() && end == base + (last + 1) * 512;
}

// A disk that fails where a test wants it to, and answers the disk error
// box as told (Cancel unless `retries` allows more tries).  It never syncs,
// so that tests stay fast.
class FaultyDisk : public LibDisk {
public:
    FaultyDisk() { libSetDisk(this); }
    ~FaultyDisk() override { libSetDisk(nullptr); }
    FaultyDisk(const FaultyDisk&) = delete;
    FaultyDisk& operator=(const FaultyDisk&) = delete;

    int64_t read(HANDLE file, int64_t offset, void* buffer, uint32_t count) override
    {
        ++reads;
        if (badBlock >= 0 && offset < badBlock + 512 && offset + count > badBlock)
            return -1;
        return LibDisk::read(file, offset, buffer, count);
    }
    int64_t write(HANDLE file, int64_t offset, const void* bytes, uint32_t count) override
    {
        ++writes;
        if (writes == failingWrite) {
            // The failing write stores `kept` bytes (none: an error).
            if (kept <= 0)
                return -1;
            const uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(kept));
            return LibDisk::write(file, offset, bytes, n);
        }
        if (diskSize >= 0 && offset + count > diskSize) {
            if (offset >= diskSize)
                return 0;
            return LibDisk::write(file, offset, bytes, static_cast<uint32_t>(diskSize - offset));
        }
        return LibDisk::write(file, offset, bytes, count);
    }
    bool resize(HANDLE file, int64_t size) override
    {
        if (failResize || (diskSize >= 0 && size > diskSize && size > LibDisk::size(file)))
            return false;
        return LibDisk::resize(file, size);
    }
    bool flush(HANDLE) override { return true; }
    bool retry(LibDiskProblem problem) override
    {
        asked.push_back(problem);
        if (retries <= 0)
            return false;
        --retries;
        failingWrite = 0;
        badBlock = -1;
        return true;
    }
    void waitBusy() override { ++waits; }

    int failingWrite = 0;  // counted from 1; 0 none
    int64_t kept = 0;
    int64_t diskSize = -1;  // a full disk: no byte past this size
    int64_t badBlock = -1;  // reads over the block at this offset fail
    bool failResize = false;
    int retries = 0;  // Retry answers before Cancel; a retry mends the fault
    int writes = 0;
    int reads = 0;
    int waits = 0;
    std::vector<LibDiskProblem> asked;
};

class LibraryTest : public ::testing::Test {
public:
    LibraryTest() : context(memContextCreate(0)) { }
    ~LibraryTest() override { memContextDestroy(context); }

    // A new library in the scratch directory: its path.
    std::u16string create(const std::string& name = "test.vxl", const char16_t* comment = nullptr)
    {
        const std::u16string path = dir.wide(name);
        EXPECT_EQ(libCreate(path.c_str(), comment), 0);
        return path;
    }
    LibHandle* open(const std::u16string& path, int32_t mode = LIB_READ_WRITE, int32_t buffer = 0)
    {
        return libOpen(context, path.c_str(), mode, buffer, 0);
    }
    // Writes an entry in one library session: the result of libCloseEntry
    // (or of the first step that failed).
    int32_t put(LibHandle* h, const std::u16string& name, const std::string& bytes,
        const char16_t* comment = nullptr)
    {
        int32_t rc = libOpenEntry(h, name.c_str(), LIB_ENTRY_WRITE, comment);
        if (rc != 0)
            return rc;
        if (!bytes.empty()) {
            rc = libWriteEntryData(h, bytes.data(), static_cast<int32_t>(bytes.size()));
            if (rc < 0) {
                libCloseEntry(h);
                return rc;
            }
        }
        return libCloseEntry(h);
    }
    int32_t put(const std::u16string& path, const std::u16string& name, const std::string& bytes,
        const char16_t* comment = nullptr)
    {
        LibHandle* h = open(path);
        if (!h)
            return LIB_NO_LIBRARY;
        const int32_t rc = put(h, name, bytes, comment);
        const int32_t closed = libClose(h);
        return rc != 0 ? rc : closed;
    }
    // An entry's payload read back, or the code that stopped it.
    std::string get(LibHandle* h, const std::u16string& name, int32_t* code = nullptr)
    {
        int32_t rc = libOpenEntry(h, name.c_str(), LIB_ENTRY_READ, nullptr);
        std::string bytes;
        char chunk[700];
        while (rc == 0) {
            const int32_t n = libReadEntryData(h, chunk, sizeof chunk);
            if (n <= 0) {
                rc = n;
                break;
            }
            bytes.append(chunk, static_cast<size_t>(n));
        }
        if (libOpenEntry(h, name.c_str(), LIB_ENTRY_READ, nullptr) == LIB_ENTRY_OPEN)
            libCloseEntry(h);
        if (code)
            *code = rc;
        return bytes;
    }
    std::string get(const std::u16string& path, const std::u16string& name, int32_t* code = nullptr)
    {
        LibHandle* h = open(path, LIB_READ);
        if (!h) {
            if (code)
                *code = LIB_NO_LIBRARY;
            return {};
        }
        std::string bytes = get(h, name, code);
        libClose(h);
        return bytes;
    }
    static std::string file(const std::u16string& path)
    {
        std::ifstream in(utf16ToUtf8(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    Checked check(const std::u16string& path, uint32_t base = 0, bool trailer = false)
    {
        return checkLibrary(file(path), base, trailer);
    }

    ScratchDirectory dir{"vx-library"};
    MemContext* context;
};

// Bytes that differ from entry to entry.
inline std::string bytesOf(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (char& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
    }
    return bytes;
}

}  // namespace library_fixture
