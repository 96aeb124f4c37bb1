/*
 * Keeps a straight line as two end points and works out its position, size and sliding from them.
 * rfParseLine lets the shared gob parser fill an RFLineRecord under the rules in kRFLineKind, and
 * RFLineGob then answers for that record. The ends may be given in either order, so the methods
 * compare both cells rather than take x1 as the left or y1 as the top. Layout questions read the
 * cells for a row, while the default and extent questions use their constant values.
 */
#include "engine/controls/line_gob.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "engine/base/report_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/sliding.h"
#include "engine/model/value_cells.h"

namespace {

// The rows stand in alphabetical order, and the second column ties a name to its row in kAttrs: X1
// has id 6, the first row there. A new name also changes the count of 16 here and in kRFLineKind.
const RFKeywordEntry kKeywords[16] = {
    {u"ATTRIBUTES", 0, 1},
    {u"BAND", 3, 1},
    {u"HIDESNAKED", 14, 0},
    {u"MOVEABLE", 11, 1},
    {u"NAME", 1, 1},
    {u"POINTER", 2, 1},
    {u"RESIZEABLE", 10, 1},
    {u"SLIDELEFT", 12, 1},
    {u"SLIDEUP", 13, 1},
    {u"TAG", 4, 1},
    {u"TYPE", 5, 1},
    {u"VISIBLE", 15, 1},
    {u"X1", 6, 1},
    {u"X2", 8, 1},
    {u"Y1", 7, 1},
    {u"Y2", 9, 1},
};

#define AT(member) static_cast<uint32_t>(offsetof(RFLineRecord, member))

// Only the two x cells are marked for the extent, because lineExtent reads x1 and x2 and a change
// of y cannot alter it.
constexpr RFAttrRow kAttrs[] = {
    rfGobCell(6, rfAttrField<&RFLineRecord::x1>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(7, rfAttrField<&RFLineRecord::y1>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(8, rfAttrField<&RFLineRecord::x2>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(9, rfAttrField<&RFLineRecord::y2>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
};

int finishLine(RFParseContext*, RFObjectRecord* record)
{
    // A line needs both of its ends, so a clause that leaves out any of the four cells is refused
    // with 1.
    auto* l = rfGobRecordAs<RFLineRecord>(record);
    return l->x1 && l->y1 && l->x2 && l->y2 ? 0 : 1;
}

// The line widens the report to its right end (no width is added).
int32_t lineExtent(RFObjectRecord* record)
{
    auto* l = rfGobRecordAs<RFLineRecord>(record);
    return std::max(rfCellConstLong(l->x1), rfCellConstLong(l->x2));
}

}  // namespace

const RFGobKind kRFLineKind = {
    RF_GOB_LINE,
    kKeywords,
    16,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFLineRecord),
    0,
    AT(background),
    {0, 0, 0, 0, 0},
    nullptr,
    finishLine,
    nullptr,
    nullptr,
    AT(pen),
    0,
    lineExtent,
};

int rfParseLine(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFLineKind, out);
}

RFGob* rfMakeLineGob(RFObjectRecord* record) { return new RFLineGob(record); }

RFLineGob::RFLineGob(RFObjectRecord* record) : RFGob(record, kRFLineKind) { }

void RFLineGob::WriteSyntax(RFParseContext* ctx)
{
    RFLineRecord* l = Line();
    rfContextAppend(ctx, u"line(");
    WriteCommon(ctx);
    background_->WriteSyntax(ctx);
    pen_->WriteSyntax(ctx);
    WriteAttr(ctx, l->x1, u"x1");
    WriteAttr(ctx, l->y1, u"y1");
    WriteAttr(ctx, l->x2, u"x2");
    WriteAttr(ctx, l->y2, u"y2");
    rfContextAppend(ctx, u")\r\n");
}

int32_t RFLineGob::X(RFReportRecord* report)
{
    int32_t row = report->runtimeRow;
    // With x1 = 300 and x2 = 100 the line starts at 100.
    return std::min(rfCellLong(report, Line()->x1, row), rfCellLong(report, Line()->x2, row));
}

int32_t RFLineGob::Y(RFReportRecord* report)
{
    int32_t row = report->runtimeRow;
    return std::min(rfCellLong(report, Line()->y1, row), rfCellLong(report, Line()->y2, row));
}

int32_t RFLineGob::Width(RFReportRecord* report)
{
    int32_t row = report->runtimeRow;
    // Both end points count, hence the added 1: from 100 to 300 is 201 wide, and an upright line
    // is still 1 wide.
    return std::abs(rfCellLong(report, Line()->x1, row) - rfCellLong(report, Line()->x2, row)) + 1;
}

int32_t RFLineGob::Height(RFReportRecord* report, HDC, int32_t row, int32_t, int32_t)
{
    return std::abs(rfCellLong(report, Line()->y1, row) - rfCellLong(report, Line()->y2, row)) + 1;
}

// A line asks for no height when its row is sized, however far apart its y values are.
int32_t RFLineGob::AutosizeHeight(RFReportRecord*, HDC, int32_t) { return 0; }

int32_t RFLineGob::AutosizeWidth(RFReportRecord* report, HDC, int32_t row, int32_t)
{
    return std::abs(rfCellLong(report, Line()->x1, row) - rfCellLong(report, Line()->x2, row)) + 1;
}

// Sliding moves the line by its left (or upper) end.
int32_t RFLineGob::SlideLeftX(RFReportRecord* report, HDC dc, int32_t row)
{
    RFLineRecord* l = Line();
    // The cell itself is chosen, not just its number, because rfSlideLeftX takes the cell. When
    // both ends are equal x1 is used.
    RFValueCell* end =
        rfCellLong(report, l->x2, row) < rfCellLong(report, l->x1, row) ? l->x2 : l->x1;
    if (record_->flags & RF_GOB_SLIDELEFT)
        return rfSlideLeftX(report, record_, dc, end, row);
    return rfCellLong(report, end, row);
}

int32_t RFLineGob::SlideUpY(RFReportRecord* report, HDC dc, int32_t row)
{
    RFLineRecord* l = Line();
    RFValueCell* end =
        rfCellLong(report, l->y2, row) < rfCellLong(report, l->y1, row) ? l->y2 : l->y1;
    // Either of the two slide-up flags is enough; without them the upper end is answered unmoved.
    if (record_->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY))
        return rfSlideUpY(report, record_, dc, end, row);
    return rfCellLong(report, end, row);
}

int32_t RFLineGob::DefaultX(RFReportRecord*)
{
    // There is no row to evaluate here, so an end given by an expression counts with its constant
    // value only.
    return std::min(rfCellConstLong(Line()->x1), rfCellConstLong(Line()->x2));
}

int32_t RFLineGob::DefaultWidth(RFReportRecord*)
{
    return std::abs(rfCellConstLong(Line()->x1) - rfCellConstLong(Line()->x2)) + 1;
}

void RFLineGob::BoundingRect(RFReportRecord* report, RECT* rect)
{
    RFLineRecord* l = Line();
    int32_t row = report->runtimeRow;
    int32_t x1 = rfCellLong(report, l->x1, row), x2 = rfCellLong(report, l->x2, row);
    int32_t y1 = rfCellLong(report, l->y1, row), y2 = rfCellLong(report, l->y2, row);
    rect->left = std::min(x1, x2);
    rect->top = std::min(y1, y2);
    rect->right = std::max(x1, x2);
    rect->bottom = std::abs(y1 - y2);
}

void RFLineGob::MarkStale()
{
    RFGob::MarkStale();
    // The end cells belong to this record type, so they are marked here in addition to what the
    // base class marks.
    for (RFValueCell* cell : {Line()->x1, Line()->y1, Line()->x2, Line()->y2})
        rfCellMarkStale(cell);
}
