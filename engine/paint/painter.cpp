/*
 * Paints a report by walking its bands as a visitor. The report accepts an RFPainter, and
 * VisitReport goes through background, headers, detail, footer, grid lines and foreground; the
 * outer bands choose their clip region and evaluation row, then their controls are sent back to
 * the painter one by one. The steps share the paint context (band, clip, row offset, text buffer)
 * and the record's evaluation row, which must be set before cells are read or controls placed. A
 * zero from a band ends the walk. The remaining methods place controls, fill backgrounds, mark the
 * focused row, track animations and notice a cancelled print.
 */
#include "engine/paint/painter.h"

#include <algorithm>
#include <cstring>

#include "engine/base/evaluation_row.h"
#include "engine/base/output_state.h"
#include "engine/base/print_state.h"
#include "engine/base/record_flags.h"
#include "engine/base/table_record.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/crosstab_gob.h"
#include "engine/controls/gob.h"
#include "engine/controls/sliding.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/data/table_rows.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"
#include "engine/layout/band_areas.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/band.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "engine/paint/picture_drawing.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/timer.h"
#include "platform/window/window.h"

namespace {

// A bit within a colour value: a band or summary background that carries it is not filled.
constexpr uint32_t kTransparent = 0x20000000;
constexpr uint32_t kPrintCancelled = 0x80000000;  // the print flags' abort mark
// Controls with this flag are skipped outside query mode, but only when the caller of
// PaintControls asks for the test, as PaintBandRow does.
constexpr uint16_t kQueryModeOnly = 0x8000;
constexpr COLORREF kMagenta = RGB(255, 0, 255);

bool aborted(const RFReportRecord* r) { return r->printFlags & kPrintCancelled; }

// The largest text an item can hold, in characters.
int32_t longestText(const RFTableRecord* table)
{
    // Columns are numbered from 1. The result is never below 256; a longest column of 300
    // characters gives 301, and VisitReport then allocates twice that, 602.
    int32_t longest = 256;
    for (int32_t c = 1; table && c < table->columnSlots; ++c)
        longest = std::max(longest, table->columns[c].length + 1);
    return longest;
}

}  // namespace

RFPainter::RFPainter(RFReportflow* report, RFPaintContext* context)
    : report_(report), record_(report->Record()), context_(context),
      tree_(static_cast<RFTree*>(report->Part(RF_CLAUSE_TREE)))
{
}

bool RFPainter::Printing() const { return record_->stateA & RF_A_PRINTING; }
bool RFPainter::Preview() const { return record_->stateA & RF_A_PRINT_PREVIEW; }
bool RFPainter::Metafile() const { return record_->stateB & RF_B_METAFILE_OUTPUT; }
bool RFPainter::Nested() const { return record_->stateB & RF_B_NESTED; }
int32_t RFPainter::Row() const { return record_->evaluationRow; }

bool RFPainter::InUpdate(const RECT& rect) const
{
    // Metafile output and a context without an update region count every rectangle as needing
    // paint.
    return Metafile() || !context_->update || RectInRegion(context_->update, &rect);
}

int32_t rfPaintReport(RFReportflow* report, RFPaintContext* context)
{
    RFPainter painter(report, context);
    return report->Accept(&painter);
}

