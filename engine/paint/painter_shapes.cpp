// The controls that show no text of their own: pictures, the four shapes,
// and the graphs, OLE objects, ink pictures, database blobs and nested
// reports that other subsystems draw into the rectangle the painter gives
// them.

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/output_state.h"
#include "engine/base/table_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/sliding.h"
#include "engine/data/row_buffer.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/window_coords.h"
#include "engine/model/report_object.h"
#include "engine/paint/accent_helper.h"
#include "engine/paint/hosted_drawing.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "engine/paint/painter.h"
#include "engine/paint/picture_drawing.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// Passed to PaintShape as an int. Its switch treats values other than the first two as a round
// rectangle.
enum Shape { kEllipse, kRectangle, kRoundRectangle };

// The controls being drawn by a hosted subsystem right now: a paint that
// arrives from inside such a drawing draws nothing for them.
RFObjectRecord* g_drawingHosted = nullptr;

// A missing cell counts as a constant, so callers need no null test of their own.
bool expression(const RFValueCell* cell) { return cell && cell->expression; }

}  // namespace

// Gives the whole client area of the current pane, for controls that fill the display. A nested
// report gets false and leaves the rectangle unset, and the callers then place the control
// normally.
bool RFPainter::FillReportRect(RECT* rect) const
{
    const RFOutputState* output = record_->output;
    if (Nested())
        return false;
    // The same splitter width as in RowSpan, so that a filling control and the detail rows start
    // at the same x in the right pane.
    const int32_t frame = GetSystemMetrics(SM_CXFRAME) * 5 / 4;
    if (record_->hSplit > 0 && context_->rightPane)
        *rect = RECT{output->originX + frame + record_->hSplit - 1, output->originY,
            output->clientWidth, output->originY + output->clientHeight};
    else if (record_->hSplit > 0)
        *rect = RECT{output->originX, output->originY, output->originX + record_->hSplit,
            output->originY + output->clientHeight};
    else
        *rect = RECT{output->originX, output->originY, output->originX + output->clientWidth,
            output->originY + output->clientHeight};
    return true;
}

// Draws the border, then the picture, then the inversion. The picture is loaded on first need and
// kept in the control's record for later rows and paints, unless an expression decides what is
// loaded.
int32_t RFPainter::VisitBitmap(RFGob* control)
{
    if (!control)
        return 0;
    auto* b = rfGobRecordAs<RFBitmapRecord>(control->Record());
    RECT rect;
    if (!Place(control, &rect, true))
        return 1;
    const int32_t row = Row();
    const int32_t border = rfCellLong(record_, b->border, row);
    RFPaintAccentHelper accent(record_);
    RECT outer;
    accent.OuterRect(border, rect, &outer);
    // The border is tested by its own outer rectangle, since it may need painting when the picture
    // inside does not.
    if (!InUpdate(outer))
        return 0;
    accent.DrawBorder(context_, control->Record(), rect, border, nullptr);
    if (!InUpdate(rect))
        return 1;
    RFPictureDrawing* pictures = rfPictureDrawing();
    if (!pictures)
        return 1;
    auto* picture = static_cast<OsPicture*>(b->loadedPicture);
    if (!picture) {
        const std::u16string name = rfCellString(record_, b->filename, row);
        // The request holds a pointer into the local name string, so the string must live until
        // Load returns.
        RFPictureRequest request{record_, context_->dc, name.c_str(), RF_PICTURE_ALL_FRAMES, 0,
            rect.right - rect.left, rect.bottom - rect.top, rfCellLong(record_, b->page, row),
            rfCellLong(record_, b->rotation, row)};
        if (b->transparentColor) {
            request.flags |= RF_PICTURE_TRANSPARENT;
            request.transparent =
                static_cast<COLORREF>(rfCellLong(record_, b->transparentColor, row));
        }
        // An empty name skips the load. The record then keeps a null picture, and the next paint
        // evaluates the name again.
        picture = name.empty() ? nullptr : pictures->Load(request);
        b->loadedPicture = picture;
    }
    if (!picture)
        return 1;
    if (Printing()) {
        pictures->Print(picture, context_->dc, rect.left, rect.top);
    } else {
        pictures->Draw(picture, context_->dc, rect.left, rect.top);
        if (pictures->IsAnimated(picture)) {
            // Must be asked before the next call, which appends a missing entry and would make
            // every animation look known. Row -1 gives the control a single entry instead of one
            // for each row.
            const bool fresh = FindAnimation(control->Record(), -1, nullptr, 0) < 0;
            const int32_t entry = FindAnimation(control->Record(), -1, picture, 1);
            RFPaintCache* cache = record_->output->paint;
            if (entry >= 0) {
                RFAnimation& a = cache->animations[entry];
                // A new entry gets the delay of the current frame. A known one keeps its delay
                // until a frame falls due.
                if (fresh)
                    a.delay = pictures->FrameDelay(picture);
                // The mark is cleared as it is used, so one due frame advances the picture once
                // however often the control is repainted.
                if (a.frameDue) {
                    a.frameDue = 0;
                    pictures->NextFrame(picture);
                    a.delay = pictures->FrameDelay(picture);
                }
                // The frame goes to the report's window, not to the paint DC that took the picture
                // above.
                pictures->DrawFrame(picture, record_->window, rect.left, rect.top);
            }
        }
    }
    // Works on the pixels already drawn, so it has to follow the picture.
    if (rfCellLong(record_, b->invert, row) != 0)
        InvertRect(context_->dc, &rect);
    // An expression may give another picture for the next row, so the loaded one is freed and the
    // pointer cleared to force a new load. The invert cell is not among the tests because it does
    // not affect what is loaded.
    if (expression(b->filename) || expression(b->transparentColor) || expression(b->rotation) ||
        expression(b->page)) {
        pictures->Free(picture);
        b->loadedPicture = nullptr;
    }
    return 1;
}

