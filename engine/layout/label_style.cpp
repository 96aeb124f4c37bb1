/*
 * Turns the detail band into a sheet of labels by giving each copyable control one run-time copy
 * per label, and takes that apart again. SetUpLabels removes earlier copies, flattens the other
 * bands, hides the originals and calls MakeCopy, which shifts a copy into its label's cell, points
 * it at its row and clips it. The kept heights, preview flag and visibility cells let
 * UseDefinitionState swap the definition in and out. Copies carry a flag and sit at the end of the
 * band's list, an order that both the set-up loop and the removal depend on.
 */
#include "engine/layout/label_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/band_link.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/gob.h"
#include "engine/controls/graph_cache.h"
#include "engine/controls/graph_gob.h"
#include "engine/controls/ink_picture_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/sliding.h"
#include "engine/controls/table_blob_gob.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_eval.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/report_scale.h"
#include "engine/layout/rich_text_style.h"
#include "engine/model/band.h"
#include "engine/model/definition_classes.h"
#include "engine/model/group.h"
#include "engine/model/value_cells.h"
#include "platform/gdi/gdi.h"
#include "runtime/containers/sh_list.h"

namespace {

// Hides a label position past the last row: getrow() carries the copy's
// label index as its row offset.
constexpr char16_t kRowFilter[] = u"1\tif(getrow()>rowcount(),0,1)";

// Keeps a count usable as a divisor, as rfLabelPosition needs: 0 and negative values become 1.
int32_t atLeastOne(int16_t value) { return value < 1 ? 1 : value; }

// Kinds whose records the label layout copies; a crosstab or an OLE object
// in the detail band of a label report stays as it is.
bool copied(int16_t type) { return type != RF_GOB_CROSSTAB && type != RF_GOB_OLE; }

// Lets a unique_ptr return a compiled cell to the report's memory context, also when MakeCopy
// throws part way through the set-up.
struct CellFree {
    MemContext* context;
    void operator()(RFValueCell* cell) const { rfExprFree(context, cell); }
};

// The offsets come from a kind's geometry and count bytes from the start of the record. Offset 0
// means that the kind has no such cell, so it has to be tested before the call.
RFValueCell*& cellAt(RFObjectRecord* record, uint32_t offset)
{
    return *reinterpret_cast<RFValueCell**>(reinterpret_cast<char*>(record) + offset);
}

// A position cell's value in report units for row 0.
int32_t unitsOf(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return 0;
    const RFEvalContext context{report, report->table, 0, report->context, nullptr, nullptr};
    const long double value = rfExprEvalNumber(cell, &context);
    // A null or NaN result has no integer form, so the cell's default stands in for it.
    if (rfIsNullNumber(value) || std::isnan(static_cast<double>(value)))
        return cell->longDefault;
    return rfEvalTruncate32(value);
}

// Gives a constant position cell of a copy the value `units`, held as a
// compiled constant holds it: in report units, which its readers convert.
void setUnits(RFValueCell* cell, int32_t units)
{
    // Both values are written because clip reads longDefault back after the cell was made; they
    // have to stay equal.
    cell->longDefault = units;
    cell->longValue = units;
    cell->evaluateAgain = 0;
}

// A constant number cell of the copy's own with a unit selector.
RFValueCell* constantCell(RFReportRecord* report, int32_t units, int16_t unit)
{
    const std::string digits = std::to_string(units);
    const std::u16string text(digits.begin(), digits.end());
    RFValueCell* cell = rfCompileText(report, text.c_str(), RF_KIND_NUMBER);
    if (!cell)
        throw std::bad_alloc();
    cell->unit = unit;
    setUnits(cell, units);
    return cell;
}

// A copy of `cell` (sharing its texts) that reads rows `offset` rows further
// on; when the tree holds nodes that cannot be copied (bound aggregates,
// whose values do not depend on the row) the cell gets one more owner
// instead.
RFValueCell* rowCopy(RFReportRecord* report, RFValueCell* cell, int16_t offset)
{
    if (!cell)
        return nullptr;
    auto* copy = static_cast<RFValueCell*>(rfExprCopyPlain(report->context, nullptr, cell));
    if (!copy) {
        ++cell->shared;
        return cell;
    }
    rfExprSetRowOffset(copy, offset);
    copy->evaluateAgain = 1;
    return copy;
}

RFValueCell* hiddenCell(RFReportRecord* report)
{
    RFValueCell* cell = rfCompileText(report, u"0", RF_KIND_NUMBER);
    if (!cell)
        throw std::bad_alloc();
    return cell;
}

// Clips the copy to its label cell: a line's ends are clamped into it; any
// other control starts no further left (up) than the cell and ends at its
// right (bottom) edge, and is hidden when nothing of it is left.
void clip(RFReportRecord* report, RFObjectRecord* copy, const RFGobKind& kind, const RECT& cell)
{
    if (copy->type == RF_GOB_LINE) {
        auto* line = rfGobRecordAs<RFLineRecord>(copy);
        // Each end is clamped on its own, so a line from 50 to 250 in a cell of 100 to 201 becomes
        // 100 to 201. A line wholly outside collapses onto the nearest edge and is not hidden.
        for (RFValueCell* x : {line->x1, line->x2})
            setUnits(x, std::clamp<int32_t>(x->longDefault, cell.left, cell.right));
        for (RFValueCell* y : {line->y1, line->y2})
            setUnits(y, std::clamp<int32_t>(y->longDefault, cell.top, cell.bottom));
        return;
    }
    const RFUnitScale scale = rfReportUnitScale(report);
    bool hidden = false;
    // Handles one axis. In a cell of 100 to 201, a start of 150 with an extent of 80 would end at
    // 230, so the extent is cut to 51. A start of 90 moves to 100 and keeps its extent, so the
    // control shifts instead of losing its left part.
    auto fit = [&](uint32_t at, uint32_t extentAt, int32_t low, int32_t high, bool across) {
        if (!at)
            return;
        RFValueCell* start = cellAt(copy, at);
        if (!start)
            return;
        if (start->longDefault < low)
            setUnits(start, low);
        RFValueCell* extent = extentAt ? cellAt(copy, extentAt) : nullptr;
        if (!extent || start->longDefault + extent->longDefault <= high)
            return;
        const int32_t left = high - start->longDefault;
        setUnits(extent, left);
        // The test is made in pixels, so a remainder of a few units that converts to no pixel also
        // hides the copy.
        if ((across ? rfUnitsToPixelsX(scale, left) : rfUnitsToPixelsY(scale, left)) <= 0)
            hidden = true;
    };
    fit(kind.geometry.x, kind.geometry.width, cell.left, cell.right, true);
    fit(kind.geometry.y, kind.geometry.height, cell.top, cell.bottom, false);
    if (hidden) {
        // The copy owns its visibility cell, so the old one is freed before the constant replaces
        // the pointer.
        rfExprFree(report->context, copy->visible);
        copy->visible = hiddenCell(report);
    }
}

// Frees what a copy holds of its own and the record.
void freeCopy(RFReportRecord* report, RFObjectRecord* copy, const RFGobKind& kind)
{
    // Call this once the record is off the band's list and has no object. It frees what MakeCopy
    // or the copy's own run produced; other pointers that came over with the byte copy still
    // belong to the original and are left alone.
    MemContext* context = report->context;
    const RFGobGeometry& g = kind.geometry;
    if (copy->type == RF_GOB_LINE) {
        auto* line = rfGobRecordAs<RFLineRecord>(copy);
        for (RFValueCell* cell : {line->x1, line->y1, line->x2, line->y2})
            rfExprFree(context, cell);
    } else {
        for (uint32_t at : {g.x, g.y, g.width, g.height})
            if (at)
                rfExprFree(context, cellAt(copy, at));
    }
    if (copy->type == RF_GOB_COMPUTE)
        rfExprFree(context, rfGobRecordAs<RFComputeRecord>(copy)->expression);
    rfGraphDropCache(report, copy);
    rfExprFree(context, copy->visible);
    if (RFControlState* state = copy->state) {
        shListFree(state->leftList);
        shListFree(state->upperList);
        memFree(context, state);
    }
    memFree(context, copy);
}

}  // namespace

