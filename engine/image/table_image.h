#pragma once
// The stored layouts of the table section: the table record (304 bytes and
// 68 per column entry) with its sort keys, argument references, retrieval
// arguments, key columns, update methods, crosstab data texts, filter and
// the rows kept with the definition.

#include <string>

#include "runtime/layout/stored_layout.h"

struct RFReportRecord;
struct RFTableRecord;

extern const StoredLayout kRFTableRecordLayout;
extern const StoredLayout kRFSortSpecLayout;

// False with the reason when the table holds parts that an image cannot
// store (lists of the expression and edit layers, which have no stored form
// yet; more kept rows than an image holds), so that an image never silently
// drops them.
bool rfTableStorable(const RFTableRecord* table, std::string* error);

// After an image is read into the report: the table's run-time parts are
// made as a compile makes them (its report, the primary and delete buffers,
// the filter buffer around the filter read, the kept rows' trailers).
// False when memory runs out; the report is then to be destroyed.
bool rfTableFromImage(RFReportRecord* report, RFTableRecord* table);
