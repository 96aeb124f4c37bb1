/*
 * Loads reports from libraries, saves them there, and keeps with each record the list of libraries
 * it came from. That list is a null-terminated array owned by the record's context, together with
 * a count and a search pointer that shares the same array, so the three are always set and cleared
 * together. Nested reports are looked up in the parent's list first and then, for a trusted
 * parent, as files. A child found either way carries its own copy of the list, which lets its own
 * nested reports be found the same way.
 */
#include "engine/api/report_libraries.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/files/report_file_loaders.h"
#include "engine/image/report_image.h"
#include "engine/library/object_library.h"
#include "engine/library/report_entries.h"
#include "platform/base/ascii_case.h"
#include "platform/base/utf.h"
#include "runtime/memory/mem_context.h"
#include "runtime/strings/context_strings.h"

namespace {

constexpr int16_t kCompositeStyle = 5;

// A name of a compiled library: it holds ".exe", ".dll" or ".vxy" in any case.
bool compiledLibrary(const WCHAR* name)
{
    std::u16string lower(name);
    for (char16_t& c : lower)
        c = vx::asciiLower(c);
    // The ending may stand anywhere in the name, so "Tools.DLL.bak" counts as compiled as well.
    for (const char16_t* kind : {u".exe", u".dll", u".vxy"})
        if (lower.find(kind) != std::u16string::npos)
            return true;
    return false;
}

void freeList(RFReportRecord* record)
{
    if (record->libraryList) {
        // Walks to the null entry and ignores libraryCount, so it can also free a list that was
        // only partly filled.
        for (WCHAR** name = record->libraryList; *name; ++name)
            memFree(record->context, *name);
        memFree(record->context, record->libraryList);
    }
    record->libraryList = nullptr;
    // This pointer is either null or the array just freed, so it is cleared and never freed by
    // itself.
    record->librarySearch = nullptr;
    record->libraryCount = 0;
}

// The names keep their case: file names here tell case apart.
bool keepList(RFReportRecord* record, const WCHAR* const* list, int16_t count)
{
    freeList(record);
    const size_t n = list && count > 0 ? static_cast<size_t>(count) : 0;
    // One entry more than the names, for the terminator: three names take four pointers, and an
    // empty list still gets a block of one.
    auto** copy =
        static_cast<WCHAR**>(memAlloc(record->context, (n + 1) * sizeof(WCHAR*), nullptr));
    if (!copy)
        return false;
    // Zeroed before the names are copied, so the array is properly terminated at each step of the
    // loop.
    std::memset(copy, 0, (n + 1) * sizeof(WCHAR*));
    bool compiled = false;
    for (size_t i = 0; i < n; ++i) {
        // A null name is stored as an empty text, because a null entry would end the list early
        // for freeList.
        copy[i] = osStrDup(record->context, list[i] ? list[i] : u"", nullptr);
        if (!copy[i]) {
            // If the third of five names fails, the array holds two names and then null; handing
            // it to the record lets freeList release exactly those two and the block.
            record->libraryList = copy;
            freeList(record);
            return false;
        }
        compiled = compiled || compiledLibrary(copy[i]);
    }
    record->libraryList = copy;
    record->libraryCount = static_cast<int16_t>(n);
    // Set as soon as one name is a compiled library, and then it covers the whole list, not just
    // that name.
    record->librarySearch = compiled ? copy : nullptr;
    return true;
}

}  // namespace

RFReportRecord* rfLoadLibrary(const WCHAR* const* libraries, int16_t count, const WCHAR* objectName,
    void* host, uint32_t flags)
{
    if (!libraries || count <= 0 || !objectName || !*objectName)
        return nullptr;
    MemContext* scratch = memContextCreate(0);
    if (!scratch)
        return nullptr;
    RFLibReportEntry entry;
    const bool read =
        rfLibReadReportEntry(scratch, nullptr, libraries, count, objectName, &entry) == 1;
    // The scratch context serves the read alone and goes away whether or not the entry was found.
    memContextDestroy(scratch);
    if (!read)
        return nullptr;
    RFReportRecord* record = rfReadReportImage(
        entry.image.data(), entry.image.size(), host, (flags & RF_COMPILE_TRUSTED) != 0, nullptr);
    if (!record)
        return nullptr;
    record->libraryObjectName = osStrDup(record->context, objectName, nullptr);
    // A record is handed out only with both its object name and its list; if either copy fails,
    // the whole record is destroyed.
    if (!record->libraryObjectName || !keepList(record, libraries, count)) {
        rfDestroyReport(record);
        return nullptr;
    }
    return record;
}

