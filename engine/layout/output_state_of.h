#pragma once
// The report's output state (engine/model/output_state.h), made on first
// need by the passes that keep something in it.

struct RFOutputState;
struct RFReportRecord;

// The state, made zero-filled in the report's memory context with nothing
// measured yet; null when memory runs out.
RFOutputState* rfOutputStateOf(RFReportRecord* report);