// Shared by the three closed shapes. GDI outlines them with the selected pen and fills them with
// the selected brush, so both are selected before the switch.
int32_t RFPainter::PaintShape(RFGob* control, int kind)
{
    auto* s = rfGobRecordAs<RFShapeRecord>(control->Record());
    RECT rect;
    if (!Place(control, &rect, true) || !InUpdate(rect))
        return 1;
    const int16_t noCache = rfNoGdiCache(record_);
    rfSelectPen(record_, &s->pen, context_, noCache);
    rfApplyBackground(record_, &s->background, context_);
    rfSelectBrush(record_, &s->brush, context_);
    HDC dc = context_->dc;
    switch (kind) {
    case kEllipse:
        Ellipse(dc, rect.left, rect.top, rect.right, rect.bottom);
        break;
    case kRectangle:
        Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
        break;
    default:
        // The corner sizes are cells too, evaluated for the current row and converted to pixels.
        RoundRect(dc, rect.left, rect.top, rect.right, rect.bottom,
            rfCellPixels(record_, s->ellipseWidth, Row()),
            rfCellPixels(record_, s->ellipseHeight, Row()));
        break;
    }
    // Without the GDI cache the pen belongs to this one drawing and is released as soon as the
    // shape is done.
    if (noCache)
        rfReleasePen(context_);
    return 1;
}

int32_t RFPainter::VisitEllipse(RFEllipseGob* control)
{
    return control ? PaintShape(static_cast<RFGob*>(control), kEllipse) : 0;
}
int32_t RFPainter::VisitRectangle(RFRectGob* control)
{
    return control ? PaintShape(static_cast<RFGob*>(control), kRectangle) : 0;
}
int32_t RFPainter::VisitRoundRectangle(RFRoundRectGob* control)
{
    return control ? PaintShape(static_cast<RFGob*>(control), kRoundRectangle) : 0;
}

