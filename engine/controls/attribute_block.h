#pragma once
// What the four attribute blocks (font, background, pen, brush) share: a
// small object over a control record and its block's cells, with its own
// keyword table, clause parser, Describe, Modify and writer.
//
// Block results: negative when the name is not the block's, 0 on failure,
// positive when done.

#include <cstdint>

#include "engine/base/attribute_cells.h"
#include "engine/base/control_record.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;

// One cell of a block: its keyword id, the written name, the cell kind and
// the unit selector.
struct RFBlockCell {
    int16_t id;
    const WCHAR* name;
    int16_t kind;
    int16_t unit;
};

class RFAttributeBlock : public RFObject {
public:
    RFAttributeBlock(RFObjectRecord* record, const RFKeywordEntry* table, int32_t count,
        const RFBlockCell* cells, int32_t cellCount);

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

    // Frees the block's cells; re-binds them from their source texts.
    virtual void Release(RFParseContext* ctx);
    virtual void Rebind(RFReportRecord* report);

    const RFKeywordEntry* Table() const { return table_; }
    int32_t TableCount() const { return count_; }

    // The clause parser over a block's cells (`slots` in the order of
    // `cells`).
    static int16_t ParsePair(RFParseContext* ctx, const RFKeywordEntry* table, int32_t count,
        const RFBlockCell* cells, int32_t cellCount, RFValueCell** slots);

protected:
    // The cell slot of the cell at `index` of the cell table; null when the
    // block has no data.
    virtual RFValueCell** Slot(int32_t index) = 0;
    // Called before a new cell replaces the old one (a private font copy,
    // a dropped realized brush); false fails the Modify.
    virtual bool BeforeChange(RFParseContext* ctx, int32_t index);
    // Called after the new cell is stored (changed marks).
    virtual void AfterChange(RFParseContext* ctx, int32_t index);
    int32_t IndexOf(const WCHAR* attribute) const;

    RFObjectRecord* record_;
    const RFKeywordEntry* table_;
    int32_t count_;
    const RFBlockCell* cells_;
    int32_t cellCount_;
};
