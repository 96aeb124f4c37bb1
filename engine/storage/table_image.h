#pragma once
// The stored layouts of the table section: the table record (304 bytes and
// 68 per column entry) with its sort keys, argument references, retrieval
// arguments, key columns, update methods and crosstab data texts.

#include <string>

#include "runtime/layout/stored_layout.h"

struct RFTableRecord;

extern const StoredLayout kRFTableRecordLayout;
extern const StoredLayout kRFSortSpecLayout;

// False with the reason when the table holds parts that have no stored form
// yet (rows kept with the definition, a filter, lists of the expression and
// edit layers), so that an image never silently drops them.
bool rfTableStorable(const RFTableRecord* table, std::string* error);