int32_t RFPainter::VisitReport(RFReportflow*)
{
    RFOutputState* output = rfOutputStateOf(record_);
    if (!output || !rfPaintCacheOf(record_))
        return 1;
    bool draw = !aborted(record_);
    if (draw && record_->processing == 4 && rfRowCount(record_) == 0) {
        // A crosstab without rows draws only when it has its crosstab control.
        draw = false;
        for (RFObjectRecord* r = record_->foreground ? record_->foreground->firstObject : nullptr;
             r; r = r->next)
            draw = draw || r->type == RF_GOB_CROSSTAB;
    }
    if (draw) {
        // In preview and in nested reports the bands' regions are used as they stand. Otherwise
        // they are built here and freed only after the foreground, because the context's clip
        // refers to a band's region during the walk.
        const bool ownRegions = !Preview() && !Nested();
        if (ownRegions)
            RFRegion(record_).BuildRegions();
        if (context_->paint)
            context_->paintRect = context_->paint->rcPaint;
        const int32_t room = 2 * longestText(record_->table);
        context_->textBuffer = static_cast<WCHAR*>(
            memAlloc(record_->context, sizeof(WCHAR) * static_cast<size_t>(room), nullptr));
        // A failed allocation does not stop painting; the size of 0 records that there is no
        // buffer.
        context_->textBufferSize = context_->textBuffer ? room : 0;
        // The preview's sheet and rulers lie under the bands (drawn once
        // for the first newspaper column).
        RFPrintService* print = report_->PrintService();
        if (print && Preview() && !Nested() &&
            (!record_->print || record_->print->currentColumn <= 1))
            print->DrawPreviewFrame(context_->dc);
        bool walking = true;
        if (auto* background = static_cast<RFBand*>(report_->BackgroundBand()))
            walking = background->Accept(this) != 0;
        for (int32_t n = 1; walking && n <= report_->HeaderBandCount(); ++n)
            if (auto* header = static_cast<RFBand*>(report_->HeaderBandByNumber(n)))
                walking = header->Accept(this) != 0;
        auto* detail = static_cast<RFBand*>(report_->Part(RF_CLAUSE_DETAIL));
        // Header and footer visits return 1 even after a cancel, so the abort mark is tested again
        // before each later stage.
        if (walking && !aborted(record_) && detail)
            walking = detail->Accept(this) != 0;
        auto* footer = static_cast<RFBand*>(report_->Part(RF_CLAUSE_FOOTER));
        if (walking && !aborted(record_) && footer)
            walking = footer->Accept(this) != 0;
        // The grid-like styles draw their grid lines over the bands.
        if (walking && !aborted(record_))
            if (RFGridFacet* grid = report_->GridService())
                grid->PaintLines(context_);
        if (walking && !aborted(record_))
            if (auto* foreground = static_cast<RFBand*>(report_->ForegroundBand()))
                foreground->Accept(this);
        memFree(record_->context, context_->textBuffer);
        context_->textBuffer = nullptr;
        context_->textBufferSize = 0;
        if (ownRegions)
            RFRegion(record_).FreeRegions();
    }
    // Animation timers start after every walk.
    RFPaintCache* cache = output->paint;
    for (int32_t i = 0; i < cache->animationCount; ++i) {
        RFAnimation& a = cache->animations[i];
        // Clearing the mark keeps later walks from restarting a timer that is already running. The
        // timer id is the base plus the entry's index, so entry 3 uses RF_ANIMATION_TIMER + 3, and
        // a delay below 1 is raised to 1.
        if (!a.timerPending)
            continue;
        a.timerPending = 0;
        if (record_->window)
            SetTimer(record_->window, RF_ANIMATION_TIMER + static_cast<UINT_PTR>(i),
                static_cast<UINT>(std::max(a.delay, 1)), nullptr);
    }
    return 1;
}

namespace {

// The codes by which print preview places a band on its page.
enum class BandCode { Header = 1, Footer = 2, Foreground = 4, Background = 5 };

// Prepares the context for a band outside the detail rows and paints it. In preview the band
// offsets are worked out first, before the band's region and area are used. The right pane takes
// the band's right region if it has one, and metafile output leaves the DC's clipping alone.
int32_t paintOuterBand(RFPainter* painter, RFReportflow* report, RFPaintContext* context,
    RFBand* band, int code, bool firstRow)
{
    RFReportRecord* record = report->Record();
    RFBandRecord* b = band->Record();
    context->band = b;
    RFPrintService* print = report->PrintService();
    if (print && (record->stateA & RF_A_PRINT_PREVIEW) && !(record->stateB & RF_B_NESTED))
        print->BandOffsets(code, b);
    context->clip = context->rightPane && b->rightRegion ? b->rightRegion : b->region;
    if (!(record->stateB & RF_B_METAFILE_OUTPUT))
        SelectClipRgn(context->dc, context->clip);
    const RFOutputState* output = record->output;
    // Headers evaluate their cells on the first visible row, the other outer bands on the last. A
    // negative row, as when nothing is visible, becomes row 0.
    int32_t row = firstRow ? output->firstVisibleRow : output->lastVisibleRow;
    record->evaluationRow = std::max(row, 0);
    context->rowOffset = 0;
    return painter->PaintBand(b);
}

}  // namespace