// A line has two end points instead of a rectangle, so it does its own sliding and conversion to
// window pixels rather than calling Place.
int32_t RFPainter::VisitLine(RFLineGob* control)
{
    auto* gob = static_cast<RFGob*>(control);
    if (!control)
        return 0;
    RFObjectRecord* r = gob->Record();
    auto* line = rfGobRecordAs<RFLineRecord>(r);
    const int32_t row = Row();
    const RFUnitScale scale = rfReportUnitScale(record_);
    int32_t x1 = rfCellPixels(record_, line->x1, row), x2 = rfCellPixels(record_, line->x2, row);
    int32_t y1 = rfCellPixels(record_, line->y1, row), y2 = rfCellPixels(record_, line->y2, row);
    // The left (upper) end slides; the other end moves by as much.
    if (r->flags & RF_GOB_SLIDELEFT) {
        // The ends may be stored in either order, so the cell of the leftmost one is chosen for
        // sliding.
        RFValueCell* left = x2 < x1 ? line->x2 : line->x1;
        const int32_t slid =
            rfUnitsToPixelsX(scale, rfSlideLeftX(record_, r, context_->dc, left, row));
        // With x1 at 100, x2 at 40 and a slid position of 25, the shift is -15 and the ends become
        // 85 and 25. The length and slope stay the same.
        const int32_t shift = slid - std::min(x1, x2);
        x1 += shift;
        x2 += shift;
    }
    if (r->flags & (RF_GOB_SLIDEUP_ALL | RF_GOB_SLIDEUP_DIRECTLY)) {
        // The same for the vertical direction, with the upper end deciding the shift.
        RFValueCell* upper = y2 < y1 ? line->y2 : line->y1;
        const int32_t slid =
            rfUnitsToPixelsY(scale, rfSlideUpY(record_, r, context_->dc, upper, row));
        const int32_t shift = slid - std::min(y1, y2);
        y1 += shift;
        y2 += shift;
    }
    // Conversion comes after sliding, because the slid positions are in report pixels. The y
    // values also get rowOffset, which moves them from the band to the current row.
    x1 = rfToWindowX(record_, context_->rightPane, x1, true);
    x2 = rfToWindowX(record_, context_->rightPane, x2, true);
    y1 = rfToWindowY(record_, context_->band, y1 + context_->rowOffset, true);
    y2 = rfToWindowY(record_, context_->band, y2 + context_->rowOffset, true);
    // A horizontal or vertical line has no height or width, and an empty rectangle would meet no
    // update region. One pixel on each side turns a line at y 50 into a test from 49 to 51.
    RECT test{
        std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::max(x1, x2) + 1, std::max(y1, y2) + 1};
    if (!InUpdate(test))
        return 1;
    const int16_t noCache = rfNoGdiCache(record_);
    rfSelectPen(record_, &line->pen, context_, noCache);
    rfApplyBackground(record_, &line->background, context_);
    MoveToEx(context_->dc, x1, y1, nullptr);
    LineTo(context_->dc, x2, y2);
    if (noCache)
        rfReleasePen(context_);
    return 1;
}

// Finds the rectangle, draws the border and hands the inside to the graph subsystem, if one is
// installed.
int32_t RFPainter::VisitGraph(RFGob* control)
{
    if (!control)
        return 0;
    RFObjectRecord* r = control->Record();
    const bool fills = r->flags & RF_GOB_SIZETODISPLAY;
    RECT rect;
    // Place is the fallback when the control does not fill the display or when FillReportRect
    // refuses because the report is nested.
    if (!(fills && FillReportRect(&rect)) && !Place(control, &rect, true))
        return 1;
    // A graph that fills the display has no border, so its outer rectangle is worked out with
    // border 0.
    const int32_t border = fills ? 0 : rfCellLong(record_, control->BorderCell(), Row());
    RFPaintAccentHelper accent(record_);
    RECT outer;
    accent.OuterRect(border, rect, &outer);
    if (!InUpdate(outer))
        return 0;
    if (!fills)
        accent.DrawBorder(context_, r, rect, border, nullptr);
    // The subsystem may cause another paint while it draws. Without this test the same control
    // would be entered again from inside its own drawing.
    if (!InUpdate(rect) || g_drawingHosted == r)
        return 1;
    RFHostedDrawing& hosted = rfHostedDrawing();
    if (!hosted.graph)
        return 1;
    // The previous value is put back afterwards rather than null, so that a hosted control drawn
    // inside another leaves the outer one still marked.
    RFObjectRecord* before = g_drawingHosted;
    g_drawingHosted = r;
    const bool direct = Printing() || Metafile();
    // For a metafile, text and sizes are measured on the reference DC when there is one. Otherwise
    // the drawing DC serves for both.
    HDC measure = Metafile() && context_->referenceDC ? context_->referenceDC : context_->dc;
    hosted.graph(record_, r, Row(), rect, context_->dc, measure, direct, Nested());
    g_drawingHosted = before;
    return 1;
}

