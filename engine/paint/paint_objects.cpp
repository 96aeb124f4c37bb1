/*
 * Turns the font, brush, pen and colour cells of a control into state on the context's device. The
 * three select functions look up a node with the same values in the report's cache, add one if
 * there is none, and create the drawing object when the node lacks it. The control's block keeps
 * its node in `realized`, so constant cells need no new evaluation, while the context keeps what
 * the device was last given. The context must therefore be forgotten when its device changes.
 * Freeing the cached objects here leaves the nodes in their lists.
 */
#include "engine/paint/paint_objects.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/controls/background_block.h"
#include "engine/controls/brush_block.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/font_block.h"
#include "engine/controls/pen_block.h"
#include "engine/expr/colors.h"
#include "engine/expr/report_scale.h"
#include "engine/paint/paint_context.h"
#include "platform/base/mul_div.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/fonts/sh_font.h"

namespace {

// A flag bit beside the colour value, tested before the value is converted to RGB.
constexpr uint32_t kTransparent = 0x20000000;
constexpr BYTE kTrueTypeOnly = 7;  // OUT_TT_ONLY_PRECIS

// A new zeroed node of a cache list, appended at its end unless `listed` is
// false (a node made for one draw only); null when memory runs out.
template <typename Node>
Node* newNode(RFReportRecord* report, Node** list, bool listed)
{
    auto* node = static_cast<Node*>(memAlloc(report->context, sizeof(Node), nullptr));
    if (!node)
        return nullptr;
    // Null handles mean "not made yet": the select functions create a drawing object when they
    // find none in the node.
    std::memset(node, 0, sizeof *node);
    if (listed) {
        // The pointer moves to the address of each `next`, so an empty list and a filled one are
        // extended by the same assignment.
        while (*list)
            list = &(*list)->next;
        *list = node;
    }
    return node;
}

bool printing(const RFReportRecord* r) { return r->stateA & RF_A_PRINTING; }
bool preview(const RFReportRecord* r) { return r->stateA & RF_A_PRINT_PREVIEW; }
bool metafile(const RFReportRecord* r) { return r->stateB & RF_B_METAFILE_OUTPUT; }

// Cells are evaluated for this row, so the caller must set it before a control's font, colours,
// brush or pen are applied.
int32_t row(const RFReportRecord* r) { return r->evaluationRow; }

// An expression can give another value for each row, so what was made from it before cannot simply
// be reused.
bool isExpression(const RFValueCell* cell) { return cell && cell->expression; }

// Asks the device itself, whereas printing() reads the report's state; the font slot depends on
// the device.
bool printerDevice(HDC dc)
{
    int technology = GetDeviceCaps(dc, TECHNOLOGY);
    return technology == DT_RASPRINTER || technology == DT_PLOTTER;
}

// A zoom of 0 counts as not set, like 100.
bool zoomed(const RFReportRecord* r)
{
    return (r->zoom != 0 && r->zoom != 100) ||
        (preview(r) && r->previewZoom != 0 && r->previewZoom != 100);
}

// Printer pixels per screen pixel: 600 over 96 dpi gives 6.25. Without printing, output state or
// known resolutions the factor is 1.
double scaleOf(const RFReportRecord* r, bool across)
{
    if (!printing(r) || !r->output)
        return 1.0;
    int32_t printer = across ? r->output->printerDpiX : r->output->printerDpiY;
    int32_t screen = across ? r->logPixelsX : r->logPixelsY;
    if (printer <= 0 || screen <= 0)
        return 1.0;
    return static_cast<double>(printer) / screen;
}

RFPaintCache* cacheOf(RFReportRecord* report) { return rfPaintCacheOf(report); }

// Selects a font into the DC, and into the reference DC in metafile output.
void selectFont(RFReportRecord* report, RFPaintContext* context, HFONT font, int16_t extra)
{
    // Unlike a bitmap, one font may be selected into two device contexts at once.
    SelectObject(context->dc, font);
    SetTextCharacterExtra(context->dc, extra);
    if (metafile(report) && context->referenceDC) {
        SelectObject(context->referenceDC, font);
        SetTextCharacterExtra(context->referenceDC, extra);
    }
}

// The point size of the realised font on the DC.
int realisedPoints(HDC dc)
{
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    // Height without internal leading is the character height: 16 pixels with 3 of leading at 96
    // dpi is 13 * 72 / 96 = 9.75, rounded to 10 points.
    return MulDiv(metrics.tmHeight - metrics.tmInternalLeading, 72, GetDeviceCaps(dc, LOGPIXELSY));
}

// The character extra spacing that makes screen text as wide as the same
// text on the printer (print preview with the font bias setting 1).
int16_t printerExtra(RFPaintContext* context, HFONT screenFont, const LOGFONTW& font)
{
    HDC printer = context->referenceDC;
    // Only a negative height, which asks for a character height, is scaled to the printer; other
    // fonts get no extra spacing.
    if (!printer || font.lfHeight >= 0)
        return 0;
    // The same point size on the printer: -13 at 96 dpi becomes -81 at 600 dpi.
    LOGFONTW onPrinter = font;
    onPrinter.lfHeight = -MulDiv(
        -font.lfHeight, GetDeviceCaps(printer, LOGPIXELSY), GetDeviceCaps(context->dc, LOGPIXELSY));
    const vx::gdi::GdiObject<HFONT> printerFont(shCreateFontIndirect(&onPrinter));
    if (!printerFont)
        return 0;
    TEXTMETRICW p{}, s{};
    {
        const vx::gdi::Selection onDevice(printer, printerFont);
        GetTextMetricsW(printer, &p);
    }
    HGDIOBJ oldScreen = SelectObject(context->dc, screenFont);
    GetTextMetricsW(context->dc, &s);
    SelectObject(context->dc, oldScreen);
    int px = GetDeviceCaps(printer, LOGPIXELSX), sx = GetDeviceCaps(context->dc, LOGPIXELSX);
    if (px <= 0 || sx <= 0)
        return 0;
    // Both average widths are turned into thousandths of an inch, and the difference into
    // thousandths of a screen pixel; 499 rounds it. With 45 at 600 dpi and 6 at 96 dpi: 75 - 62 =
    // 13, times 96 is 1248, plus 499 is 1747, so 1 extra pixel per character.
    int64_t extra =
        (static_cast<int64_t>(p.tmAveCharWidth) * 1000 / px - s.tmAveCharWidth * 1000LL / sx) * sx +
        499;
    return static_cast<int16_t>(extra / 1000);
}

}  // namespace

