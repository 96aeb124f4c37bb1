#include "engine/api/report_libraries.h"

#include <cstring>
#include <string>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "engine/image/report_image.h"
#include "engine/library/object_library.h"
#include "engine/library/report_entries.h"
#include "platform/base/ascii_case.h"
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
    for (const char16_t* kind : {u".exe", u".dll", u".vxy"})
        if (lower.find(kind) != std::u16string::npos)
            return true;
    return false;
}

void freeList(RFReportRecord* record)
{
    if (record->libraryList) {
        for (WCHAR** name = record->libraryList; *name; ++name)
            memFree(record->context, *name);
        memFree(record->context, record->libraryList);
    }
    record->libraryList = nullptr;
    record->librarySearch = nullptr;
    record->libraryCount = 0;
}

// The names keep their case: file names here tell case apart.
bool keepList(RFReportRecord* record, const WCHAR* const* list, int16_t count)
{
    freeList(record);
    const size_t n = list && count > 0 ? static_cast<size_t>(count) : 0;
    auto** copy =
        static_cast<WCHAR**>(memAlloc(record->context, (n + 1) * sizeof(WCHAR*), nullptr));
    if (!copy)
        return false;
    std::memset(copy, 0, (n + 1) * sizeof(WCHAR*));
    bool compiled = false;
    for (size_t i = 0; i < n; ++i) {
        copy[i] = osStrDup(record->context, list[i] ? list[i] : u"", nullptr);
        if (!copy[i]) {
            record->libraryList = copy;
            freeList(record);
            return false;
        }
        compiled = compiled || compiledLibrary(copy[i]);
    }
    record->libraryList = copy;
    record->libraryCount = static_cast<int16_t>(n);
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
    memContextDestroy(scratch);
    if (!read)
        return nullptr;
    RFReportRecord* record = rfReadReportImage(
        entry.image.data(), entry.image.size(), host, (flags & RF_COMPILE_TRUSTED) != 0, nullptr);
    if (!record)
        return nullptr;
    record->libraryObjectName = osStrDup(record->context, objectName, nullptr);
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
