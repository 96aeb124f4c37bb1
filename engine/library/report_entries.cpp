/*
 * Loads a report's compiled image, with its optional companion, from an object library into an
 * RFLibReportEntry, and stores an image back as an entry. Reading opens the listed libraries until
 * one holds the entry, pulls the payloads whole into vectors, then lets checkImage test the header
 * and fill in swapped and blockCount. Writing runs the same check before it opens the library,
 * since its block loop relies on the lengths found in the image. A library has one entry open at a
 * time, so the report is closed before its companion is opened.
 */
#include "engine/library/report_entries.h"

#include "engine/library/object_library.h"

namespace {

// Three letters, four version digits, the order byte and a 4-byte block count: 3 + 4 + 1 + 4 = 12.
constexpr uint32_t kImageHeader = 12;
constexpr uint32_t kImageVersion = 1100;

// The open entry's payload, read whole; false for a short read.
bool readPayload(LibHandle* library, const WCHAR* name, std::vector<uint8_t>* bytes)
{
    LibEntryInfo info{};
    if (libFindEntry(library, name, &info) != 0)
        return false;
    bytes->resize(info.length);
    uint32_t done = 0;
    while (done < info.length) {
        const int32_t read = libReadEntryData(
            library, bytes->data() + done, static_cast<int32_t>(info.length - done));
        if (read <= 0)
            return false;
        done += static_cast<uint32_t>(read);
    }
    return true;
}

uint32_t number(const uint8_t* at, bool bigEndian)
{
    return bigEndian ? uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]
                     : uint32_t(at[3]) << 24 | uint32_t(at[2]) << 16 | uint32_t(at[1]) << 8 | at[0];
}

// Checks the header and that every block lies inside the image.
bool checkImage(RFLibReportEntry* entry)
{
    const std::vector<uint8_t>& image = entry->image;
    if (image.size() < kImageHeader || image[0] != 'V' || image[1] != 'R' || image[2] != 'F')
        return false;
    uint32_t version = 0;
    for (int i = 3; i < 7; ++i) {
        if (image[i] < '0' || image[i] > '9')
            return false;
        version = version * 10 + (image[i] - '0');
    }
    if (version < kImageVersion)
        return false;
    // 0 is the order written here (little-endian); any other is big-endian.
    entry->swapped = image[7] != 0;
    entry->blockCount = number(image.data() + 8, entry->swapped);
    size_t at = kImageHeader;
    for (uint32_t block = 0; block < entry->blockCount; ++block) {
        // at never passes image.size(), so these subtractions cannot wrap, while at + length could
        // with a 32-bit size_t. A block takes at least 4 bytes, so an absurd count fails once the
        // image runs out. Bytes after the last block are accepted.
        if (image.size() - at < 4)
            return false;
        const uint32_t length = number(image.data() + at, entry->swapped);
        at += 4;
        if (image.size() - at < length)
            return false;
        at += length;
    }
    return true;
}

}  // namespace

std::u16string rfLibReportEntryName(const WCHAR* reportName)
{
    std::u16string name(reportName);
    if (name.find(u'.') == std::u16string::npos)
        name += u".rfo";
    return name;
}

int32_t rfLibReadReportEntry(MemContext* context, RFReportRecord* record,
    const WCHAR* const* libraries, int32_t count, const WCHAR* reportName, RFLibReportEntry* entry)
{
    if (!libraries || count <= 0 || !reportName || !*reportName || !entry || (record && count != 1))
        return 0;
    const std::u16string name = rfLibReportEntryName(reportName);
    LibHandle* library = nullptr;
    for (int32_t i = 0; i < count && !library; ++i) {
        LibHandle* tried = record ? libOpenCached(record, context, libraries[i])
                                  : libOpenByName(context, libraries[i], LIB_READ, 0);
        if (tried && libOpenEntry(tried, name.c_str(), LIB_ENTRY_READ, nullptr) == 0)
            library = tried;
        else if (tried)
            libClose(tried);
    }
    // Up to here *entry is untouched, so a report found nowhere leaves the caller's old contents;
    // later failures reset it.
    if (!library)
        return 0;
    *entry = RFLibReportEntry{};
    bool ok = readPayload(library, name.c_str(), &entry->image);
    libCloseEntry(library);
    if (ok) {
        const std::u16string base(reportName);
        // The cut is at the first dot, so "sales.v2.rfo" gives "sales.bin"; without a dot, find
        // answers npos and substr keeps the whole name. A missing companion is no error, but one
        // that cannot be read whole fails the report.
        const std::u16string companion = base.substr(0, base.find(u'.')) + u".bin";
        if (libOpenEntry(library, companion.c_str(), LIB_ENTRY_READ, nullptr) == 0) {
            ok = readPayload(library, companion.c_str(), &entry->companion);
            libCloseEntry(library);
        }
    }
    libClose(library);
    if (ok && checkImage(entry))
        return 1;
    *entry = RFLibReportEntry{};
    return 0;
}

int32_t rfLibWriteReportEntry(MemContext* context, const std::vector<uint8_t>& image,
    const WCHAR* library, const WCHAR* entryName)
{
    RFLibReportEntry blocks;
    blocks.image = image;
    if (!entryName || !*entryName || !checkImage(&blocks))
        return 0;
    LibHandle* h = libOpenByName(context, library, LIB_WRITE, 0);
    if (!h)
        return 0;
    bool written = libOpenEntry(h, entryName, LIB_ENTRY_WRITE, nullptr) == 0;
    if (written) {
        // The header, then each block as its length word and bytes; a write
        // that fails leaves the entry as it was, and closing it says so.
        written = libWriteEntryData(h, image.data(), static_cast<int32_t>(kImageHeader)) ==
            static_cast<int32_t>(kImageHeader);
        size_t at = kImageHeader;
        for (uint32_t block = 0; written && block < blocks.blockCount; ++block) {
            // The length word is written along with its block: a length of 10 makes 14 bytes.
            const uint32_t size = 4 + number(image.data() + at, blocks.swapped);
            written = libWriteEntryData(h, image.data() + at, static_cast<int32_t>(size)) ==
                static_cast<int32_t>(size);
            at += size;
        }
        // libCloseEntry stands first so that && cannot skip it after a failed write.
        written = libCloseEntry(h) == 0 && written;
    }
    const int32_t closed = libClose(h);
    // With the image written, a close result of 0 gives 1, and one of -3 gives 0xFFFD0001.
    return static_cast<int32_t>(static_cast<uint32_t>(closed) << 16) | (written ? 1 : 0);
}
