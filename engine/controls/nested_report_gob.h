#pragma once
// The nested report control (type 11, clause "report"): another report, the
// child, placed in a band of the report that holds it.  The control names the
// child's definition ("dataobject"), the arguments each parent row passes to
// it ("nest_arguments"), optional query criteria and its placement; the
// nested-report service keeps each parent row's instance of the child and
// reads these settings from the record.

#include "engine/base/visitor.h"
#include "engine/controls/gob.h"

// The nested flag word.
inline constexpr uint16_t RF_NESTED_NEWPAGE = 0x8000;
// "trail_footer" as the clause or Modify gave it (the default is yes); see
// rfNestedTrailFooter for the value that applies.
inline constexpr uint16_t RF_NESTED_TRAIL_FOOTER = 0x4000;

// The nest-argument list: a count, then that many argument cells (each an
// expression of any type) in the same block.  An empty list is never kept:
// the control then has none.
struct alignas(void*) RFNestArguments {
    uint16_t count;
};
inline RFValueCell** rfNestArgumentCells(RFNestArguments* list)
{
    return reinterpret_cast<RFValueCell**>(list + 1);
}

struct RFNestedReportRecord {
    RFObjectRecord head;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1
    RFValueCell* border;
    WCHAR* criteria;    // query criteria for a child without rows; null for none
    WCHAR* dataObject;  // the name of the child's definition; null for none
    // The parent row whose instance made the shared child report; kept by
    // the nested-report service, zero in a new record.
    int32_t ownerRow;
    RFNestArguments* arguments;  // null for none
    // From 1, the control's place among the nested report controls of its
    // band kind: the slot of its instance in each parent row's instance
    // array.  0 for a band of none of the counted kinds.
    uint16_t sequence;
    uint16_t nestedFlags;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

extern const RFGobKind kRFNestedReportKind;

// The clause parser: 0 and the linked record, or 1 and null.
int rfParseReport(RFParseContext* ctx, RFObjectRecord** out);
// The nest-argument list "(" ( "(" "expression" ")" [","] )... ")" from the
// context's lexer: the list, or null for "()" (status 0) or a list that does
// not parse (status 1).
RFNestArguments* rfParseNestArguments(RFParseContext* ctx, int* status);
void rfFreeNestArguments(RFParseContext* ctx, RFNestArguments* list);
// Whether the child's footer trails its rows: always outside the composite
// style, else as the control says.
bool rfNestedTrailFooter(const RFReportRecord* report, const RFNestedReportRecord* record);
RFGob* rfMakeReportGob(RFObjectRecord* record);

// The height, in pixels, that the nested child of a report control takes on
// a parent row; the nested-report service installs it, and until then an
// autosizing report control keeps its own height.
using RFNestedRowHeight = int32_t (*)(
    RFReportRecord* report, RFObjectRecord* control, int32_t row, HDC dc);
void rfSetNestedRowHeight(RFNestedRowHeight entry);

class RFReportGob : public RFGob {
public:
    explicit RFReportGob(RFObjectRecord* record);

    int32_t Accept(RFVisitor* visitor) override { return visitor->VisitNestedReport(this); }

    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;
    void DestroyRecord(RFParseContext* ctx) override;
    void Rebind(RFReportRecord* report) override;
    int16_t Border(RFReportRecord* report) override;
    void MarkStale() override;
    int32_t AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row) override;

    // Appends the nest-argument text to the output: "?" without arguments,
    // else "((\"a\"),(\"b\"))" with each source text escaped.
    void AppendNestArguments(RFParseContext* ctx);

protected:
    int16_t DescribeOwn(RFParseContext* ctx, int16_t id) override;
    int16_t ModifyOwn(RFParseContext* ctx, int16_t id) override;
    void CellChanged(RFParseContext* ctx, int16_t id) override;

private:
    RFNestedReportRecord* Nested() const { return rfGobRecordAs<RFNestedReportRecord>(record_); }
};
