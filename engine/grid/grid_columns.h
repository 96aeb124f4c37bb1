#pragma once
// RFGridColumns: the column list of a report of a grid-like style (1 grid,
// 4 crosstab, 9 tree grid).  Every column or computed field of the detail
// band leads a column, sorted by x (constantly invisible ones last); every
// other control of every band belongs to the column it lies under.  The
// list decides which controls move together when the user drags or
// resizes a column, lays the columns out side by side (Arrange), keeps the
// columns' visibility with their leaders' and keeps the state of a header
// drag.  The report record holds the list (`gridColumns`); the list goes
// with the report.

#include <cstdint>
#include <vector>

#include "engine/base/control_record.h"
#include "platform/base/handles.h"

struct RFReportRecord;

struct RFGridColumn {
    RFObjectRecord* lead = nullptr;         // the detail band's column or computed field
    std::vector<RFObjectRecord*> controls;  // placed in this column, the leader included
    bool visible = true;
};

// The gap between columns on screen, pixels.
inline constexpr int32_t RF_GRID_GAP = 2;

class RFGridColumns {
public:
    RFGridColumns(RFReportRecord* record, const std::vector<RFObjectRecord*>& leads);

    // The index of the last counted column; -1 when none.
    int32_t Count() const { return counted_ - 1; }
    int32_t AllColumns() const { return static_cast<int32_t>(entries_.size()); }
    RFObjectRecord* ColumnGob(int32_t column) const;
    RFObjectRecord* DragGob() const { return ColumnGob(dragColumn); }
    bool IsColumnGob(int32_t column, const RFObjectRecord* control) const;
    int32_t ControlCount(int32_t column) const;
    RFGridColumn& Entry(int32_t column) { return entries_[static_cast<size_t>(column)]; }
    // The leader's pixel x and width.
    int32_t X(int32_t column) const;
    int32_t Width(int32_t column) const;
    void AddToColumn(int32_t column, RFObjectRecord* control);

    // Places every control of the report (carried over from `previous`
    // where it stood there), then arranges (with `arrange`), applies the
    // visibility and trims the hidden columns at the right end.
    void Distribute(const RFGridColumns* previous, bool arrange);
    // Sets x and width of every control from the column order: the
    // columns side by side from x 2 with a gap of 2 pixels between them.
    // With `leaveShapes` set, shapes, lines and buttons stay where they are.
    void Arrange(bool leaveShapes);
    void ApplyVisibility();
    void TrimHidden();
    // The column controls' tab stops follow the column order: 10, 20, 30
    // ... (those without a tab stop keep none), and the report's tab order
    // is made again from them.
    void RenumberTabOrder();
    // Moves the drag column before the drop column: 1 when it moved.
    int32_t MoveColumn();
    void ResetState();

    // The state of a header drag.
    int16_t dragColumn = -1;  // the column pressed or being moved
    int16_t dropColumn = -1;  // where a moved column would go
    int32_t resizeLine = -1;  // window x of the feedback drawn last
    bool headerCapture = false;
    bool moveMode = false;
    bool rightPane = false;
    HCURSOR resizeCursor = nullptr;

private:
    void AssignBand(RFObjectRecord* first, bool detail);
    void AssignFrom(const RFGridColumns& previous, std::vector<RFObjectRecord*>* left);
    int32_t ColumnOf(RFObjectRecord* control, bool detail) const;
    int32_t ColumnLedBy(const RFObjectRecord* control) const;

    RFReportRecord* record_;
    std::vector<RFGridColumn> entries_;
    int32_t counted_ = 0;
};

// The report's list; null when it has none.
RFGridColumns* rfGridColumnsOf(const RFReportRecord* record);
// Builds the list once for the grid-like styles (other styles: null),
// carrying the placement of `previous` over where given.
RFGridColumns* rfGridBuildColumns(RFReportRecord* record, const RFGridColumns* previous);
// After a Modify: builds the list again, each column keeping the controls
// the old list placed in it, and repaints unless redraw is off.
void rfGridRebuildColumns(RFReportRecord* record);
// Frees the report's list.
void rfGridFreeColumns(RFReportRecord* record);