// Follows the same steps as VisitGraph, but places the object without autosizing and skips the
// border work altogether when it fills the display.
int32_t RFPainter::VisitOle(RFGob* control)
{
    if (!control)
        return 0;
    RFObjectRecord* r = control->Record();
    const bool fills = r->flags & RF_GOB_SIZETODISPLAY;
    RECT rect;
    if (!(fills && FillReportRect(&rect)) && !Place(control, &rect, false))
        return 1;
    if (!fills) {
        const int32_t border = rfCellLong(record_, control->BorderCell(), Row());
        RFPaintAccentHelper accent(record_);
        RECT outer;
        accent.OuterRect(border, rect, &outer);
        if (!InUpdate(outer))
            return 0;
        accent.DrawBorder(context_, r, rect, border, nullptr);
    }
    if (!InUpdate(rect) || g_drawingHosted == r)
        return 1;
    RFHostedDrawing& hosted = rfHostedDrawing();
    if (!hosted.ole)
        return 1;
    // Marks the object for the length of the call, as for graphs, and then restores the outer
    // mark.
    RFObjectRecord* before = g_drawingHosted;
    g_drawingHosted = r;
    hosted.ole(record_, r, Row(), rect, context_->dc);
    g_drawingHosted = before;
    return 1;
}

int32_t RFPainter::PaintHostedCell(RFGob* control, RFHostedCellDraw draw)
{
    if (!control)
        return 0;
    // The drawing callback receives the report record and may change the evaluation row. The saved
    // row is restored on every path below, so the controls painted next still see their own row.
    const int32_t saved = Row();
    RECT rect;
    if (Place(control, &rect, true)) {
        const int32_t border = rfCellLong(record_, control->BorderCell(), Row());
        RFPaintAccentHelper accent(record_);
        RECT outer;
        accent.OuterRect(border, rect, &outer);
        if (InUpdate(outer)) {
            accent.DrawBorder(context_, control->Record(), rect, border, nullptr);
            // With no callback installed, the control still gets its border but its inside stays
            // as it is.
            if (InUpdate(rect) && draw)
                draw(record_, context_, Row(), control->Record());
        }
    }
    record_->evaluationRow = saved;
    return 1;
}

int32_t RFPainter::VisitInkPicture(RFGob* control)
{
    return PaintHostedCell(control, rfHostedDrawing().inkCell);
}

int32_t RFPainter::VisitTableBlob(RFGob* control)
{
    return PaintHostedCell(control, rfHostedDrawing().blobCell);
}

// The nested report is drawn first and its border last, because the border goes around the area
// the child actually took.
int32_t RFPainter::VisitNestedReport(RFGob* control)
{
    if (!control)
        return 0;
    RFTableRecord* table = record_->table;
    // Without rows in the primary buffer there is no row to draw the nested report for.
    if (!table || !table->primary || table->primary->Count() == 0)
        return 1;
    RFHostedDrawing& hosted = rfHostedDrawing();
    if (!hosted.nested)
        return 1;
    RECT area;
    if (!Place(control, &area, true))
        return 1;
    // Starts as the placed area, so the border has a valid rectangle even if the callback does not
    // change it.
    RECT childArea = area;
    // A false result ends the visit without a border.
    if (!hosted.nested(record_, control->Record(), Row(), area, context_, &childArea))
        return 1;
    const int32_t border = rfCellLong(record_, control->BorderCell(), Row());
    if (border == 0)
        return 1;
    RFPaintAccentHelper accent(record_);
    RECT outer;
    accent.OuterRect(border, childArea, &outer);
    // The clip is set to the border's outer rectangle, which may reach beyond the band area
    // selected before. A metafile gets no region, and its clip is left alone.
    const vx::gdi::GdiObject<HRGN> region(Metafile() ? nullptr : CreateRectRgnIndirect(&outer));
    if (region)
        SelectClipRgn(context_->dc, region);
    accent.DrawBorder(context_, control->Record(), childArea, border, nullptr);
    // Returns to the clip of the band being painted, so that the controls after this one are cut
    // as before. A null clip removes the clipping.
    if (region)
        SelectClipRgn(context_->dc, context_->clip);
    return 1;
}
