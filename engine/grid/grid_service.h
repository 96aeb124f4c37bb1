#pragma once
// RFGridService: the grid facet of a report of a grid-like style.  A press
// inside a column's header cell starts a move of the column (when
// grid.columnmove allows it), a press on a cell's right edge a resize; the
// drag selects the column's cells and draws its feedback inverted on the window (a bar marker where
// the column would go, or the line of the new right edge), and the release moves the column's
// controls before the drop column or widens them, and moves the columns to its right, then tells
// the host (events 2357 and 2358).  The service also draws the grid lines: under the header bands,
// under every row and at the right edge of every column.

#include <cstdint>
#include <string>

#include "engine/model/report_services.h"

class RFGridColumns;

// The event after the grid's columns were rearranged by the user.
inline constexpr int32_t RF_EVENT_GRID_ARRANGED = 2358;

class RFGridService final : public RFGridFacet {
public:
    explicit RFGridService(RFReportflow* report) : report_(report) { }

    int32_t LinesShown() override;
    HCURSOR HitTestHeader(int32_t x, int32_t y) override;
    bool BeginHeaderDrag() override;
    bool HeaderDragging() const override;
    void HeaderDrag(int32_t x, int32_t final) override;
    void EndDrag() override;
    void CancelDrag() override;
    void PaintLines(RFPaintContext* paint) override;
    std::u16string ColumnNumbers() override;

    // Where a column dragged to window x would go: the index of the column
    // whose left half x lies in, the next one for its right half, the
    // number of columns beyond them.
    int32_t DropPosition(int32_t x);
    // The window x of the marker for a drop position.
    int32_t DropLineX(int32_t position);
    // The window x of a column's left edge in the pane of the drag.
    int32_t ColumnLeft(int32_t column, int32_t pane);

private:
    RFReportRecord* Record() const;
    RFGridColumns* Columns() const;
    void DrawFeedback(int32_t x, bool move);
    // The first step of a move selects the dragged column's cells in every
    // row ("1/rows/name"): alone, added to the selection with Ctrl, or with
    // Shift together with the columns from it to the selection's first.
    void SelectDragColumn();
    void EndResize();
    // Moves every control of the columns after `column` by d pixels.
    void ShiftColumns(int32_t column, int32_t d);

    RFReportflow* report_;
};