int32_t rfSaveLibrary(RFReportRecord* record, const WCHAR* library, const WCHAR* entryName)
{
    if (!record || !library || !entryName)
        return 0;
    RFReportRecord* saved = record;
    // A composite report is not written from the live record: its source is compiled into a
    // temporary one, and the image is made from that.
    if (record->processing == kCompositeStyle) {
        WCHAR* syntax = Get_Describe(record, u"reportflow.syntax");
        WCHAR error[256] = {};
        saved = syntax
            ? rfCompile(syntax, error, record->host, record->trusted ? RF_COMPILE_TRUSTED : 0)
            : nullptr;
        memFree(record->context, syntax);
        if (!saved)
            return 0;
    }
    std::vector<uint8_t> image;
    std::string why;
    const bool made = rfWriteReportImage(saved, StoredOrder::Little, &image, &why);
    const int32_t result =
        made ? rfLibWriteReportEntry(record->context, image, library, entryName) : 0;
    // Only the temporary record is destroyed; the caller's record stays with the caller.
    if (saved != record)
        rfDestroyReport(saved);
    return result;
}

int32_t rfSetLibraryList(RFReportRecord* record, const WCHAR* const* list, int16_t count)
{
    if (!record || std::memcmp(record->signature, "vrf", 4) != 0 ||
        (record->stateB & RF_B_NESTED) != 0)
        return -5;
    keepList(record, list, count);
    return 0;
}

namespace {

// The libraries a child is looked up in: the nearest list up the chain.
const RFReportRecord* listHolder(const RFReportRecord* parent)
{
    return parent && parent->libraryCount > 0 ? parent : nullptr;
}

// A source file as text: UTF-16 little endian with its byte-order mark,
// else UTF-8 (its mark skipped).  False when it cannot be read.
bool readSource(const std::string& path, std::u16string* text)
{
    constexpr unsigned char kUtf16Mark[] = {0xFF, 0xFE};
    constexpr unsigned char kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    const std::string bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return false;
    if (bytes.size() >= 2 && std::memcmp(bytes.data(), kUtf16Mark, 2) == 0) {
        text->clear();
        // Low byte first: 41 00 becomes 0x0041. The casts to unsigned char keep bytes from 0x80 up
        // from being sign-extended into the high half, and an odd last byte is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text->push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        return true;
    }
    const size_t skip = bytes.size() >= 3 && std::memcmp(bytes.data(), kUtf8Mark, 3) == 0 ? 3 : 0;
    return utf8ToUtf16(std::string_view(bytes).substr(skip), *text, true);
}

// A trusted parent's child from a file: a report file, else a source.
RFReportRecord* loadFromFile(RFReportRecord* parent, const WCHAR* name)
{
    std::u16string error;
    // The report file format is tried first; its error text is dropped, since a failure here just
    // means the file is read as source next.
    if (RFReportRecord* file = rfLoadReportFile(name, parent->host, true, &error))
        return file;
    std::u16string source;
    if (!readSource(utf16ToUtf8(name), &source))
        return nullptr;
    WCHAR compileError[256] = {};
    return rfCompile(source.c_str(), compileError, parent->host, RF_COMPILE_TRUSTED);
}

}  // namespace

RFReportRecord* rfLoadNestedDefinition(RFReportRecord* parent, const WCHAR* name)
{
    if (!parent || !name || !*name)
        return nullptr;
    const uint32_t flags = parent->trusted ? RF_COMPILE_TRUSTED : 0;
    const RFReportRecord* holder = listHolder(parent);
    // A library entry wins over a file of the same name. A failed lookup is no error yet and falls
    // through to the file.
    if (holder)
        if (RFReportRecord* entry =
                rfLoadLibrary(holder->libraryList, holder->libraryCount, name, parent->host, flags))
            return entry;
    // A report from a page reads only its libraries.
    RFReportRecord* child = parent->trusted ? loadFromFile(parent, name) : nullptr;
    // A child from a library already got its list in rfLoadLibrary; one from a file gets it here.
    // Without a holder the child is returned with no list added.
    if (child && holder && !keepList(child, holder->libraryList, holder->libraryCount)) {
        rfDestroyReport(child);
        return nullptr;
    }
    return child;
}
