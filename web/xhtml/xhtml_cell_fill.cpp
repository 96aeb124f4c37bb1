// The render cell of a control for one row of an XHTML page; see the header.

#include "web/xhtml/xhtml_cell_fill.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/attribute_cells.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/text_gob.h"
#include "runtime/memory/mem_context.h"
#include "web/html/control_text.h"
#include "web/xhtml/css_values.h"

namespace {

// Turns one control and one row into a render cell and the text to show. rfXhtmlFillCell resets
// both outputs, lets cellsFor reduce the control's record to the value cells the kinds share,
// evaluates these for the row, and then takes the font from fillFont and the text from textOf. The
// switches in cellsFor and textOf and the test in rfXhtmlFillsKind name the same five kinds, so a
// new kind has to be added to all three.
constexpr uint32_t kTransparentBit = 0x20000000;
constexpr int32_t kTransparentMode = 1;
constexpr int32_t kPointsPerInch = 72;
constexpr int32_t kNeutralResolution = 1000;
constexpr int32_t kPercent = 100;
constexpr int32_t kNetscapeCharPercent = 90;
constexpr int32_t kOtherCharPercent = 60;
constexpr int32_t kFixedPitch = 1;
constexpr int16_t kLastAlignment = 3;
// The ", " before a generic family.
constexpr size_t kFamilySeparator = 2;

// Any other family value, 0 for instance, leaves the choice to the pitch in familyText.
enum FontFamily : int32_t {
    kRoman = 1,
    kSwiss = 2,
    kModern = 3,
    kScript = 4,
    kDecorative = 5,
};

// The cells the text kinds share.
struct TextCells {
    // Borrowed pointers into the control's record. A null pointer marks a cell the kind does not
    // have; the fill tests width and font for that before it uses them.
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;
    RFValueCell* x;
    RFValueCell* y;
    RFValueCell* width;
    RFValueCell* height;
    RFValueCell* alignment;
    RFValueCell* border;
};

// Serves any record type with fields of these names. The values are matched to TextCells by
// position, so both lists must keep the same order.
template <class Record>
TextCells cellsOf(Record* r)
{
    return {
        r->font, r->background, r->color, r->x, r->y, r->width, r->height, r->alignment, r->border};
}

// Returns false for a kind without these cells and leaves `out` unset, so the caller must not read
// it then.
bool cellsFor(RFObjectRecord* control, TextCells& out)
{
    switch (control->type) {
    case RF_GOB_COLUMN:
        out = cellsOf(rfGobRecordAs<RFColumnRecord>(control));
        return true;
    case RF_GOB_COMPUTE:
        out = cellsOf(rfGobRecordAs<RFComputeRecord>(control));
        return true;
    case RF_GOB_TEXT:
        out = cellsOf(rfGobRecordAs<RFTextRecord>(control));
        return true;
    case RF_GOB_BITMAP: {
        auto* r = rfGobRecordAs<RFBitmapRecord>(control);
        // A picture has no font, text colour, background or alignment cells of its own.
        out = {nullptr, {}, nullptr, r->x, r->y, r->width, r->height, nullptr, r->border};
        return true;
    }
    case RF_GOB_BUTTON: {
        auto* r = rfGobRecordAs<RFButtonRecord>(control);
        out = {r->font, r->background, r->color, r->x, r->y, r->width, r->height, nullptr, nullptr};
        return true;
    }
    default:
        return false;
    }
}

std::u16string widen(const char* text)
{
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// The result begins with ", " so that it can follow a face name directly; fillFont cuts these two
// characters off when there is no face.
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

// Derives line height and character width in page lengths from the font's point size, and builds
// the CSS font text from size, face and generic family.
void fillFont(const RFXhtmlFillContext& context, RFFontBlock* font, RFRenderCell& cell)
{
    RFReportRecord* report = context.report;
    auto value = [&](RFFontSlot slot) {
        return rfCellLong(report, font->cells[slot], context.row);
    };
    const int32_t height = value(RF_FONT_HEIGHT);
    const int32_t ownResolution = context.ownScale.screenY > 0 ? context.ownScale.screenY : 96;
    // A negative height is already a point size: -10 means 10 points. A positive one is in the
    // report's units and goes through pixels: 16 pixels at 96 to the inch are 16 * 72 / 96 = 12
    // points.
    const int32_t points = height < 0
        ? -height
        : rfUnitsToPixelsY(context.ownScale, height) * kPointsPerInch / ownResolution;
    const int32_t pageResolution =
        report->units == RF_UNITS_PIXELS ? ownResolution : kNeutralResolution;
    // Ten points are 10 * 1000 / 72 = 138 thousandths of an inch, or 13 pixels at 96 to the inch.
    // A zoom of 150 then turns 138 into 207; the integer divisions round down.
    int32_t lineHeight = points * pageResolution / kPointsPerInch;
    if (report->zoom > 0)
        lineHeight = lineHeight * report->zoom / kPercent;
    cell.lineHeight = lineHeight;
    // An estimate from the line height, not a measured width: 138 gives 82 at 60 percent and 124
    // at 90 percent.
    cell.charWidth =
        lineHeight * (context.netscape ? kNetscapeCharPercent : kOtherCharPercent) / kPercent;
    cell.fontWeight = static_cast<int16_t>(value(RF_FONT_WEIGHT));
    cell.italic = value(RF_FONT_ITALIC) != 0;
    cell.underline = value(RF_FONT_UNDERLINE) != 0;
    cell.strikeThrough = value(RF_FONT_STRIKETHROUGH) != 0;
    const std::u16string face =
        rfCssFontFace(rfCellString(report, font->cells[RF_FONT_FACE], context.row));
    // Without a size the text takes the medium size, without a face the
    // generic family, so that weight, slant and decoration still apply.
    if (points > 0) {
        char size[32];
        std::snprintf(size, sizeof size, "%dpt ", points);
        cell.font = widen(size);
    } else {
        cell.font = u"medium ";
    }
    const std::u16string family = familyText(value(RF_FONT_FAMILY), value(RF_FONT_PITCH));
    // Ten points of a swiss font with the face Arial read 10pt "Arial", sans-serif; without the
    // face they read 10pt sans-serif.
    if (face.empty())
        cell.font +=
            family.empty() ? std::u16string(u"sans-serif") : family.substr(kFamilySeparator);
    else
        cell.font += (context.netscape ? face : u"\"" + face + u"\"") + family;
}

std::u16string textOf(const RFXhtmlFillContext& context, RFObjectRecord* control)
{
    RFReportRecord* report = context.report;
    switch (control->type) {
    case RF_GOB_COLUMN:
        // A column of a later row of a detail of several rows shows that row.
        return rfColumnDisplayText(report, rfGobRecordAs<RFColumnRecord>(control),
            rfControlRow(report, control->band, control, context.row));
    case RF_GOB_COMPUTE: {
        std::u16string shown;
        int32_t color = 0;
        // The returned text is allocated from the report's memory context, so it is copied and
        // then freed there. A null result shows as an empty text, and the colour that comes with
        // it is not used.
        if (char16_t* text =
                rfComputeText(report, rfGobRecordAs<RFComputeRecord>(control), &color)) {
            shown = text;
            memFree(report->context, text);
        }
        return shown;
    }
    case RF_GOB_TEXT:
        return rfCellString(report, rfGobRecordAs<RFTextRecord>(control)->text, context.row);
    case RF_GOB_BITMAP: {
        // The picture's file as a URL path: backslashes become slashes.
        std::u16string name =
            rfCellString(report, rfGobRecordAs<RFBitmapRecord>(control)->filename, context.row);
        for (char16_t& c : name) {
            if (c == u'\\')
                c = u'/';
        }
        return name;
    }
    case RF_GOB_BUTTON:
        return rfCellString(report, rfGobRecordAs<RFButtonRecord>(control)->text, context.row);
    default:
        return {};
    }
}

}  // namespace

bool rfXhtmlFillsKind(int16_t kind)
{
    return kind == RF_GOB_COLUMN || kind == RF_GOB_COMPUTE || kind == RF_GOB_TEXT ||
        kind == RF_GOB_BITMAP || kind == RF_GOB_BUTTON;
}

void rfXhtmlFillCell(const RFXhtmlFillContext& context, RFObjectRecord* control, RFRenderCell& cell,
    std::u16string& text)
{
    // Resetting both outputs first lets a caller pass the same cell and string for one control
    // after another, as writeRows does.
    cell.init();
    text.clear();
    TextCells cells;
    if (!control || !cellsFor(control, cells))
        return;
    RFReportRecord* report = context.report;
    const int32_t row = context.row;
    cell.x = rfCellPixels(report, cells.x, row);
    cell.y = rfCellPixels(report, cells.y, row);
    // RF_CELL_NONE keeps a missing width apart from a width of 0; the region leaves such a control
    // out of the page's width.
    cell.width = cells.width ? rfCellPixels(report, cells.width, row) : RF_CELL_NONE;
    cell.height = rfCellPixels(report, cells.height, row);
    const int32_t alignment = rfCellLong(report, cells.alignment, row);
    // Values outside 0 to 3 become 0, so 5 and -1 are both treated as the first alignment.
    cell.alignment =
        static_cast<int16_t>(alignment >= 0 && alignment <= kLastAlignment ? alignment : 0);
    cell.borderStyle = static_cast<int16_t>(rfCellLong(report, cells.border, row));
    cell.textColor = rfCellLong(report, cells.color, row);
    const int32_t mode = rfCellLong(report, cells.background.mode, row);
    const uint32_t background =
        static_cast<uint32_t>(rfCellLong(report, cells.background.color, row));
    // Either the mode or the colour's own bit makes a control transparent. The cell still records
    // a colour, namely the one that shows through from behind.
    if (mode == kTransparentMode || (background & kTransparentBit)) {
        cell.transparent = 1;
        cell.backgroundColor = static_cast<int32_t>(context.bandColor);
    } else {
        cell.backgroundColor = static_cast<int32_t>(background);
    }
    if (cells.font)
        fillFont(context, cells.font, cell);
    // Texts are read-only; a column is as its protection says.
    cell.readOnly = control->type == RF_GOB_COMPUTE || control->type == RF_GOB_TEXT;
    if (control->type == RF_GOB_COLUMN) {
        const RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
        // The protection is evaluated for this row, so one column can be read-only in some rows
        // and editable in others; without a protection cell it is editable.
        cell.readOnly = column->protect && rfCellLong(report, column->protect, row) != 0;
        cell.tabIndex = column->tabOrder;
        cell.multiLine = (column->columnFlags & RF_COLF_MULTILINE) != 0;
        // Needs the line height that fillFont has set. A height of 500 with lines of 138 gives 3
        // rows, and a control lower than one line still gets 1.
        if (cell.multiLine && cell.lineHeight > 0)
            cell.textRows = static_cast<int16_t>(std::max(1, cell.height / cell.lineHeight));
    }
    text = textOf(context, control);
}
