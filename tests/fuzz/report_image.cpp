// Compiled images of reports: read, write the report back as source, then
// write its image again and read that.  Whatever reads must image again and
// read back as the same report.

#include "engine/image/report_image.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/api/report_requests.h"
#include "engine/base/report_record.h"
#include "runtime/memory/mem_context.h"

namespace {

// The report's memory lives in the runtime heap's blocks, which the address
// sanitizer does not see into: debug blocks with guard words let the heap
// catch a write past a block itself.  Set before the heap starts.
const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);

std::u16string syntaxOf(RFReportRecord* record)
{
    WCHAR* text = Get_Describe(record, u"reportflow.syntax");
    std::u16string syntax = text ? text : u"";
    memFree(record->context, text);
    return syntax;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::string error;
    RFReportRecord* record = rfReadReportImage(data, size, nullptr, false, &error);
    if (!record)
        return 0;
    RFWindowlessSetup setup{record, nullptr};
    rfPrepareWindowless(&setup);
    const std::u16string syntax = syntaxOf(record);
    std::vector<uint8_t> image;
    if (!rfWriteReportImage(record, StoredOrder::Big, &image, &error))
        std::abort();
    rfDestroyReport(record);
    RFReportRecord* again = rfReadReportImage(image.data(), image.size(), nullptr, false, &error);
    if (!again)
        std::abort();
    // Prepared alike, so that what the reset builds (the code tables) is
    // there on both sides.
    RFWindowlessSetup againSetup{again, nullptr};
    rfPrepareWindowless(&againSetup);
    if (syntaxOf(again) != syntax)
        std::abort();
    rfDestroyReport(again);
    return 0;
}