int32_t rfLabelsPerDetail(const RFReportRecord* report)
{
    // A sheet of 40 by 50 would give 2000 and is capped at 1000; a count of 0 gives 1. The cap
    // also keeps label indexes within the 16 bits MakeCopy stores them in.
    const int32_t n = static_cast<int32_t>(report->labelColumns) * report->labelRows;
    return std::clamp<int32_t>(n, 1, RF_MAX_LABELS_PER_DETAIL);
}

void rfLabelPosition(const RFReportRecord* report, int32_t index, int32_t* row, int32_t* column)
{
    if (report->labelTopDown) {
        // With 3 label rows, index 4 lands in row 1, column 1.
        const int32_t rows = atLeastOne(report->labelRows);
        *row = index % rows;
        *column = index / rows;
    } else {
        // With 3 label columns, index 7 lands in row 2, column 1.
        const int32_t columns = atLeastOne(report->labelColumns);
        *row = index / columns;
        *column = index % columns;
    }
}

RECT rfLabelCell(const RFReportRecord* report, int32_t index)
{
    int32_t u = 0;
    int32_t t = 0;
    rfLabelPosition(report, index, &u, &t);
    RECT cell;
    // For a width of 200 and a spacing of 10, column 2 starts at 2 * 210 = 420 and its right edge
    // is 420 + 200 + 1 = 621.
    cell.left = t * (report->labelWidth + report->labelColumnsSpacing);
    cell.top = u * (report->labelHeight + report->labelRowsSpacing);
    cell.right = cell.left + report->labelWidth + 1;
    cell.bottom = cell.top + report->labelHeight + 1;
    return cell;
}

