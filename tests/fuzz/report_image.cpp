// Compiled report images: whatever reads must be a whole report that writes
// an image again, in both byte orders, and reads back from it.

#include "engine/storage/report_image.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <stdlib.h>

#include "engine/model/report_record.h"
#include "engine/window/report_requests.h"

namespace {

// Debug heap blocks with guard words catch a write past a block of the
// report's memory, which the address sanitizer does not see into.
const int g_debugHeap = setenv("VX_HEAP_DEBUG", "true", 0);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::string error;
    RFReportRecord* record = rfReadReportImage(data, size, nullptr, false, &error);
    if (!record)
        return 0;
    for (StoredOrder order : {StoredOrder::Little, StoredOrder::Big}) {
        std::vector<uint8_t> image;
        if (!rfWriteReportImage(record, order, &image, &error))
            std::abort();
        RFReportRecord* again =
            rfReadReportImage(image.data(), image.size(), nullptr, false, &error);
        if (!again)
            std::abort();
        rfDestroyReport(again);
    }
    rfDestroyReport(record);
    return 0;
}
