#include "engine/layout/output_state_of.h"

#include <cstring>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"

RFOutputState* rfOutputStateOf(RFReportRecord* report)
{
    if (!report)
        return nullptr;
    if (!report->output) {
        // In the context's own pool, as everything the passes keep: the
        // sub-pool of a compile goes when the compile ends.
        auto* state =
            static_cast<RFOutputState*>(memAlloc(report->context, sizeof(RFOutputState), nullptr));
        if (!state)
            return nullptr;
        std::memset(state, 0, sizeof *state);
        state->bottomMargin = -1;
        state->firstVisibleRow = state->lastVisibleRow = -1;
        report->output = state;
    }
    return report->output;
}
