/*
 * Keeps one shared table of view callbacks that starts with do-nothing defaults, so callers need
 * no null checks.
 */
#include "engine/data/row_view.h"

namespace {

int32_t noRow(RFReportRecord*) { return -1; }
int32_t noColumn(RFReportRecord*) { return 0; }
void setNothing(RFReportRecord*, int32_t, int32_t) { }
bool moveAccepted(RFReportRecord*, int32_t, int32_t) { return true; }
void nothing(RFReportRecord*) { }
int32_t textTaken(RFReportRecord*) { return 1; }
void placeNothing(RFReportRecord*, int32_t, int32_t, int32_t) { }
bool notInQueryMode(RFReportRecord*) { return false; }
void drawNothing(RFReportRecord*, int32_t) { }

// Filled by position, so the order must follow the struct's fields; setNothing serves both
// setCurrent and redrawItem.
RFRowViewCalls g_calls{noRow, noColumn, setNothing, moveAccepted, nothing, textTaken, placeNothing,
    nothing, nothing, nothing, nothing, notInQueryMode, nothing, drawNothing, setNothing};

}  // namespace

// Replaces every entry; one left null does not fall back to its default.
void rfSetRowView(const RFRowViewCalls& calls) { g_calls = calls; }

const RFRowViewCalls& rfRowView() { return g_calls; }