RFLabelRF::RFLabelRF(RFReportRecord* record) : RFReportflow(record) { }

RFLabelRF::~RFLabelRF() = default;

int32_t RFLabelRF::RemoveLabelCopies()
{
    RFReportRecord* r = Record();
    RFBandRecord* detail = r->detail;
    RFBand* band = detail ? rfBandObjectOf(this, detail) : nullptr;
    int32_t removed = 0;
    // MakeCopy appends, so the copies form the tail of the list and the walk backwards may stop at
    // the first control without the flag.
    while (detail && detail->lastObject && (detail->lastObject->flags & RF_GOB_LABEL_COPY)) {
        RFObjectRecord* copy = detail->lastObject;
        auto* gob = band ? static_cast<RFGob*>(band->GobOf(copy)) : nullptr;
        // Unlinking moves lastObject back by one, which is what brings the loop to its end.
        rfGobBandUnlink(copy);
        // Every copy has its object (MakeCopy drops one it could not give
        // one); without it the record is left to the report's memory.
        if (gob) {
            // The kind is fetched while the object still exists, because freeCopy needs it after
            // DestroyGob.
            const RFGobKind& kind = gob->Kind();
            band->DestroyGob(gob);
            freeCopy(r, copy, kind);
        }
        ++removed;
    }
    return removed;
}

void RFLabelRF::SetUpHeight(RFBandRecord* band, int32_t height)
{
    if (!band)
        return;
    // A band given as 80 and set up as 0 keeps 80 through later set-ups. If the height is found at
    // 120 instead of 0, 120 becomes the new given height before the band is flattened again.
    auto kept = std::find_if(
        heights_.begin(), heights_.end(), [band](const KeptHeight& k) { return k.band == band; });
    if (kept == heights_.end())
        heights_.push_back({band, band->height, height});
    else {
        // A height other than the last set-up's came from a Modify since.
        if (band->height != kept->setUp)
            kept->given = band->height;
        kept->setUp = height;
    }
    band->height = height;
}

// Compares addresses and does not read through `band`, because a kept pointer may name a band the
// report no longer has.
bool RFLabelRF::HasBand(const RFBandRecord* band) const
{
    const RFReportRecord* r = Record();
    for (const RFBandRecord* header = r->header; header; header = header->next)
        if (header == band)
            return true;
    for (const RFGroupRecord* group = r->groups; group; group = group->next)
        if (group->header == band || group->trailer == band)
            return true;
    return band == r->footer || band == r->summary || band == r->detail;
}

