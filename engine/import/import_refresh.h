#pragma once
// What follows an import: the report brought up to date with its new rows.

struct RFReportRecord;

// Outside query mode the "for all" aggregates are computed again, and a
// report with groups computes its aggregates and group breaks again; the
// window (when the report has one) is invalidated and updated, with its
// scroll bars placed, and the edit field goes to the first row when the
// report had no rows before.
void rfRefreshAfterImport(RFReportRecord* report, bool hadNoRows, bool query);
