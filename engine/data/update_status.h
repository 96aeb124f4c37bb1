#pragma once
// The reset of the update status: after an update (or when the host says
// the changes are kept), the deleted rows are discarded and the change
// marks of the remaining rows cleared.

struct RFReportRecord;

// Frees the rows of the delete buffer (stopping at a row written by the
// current update when the report keeps row sets), then, for every row of
// the primary and filter buffers, frees its kept originals and, when it is
// modified, clears its new, modified and key-changed marks and sets the
// table's rows-changed mark.  Works on the rows' owner, and the reports
// that share them take the new buffer states.
void tblResetUpdateStatus(RFReportRecord* report);