void RFLabelRF::UseDefinitionState(bool on)
{
    // Repeating the same state must do nothing: a second switch to on would clear shown_ and lose
    // the list of originals to hide again.
    if (on == definition_)
        return;
    definition_ = on;
    RFReportRecord* r = Record();
    for (const KeptHeight& kept : heights_)
        if (HasBand(kept.band))
            kept.band->height = on ? kept.given : kept.setUp;
    // The flag is switched only if the definition had print preview off. If it was on already, the
    // set-up changed nothing that needs undoing.
    if (previewKept_ && !preview_)
        r->stateA = on ? r->stateA & ~RF_A_PRINT_PREVIEW : r->stateA | RF_A_PRINT_PREVIEW;
    if (on) {
        shown_.clear();
        for (RFObjectRecord* o = r->detail ? r->detail->firstObject : nullptr; o; o = o->next) {
            RFControlState* state = o->state;
            // The pointer comparison picks the originals that still show the set-up's hidden cell.
            // One whose visibility was replaced since then already shows its own value and stays
            // out of shown_.
            if (!(o->flags & RF_GOB_LABEL_COPY) && state && state->labelHidden &&
                o->visible == state->labelHidden) {
                o->visible = state->labelVisible;
                shown_.push_back(o);
            }
        }
    } else {
        // Only the originals swapped above are hidden again, so they have to exist until the state
        // is switched off.
        for (RFObjectRecord* o : shown_)
            o->visible = o->state->labelHidden;
        shown_.clear();
    }
}

void RFLabelRF::SetUpLabels()
{
    RemoveLabelCopies();
    RFReportRecord* r = Record();
    // The flag is read on the first set-up only; afterwards it holds the value this method forces
    // below.
    if (!previewKept_) {
        preview_ = (r->stateA & RF_A_PRINT_PREVIEW) != 0;
        previewKept_ = true;
    }
    r->stateA |= RF_A_PRINT_PREVIEW;
    for (RFBandRecord* header = r->header; header; header = header->next)
        SetUpHeight(header, 0);
    SetUpHeight(r->footer, 0);
    SetUpHeight(r->summary, 0);
    for (RFGroupRecord* group = r->groups; group; group = group->next) {
        SetUpHeight(group->header, 0);
        SetUpHeight(group->trailer, 0);
    }
    r->groupHeadersHeight = 0;
    const int32_t n = rfLabelsPerDetail(r);
    // DrawLabelOutlines loops over this count, so the outlines and the copies agree on the number
    // of labels.
    r->rowsPerDetail = n;
    RFBandRecord* detail = r->detail;
    RFBand* band = detail ? rfBandObjectOf(this, detail) : nullptr;
    if (!band)
        return;

    // The template of the copies' visibility; each copy gets its own.
    std::unique_ptr<RFValueCell, CellFree> rowFilter(
        rfCompileText(r, kRowFilter, RF_KIND_NUMBER), CellFree{r->context});
    if (!rowFilter)
        throw std::bad_alloc();
    // MakeCopy appends to the very list this loop walks. Without this stop mark the loop would run
    // on into the new copies.
    RFObjectRecord* end = nullptr;  // the first copy: the originals end there
    for (RFObjectRecord* original = detail->firstObject; original && original != end;
         original = original->next) {
        auto* gob = static_cast<RFGob*>(band->GobOf(original));
        // Skipped controls keep their visibility and get no copies, so they show once per detail
        // at their own place.
        if (!gob || !copied(original->type) || (original->flags & RF_GOB_LABEL_COPY))
            continue;
        const RFGobKind& kind = gob->Kind();
        // The original's own visibility is kept: the one of the definition
        // the first time, a Modify's since; the hidden cell of the last
        // set-up goes.
        RFControlState* state = rfGobStateBlock(r, original);
        if (!state)
            throw std::bad_alloc();
        if (state->labelHidden && original->visible == state->labelHidden) {
            rfExprFree(r->context, original->visible);
        } else {
            rfExprFree(r->context, state->labelVisible);
            state->labelVisible = original->visible;
        }
        // Both pointers are cleared before any copy is made. If MakeCopy throws, neither still
        // names the cell just freed, and the definition's own cell is held by labelVisible alone.
        state->labelHidden = nullptr;
        original->visible = nullptr;
        for (int32_t i = 0; i < n; ++i) {
            RFObjectRecord* copy = MakeCopy(original, kind, i, rowFilter.get());
            if (!end)
                end = copy;
        }
        // Only the copies are shown.
        original->visible = hiddenCell(r);
        // The same pointer in both fields marks the cell as the set-up's own. The next set-up and
        // UseDefinitionState take a difference to mean that the visibility was replaced.
        state->labelHidden = original->visible;
    }
    // Three label rows of height 100 with a spacing of 10 make the band 330 high; the spacing
    // below the last row is included, so details follow each other evenly.
    SetUpHeight(detail, atLeastOne(r->labelRows) * (r->labelHeight + r->labelRowsSpacing));
}

