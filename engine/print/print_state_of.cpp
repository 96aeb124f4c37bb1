/*
 * Allocates the print state on the first call and hands back the same block afterwards; after a
 * failed allocation the next call tries again.
 */
#include "engine/print/print_state_of.h"

#include <cstring>

#include "engine/base/print_state.h"
#include "engine/base/report_record.h"

RFPrintState* rfPrintStateOf(RFReportRecord* report)
{
    if (!report->print) {
        void* block = memAlloc(report->context, sizeof(RFPrintState), nullptr);
        if (!block)
            return nullptr;
        std::memset(block, 0, sizeof(RFPrintState));
        report->print = static_cast<RFPrintState*>(block);
    }
    return report->print;
}
