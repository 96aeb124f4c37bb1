#pragma once
// The line control (type 4, clause "line"): a straight line between two
// points of its band, drawn with its pen.  Its position and size come from
// the two end points; sliding moves both ends by the slide of the left (or
// upper) end.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

struct RFLineRecord {
    RFObjectRecord head;
    RFBackgroundCells background;
    RFPenCells pen;
    RFValueCell* x1;  // unit selector 1
    RFValueCell* y1;  // unit selector 2
    RFValueCell* x2;  // unit selector 1
    RFValueCell* y2;  // unit selector 2
};

extern const RFGobKind kRFLineKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseLine(RFParseContext* ctx, RFObjectRecord** out);
RFGob* rfMakeLineGob(RFObjectRecord* record);

class RFLineGob : public RFGob {
public:
    explicit RFLineGob(RFObjectRecord* record);

    void WriteSyntax(RFParseContext* ctx) override;
    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitLine(this); }
    int32_t X(RFReportRecord* report) override;
    int32_t Y(RFReportRecord* report) override;
    int32_t Width(RFReportRecord* report) override;
    int32_t Height(
        RFReportRecord* report, HDC dc, int32_t row, int32_t autosize, int32_t flag) override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t x) override;
    int32_t SlideLeftX(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t SlideUpY(RFReportRecord* report, HDC dc, int32_t row) override;
    int32_t DefaultX(RFReportRecord* report) override;
    int32_t DefaultWidth(RFReportRecord* report) override;
    // {smaller x, smaller y, larger x, the difference of the y values}.
    void BoundingRect(RFReportRecord* report, RECT* rect) override;
    void MarkStale() override;

private:
    RFLineRecord* Line() const { return rfGobRecordAs<RFLineRecord>(record_); }
};
