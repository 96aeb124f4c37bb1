// The render cell of a control for one row of an HTML form page: position,
// size, colours, the CSS font, alignment, border and the content text, by
// the control's kind (RFHTMLRenderer::fillRenderCell).

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/base/attribute_cells.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/graph_gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/line_gob.h"
#include "engine/controls/shape_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "runtime/memory/mem_context.h"
#include "web/html/html_renderer.h"

namespace {

constexpr int32_t kTransparentMode = 1;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kPercent = 100;
constexpr int32_t kNetscapeCharPercent = 90;
constexpr int32_t kOtherCharPercent = 60;
constexpr int32_t kFixedPitch = 1;
constexpr int16_t kLastAlignment = 3;
constexpr int32_t kDefaultResolution = 96;
constexpr int32_t kDefaultPoints = 10;
// The longest content a cell takes, in characters.
constexpr size_t kMaxTextLength = 32767;
constexpr int32_t kSolidPen = 0;
constexpr int32_t kNullPen = 5;
constexpr int32_t kLastDashedPen = 4;
constexpr int32_t kWidthKindThin = 2;
constexpr int32_t kWidthKindFrame = 1;
constexpr int32_t kBothWays = 3;

enum FontFamily : int32_t {
    kRoman = 1,
    kSwiss = 2,
    kModern = 3,
    kScript = 4,
    kDecorative = 5,
};

// The cells the font-bearing kinds share.
struct TextCells {
    RFFontBlock* font = nullptr;
    RFBackgroundCells background{};
    RFValueCell* color = nullptr;
    RFValueCell* x = nullptr;
    RFValueCell* y = nullptr;
    RFValueCell* width = nullptr;
    RFValueCell* height = nullptr;
    RFValueCell* alignment = nullptr;
    RFValueCell* border = nullptr;
};

template <class Record>
TextCells cellsOf(Record* r)
{
    return {
        r->font, r->background, r->color, r->x, r->y, r->width, r->height, r->alignment, r->border};
}

std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string familyText(int32_t family, int32_t pitch)
{
    switch (family) {
    case kRoman:
    case kModern:
        return u", serif";
    case kSwiss:
        return u", sans-serif";
    case kScript:
        return u", cursive";
    case kDecorative:
        return u", fantasy";
    default:
        return pitch == kFixedPitch ? u", monospaced" : u"";
    }
}

// A text cut to the longest content a cell takes.
void cut(std::u16string& text)
{
    if (text.size() >= kMaxTextLength)
        text.resize(kMaxTextLength - 1);
}

// Every blank as "&nbsp;" (Netscape's positioned layout), within the
// longest content counted with six per entity.
std::u16string blanksAsEntities(const std::u16string& text)
{
    constexpr size_t kEntityLength = 6;
    std::u16string out;
    size_t written = 0;
    for (char16_t c : text) {
        if (c == u' ') {
            if (written + kEntityLength >= kMaxTextLength)
                break;
            out += u"&nbsp;";
            written += kEntityLength;
        } else {
            if (written + 1 >= kMaxTextLength)
                break;
            out += c;
            ++written;
        }
    }
    return out;
}

}  // namespace

// The CSS font, colours, alignment and background of a text-bearing cell.
static void fillFont(RFHTMLRenderer& renderer, const TextCells& cells, RFRenderCell& cell,
    int32_t row, int32_t fallbackColour)
{
    RFReportRecord* report = renderer.reportRecord();
    const RFHTMLGenArgs& args = renderer.args();
    const int32_t alignment = rfCellLong(report, cells.alignment, row);
    cell.alignment =
        static_cast<int16_t>(alignment >= 0 && alignment <= kLastAlignment ? alignment : 0);
    if (cells.color)
        cell.textColor = rfCellLong(report, cells.color, row);
    const int32_t mode = rfCellLong(report, cells.background.mode, row);
    // A control that names no background colour shows what lies under it.
    const auto background = cells.background.color
        ? static_cast<uint32_t>(rfCellLong(report, cells.background.color, row))
        : RF_COLOUR_TRANSPARENT;
    if (mode == kTransparentMode || (background & RF_COLOUR_TRANSPARENT)) {
        cell.transparent = 1;
        cell.backgroundColor = (static_cast<uint32_t>(fallbackColour) & RF_COLOUR_TRANSPARENT)
            ? report->color
            : fallbackColour;
    } else {
        cell.backgroundColor = static_cast<int32_t>(background);
    }
    RFFontBlock* font = cells.font;
    if (!font)
        return;
    auto value = [&](RFFontSlot slot) { return rfCellLong(report, font->cells[slot], row); };
    RFHTML32& w = renderer.writer();
    w.leaveFineUnits();
    const RFUnitScale scale = rfReportUnitScale(report);
    const int32_t resolution = scale.screenY > 0 ? scale.screenY : kDefaultResolution;
    const int32_t height = value(RF_FONT_HEIGHT);
    // Height 0 is the default font's size.
    const int32_t points = height == 0 ? kDefaultPoints
        : height < 0                   ? -height
                     : rfUnitsToPixelsY(scale, height) * kPointsPerInch / resolution;
    w.enterFineUnits();
    int32_t zoomed = points;
    if (report->zoom > 0 && report->zoom != kPercent)
        zoomed = zoomed * report->zoom / kPercent;
    if ((report->stateA & RF_A_PRINT_PREVIEW) && report->previewZoom > 0)
        zoomed = zoomed * report->previewZoom / kPercent;
    cell.lineHeight = zoomed * resolution / kPointsPerInch;
    cell.charWidth =
        cell.lineHeight * (args.netscape ? kNetscapeCharPercent : kOtherCharPercent) / kPercent;
    cell.fontWeight = static_cast<int16_t>(value(RF_FONT_WEIGHT));
    cell.italic = value(RF_FONT_ITALIC) != 0;
    cell.underline = value(RF_FONT_UNDERLINE) != 0;
    cell.strikeThrough = value(RF_FONT_STRIKETHROUGH) != 0;
    std::u16string face = rfCellString(report, font->cells[RF_FONT_FACE], row);
    // The face stays inside its quotes.
    std::erase_if(face, [](char16_t c) { return c == u'"' || c == u'\\' || c < u' '; });
    char size[32];
    std::snprintf(size, sizeof size, "%dpt ", zoomed);
    const std::u16string family = familyText(value(RF_FONT_FAMILY), value(RF_FONT_PITCH));
    // Without a face the generic family names the font.
    if (face.empty())
        cell.font =
            widen(size) + (family.empty() ? std::u16string(u"sans-serif") : family.substr(2));
    else
        cell.font = widen(size) + (args.netscape ? face : u"\"" + face + u"\"") + family;
}