RFObjectRecord* RFLabelRF::MakeCopy(
    RFObjectRecord* original, const RFGobKind& kind, int32_t index, RFValueCell* rowFilter)
{
    RFReportRecord* r = Record();
    RFBandRecord* detail = r->detail;
    // Both blocks are requested before anything is linked, so a failure here has just these two to
    // give back.
    auto* copy = static_cast<RFObjectRecord*>(memAlloc(r->context, kind.nativeSize, nullptr));
    auto* state =
        static_cast<RFControlState*>(memAlloc(r->context, sizeof(RFControlState), nullptr));
    if (!copy || !state) {
        memFree(r->context, copy);
        memFree(r->context, state);
        throw std::bad_alloc();
    }
    // The byte copy brings along every pointer of the original. Those that freeCopy would free are
    // cleared below before the first step that can fail, or a failure would free the original's
    // cells.
    std::memcpy(static_cast<void*>(copy), original, kind.nativeSize);
    std::memset(static_cast<void*>(state), 0, sizeof(RFControlState));
    const auto label = static_cast<int16_t>(index);
    // Stored from 1, so that label 0 differs from the 0 of a cleared state block.
    state->labelCopy = static_cast<int16_t>(label + 1);
    copy->state = state;
    copy->flags |= RF_GOB_LABEL_COPY;
    copy->flags &= static_cast<uint16_t>(~RF_GOB_SUPPRESSED);
    // Until its own cells are in place the copy holds none that it would free.
    copy->visible = nullptr;
    if (copy->type == RF_GOB_LINE) {
        auto* line = rfGobRecordAs<RFLineRecord>(copy);
        line->x1 = line->y1 = line->x2 = line->y2 = nullptr;
    } else {
        for (uint32_t at :
            {kind.geometry.x, kind.geometry.y, kind.geometry.width, kind.geometry.height})
            if (at)
                cellAt(copy, at) = nullptr;
    }
    if (copy->type == RF_GOB_COMPUTE)
        rfGobRecordAs<RFComputeRecord>(copy)->expression = nullptr;
    if (copy->type == RF_GOB_BITMAP)
        rfGobRecordAs<RFBitmapRecord>(copy)->loadedPicture = nullptr;
    if (copy->type == RF_GOB_GRAPH) {
        // A copy builds a graph of its own.
        auto* graph = rfGobRecordAs<RFGraphRecord>(copy);
        // The cache pointer belongs to the original; shared, it would be dropped once for each
        // record.
        graph->cache = nullptr;
        graph->cacheCount = 0;
        graph->runFlags = 0;
    }

    copy->previous = detail->lastObject;
    copy->next = nullptr;
    if (detail->lastObject)
        detail->lastObject->next = copy;
    else
        detail->firstObject = copy;
    detail->lastObject = copy;
    RFBand* band = rfBandObjectOf(this, detail);
    // The record is linked before its object is made, so a failure has to unlink it before it is
    // freed.
    if (!band->CreateGob(copy)) {
        rfGobBandUnlink(copy);
        freeCopy(r, copy, kind);
        throw std::bad_alloc();
    }

    // From here the copy owns its position cells, its visibility and a
    // compute's expression; RemoveLabelCopies frees them.
    const RECT cell = rfLabelCell(r, index);
    // A throw below leaves the copy linked with its object, and the next RemoveLabelCopies
    // collects it. A line end at x 30 in a cell that starts at 420 goes to 450.
    if (copy->type == RF_GOB_LINE) {
        auto* from = rfGobRecordAs<RFLineRecord>(original);
        auto* line = rfGobRecordAs<RFLineRecord>(copy);
        line->x1 = constantCell(r, unitsOf(r, from->x1) + cell.left, RF_UNIT_X);
        line->y1 = constantCell(r, unitsOf(r, from->y1) + cell.top, RF_UNIT_Y);
        line->x2 = constantCell(r, unitsOf(r, from->x2) + cell.left, RF_UNIT_X);
        line->y2 = constantCell(r, unitsOf(r, from->y2) + cell.top, RF_UNIT_Y);
    } else {
        const RFGobGeometry& g = kind.geometry;
        // Positions are evaluated once, for row 0, and become constants, so a position expression
        // that varies by row does not vary among the copies. The width and height are passed with
        // a shift of 0 because only the origin moves.
        auto place = [&](uint32_t at, int16_t unit, int32_t shift) {
            if (at && cellAt(original, at))
                cellAt(copy, at) = constantCell(r, unitsOf(r, cellAt(original, at)) + shift, unit);
        };
        place(g.x, RF_UNIT_X, cell.left);
        place(g.y, RF_UNIT_Y, cell.top);
        place(g.width, RF_UNIT_X, 0);
        place(g.height, RF_UNIT_Y, 0);
    }
    // The first three kinds take the label index in a field of their own, while a compute carries
    // it inside its copied expression tree.
    switch (copy->type) {
    case RF_GOB_COLUMN:
        rfColumnRecord(copy)->rowInDetail = label;
        break;
    case RF_GOB_TABLEBLOB:
        rfGobRecordAs<RFTableBlobRecord>(copy)->rowOffset = label;
        break;
    case RF_GOB_INKPIC:
        rfGobRecordAs<RFInkPicRecord>(copy)->rowOffset = label;
        break;
    case RF_GOB_COMPUTE:
        rfGobRecordAs<RFComputeRecord>(copy)->expression =
            rowCopy(r, rfGobRecordAs<RFComputeRecord>(original)->expression, label);
        break;
    default:
        break;
    }
    // For label 3 of a detail that starts at row 10, getrow() gives 13, so with 12 rows the copy
    // is hidden. A column copy keeps a null visibility.
    if (copy->type != RF_GOB_COLUMN)
        copy->visible = rowCopy(r, rowFilter, label);
    // Clipping comes last: it reads the position cells made above and may replace the visibility
    // just set.
    clip(r, copy, kind, cell);
    return copy;
}