double rfPrintScaleX(const RFReportRecord* report) { return scaleOf(report, true); }
double rfPrintScaleY(const RFReportRecord* report) { return scaleOf(report, false); }
double rfPrintScaleMin(const RFReportRecord* report)
{
    return std::min(rfPrintScaleX(report), rfPrintScaleY(report));
}

// The two zooms multiply, the second only in print preview: a zoom of 150 with a preview zoom of
// 50 gives 0.75.
double rfZoomFactor(const RFReportRecord* report)
{
    double factor = report->zoom != 0 && report->zoom != 100 ? report->zoom / 100.0 : 1.0;
    if (preview(report) && report->previewZoom > 0 && report->previewZoom != 100)
        factor *= report->previewZoom / 100.0;
    return factor;
}

// Reads the setting without creating a cache; a report that has none yet answers 0.
int16_t rfNoGdiCache(RFReportRecord* report)
{
    RFPaintCache* cache = report->output ? report->output->paint : nullptr;
    return cache ? cache->noCache : 0;
}

// Evaluates the block's cells into a LOGFONT and answers 1 when at least one cell is an
// expression, which tells rfSelectControlFont to evaluate the block again next time. A null block
// gives a zeroed font and 0.
int rfMakeLogFont(RFReportRecord* report, const RFFontBlock* block, LOGFONTW* font, HDC dc)
{
    // The cached fonts are compared byte by byte, so the characters behind the face name must be
    // zero as well, or equal fonts would not match.
    std::memset(font, 0, sizeof *font);
    if (!block)
        return 0;
    auto value = [&](RFFontSlot slot) {
        return rfCellLong(report, block->cells[slot], row(report));
    };
    // A height from an expression can be anything: the DC gets one it can make.
    font->lfHeight = rfFontHeightPixels(report, value(RF_FONT_HEIGHT), dc);
    font->lfWidth = std::clamp(value(RF_FONT_WIDTH), 0, RF_MAX_FONT_PIXELS);
    // Angles are in tenths of a degree, and whole turns are taken off: 4500 becomes 900. A
    // negative angle keeps its sign.
    font->lfEscapement = value(RF_FONT_ESCAPEMENT) % 3600;
    font->lfOrientation = value(RF_FONT_ORIENTATION) % 3600;
    font->lfWeight = std::clamp(value(RF_FONT_WEIGHT), 0, 1000);
    font->lfItalic = static_cast<BYTE>(value(RF_FONT_ITALIC) != 0);
    font->lfUnderline = static_cast<BYTE>(value(RF_FONT_UNDERLINE) != 0);
    font->lfStrikeOut = static_cast<BYTE>(value(RF_FONT_STRIKETHROUGH) != 0);
    font->lfCharSet = static_cast<BYTE>(value(RF_FONT_CHARSET));
    int32_t family = value(RF_FONT_FAMILY);
    int32_t pitch = value(RF_FONT_PITCH);
    // The family goes into the high four bits and the pitch into the low ones: family 2 with pitch
    // 2 gives 34. Values out of range count as 0.
    font->lfPitchAndFamily = static_cast<BYTE>(
        (family >= 1 && family <= 5 ? family * 16 : 0) + (pitch == 1 || pitch == 2 ? pitch : 0));
    std::u16string face = rfCellString(report, block->cells[RF_FONT_FACE], row(report));
    // A longer name is cut to leave room for the terminator, which the zeroed structure already
    // supplies.
    size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
    std::memcpy(font->lfFaceName, face.data(), n * sizeof(WCHAR));
    for (const RFValueCell* cell : block->cells)
        if (isExpression(cell))
            return 1;
    return 0;
}

