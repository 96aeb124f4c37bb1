// Libraries stay whole whatever fails: a write that stores part of its
// bytes or none, a full disk, a read error at any block, a size change that
// fails.  After each failure the library opens, its tree and bitmaps are
// whole, and it holds every entry it held before; an operation that
// reports success holds the new state.  Damaged libraries give -18 instead
// of a loop, a crash or a write to the wrong block.

#include <filesystem>
#include <functional>

#include "tests/engine/library/library_fixture.h"

using namespace library_fixture;

namespace {

using Model = std::map<std::u16string, std::string>;

std::u16string longName(int i)
{
    return u"an-entry-name-long-enough-to-fill-nodes-" + utf8ToUtf16(std::to_string(i));
}

class LibraryFaults : public LibraryTest {
protected:
    // A library of 60 entries over several nodes, some entries spanning
    // many blocks; trailer: appended to 1000 bytes of another file.
    void build(bool trailer = false)
    {
        std::filesystem::remove(dir.native("faults.vxl"));
        path = create("faults.vxl");
        base = 0;
        if (trailer) {
            // The library starts at 1000, after the other file's bytes.
            base = 1000;
            std::string bytes = std::string(base, 'x') + file(path) + std::string(512, '\0');
            std::memcpy(bytes.data() + bytes.size() - 512, "TRL*", 4);
            put32(bytes, bytes.size() - 508, base);
            dir.write("faults.vxl", bytes);
        }
        {
            FaultyDisk fast;
            LibHandle* h = open(path);
            ASSERT_NE(h, nullptr);
            for (int i = 0; i < 60; ++i) {
                model[longName(i)] = bytesOf(static_cast<size_t>(i * 97 % 2500), i);
                ASSERT_EQ(put(h, longName(i), model[longName(i)]), 0);
            }
            ASSERT_EQ(libClose(h), 0);
        }
        before = file(path);
        const Checked c = checkLibrary(before, base, trailer);
        ASSERT_TRUE(c.fault.empty()) << c.fault;
        this->trailer = trailer;
    }

    // Runs the operation on a fresh copy of the library under `disk`: its
    // result (0 when it and the close succeeded).
    int32_t run(const std::function<int32_t(LibHandle*)>& operation)
    {
        dir.write("faults.vxl", before);
        LibHandle* h = open(path);
        if (!h)
            return LIB_NO_LIBRARY;
        const int32_t rc = operation(h);
        const int32_t closed = libClose(h);
        return rc != 0 ? rc : closed;
    }

    // The library holds `expected` exactly and is whole.
    void expectHolds(const Model& expected, const std::string& what)
    {
        const Checked c = checkLibrary(file(path), base, trailer);
        ASSERT_TRUE(c.fault.empty()) << what << ": " << c.fault;
        Model found;
        for (const auto& [name, entry] : c.entries)
            found[name] = entry.payload;
        EXPECT_TRUE(found == expected) << what << ": the entries differ";
        // The library routines read it as the checker does.
        LibHandle* h = open(path, LIB_READ);
        ASSERT_NE(h, nullptr) << what;
        for (const auto& [name, bytes] : expected)
            EXPECT_EQ(get(h, name), bytes) << what << ": " << utf16ToUtf8(name);
        libClose(h);
    }

    // Fails each write of the operation in turn, storing `kept` bytes of it
    // (0: none), and checks the library after each.
    void failEachWrite(
        const std::function<int32_t(LibHandle*)>& operation, const Model& after, int64_t kept)
    {
        int writes = 0;
        {
            FaultyDisk counting;
            ASSERT_EQ(run(operation), 0);
            writes = counting.writes;
            expectHolds(after, "no failure");
        }
        ASSERT_GT(writes, 0);
        for (int k = 1; k <= writes; ++k) {
            int32_t rc = 0;
            std::vector<LibDiskProblem> asked;
            {
                FaultyDisk disk;
                disk.failingWrite = k;
                disk.kept = kept;
                rc = run(operation);
                asked = disk.asked;
            }
            const std::string what = "write " + std::to_string(k) + " of " +
                std::to_string(writes) + " (result " + std::to_string(rc) + ", size " +
                std::to_string(file(path).size()) + " from " + std::to_string(before.size()) + ")";
            ASSERT_FALSE(asked.empty()) << what;
            EXPECT_EQ(asked.front(), kept > 0 ? LibDiskProblem::OutOfSpace : LibDiskProblem::Fatal);
            if (rc == 0) {
                // Only a failure in the last flush to disk is a failure the
                // operation cannot see.
                expectHolds(after, what);
            } else {
                EXPECT_EQ(rc, kept > 0 ? LIB_DISK_FULL : LIB_FILE_ERROR) << what;
                expectHolds(model, what);
            }
        }
    }

