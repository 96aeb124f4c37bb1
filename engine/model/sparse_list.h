#pragma once
// The sparse list: the controls named in the report's "sparse(" clause,
// whose values are not repeated from one row to the next.  It is built from
// the tab-separated names (object names, or column numbers written in
// digits) after a compile, a load, a DESTROY and a change of the names.

struct RFReportRecord;

// Frees the old list and builds it again from the record's sparse names;
// names that resolve to nothing are skipped.
void rfRebuildSparseList(RFReportRecord* record);