int32_t RFPainter::VisitHeader(RFBand* band)
{
    paintOuterBand(this, report_, context_, band, static_cast<int>(BandCode::Header), true);
    return 1;
}

int32_t RFPainter::VisitFooter(RFBand* band)
{
    paintOuterBand(this, report_, context_, band, static_cast<int>(BandCode::Footer), false);
    return 1;
}

int32_t RFPainter::VisitForeground(RFBand* band)
{
    paintOuterBand(this, report_, context_, band, static_cast<int>(BandCode::Foreground), false);
    // Unlike the header and footer visits, this one and the background's report a cancel by
    // returning 0, which ends the walk.
    return aborted(record_) ? 0 : 1;
}

int32_t RFPainter::VisitBackground(RFBand* band)
{
    paintOuterBand(this, report_, context_, band, static_cast<int>(BandCode::Background), false);
    return aborted(record_) ? 0 : 1;
}

int32_t RFPainter::PaintBand(RFBandRecord* band)
{
    RFSlidingObject slides(record_);
    RECT rect = band->area;
    // The origin shift applies only to this copy, used for the update test: an area from 10 to 60
    // with originY 100 is tested as 110 to 160.
    const int32_t shift = record_->output ? record_->output->originY : 0;
    rect.top += shift;
    rect.bottom += shift;
    // Crosstabs and metafile output are painted whatever the update region says.
    if (!Metafile() && record_->processing != 4 && !InUpdate(rect))
        return 1;
    if (band->color)
        FillBandBackground(band, 0);
    if (!band->firstObject)
        return 1;
    PaintControls(band, Row(), false);
    return 1;
}

// Paints the band's controls for one data row. It neither fills the background nor tests the
// update region, so a caller that needs either must do it beforehand. The evaluation row is
// changed even when there is nothing to draw.
int32_t RFPainter::PaintBandRow(RFBandRecord* band, int32_t row)
{
    record_->evaluationRow = row;
    if (!band || !band->firstObject)
        return 1;
    PaintControls(band, row, true);
    return 1;
}

void RFPainter::PaintControls(RFBandRecord* band, int32_t row, bool queryOnlyTest)
{
    RFSlidingObject slides(record_);
    // Sliding state is reset and prepared before the first control is placed, since Place asks for
    // slid positions. The closing PrepareBand call below must run too, which is why a cancel
    // leaves the loop with break and not with return.
    band->slideMarks = 0;
    slides.PrepareBand(band, 1);
    const bool queryMode = record_->stateA & RF_A_QUERYMODE;
    // The newspaper column being printed (from 1; 0 outside a print job).
    const int16_t column = record_->print ? record_->print->currentColumn : 0;
    for (RFObjectRecord* r = band->firstObject; r; r = r->next) {
        // A control without a visibility cell is always shown; otherwise the cell is evaluated for
        // this row, and 0 hides the control.
        if (r->visible && rfCellLong(record_, r->visible, row) == 0)
            continue;
        if (queryOnlyTest && (r->flags & kQueryModeOnly) && !queryMode)
            continue;
        if (Printing() && CheckAbort())
            break;
        // These controls appear only in the first newspaper column. Outside a print job the column
        // is 0, so they are drawn there as well.
        if ((r->flags & RF_GOB_HIDESNAKED) && column >= 2)
            continue;
        if (auto* gob = static_cast<RFGob*>(report_->FindGob(r)))
            gob->Accept(this);
    }
    slides.PrepareBand(band, 0);
}

