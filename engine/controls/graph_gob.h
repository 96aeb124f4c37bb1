#pragma once
// The graph control (type 9, clause "graph"): a business graph fed by the
// report's rows, with three axes and nine text-part display blocks.

#include <array>

#include "engine/base/heap_owner.h"
#include "engine/base/visitor.h"
#include "engine/controls/gob.h"
#include "engine/controls/graph_display_block.h"

inline constexpr int32_t RF_GRAPH_AXIS_CELLS = 23;
// Axis cells holding the date-time limits.
inline constexpr int32_t RF_GRAPH_AXIS_MAXDATETIME = 10;
inline constexpr int32_t RF_GRAPH_AXIS_MINDATETIME = 11;

struct RFGraphAxisRecord {
    RFValueCell* cells[RF_GRAPH_AXIS_CELLS];  // in stored order
    RFGraphDispRecord disp;                   // the value labels
    RFGraphDispRecord labelDisp;              // the axis title
};

struct RFGraphRecord {
    RFObjectRecord head;
    RFValueCell* graphtype;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    RFValueCell* color;
    RFValueCell* backcolor;
    RFValueCell* shadecolor;
    RFValueCell* series;  // expression lists
    RFValueCell* seriesSort;
    RFValueCell* category;
    RFValueCell* categorySort;
    RFValueCell* values;
    RFValueCell* title;
    RFValueCell* plotNullData;
    RFGraphDispRecord titleDisp;
    RFGraphDispRecord pieDisp;
    RFValueCell* border;
    RFGraphAxisRecord categoryAxis;
    RFGraphAxisRecord seriesAxis;
    RFGraphAxisRecord valuesAxis;
    RFValueCell* perspective;
    RFValueCell* rotation;
    RFValueCell* elevation;
    RFValueCell* depth;
    RFValueCell* spacing;
    RFValueCell* overlapPercent;
    RFValueCell* legend;
    RFGraphDispRecord legendDisp;
    int32_t firstAggregate;  // the values list's object aggregates [first, end)
    int32_t endAggregate;
    int32_t cacheCount;  // run time
    void* cache;         // run time
    int16_t range;       // 0 all rows, < 0 the page, n the group at level n
    uint16_t runFlags;   // run time
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

class BGRGraph;

extern const RFGobKind kRFGraphKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseGraph(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeGraphGob(RFObjectRecord* record);

class RFGraphGob : public RFGob {
public:
    explicit RFGraphGob(RFObjectRecord* record);
    ~RFGraphGob() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitGraph(this); }
    void Rebind(RFReportRecord* report) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    // The engine graph of the rows for the row being painted (painting
    // builds it, engine/paint/graph_rows.h).
    BGRGraph* BuildGraph(
        RFReportRecord* report, int32_t row, int32_t width, int32_t height, HDC dc);

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    // The display block behind a prefixed name and the rest of the name.
    RFGraphDisp* Block(const WCHAR* attribute, const WCHAR** rest) const;

    std::array<RFOwner<RFGraphDisp>, 9> disp_;
};