    std::u16string path;
    std::string before;
    Model model;
    uint32_t base = 0;
    bool trailer = false;
};

struct Operation {
    const char* name;
    std::function<int32_t(LibraryFaults&, LibHandle*)> run;
    std::function<void(Model&)> apply;
};

const Operation kOperations[] = {
    {"put a new entry",
        [](LibraryFaults& t, LibHandle* h) { return t.put(h, u"zz-new", bytesOf(3000, 99)); },
        [](Model& m) { m[u"zz-new"] = bytesOf(3000, 99); }},
    {"put a new entry inside a full node's range",
        [](LibraryFaults& t, LibHandle* h) {
            return t.put(h, longName(30) + u"a", bytesOf(700, 98));
        },
        [](Model& m) { m[longName(30) + u"a"] = bytesOf(700, 98); }},
    {"rewrite an entry larger",
        [](LibraryFaults& t, LibHandle* h) { return t.put(h, longName(7), bytesOf(5000, 97)); },
        [](Model& m) { m[longName(7)] = bytesOf(5000, 97); }},
    {"rewrite the last entry smaller",
        [](LibraryFaults& t, LibHandle* h) { return t.put(h, longName(59), bytesOf(10, 96)); },
        [](Model& m) { m[longName(59)] = bytesOf(10, 96); }},
    {"remove an entry",
        [](LibraryFaults&, LibHandle* h) { return libDeleteEntry(h, longName(59).c_str()); },
        [](Model& m) { m.erase(longName(59)); }},
};

TEST_F(LibraryFaults, EveryWriteFailing)
{
    for (bool inFile : {false, true}) {
        for (const Operation& op : kOperations) {
            SCOPED_TRACE(std::string(op.name) + (inFile ? " (inside a file)" : ""));
            model.clear();
            build(inFile);
            Model after = model;
            op.apply(after);
            const auto run = [&](LibHandle* h) { return op.run(*this, h); };
            failEachWrite(run, after, 0);    // nothing written
            failEachWrite(run, after, 100);  // a short write
        }
    }
}

// A disk that fills up at every size from the library's own to past what
// the operation needs.
TEST_F(LibraryFaults, FullDisk)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        model.clear();
        build();
        Model after = model;
        op.apply(after);
        for (int64_t room = 0; room <= 6000; room += 257) {
            int32_t rc = 0;
            {
                FaultyDisk disk;
                disk.diskSize = static_cast<int64_t>(before.size()) + room;
                rc = run([&](LibHandle* h) { return op.run(*this, h); });
            }
            const std::string what = "room " + std::to_string(room);
            if (rc == 0) {
                expectHolds(after, what);
            } else {
                EXPECT_EQ(rc, LIB_DISK_FULL) << what;
                expectHolds(model, what);
            }
        }
    }
}

// A read error at each block in turn: reads give the entry or -3, and a
// write gives the new state or leaves the old.
TEST_F(LibraryFaults, ReadErrorAtEachBlock)
{
    build();
    Model after = model;
    kOperations[2].apply(after);
    for (size_t block = 0; block < before.size(); block += 512) {
        const std::string what = "block " + std::to_string(block / 512);
        {
            FaultyDisk disk;
            disk.badBlock = static_cast<int64_t>(block);
            dir.write("faults.vxl", before);
            LibHandle* h = open(path, LIB_READ);
            if (block < 2560) {
                EXPECT_EQ(h, nullptr) << what;
            } else {
                ASSERT_NE(h, nullptr) << what;
                for (const auto& [name, bytes] : model) {
                    int32_t code = 0;
                    const std::string read = get(h, name, &code);
                    if (code == 0)
                        EXPECT_EQ(read, bytes) << what;
                    else
                        EXPECT_EQ(code, LIB_FILE_ERROR) << what;
                }
                libClose(h);
            }
        }
        int32_t rc = 0;
        {
            FaultyDisk disk;
            disk.badBlock = static_cast<int64_t>(block);
            rc = run([&](LibHandle* h) { return kOperations[2].run(*this, h); });
        }
        if (rc == 0)
            expectHolds(after, what);
        else
            expectHolds(model, what);
    }
}

// A failed write with Retry in the box is written again; a short write's
// bytes past the old end are cut off before it is.
TEST_F(LibraryFaults, RetryMendsTheWrite)
{
    build();
    Model after = model;
    kOperations[0].apply(after);
    for (int64_t kept : {0, 100}) {
        FaultyDisk disk;
        disk.failingWrite = 1;
        disk.kept = kept;
        disk.retries = 1;
        EXPECT_EQ(run([&](LibHandle* h) { return kOperations[0].run(*this, h); }), 0);
        EXPECT_EQ(disk.asked.size(), 1u);
        expectHolds(after, "retried");
    }
}