void RFPainter::FillBandBackground(RFBandRecord* band, int32_t selected)
{
    if (Printing() || Preview())
        return;
    uint32_t color = 0;
    // Selection takes precedence over the band's own colour, and the system highlight colour is
    // exempt from the transparency test below.
    if (selected)
        color = static_cast<uint32_t>(GetSysColor(COLOR_HIGHLIGHT));
    else if (band && band->color)
        color = static_cast<uint32_t>(rfCellLong(record_, band->color, Row()));
    else
        return;
    if (!selected && (color & kTransparent))
        return;
    // The mask keeps only the red, green and blue bytes, so no flag bits reach the brush.
    const vx::gdi::GdiObject<HBRUSH> brush(
        CreateSolidBrush(selected ? color : rfColorToRGB(color) & 0xFFFFFF));
    // The clip region is preferred because it already describes the visible part of the band in
    // this pane; the plain area is the fallback.
    if (context_->clip) {
        FillRgn(context_->dc, context_->clip, brush);
    } else if (band) {
        RECT area = band->area;
        FillRect(context_->dc, &area, brush);
    }
}

void RFPainter::FillSummaryBackground()
{
    RFBandRecord* summary = record_->summary;
    if (Printing() || Preview() || !summary || !summary->color)
        return;
    const auto color = static_cast<uint32_t>(rfCellLong(record_, summary->color, Row()));
    if (color & kTransparent)
        return;
    const RFOutputState* output = record_->output;
    const int32_t frame = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    int32_t left = 0, right = output->clientWidth;
    // With a frame metric of 4, frame is 5; a split at 200 then ends the left pane at 200 and
    // starts the right pane at 204, leaving the splitter between them unpainted.
    if (context_->rightPane)
        left = frame + record_->hSplit - 1;
    else if (record_->hSplit > 0)
        right = record_->hSplit;
    const int32_t top = rfToWindowY(record_, context_->band, context_->rowOffset, true) - 1;
    const int32_t height = rfUnitsToPixelsY(
        rfReportUnitScale(record_), summary->autosize ? summary->currentHeight : summary->height);
    // The fill reaches one pixel beyond the band on both sides: a band at 100 with height 30 is
    // filled from 99 up to, but not including, 131.
    RECT area{left, top, right, top + height + 2};
    const vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(rfColorToRGB(color) & 0xFFFFFF));
    FillRect(context_->dc, &area, brush);
}

// Handles the thread's waiting messages, so that a cancel made during a long print can set the
// abort mark, and returns 1 when printing should stop. PaintControls calls it before each control
// it is about to draw while printing.
int32_t RFPainter::CheckAbort()
{
    if (aborted(record_))
        return 1;
    // Dispatched messages can run other report code, so the evaluation row is guarded while the
    // loop runs.
    RFEvaluationRowScope at(record_);
    bool quit = false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PeekMessageW has already removed the quit message, so it is posted again for the
            // outer message loop to find.
            PostQuitMessage(static_cast<int>(message.wParam));
            quit = true;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit || aborted(record_) ? 1 : 0;
}

void RFPainter::DrawRowFocusIndicator()
{
    const RFOutputState* output = record_->output;
    if (Printing() || Preview() || !output)
        return;
    RECT row;
    if (!rfGetRowRect(record_, &row, rfShownRow(record_->focus)))
        return;
    const RFPaintCache* cache = output->paint;
    // Kind 1 falls through to the focus rectangle even when a bitmap is set. The bitmap is drawn
    // whether or not the report has the focus; the rectangle needs it.
    if (cache && cache->focusBitmap && cache->focusKind != 1) {
        BITMAP info{};
        GetObjectW(cache->focusBitmap, sizeof info, &info);
        // The bitmap moves with horizontal scrolling: with a row starting at 0, focusX 10 and a
        // scroll position of 4, it is drawn at 6.
        const int32_t left = row.left + cache->focusX - record_->hScrollPosition[0];
        const int32_t top = row.top + cache->focusY;
        RECT box{left, top, left + info.bmWidth, top + info.bmHeight};
        RFPictureDrawing* pictures = rfPictureDrawing();
        if (pictures && InUpdate(box))
            pictures->DrawTransparentBitmap(context_->dc, cache->focusBitmap, left, top, kMagenta);
        // Returns even when the bitmap lies outside the update region, so the rectangle is never
        // drawn in its place.
        return;
    }
    row.top -= 1;
    // DrawFocusRect inverts pixels, so a second call on the same rectangle would erase the first.
    if ((record_->stateA & RF_A_HAS_FOCUS) && InUpdate(row))
        DrawFocusRect(context_->dc, &row);
}

