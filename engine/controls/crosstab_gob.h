#pragma once
// The crosstab clause (type 10, clause "crosstab"): the column, row and
// value expressions of a crosstab report's grid and the names of its source
// columns.  The control is never drawn and has no geometry.

#include "engine/base/crosstab_record.h"
#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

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
