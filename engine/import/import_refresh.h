#pragma once
// What follows an import: the report brought up to date with its new rows.

struct RFReportRecord;

// Outside query mode the "for all" aggregates are computed again, and a
// report with groups computes its aggregates and group breaks again; the
// window (when the report has one) is invalidated and updated, with its
// scroll bars placed.
void rfRefreshAfterImport(RFReportRecord* report, bool query);
