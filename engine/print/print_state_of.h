#pragma once
// The report's print state (engine/base/print_state.h), made on first need
// by printing and print preview.

struct RFPrintState;
struct RFReportRecord;

// The state, made zeroed in the report's memory context; null when memory
// runs out.
RFPrintState* rfPrintStateOf(RFReportRecord* report);