// Returns the index of the entry for this control and row, or -1 when there is no cache, when the
// entry is absent and add is 0, or when the array cannot grow. An existing entry is returned
// unchanged, whatever picture is passed.
int32_t RFPainter::FindAnimation(
    RFObjectRecord* control, int32_t row, OsPicture* picture, int32_t add)
{
    RFPaintCache* cache = rfPaintCacheOf(record_);
    if (!cache)
        return -1;
    for (int32_t i = 0; i < cache->animationCount; ++i)
        if (cache->animations[i].control == control && cache->animations[i].row == row)
            return i;
    if (!add)
        return -1;
    if (cache->animationCount == cache->animationCapacity) {
        const int32_t capacity = cache->animationCapacity + RF_ANIMATION_GROWTH;
        // The result is checked before it replaces the cache's pointer. Growth may move the array,
        // so callers should hold the index, not an entry's address, across calls that add.
        auto* grown = static_cast<RFAnimation*>(memRealloc(record_->context, cache->animations,
            sizeof(RFAnimation) * static_cast<size_t>(capacity), nullptr));
        if (!grown)
            return -1;
        cache->animations = grown;
        cache->animationCapacity = capacity;
    }
    cache->animations[cache->animationCount] = RFAnimation{control, row, 0, picture, 0, 1};
    return cache->animationCount++;
}

// Works out the control's rectangle in window pixels for the current evaluation row. On false the
// rectangle is left untouched, so it must not be used; a width or height of 0 still succeeds.
bool RFPainter::Place(RFGob* control, RECT* rect, bool autosize, bool clampY)
{
    RFObjectRecord* r = control->Record();
    const int32_t row = Row();
    int32_t x = 0;
    if (r->flags & RF_GOB_SLIDELEFT) {
        RFValueCell* cell = control->XCell();
        x = rfSlideLeftX(record_, r, context_->dc, cell, row);
        // A slid position comes back in the cell's own unit, so it is converted only when that is
        // report units. The unslid branch gets pixels directly.
        if (cell && cell->unit == RF_UNIT_X)
            x = rfUnitsToPixelsX(rfReportUnitScale(record_), x);
    } else {
        x = rfCellPixels(record_, control->XCell(), row);
    }
    int32_t y = 0;
    if (r->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY)) {
        RFValueCell* cell = control->YCell();
        y = rfSlideUpY(record_, r, context_->dc, cell, row);
        if (cell && cell->unit == RF_UNIT_Y)
            y = rfUnitsToPixelsY(rfReportUnitScale(record_), y);
    } else {
        y = rfCellPixels(record_, control->YCell(), row);
    }
    const int32_t width = rfCellPixels(record_, control->WidthCell(), row);
    int32_t height = rfCellPixels(record_, control->HeightCell(), row);
    // The measured height replaces the cell's height except while the definition is shown, where
    // the defined size counts.
    if (autosize && (r->flags & RF_GOB_HEIGHT_AUTOSIZE) && !(record_->stateA & RF_A_SHOWDEFINITION))
        height = report_->GobAutoHeight(r, context_->dc, row);
    // A size from an expression can be negative: such a control draws nothing.
    if (width < 0 || height < 0)
        return false;
    rect->left = rfToWindowX(record_, context_->rightPane, x, true);
    rect->right = rect->left + width;
    rect->top = rfToWindowY(record_, context_->band, y + context_->rowOffset, clampY);
    // Width and height are added after the conversion to window coordinates, so a clamped top
    // moves the whole rectangle and does not shorten it. The row offset goes in before: y 12 with
    // offset 340 converts 352.
    rect->bottom = rect->top + height;
    return true;
}