// Works in two steps: settle which node the block uses, then get that node's font for this device.
// With `measure` the font is made and its metrics are recorded, but the device keeps its own font
// and context->font is not touched.
void rfSelectControlFont(
    RFReportRecord* report, RFFontBlock* block, RFPaintContext* context, int measure, int noCache)
{
    RFPaintCache* cache = cacheOf(report);
    if (!block || !cache)
        return;
    auto* node = static_cast<RFFontNode*>(block->realized);
    // The node is kept unless an expression drives it or caching is off. Measuring can stop if the
    // measuring font exists; drawing can stop if the node is the one last selected. Otherwise the
    // slot code below still has to make or select the font.
    if (node && !block->realizeAgain && !noCache) {
        if (measure) {
            if (node->measure)
                return;
        } else if (node == context->font) {
            return;
        } else {
            context->font = node;
        }
    } else {
        // The block gives up its old node before it takes another. A count of zero removes nothing
        // here, so the search may find the same node again.
        if (node && node->uses > 0)
            --node->uses;
        LOGFONTW font;
        int driven = rfMakeLogFont(report, block, &font, context->dc);
        node = nullptr;
        if (!noCache)
            for (RFFontNode* f = cache->fonts; f && !node; f = f->next)
                if (std::memcmp(&f->logfont, &font, sizeof font) == 0)
                    node = f;
        if (!node) {
            node = newNode(report, &cache->fonts, !noCache);
            if (!node)
                return;
            node->logfont = font;
        }
        ++node->uses;
        block->realized = node;
        block->realizeAgain = static_cast<int16_t>(driven);
        if (!measure)
            context->font = node;
    }
    const bool printer = printerDevice(context->dc);
    // One node serves several devices with separate fonts. A printer device takes the printer slot
    // even when measuring.
    HFONT* slot = printer ? &node->printer : measure ? &node->measure : &node->screen;
    if (*slot) {
        if (!measure)
            selectFont(report, context, *slot, node->charExtra);
        return;
    }
    // A copy, because node->logfont is the search key and must not pick up the precision and
    // quality set below.
    LOGFONTW font = node->logfont;
    const bool trueTypeOnly = zoomed(report);
    if (trueTypeOnly)
        font.lfOutPrecision = kTrueTypeOnly;
    font.lfQuality = static_cast<BYTE>(printer || trueTypeOnly ? 2 : 1);
    vx::gdi::GdiObject<HFONT> made(shCreateFontIndirect(&font));
    if (!made)
        return;
    HGDIOBJ before = SelectObject(context->dc, made);
    if (trueTypeOnly) {
        int dpi = GetDeviceCaps(context->dc, LOGPIXELSY);
        // Compares the points asked for with those realised: a height of -12 at 96 dpi asks for 9.
        // If a zoomed font comes out larger than asked, Tahoma replaces it.
        int asked = font.lfHeight < 0 ? -MulDiv(font.lfHeight, 72, dpi)
                                      : shFontPointSize(context->dc, &font);
        if (asked < realisedPoints(context->dc)) {
            LOGFONTW tahoma = font;
            tahoma.lfCharSet = 0;
            std::memset(tahoma.lfFaceName, 0, sizeof tahoma.lfFaceName);
            std::memcpy(tahoma.lfFaceName, u"Tahoma", 6 * sizeof(WCHAR));
            if (HFONT other = shCreateFontIndirect(&tahoma)) {
                // The replacement is selected first, so that the earlier font is no longer in the
                // device when reset lets go of it.
                SelectObject(context->dc, other);
                made.reset(other);
            }
        }
    }
    int16_t extra = 0;
    if (preview(report) && !printer && report->fontBias == 1)
        extra = printerExtra(context, made, node->logfont);
    *slot = made.release();
    if (!measure) {
        node->charExtra = extra;
        selectFont(report, context, *slot, extra);
    }
    // In metafile output the line height comes from the reference device, not from the metafile's
    // own.
    HDC metrics = metafile(report) && context->referenceDC ? context->referenceDC : context->dc;
    HGDIOBJ metricsOld = metrics != context->dc ? SelectObject(metrics, *slot) : nullptr;
    TEXTMETRICW tm{};
    GetTextMetricsW(metrics, &tm);
    if (metricsOld)
        SelectObject(metrics, metricsOld);
    node->lineHeight = static_cast<int16_t>(tm.tmHeight + tm.tmExternalLeading);
    // The width-to-height ratio of the screen font, for autosizing.
    constexpr int32_t kRatioScale = 100000;
    // The ratio is stored only from an unbiased screen font outside a zoomed preview. An average
    // width of 6 on a line height of 16 gives 37500.
    const bool previewZoomed =
        preview(report) && report->previewZoom != 0 && report->previewZoom != 100;
    if (!printer && report->fontBias == 0 && !previewZoomed)
        block->averageWidthRatio =
            node->lineHeight > 0 ? tm.tmAveCharWidth * kRatioScale / node->lineHeight : 0;
    if (measure)
        SelectObject(context->dc, before);
}