// The file cannot be cut after the last entry is removed: the entry stays.
TEST_F(LibraryFaults, CutThatFails)
{
    build();
    FaultyDisk disk;
    disk.failResize = true;
    EXPECT_EQ(run([&](LibHandle* h) { return kOperations[4].run(*this, h); }), LIB_FILE_ERROR);
    expectHolds(model, "cut failed");
}

// Damaged libraries: each damage gives -18 (or the entry's bytes when the
// damage lies elsewhere), and a write leaves the file as it was.
TEST_F(LibraryFaults, DamagedLibraries)
{
    build();
    const Checked c = checkLibrary(before);
    ASSERT_GT(c.nodes, 2u);
    const uint32_t rootLeft = u32(before, 1536 + 4);
    const uint32_t rootRight = u32(before, 1536 + 12);
    const uint32_t child = rootLeft ? rootLeft : rootRight;
    ASSERT_NE(child, 0u);
    // The first record of the root whose data take more than one block.
    size_t withData = 1536 + 32;
    while (u32(before, withData + 16) <= 502)
        withData += 28 + u16(before, withData + 26);
    const uint32_t firstData = u32(before, withData + 12);
    struct Damage {
        const char* name;
        std::function<void(std::string&)> apply;
        bool onlyWrites = false;  // damage that only writing meets
    };
    const Damage damages[] = {
        {"a child pointing back to the root",
            [&](std::string& b) {
                put32(b, child + 4, 1536);
                put32(b, child + 12, 1536);
            }},
        {"a child pointing to itself",
            [&](std::string& b) {
                put32(b, child + 4, child);
                put32(b, child + 12, child);
            }},
        {"a child past the end",
            [&](std::string& b) { put32(b, 1536 + (rootLeft ? 4 : 12), 0x7FFFFE00); }},
        {"a child inside the header area",
            [&](std::string& b) { put32(b, 1536 + (rootLeft ? 4 : 12), 512); }},
        {"a child off the block boundary",
            [&](std::string& b) { put32(b, 1536 + (rootLeft ? 4 : 12), child + 3); }},
        {"a name longer than its record", [&](std::string& b) { put16(b, 1536 + 32 + 26, 4000); }},
        {"a name without its NUL",
            [&](std::string& b) {
                const uint16_t n = u16(b, 1536 + 32 + 26);
                put16(b, 1536 + 32 + 28 + n - 2, u'x');
            }},
        {"a wrong count", [&](std::string& b) { put16(b, 1536 + 20, u16(b, 1536 + 20) + 1); }},
        {"a data block past the end",
            [&](std::string& b) { put32(b, 1536 + 32 + 12, 0x7FFFFE00); }},
        {"a data chain that loops",
            [&](std::string& b) {
                put32(b, firstData + 4, firstData);
                put16(b, firstData + 8, 502);
            }},
        {"a data block with a count past 502",
            [&](std::string& b) { put16(b, firstData + 8, 600); }},
        {"a comment longer than the data",
            [&](std::string& b) { put16(b, 1536 + 32 + 24, 40000); }},
        {"a bitmap chain that loops",
            [&](std::string& b) {
                put32(b, 1024 + 4, 4608);
                std::memcpy(b.data() + 4608, "FRE*", 4);
                put32(b, 4608 + 4, 4608);
            },
            false},
        {"a bitmap chain into the header", [&](std::string& b) { put32(b, 1024 + 4, 1024); }, true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::string bytes = before;
        damage.apply(bytes);
        dir.write("faults.vxl", bytes);
        {
            LibHandle* h = open(path, LIB_READ);
            ASSERT_NE(h, nullptr);
            bool someDamage = false;
            for (const auto& [name, expected] : model) {
                int32_t code = 0;
                const std::string read = get(h, name, &code);
                EXPECT_TRUE(code == 0 || code == LIB_DAMAGED || code == LIB_NO_ENTRY) << code;
                someDamage = someDamage || code != 0 || read != expected;
            }
            const int32_t listed = libListEntries(
                h, [](const LibListItem&, void*) { return true; }, nullptr);
            EXPECT_TRUE(listed == 0 || listed == LIB_DAMAGED);
            EXPECT_TRUE(damage.onlyWrites || someDamage || listed == LIB_DAMAGED);
            libClose(h);
        }
        // Writes refuse the damaged parts and change nothing when they do.
        for (const std::u16string& name : {longName(0), longName(59), std::u16string(u"zz-new")}) {
            LibHandle* h = open(path);
            ASSERT_NE(h, nullptr);
            FaultyDisk fast;
            const int32_t rc = put(h, name, bytesOf(600, 5));
            libClose(h);
            if (rc != 0) {
                EXPECT_TRUE(rc == LIB_DAMAGED || rc == LIB_SHORT_CHAIN) << rc;
                EXPECT_TRUE(file(path) == bytes);
            }
            dir.write("faults.vxl", bytes);
        }
    }
}

}  // namespace
