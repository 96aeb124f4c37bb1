#pragma once
// Groups: runs of rows that share the values of their break keys, with a
// header band before and a trailer band after each run.  The group records
// form a list of the report record ordered by level (the first is the
// outermost); each is wrapped in an RFGroup object with its two bands.

#include <cstdint>

#include "engine/base/group_record.h"
#include "engine/base/heap_owner.h"
#include "engine/model/band.h"
#include "engine/model/definition_object.h"

struct RFReportRecord;

class RFGroup : public RFVisualObject {
public:
    RFGroup(RFReportRecord* report, RFGroupRecord* record);
    ~RFGroup() override;

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    // The clause after "by=(".
    void WriteSyntax(RFParseContext* ctx) override;
    // The whole "group(" clause with the given level number.
    void WriteClause(RFParseContext* ctx, int32_t level);

    int32_t Accept(class RFVisitor* visitor);

    RFGroupRecord* Record() const { return record_; }
    RFBand* HeaderBand() const { return header_.get(); }
    RFBand* TrailerBand() const { return trailer_.get(); }

    // The header (trailer) band's height in report units that applies for
    // a row of the primary buffer: for an autosized band the height the
    // layout kept for this group's level in the row's group break, else
    // (no break at the row, a negative row, a fixed band) the band's own.
    int32_t HeaderHeight(RFReportRecord* report, int32_t row) const;
    int32_t TrailerHeight(RFReportRecord* report, int32_t row) const;

private:
    RFReportRecord* report_;
    RFGroupRecord* record_;
    RFOwner<RFBand> header_;
    RFOwner<RFBand> trailer_;
};

int rfParseGroup(RFParseContext* ctx);

void rfRegisterGroups();