bool RFHTMLRenderer::fillRenderCell(RFObjectRecord* control, RFRenderCell& cell,
    std::u16string& content, int32_t row, int32_t fallbackColour)
{
    content.clear();
    if (!control)
        return false;
    RFReportRecord* report = reportRecord_;
    int32_t at = row >= 0 ? row : currentRow_;
    if (control->type == RF_GOB_COLUMN)
        at += rfColumnRecord(control)->rowInDetail;
    RFEvaluationRowScope scope(report, at);
    const auto eval = [&](RFValueCell* c) { return c ? rfCellEvalLong(report, c) : 0; };
    const auto place = [&](const TextCells& c) {
        cell.x = eval(c.x);
        cell.y = eval(c.y);
        cell.width = c.width ? eval(c.width) : RF_CELL_NONE;
        cell.height = eval(c.height);
        cell.borderStyle = static_cast<int16_t>(rfCellLong(report, c.border, at));
    };
    const bool netscapePositioned = args_.netscape && args_.positionedLayout;
    switch (control->type) {
    case RF_GOB_COLUMN: {
        auto* column = rfColumnRecord(control);
        const TextCells cells = cellsOf(column);
        place(cells);
        fillFont(*this, cells, cell, at, fallbackColour);
        // A column outside the tab order takes no input.
        cell.tabIndex = column->tabOrder == 0 ? RF_CELL_NOT_IN_TAB_ORDER : column->tabOrder;
        cell.readOnly = column->protect && rfCellLong(report, column->protect, at) != 0;
        cell.multiLine = (column->columnFlags & RF_COLF_MULTILINE) != 0;
        if (cell.multiLine && cell.lineHeight > 0)
            cell.textRows = static_cast<int16_t>(std::max(1, cell.height / cell.lineHeight));
        if (at < 0 || at >= rfRowCount(report))
            return true;
        content = rfColumnShownText(report, column, at);
        cut(content);
        return true;
    }
    case RF_GOB_COMPUTE:
    case RF_GOB_TEXT: {
        const TextCells cells = control->type == RF_GOB_TEXT
            ? cellsOf(rfGobRecordAs<RFTextRecord>(control))
            : cellsOf(rfGobRecordAs<RFComputeRecord>(control));
        place(cells);
        correctThinBorder(cell, kBothWays);
        fillFont(*this, cells, cell, at, fallbackColour);
        if (control->type == RF_GOB_TEXT) {
            content = rfCellString(report, rfGobRecordAs<RFTextRecord>(control)->text, at);
        } else {
            int32_t colour = 0;
            if (char16_t* text =
                    rfComputeText(report, rfGobRecordAs<RFComputeRecord>(control), &colour)) {
                content = text;
                memFree(report->context, text);
            }
            if (colour)
                cell.textColor = colour;
            if (script_.definesOnClient(control))
                cell.tabIndex = RF_CELL_NOT_IN_TAB_ORDER - 1;
        }
        if (netscapePositioned)
            content = blanksAsEntities(content);
        else
            cut(content);
        return true;
    }
    case RF_GOB_BITMAP: {
        auto* bitmap = rfGobRecordAs<RFBitmapRecord>(control);
        TextCells cells;
        cells.x = bitmap->x;
        cells.y = bitmap->y;
        cells.width = bitmap->width;
        cells.height = bitmap->height;
        cells.border = bitmap->border;
        place(cells);
        // A picture's border codes as the page draws them.
        if (cell.borderStyle == 1)
            cell.borderStyle = 2;
        else if (cell.borderStyle == 3)
            cell.borderStyle = 6;
        if (thinBordersOn() && cell.borderStyle != 0 && cell.borderStyle != 2 &&
            cell.borderStyle != 4 && cell.borderStyle != RF_CELL_NONE) {
            cell.borderWidth = kWidthKindThin;
            thinBorderPositionCorrection(cell, kBothWays);
            cell.height = std::max(0, cell.height - onePixelStep_);
        }
        content = rfCellString(report, bitmap->filename, at);
        cut(content);
        std::replace(content.begin(), content.end(), u'\\', u'/');
        return true;
    }
    case RF_GOB_BUTTON: {
        auto* button = rfGobRecordAs<RFButtonRecord>(control);
        TextCells cells;
        cells.font = button->font;
        cells.background = button->background;
        cells.color = button->color;
        cells.x = button->x;
        cells.y = button->y;
        cells.width = button->width;
        cells.height = button->height;
        place(cells);
        cell.borderStyle = RF_CELL_NONE;
        fillFont(*this, cells, cell, at, fallbackColour);
        const int32_t align = rfCellLong(report, button->hTextAlign, at);
        cell.alignment = align == 1 ? RF_CELL_ALIGN_LEFT
            : align == 2            ? RF_CELL_ALIGN_RIGHT
                                    : RF_CELL_ALIGN_CENTER;
        content = rfCellString(report, button->text, at);
        cut(content);
        return true;
    }
    case RF_GOB_GROUPBOX: {
        auto* box = rfGobRecordAs<RFGroupBoxRecord>(control);
        TextCells cells;
        cells.font = box->font;
        cells.background = box->background;
        cells.color = box->color;
        cells.x = box->x;
        cells.y = box->y;
        cells.width = box->width;
        cells.height = box->height;
        cells.border = box->border;
        place(cells);
        fillFont(*this, cells, cell, at, fallbackColour);
        cell.borderWidth = kWidthKindFrame;
        constexpr int16_t kShadowBox = 5, kRaised = 6;
        if (cell.borderStyle == kShadowBox)
            cell.borderStyle = 10;
        else if (cell.borderStyle == kRaised)
            cell.borderStyle = 9;
        if (cell.borderStyle != 2) {
            cell.borderWidth = kWidthKindThin;
            correctThinBorder(cell, kBothWays);
        }
        content = rfCellString(report, box->text, at);
        cut(content);
        return true;
    }
    case RF_GOB_LINE: {
        auto* line = rfGobRecordAs<RFLineRecord>(control);
        cell.x = eval(line->x1);
        cell.y = eval(line->y1);
        cell.width = eval(line->x2) - cell.x;
        if (eval(line->y2) != cell.y) {
            cell.height = 0;
            return true;
        }
        const int32_t style = rfCellLong(report, line->pen.style, at);
        cell.height = style == kSolidPen ? eval(line->pen.width) : style == kNullPen ? 0 : -1;
        cell.textColor = rfCellLong(report, line->pen.color, at);
        cell.colorOnly = 1;
        return true;
    }
    case RF_GOB_RECTANGLE: {
        auto* shape = rfGobRecordAs<RFShapeRecord>(control);
        cell.x = eval(shape->x);
        cell.y = eval(shape->y);
        cell.width = eval(shape->width);
        cell.height = eval(shape->height);
        cell.textColor = rfCellLong(report, shape->brush.color, at);
        int32_t pen = rfCellLong(report, shape->pen.color, at);
        if (pen == 0)
            pen = 1;
        else if (pen == -1)
            pen = -2;
        cell.backgroundColor = pen;
        cell.colorOnly = 1;
        const int32_t style = rfCellLong(report, shape->pen.style, at);
        if (style == kSolidPen) {
            cell.borderWidth = kWidthKindThin;
            writer().leaveFineUnits();
            const int32_t width = rfCellPixels(report, shape->pen.width, at);
            writer().enterFineUnits();
            if (width > 0) {
                cell.borderWidth = width;
                cell.font = u"DUMMY";
                return true;
            }
        } else if (style >= 1 && style <= kLastDashedPen) {
            cell.borderWidth = kWidthKindThin;
        }
        cell.borderWidth = 1;
        cell.font = u"DUMMY";
        return true;
    }
    case RF_GOB_GRAPH: {
        if (!args_.renderGraph)
            return true;
        auto* graph = rfGobRecordAs<RFGraphRecord>(control);
        TextCells cells;
        cells.x = graph->x;
        cells.y = graph->y;
        cells.width = graph->width;
        cells.height = graph->height;
        cells.border = graph->border;
        place(cells);
        if (cell.borderStyle != RF_CELL_NONE && cell.borderStyle != 0)
            correctThinBorder(cell, kBothWays);
        return true;
    }
    case RF_GOB_ELLIPSE:
    case RF_GOB_ROUNDRECTANGLE: {
        auto* shape = rfGobRecordAs<RFShapeRecord>(control);
        cell.x = eval(shape->x);
        cell.y = eval(shape->y);
        cell.width = eval(shape->width);
        cell.height = eval(shape->height);
        return true;
    }
    default:
        return false;
    }
}
