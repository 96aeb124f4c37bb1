#pragma once
// Dependency lists: for every column, and for a few report-wide causes, the
// controls whose attribute expressions depend on it, so that a change
// repaints only those controls.  Registering a control walks every cell of
// its record once; computed fields reached through value references are
// followed once per registration, so fields that refer to each other in a
// cycle end the walk.

#include <cstdint>

#include "platform/base/handles.h"

struct RFReportRecord;
struct RFObjectRecord;
struct RFExprNode;

// The dependency goes through a row offset: other rows depend on it too.
inline constexpr uint16_t RF_DEP_OTHER_ROWS = 0x8000;

struct RFDepEntry {
    RFDepEntry* next;
    RFDepEntry* previous;
    RFObjectRecord* control;
    int16_t column;
    uint16_t flags;
};

// The report-wide lists, kept with the table record.
struct RFDepLists {
    RFDepEntry* data;        // aggregates, rowcount(), pageCount(), getrow(), page() ...
    RFDepEntry* currentRow;  // controls of header and footer bands, the background band ...
    RFDepEntry* clock;       // today(), now()
    RFDepEntry* rowNumber;   // currentRow()
    int32_t selection;       // some expression uses isSelected()
};

// The report's lists, made on first use; null without a table.
RFDepLists* rfDepLists(RFReportRecord* report);
// The list of a column (from 1), or null.
RFDepEntry** rfDepColumnList(RFReportRecord* report, int32_t column);

// Adds the control at the head of the list unless the head holds it
// already, whose flags then take the new ones.  Answers the head entry.
RFDepEntry* rfDepListAdd(
    RFDepEntry** head, RFObjectRecord* control, RFReportRecord* report, uint16_t flags);
void rfDepListUnlink(RFDepEntry* entry, RFDepEntry** head, RFReportRecord* report);

// Registers what one expression of the control depends on.
void rfExprRegisterDeps(RFReportRecord* report, RFObjectRecord* control, RFExprNode* expression);
// Registers every attribute cell of the control.
void rfExprRegisterObject(RFReportRecord* report, RFObjectRecord* control);
// Calls `visit` with every attribute expression of the control.
void rfControlExpressions(
    RFObjectRecord* control, void (*visit)(void* data, RFExprNode* node), void* data);
// Binds and walks the expressions of computed columns that no column
// control shows, marking the columns that use aggregates.
void rfRegisterComputedColumnDeps(RFReportRecord* report);
// Removes the control from every list; a second call finds nothing.
void rfExprUnregisterObject(RFReportRecord* report, RFObjectRecord* control);

// Invalidates the rectangle a line covers in the report window: the box of
// both ends widened by the pen width, whichever end lies left or above.
// Nothing while the report does not redraw.
void rfRedrawLineRow(
    RFReportRecord* report, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth);
