// Object library files: open one, list its entries and read every entry
// whole, then write into it (an entry put, the first entry removed, a
// compaction) and read it again.  Nothing may crash, loop or read or write
// outside the file's blocks, whatever the bytes say.

#include "engine/library/object_library.h"

#include <string>
#include <vector>

#include "engine/library/library_disk.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The platform's disk without syncs, so that inputs run fast.
class NoSyncDisk : public LibDisk {
public:
    bool flush(HANDLE) override { return true; }
};

NoSyncDisk g_disk;

std::vector<std::u16string> readAll(MemContext* context, const char16_t* path)
{
    std::vector<std::u16string> names;
    LibHandle* h = libOpen(context, path, LIB_READ, 512, 0);
    if (!h)
        return names;
    libListEntries(
        h,
        [](const LibListItem& item, void* argument) {
            auto* list = static_cast<std::vector<std::u16string>*>(argument);
            list->push_back(item.name);
            return list->size() < 4096;
        },
        &names);
    std::vector<uint8_t> buffer(1000);
    for (const std::u16string& name : names) {
        LibEntryInfo info{};
        if (libOpenEntry(h, name.c_str(), LIB_ENTRY_READ, nullptr) != 0)
            continue;
        libFindEntry(h, name.c_str(), &info);
        while (libReadEntryData(h, buffer.data(), static_cast<int32_t>(buffer.size())) > 0) {
        }
        libCloseEntry(h);
    }
    libClose(h);
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    libSetDisk(&g_disk);
    static fuzz::ScratchFile file(".vxl");
    file.write(data, size);
    MemContext* context = memContextCreate(0);
    const std::vector<std::u16string> names = readAll(context, file.wide());
    if (LibHandle* h = libOpen(context, file.wide(), LIB_READ_WRITE, 1024, 0)) {
        const std::string bytes(1300, 'x');
        if (libOpenEntry(h, u"fuzz.rfo", LIB_ENTRY_WRITE, u"a comment") == 0) {
            libWriteEntryData(h, bytes.data(), static_cast<int32_t>(bytes.size()));
            libCloseEntry(h);
        }
        if (!names.empty())
            libDeleteEntry(h, names.front().c_str());
        libCompact(h);
        libClose(h);
        readAll(context, file.wide());
    }
    memContextDestroy(context);
    libSetDisk(nullptr);
    return 0;
}
