#pragma once
// Group breaks: where the groups of every level begin and end among the rows
// of the primary buffer, recorded in the rows' layout entries; the group
// aggregates computed at each break; and the group sort, which reorders
// whole groups by their sort keys.

#include <cstdint>

#include "engine/base/group_break_record.h"

struct RFReportRecord;
struct RFGroupRecord;
struct RFValueCell;
struct RFEvalContext;
struct MemContext;

// Frees a record with its two level arrays (null is ignored).
void rfGroupBreakRecordFree(MemContext* memory, RFGroupBreakRecord* record);
// The break record of a row of the primary buffer, or null.
RFGroupBreakRecord* rfGroupBreakOfRow(RFReportRecord* report, int32_t row);
// The 0-based level of a group record, or -1.
int16_t rfGroupLevelOf(const RFReportRecord* report, const RFGroupRecord* group);

// Non-zero when the break cell's value differs between the row and the
// previous row.  Two nulls are equal; a null and a value differ.
int16_t rfGroupBreakTest(
    int32_t row, const RFValueCell* cell, RFEvalContext* context, int32_t previousRow);

// Finds the breaks of every row, computes the group aggregates and, when
// `allowSort` is set and a group has sort keys, sorts the groups.
void rfGroupsBuild(RFReportRecord* report, bool allowSort);
void rfGroupsRebuild(RFReportRecord* report);

// Reorders the rows of the primary buffer group by group, then builds the
// breaks again without sorting.
void tblGroupSort(RFReportRecord* report);
