#pragma once
// Suppressed repeating values: the objects named by the report's
// "sparse(names=...)" clause, in their order, are marked suppressed
// (RF_GOB_SUPPRESSED) for a row whose values repeat those of the previous
// row, so that painting leaves them out.  An object is suppressed only while
// every object before it in the list repeats too.

#include <cstdint>

struct RFReportRecord;

// Sets or clears the suppressed mark of every object of the sparse list for
// the row (from 0) about to be painted.  The first row shown on the page,
// the first row of a group (except in crosstab reports) and, in a grouped
// report, the first row of another page show every object.
void rfSparseMarkRow(RFReportRecord* report, int32_t row);
