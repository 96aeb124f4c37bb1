// Report sources: compile, write the report back with its rows, compile what
// was written and write it again.  Whatever compiles must write back a
// source that compiles and writes the same text.

#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "runtime/memory/mem_context.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The report's memory lives in the runtime heap's blocks, which the address
// sanitizer does not see into: debug blocks with guard words let the heap
// catch a write past a block itself.  Set before the heap starts.
const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);
// Freed blocks are filled, so that a read of a freed cell finds rubbish
// rather than the values it held.
const int g_freeFill = setenv("VX_HEAP_FREE_FILL", "238", 0);

// The written-back source of `source`, or false when it does not compile.
bool writeBack(const std::u16string& source, std::u16string& written)
{
    WCHAR error[256] = {};
    RFReportRecord* record = rfCompile(source.c_str(), error, nullptr, 0);
    if (!record)
        return false;
    RFWindowlessSetup setup{record, nullptr};
    rfPrepareWindowless(&setup);
    WCHAR* text = Get_Describe(record, u"reportflow.syntax reportflow.syntax.data");
    written = text ? text : u"";
    memFree(record->context, text);
    rfDestroyReport(record);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::u16string first;
    if (!writeBack(fuzz::terminatedText(data, size), first))
        return 0;
    std::u16string second;
    if (!writeBack(first, second) || second != first)
        std::abort();
    return 0;
}
