#pragma once
// The crosstab clause (type 10, clause "crosstab"): the column, row and
// value expressions of a crosstab report's grid and the names of its source
// columns.  The control is never drawn and has no geometry.

#include "engine/controls/gob.h"
#include "engine/paint/visitor.h"

struct RFCrosstabRecord {
    RFObjectRecord head;
    RFValueCell* columns;  // expression lists (182)
    RFValueCell* rows;
    RFValueCell* values;
    WCHAR* sourceNames;        // as written, or null
    int32_t aggregatesBefore;  // object-scope aggregate counts around the values' binding
    int32_t aggregatesAfter;
    uint8_t crosstabOnly;
    uint8_t mark;  // the parse context's crosstab mark at parse time
    int16_t reserved;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFCrosstabKind;

int rfParseCrosstab(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeCrosstabGob(RFObjectRecord* record);

class RFCrosstabGob : public RFGob {
public:
    explicit RFCrosstabGob(RFObjectRecord* record);

    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitCrosstab(this); }
    void DestroyRecord(RFParseContext* ctx) override;
    void Rebind(RFReportRecord* report) override;
    void BoundingRect(RFReportRecord* report, RECT* rect) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;
    int32_t SlideLeftX(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t SlideUpY(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t Height(
        RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t flag) override;
    void MarkStale() override;
};
