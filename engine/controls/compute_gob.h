#pragma once
// The computed field (type 2, clause "compute"): the value of an expression
// over the report's data, shown through a display format.

#include "engine/base/compute_record.h"
#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

extern const RFGobKind kRFComputeKind;

int rfParseCompute(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeComputeGob(RFObjectRecord* record);
// The column type code of an expression cell kind: 35 number 2, 39 date 4,
// 40 time 5, 41 datetime 3, 299 decimal 10, any other 1 (string).
uint8_t rfComputeResultType(int16_t kind);
// The compile step: the computed fields whose type was open get their
// result type, and their formats the matching type.
int rfSettleComputedTypes(RFParseContext* ctx);

class RFComputeGob : public RFGob {
public:
    explicit RFComputeGob(RFObjectRecord* record);

    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitCompute(this); }
    void Rebind(RFReportRecord* report) override;
    void Release(RFParseContext* ctx) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    RFComputeRecord* Compute() const { return rfGobRecordAs<RFComputeRecord>(record_); }
};
