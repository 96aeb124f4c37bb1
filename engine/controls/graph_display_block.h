#pragma once
// RFGraphDisp: one text part of a graph (title, axis labels and titles,
// legend, pie labels): its font, colours, alignment, format, autosize and
// display expression, kept as 21 value cells inside the graph record.

#include <cstdint>

#include "engine/model/definition_object.h"

struct RFObjectRecord;

inline constexpr int32_t RF_GRAPH_DISP_CELLS = 21;

// Cells in stored order; 12 to 14 are reserved and stay null.
struct RFGraphDispRecord {
    RFValueCell* cells[RF_GRAPH_DISP_CELLS];
};

// 0 the pair was read, 1 an unknown name or a missing "=", else the
// value's error.
int16_t rfGraphDispParse(RFParseContext* ctx, const WCHAR* name, RFGraphDispRecord* block);
// Writes the block's attributes, each name behind `prefix` (none for null).
void rfGraphDispWrite(RFParseContext* ctx, const RFGraphDispRecord* block, const WCHAR* prefix);
// Frees every cell of the block.
void rfGraphDispFree(RFParseContext* ctx, RFGraphDispRecord* block);
// Compiles every cell again with its own kind.
void rfGraphDispRebind(RFReportRecord* report, RFGraphDispRecord* block);
// The block's names, each behind `prefix`, as one Describe answer part.
void rfGraphDispDescribeNames(RFParseContext* ctx, const WCHAR* prefix);

class RFGraphDisp : public RFObject {
public:
    RFGraphDisp(RFObjectRecord* control, RFGraphDispRecord* block)
        : control_(control), block_(block)
    {
    }

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    RFGraphDispRecord* Block() const { return block_; }

private:
    RFObjectRecord* control_;
    RFGraphDispRecord* block_;
};
