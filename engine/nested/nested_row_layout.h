#pragma once
// The layout of a report control's child on one parent row: the child is
// made on first use, its row's data swapped in, its start in the parent's
// band published through its link, and the child laid out by the layout
// pass (which then runs its nested arithmetic: where the child starts on the
// parent's page, what of the page it may use, its overflow); the height it
// took and its page table stay in the row's instance.  A row laid out again
// at the same place answers the height it took before.

#include <cstdint>

#include "platform/base/handles.h"

struct RFReportRecord;
struct RFObjectRecord;

// The child's height on the row in pixels; -1 when the child cannot be
// made, 0 when it cannot be opened.
int32_t rfNestedLayoutRow(RFReportRecord* parent, RFObjectRecord* control, int32_t row, HDC dc);
// The height of an autosizing report control on a row: laid out while the
// parent's layout runs, else the height of the row's last layout (the
// control's own height when the row has none).
int32_t rfNestedRowHeight(RFReportRecord* parent, RFObjectRecord* control, int32_t row, HDC dc);
// Whether the top report holds an instance of the child's depth made by a
// report control of the same band kind that started above the child's
// (the parent's page break is then pending before the child).
bool rfNestedHasEarlierSibling(RFReportRecord* top, RFReportRecord* child);