void RFLabelRF::DrawLabelOutlines(HDC dc, HRGN region, int32_t originX, int32_t bandTop)
{
    RFReportRecord* r = Record();
    const RFUnitScale scale = rfReportUnitScale(r);
    const bool metafile = (r->stateB & RF_B_METAFILE_OUTPUT) != 0;
    const int32_t lastRow = atLeastOne(r->labelRows) - 1;
    // The previous pen and brush are kept and selected back at the end, so the caller's device
    // context is left as it was. The null brush leaves the inside of each label unpainted.
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int32_t i = 0; i < r->rowsPerDetail; ++i) {
        int32_t u = 0;
        int32_t t = 0;
        rfLabelPosition(r, i, &u, &t);
        RECT box;
        box.left = originX + rfUnitsToPixelsX(scale, t * (r->labelColumnsSpacing + r->labelWidth));
        box.right = box.left + rfUnitsToPixelsX(scale, r->labelWidth) + 1;
        box.top = bandTop + rfUnitsToPixelsY(scale, u * (r->labelRowsSpacing + r->labelHeight));
        // GDI shapes leave out their right and bottom edges, so the extra pixel puts the line at
        // the label's full size. The last label row goes without it and its lower line sits one
        // pixel higher.
        box.bottom = box.top + rfUnitsToPixelsY(scale, r->labelHeight) + (u == lastRow ? 0 : 1);
        if (!metafile && region && !RectInRegion(region, &box))
            continue;
        if (r->labelShape == 3)
            Ellipse(dc, box.left, box.top, box.right, box.bottom);
        else if (r->labelShape == 5)
            Rectangle(dc, box.left, box.top, box.right, box.bottom);
        else
            RoundRect(dc, box.left, box.top, box.right, box.bottom,
                rfUnitsToPixelsX(scale, r->labelEllipseWidth),
                rfUnitsToPixelsY(scale, r->labelEllipseHeight));
    }
    SelectObject(dc, brush);
    SelectObject(dc, pen);
}

void rfRegisterReportStyles()
{
    // Each factory call makes a new report object around the record it is given.
    rfRegisterReportStyle(RF_PROCESSING_LABEL,
        [](RFReportRecord* record) -> RFReportflow* { return new RFLabelRF(record); });
    rfRegisterReportStyle(RF_PROCESSING_RICH_TEXT,
        [](RFReportRecord* record) -> RFReportflow* { return new RFRichTextRF(record); });
}
