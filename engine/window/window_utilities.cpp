#include "engine/window/window_utilities.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/model/object_names.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/path_name.h"
#include "runtime/memory/mem_context.h"

namespace {

constexpr int32_t kPrimes[] = {7, 13, 23, 31, 47, 61, 89, 127, 191, 251, 383, 509, 761, 1021, 1531,
    2039, 3067, 4093, 6143, 8191, 12281, 16381};

WCHAR* copyText(RFReportRecord* report, std::u16string_view text)
{
    auto* out =
        static_cast<WCHAR*>(memAlloc(report->context, (text.size() + 1) * sizeof(WCHAR), nullptr));
    if (out) {
        std::memcpy(out, text.data(), text.size() * sizeof(WCHAR));
        out[text.size()] = 0;
    }
    return out;
}

std::u16string numbered(uint32_t column)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%u", column);
    return std::u16string(text, text + std::strlen(text));
}

}  // namespace

WCHAR* rfGetObjectName(RFReportRecord* report, RFObjectRecord* object, uint32_t column)
{
    if (!report)
        return nullptr;
    if (object && object->name)
        return copyText(report, object->name);
    if (object && column == 0)
        return rfUniqueObjectName(report, object, nullptr);
    if (column != 0)
        return copyText(report, numbered(column));
    return copyText(report, u"reportflow");
}

WCHAR* rfTempFileName(RFReportRecord* report)
{
    WCHAR directory[261];
    const DWORD length = GetTempPathW(261, directory);
    if (!report || length == 0 || length > 260)
        return nullptr;
    WCHAR name[MAX_PATH + 1] = {};
    if (GetTempFileNameW(directory, u"VXRF", 0, name) == 0)
        return nullptr;
    return copyText(report, name);
}

bool rfDeleteFile(RFReportRecord* report, const WCHAR* name)
{
    (void)report;
    return name && DeleteFileW(name);
}

int32_t rfHashTableSize(int32_t n)
{
    for (int32_t prime : kPrimes)
        if (prime > n)
            return prime;
    return kPrimes[std::size(kPrimes) - 1];
}