void rfApplyBackground(RFReportRecord* report, RFBackgroundCells* cells, RFPaintContext* context)
{
    if (!cells)
        return;
    int32_t mode = rfCellLong(report, cells->mode, row(report));
    auto color = static_cast<uint32_t>(rfCellLong(report, cells->color, row(report)));
    // A control that names no background colour leaves what lies under it.
    if (!cells->color)
        color = kTransparent;
    // Either the colour's flag or mode 1 makes the background transparent. With mode 1 alone the
    // colour is still given to the device below.
    const bool transparent = (color & kTransparent) || mode == 1;
    const int16_t wanted = transparent ? 1 : 0;
    if (wanted != context->backgroundMode) {
        context->backgroundMode = wanted;
        SetBkMode(context->dc, transparent ? TRANSPARENT : OPAQUE);
        if (metafile(report) && context->referenceDC)
            SetBkMode(context->referenceDC, transparent ? TRANSPARENT : OPAQUE);
    }
    if (color & kTransparent)
        return;
    // Masked to 24 bits, the value cannot be negative and so never equals the -1 that stands for
    // unknown.
    auto rgb = static_cast<int32_t>(rfColorToRGB(color) & 0xFFFFFF);
    if (rgb != context->backgroundColor) {
        context->backgroundColor = rgb;
        SetBkColor(context->dc, static_cast<COLORREF>(rgb));
    }
}

