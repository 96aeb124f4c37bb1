#pragma once
// The cell-table layout: the positioned controls of a report turned into
// one set of table columns for the whole report and, per band, a matrix of
// cells in which each control takes a rectangle of cells (its column and
// row span).  It works on a coarse grid (grid units per inch across and
// down, 8 for the HTML table), so that controls that nearly line up share
// an edge.  Overlapping controls of a band are first pushed apart, right or
// down.  RFSGMLTableRenderer is the layout half of a table renderer,
// RFSGMLTableRegion the layout half of its region.  A matrix cell holds an
// anchor (the index of a control's interval, plus 1), a covered mark or 0;
// intervals are found by index, never by address.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "web/render/record_array.h"
#include "web/render/text_region.h"

struct RFReportRecord;
struct RFBandRecord;
struct RFObjectRecord;

// One control's rectangle in grid units (right and bottom exclusive) and its
// span of columns and rows (ends exclusive).
struct RFCellInterval {
    int32_t left, top, right, bottom;
    int32_t firstColumn, endColumn;
    int32_t firstRow, endRow;
    int32_t sequence;  // within its band, from 1; 0 before the overlap step
    int32_t active;    // 0 for a control that lies inside another
    RFObjectRecord* control;
};

// A column's edges in grid units and its width in markup units.
struct RFColumnEdge {
    int32_t start, end;
    int32_t width;
};

// Matrix cells.
inline constexpr int32_t RF_CELL_EMPTY = 0;
inline constexpr int32_t RF_CELL_COVERED_LEFT = 2147483647;   // by the anchor to the left
inline constexpr int32_t RF_CELL_COVERED_ABOVE = 2147483645;  // by an anchor in a row above
inline constexpr int32_t RF_CELL_EMPTY_FIRST = 2147483643;    // an empty cell in column 0

// Markup units per grid unit of a column's width.
inline constexpr int32_t RF_GRID_MARKUP_SCALE = 11;

class RFSGMLTableRenderer {
public:
    // Columns numbered `firstColumn` to `lastColumn` take part (-1 and -1:
    // all); `resolveOverlaps` pushes overlapping controls apart.
    RFSGMLTableRenderer(int32_t firstColumn, int32_t lastColumn, int16_t horizontalResolution,
        int16_t verticalResolution, bool resolveOverlaps);
    virtual ~RFSGMLTableRenderer() = default;
    RFSGMLTableRenderer(const RFSGMLTableRenderer&) = delete;
    RFSGMLTableRenderer& operator=(const RFSGMLTableRenderer&) = delete;

    // Keeps the report; a report in pixels with a window measures by the
    // screen's pixels per inch, any other by 96.
    void attachReport(RFReportRecord* report);
    virtual bool acceptsControl(RFObjectRecord* control);
    // The intervals of every control that takes part, over all bands.
    void collectControls();
    // Overlaps resolved, then the column edges.
    virtual void buildColumns();

    int32_t columnCount() const { return columnCount_; }
    int32_t tableWidth() const { return tableWidth_; }
    const RFColumnEdge* column(int32_t index) const { return edges_.find(index); }
    // The interval of a control that takes part, or null.
    RFCellInterval* intervalOf(const RFObjectRecord* control);
    // Index of a control's interval, or -1.
    int32_t indexOf(const RFObjectRecord* control) const;
    RFCellInterval* interval(int32_t index) { return intervals_.find(index); }
    int32_t intervalCount() const { return intervals_.count(); }
    RFReportRecord* report() const { return report_; }

protected:
    RFReportRecord* report_ = nullptr;

private:
    void measure(RFObjectRecord* control, RFCellInterval& interval);
    void placeEdges();
    void resolveOverlaps();
    bool resolveBandOverlaps(RFBandRecord* band);

    int32_t firstColumn_, lastColumn_;
    int16_t horizontalResolution_, verticalResolution_;
    bool resolveOverlaps_;
    double horizontalScale_, verticalScale_;
    int32_t columnCount_ = 0;
    int32_t tableWidth_ = 0;
    RFRecordArray<RFCellInterval> intervals_;
    RFRecordArray<RFColumnEdge> edges_;
    std::unordered_map<const RFObjectRecord*, int32_t> index_;
};

class RFSGMLTableRegion : public RFTextRegion {
public:
    RFSGMLTableRegion(RFSGMLTableRenderer& layout, RFBandRecord* band);

    // The band's rows and matrix, for a band with a control and higher than
    // 1 report unit; no rows otherwise.
    void prepare();
    virtual void buildRows();
    virtual void buildMatrix();

    int32_t rowCount() const { return rowCount_; }
    int32_t columnCount() const { return columnCount_; }
    // The cell at a row and column (RF_CELL_EMPTY outside the matrix).
    int32_t cell(int32_t row, int32_t column) const;
    // The interval of an anchor cell, or null for any other value.
    RFCellInterval* anchor(int32_t value);

protected:
    RFSGMLTableRenderer& layout_;
    RFReportRecord* report_;
    RFBandRecord* band_;

private:
    int32_t& at(int32_t row, int32_t column);
    void clearOccupant(int32_t row, int32_t column);

    int32_t rowCount_ = 0;
    int32_t columnCount_;
    std::vector<int32_t> matrix_;
};
