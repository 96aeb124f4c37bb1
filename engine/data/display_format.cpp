// Display formats and match patterns compiled into the report's memory.
// The compilers answer 1 when the buffer is too small, so the buffer grows
// by 30 units and the compile runs again.

#include "engine/data/display_format.h"

#include <string>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "runtime/format/format_compiler.h"
#include "runtime/format/pattern.h"
#include "runtime/strings/context_strings.h"

namespace {

using Compiler = int (*)(WCHAR* out, const WCHAR* text, int capacity);

constexpr int kTooLong = 1;
constexpr int kGrowth = 30;
// Compiled forms never need more than this many units per character of
// their text; a compiler that still answers "too long" past it has failed.
constexpr size_t kMostPerCharacter = 64;

// The compiled text, or null with the compiler's answer in `status` (0
// when memory ran out).
WCHAR* compileGrowing(RFReportRecord* report, Compiler compile, const WCHAR* text, size_t first,
    int* status = nullptr)
{
    int answer = 0;
    if (!status)
        status = &answer;
    *status = 0;
    const size_t length = std::char_traits<char16_t>::length(text);
    const size_t most = (length + 1) * kMostPerCharacter + first;
    for (size_t capacity = first; capacity <= most; capacity += kGrowth) {
        auto* out =
            static_cast<WCHAR*>(memAlloc(report->context, capacity * sizeof(WCHAR), nullptr));
        if (!out)
            return nullptr;
        *status = compile(out, text, static_cast<int>(capacity));
        if (*status == 0)
            return out;
        memFree(report->context, out);
        if (*status != kTooLong)
            return nullptr;
    }
    return nullptr;
}

// The display format language of a column type; null for types without.
Compiler compilerOf(uint8_t type)
{
    if (type == RF_TYPE_CHAR)
        return fmtCompileString;
    if (type == RF_TYPE_NUMBER || (type >= RF_TYPE_DECIMAL && type <= RF_TYPE_ULONG))
        return fmtCompileNumber;
    if (type >= RF_TYPE_DATETIME && type <= RF_TYPE_TIME)
        return fmtCompileDateTime;
    return nullptr;
}

}  // namespace

const char16_t* rfDefaultFormatText(uint8_t type)
{
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return u"[GENERAL]";
    case RF_TYPE_DATETIME:
        return u"[SHORTDATE] [TIME]";
    case RF_TYPE_DATE:
        return u"[SHORTDATE]";
    case RF_TYPE_TIME:
        return u"[TIME]";
    default:
        return nullptr;
    }
}

const CompiledFormat* rfDefaultFormat(const RFReportRecord* report, uint8_t type)
{
    if (!report)
        return nullptr;
    const RFDefaultFormats& f = report->defaultFormats;
    switch (type) {
    case RF_TYPE_DATETIME:
        return f.dateTime;
    case RF_TYPE_DATE:
        return f.date;
    case RF_TYPE_TIME:
        return f.time;
    default:
        // The number types are the other types with a default format.
        return rfDefaultFormatText(type) ? f.number : nullptr;
    }
}

CompiledFormat* rfFormatValue(RFReportRecord* report, const WCHAR* format, uint8_t type)
{
    const Compiler compile = compilerOf(type);
    if (!report || !format || !compile)
        return nullptr;
    const WCHAR* fallback = rfDefaultFormatText(type);
    const size_t first = std::char_traits<char16_t>::length(format) + 20;
    if (CompiledFormat* out = compileGrowing(report, compile, format, first))
        return out;
    if (!fallback)
        return nullptr;
    if (const CompiledFormat* compiled = rfDefaultFormat(report, type))
        return osStrDup(report->context, compiled, nullptr);
    return compileGrowing(report, compile, fallback, 40);
}

int rfFormatResult(RFReportRecord* report, const WCHAR* format, uint8_t type)
{
    const Compiler compile = compilerOf(type);
    if (!report || !format || !compile)
        return FMT_OK;
    int status = FMT_OK;
    const size_t first = std::char_traits<char16_t>::length(format) + 20;
    if (WCHAR* out = compileGrowing(report, compile, format, first, &status))
        memFree(report->context, out);
    return status;
}

WCHAR* rfPatternCompile(RFReportRecord* report, const WCHAR* pattern)
{
    if (!report || !pattern)
        return nullptr;
    size_t first = std::char_traits<char16_t>::length(pattern);
    return compileGrowing(report, shPatternCompile, pattern, first < 2 ? 2 : first);
}