void rfApplyTextColor(RFReportRecord*, int32_t color, RFPaintContext* context)
{
    // The monochrome mapping of printers on systems before the new shell
    // does not arise here: the platform is a new-shell system.
    if (color == context->textColor)
        return;
    SetTextColor(context->dc, rfColorToRGB(static_cast<uint32_t>(color)) & 0xFFFFFF);
    // The report's own colour value is kept, not the RGB, since that is what the next call
    // compares.
    context->textColor = color;
}

void rfSelectBrush(RFReportRecord* report, RFBrushCells* cells, RFPaintContext* context)
{
    RFPaintCache* cache = cacheOf(report);
    if (!cells || !cache)
        return;
    // Without caching, the objects made for earlier controls are dropped here, but the nodes stay,
    // so pointers kept in `realized` remain usable.
    if (cache->noCache)
        rfFreeGdiCache(report, 0);
    auto* node = static_cast<RFBrushNode*>(cells->realized);
    const bool driven = isExpression(cells->hatch) || isExpression(cells->color);
    if (!node || driven || cells->changed) {
        auto style = static_cast<int16_t>(rfCellLong(report, cells->hatch, row(report)));
        COLORREF rgb =
            rfColorToRGB(static_cast<uint32_t>(rfCellLong(report, cells->color, row(report)))) &
            0xFFFFFF;
        if (node && node->uses > 0)
            --node->uses;
        node = nullptr;
        for (RFBrushNode* b = cache->brushes; b && !node; b = b->next)
            if (b->color == rgb && b->style == style)
                node = b;
        if (!node) {
            node = newNode(report, &cache->brushes, true);
            if (!node)
                return;
            node->color = rgb;
            node->style = style;
        }
        ++node->uses;
        cells->realized = node;
        cells->changed = 0;
    }
    if (!node->brush) {
        // The report's hatch codes in the order of their GDI styles.
        static constexpr int kHatches[6] = {
            HS_HORIZONTAL, HS_BDIAGONAL, HS_VERTICAL, HS_CROSS, HS_FDIAGONAL, HS_DIAGCROSS};
        // Styles 0 to 5 are hatches and 6 is solid. Any other style leaves the brush null, and the
        // stock null brush selected below then fills nothing.
        if (node->style >= 0 && node->style <= 5)
            node->brush = CreateHatchBrush(kHatches[node->style], node->color);
        else if (node->style == 6)
            node->brush = CreateSolidBrush(node->color);
    }
    // Selected on every call, without the check against the context that fonts and pens have.
    SelectObject(context->dc, node->brush ? node->brush : GetStockObject(NULL_BRUSH));
    context->brush = node;
}

