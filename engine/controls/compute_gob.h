#pragma once
// The computed field (type 2, clause "compute"): the value of an expression
// over the report's data, shown through a display format.

#include "engine/controls/gob.h"
#include "engine/paint/visitor.h"

struct RFComputeRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1, none in rich-text reports
    RFValueCell* format;  // 38; its value type holds the result type code
    RFValueCell* expression;
    RFValueCell* alignment;
    RFValueCell* border;
    RFHtmlLink* link;
    RFValueCell* valueIsHtml;   // 34
    RFValueCell* appendedHtml;  // 37
    int32_t reserved;
    int16_t serial;  // 1 to 32000 within the report; 0 past that
    int16_t crosstabRepeat;
    int16_t lineRemove;
    int16_t reserved2;
    int16_t multiLine;
    int16_t reserved3;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

inline constexpr int16_t RF_MAX_COMPUTED_FIELDS = 32000;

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
    RFComputeRecord* Compute() const { return rfGobRecordAs<RFComputeRecord>(m_record); }
};