void rfSelectPen(RFReportRecord* report, RFPenCells* cells, RFPaintContext* context, int noCache)
{
    RFPaintCache* cache = cacheOf(report);
    if (!cells || !cache)
        return;
    auto* node = static_cast<RFPenNode*>(cells->realized);
    const bool driven =
        isExpression(cells->style) || isExpression(cells->width) || isExpression(cells->color);
    if (node && !driven && !cells->changed && !noCache) {
        // The handle is tested as well, because the node outlives its pen when the drawing objects
        // are released.
        if (node == context->pen && node->pen)
            return;
    } else {
        auto style = static_cast<int16_t>(rfCellLong(report, cells->style, row(report)));
        int32_t width = rfCellPixels(report, cells->width, row(report));
        // While printing, a constant width without a unit grows with the printer's resolution: 2
        // at a scale of 6.25 is 12.5, cut to 12. With no width cell the evaluated default is
        // scaled in the same way.
        if (printing(report) && !isExpression(cells->style) && !isExpression(cells->width) &&
            (!cells->width || cells->width->unit == RF_UNIT_NONE))
            width = static_cast<int32_t>(width * rfPrintScaleX(report));
        width = std::clamp(width, 0, RF_MAX_FONT_PIXELS);
        COLORREF rgb =
            rfColorToRGB(static_cast<uint32_t>(rfCellLong(report, cells->color, row(report)))) &
            0xFFFFFF;
        if (node && node->uses > 0)
            --node->uses;
        node = nullptr;
        // With noCache the search is skipped and the node made below stays out of the shared list.
        if (!noCache)
            for (RFPenNode* p = cache->pens; p && !node; p = p->next)
                if (p->style == style && p->width == width && p->color == rgb)
                    node = p;
        if (!node) {
            node = newNode(report, &cache->pens, !noCache);
            if (!node)
                return;
            node->style = style;
            node->width = static_cast<int16_t>(width);
            node->color = rgb;
        }
        ++node->uses;
        cells->realized = node;
        cells->changed = 0;
    }
    if (!node->pen) {
        // A style outside 1 to 6 draws solid and a width of 0 becomes 1. The node keeps the values
        // asked for, since they are its search key.
        int style = node->style >= 1 && node->style <= 6 ? node->style : PS_SOLID;
        int width = node->width > 0 ? node->width : 1;
        // GDI draws dashes and dots with CreatePen only at width 1; a wider pen would come out
        // solid, so the pattern wins over the width.
        if (style != PS_SOLID && style != PS_NULL && style != PS_INSIDEFRAME)
            width = 1;
        node->pen = CreatePen(style, width, node->color);
    }
    SelectObject(context->dc, node->pen);
    context->pen = node;
}

void rfReleasePen(RFPaintContext* context)
{
    if (!context->pen)
        return;
    // The stock pen takes the place of the current one first, because a pen must not be deleted
    // while it is selected.
    SelectObject(context->dc, GetStockObject(BLACK_PEN));
    vx::gdi::dropHeld(context->pen->pen);
    context->pen = nullptr;
}

// Drops drawing objects only; nodes, use counts and line heights stay. A nonzero keepScreen spares
// the screen and measuring fonts, but brushes and pens go in either case.
void rfFreeGdiCache(RFReportRecord* report, int keepScreen)
{
    RFPaintCache* cache = report->output ? report->output->paint : nullptr;
    if (!cache)
        return;
    for (RFFontNode* f = cache->fonts; f; f = f->next) {
        vx::gdi::dropHeld(f->printer);
        if (!keepScreen) {
            vx::gdi::dropHeld(f->screen);
            vx::gdi::dropHeld(f->measure);
        }
    }
    for (RFBrushNode* b = cache->brushes; b; b = b->next)
        vx::gdi::dropHeld(b->brush);
    for (RFPenNode* p = cache->pens; p; p = p->next)
        vx::gdi::dropHeld(p->pen);
}
