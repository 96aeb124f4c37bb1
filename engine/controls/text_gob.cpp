/*
 * Defines the text clause and measures how much room a text needs in a row. Parsing and modifying
 * run on the keyword and attribute tables alone; the one hook checks that a finished record is
 * complete. The two autosize methods evaluate the record's cells for the row and pass the results
 * to free measuring functions, which take a font block and a string and so do not depend on a text
 * record. Heights come from a replaceable measuring function when one is set and a device context
 * is given, otherwise from DrawText.
 */
#include "engine/controls/text_gob.h"

#include <cstddef>
#include <optional>

#include "engine/base/report_record.h"
#include "engine/base/text_alignment.h"
#include "engine/controls/cell_values.h"
#include "engine/model/value_cells.h"
#include "platform/gdi/gdi_owners.h"

namespace {

// ACCENT and BORDER share id 6, so both words reach the border cell. The count 30 is repeated in
// kRFTextKind and has to follow any change here.
const RFKeywordEntry kKeywords[30] = {
    {u"ACCENT", 6, 0},
    {u"ACCESSIBLEDESCRIPTION", 0, 1},
    {u"ACCESSIBLENAME", 1, 1},
    {u"ACCESSIBLEROLE", 2, 1},
    {u"ALIGNMENT", 5, 1},
    {u"ATTRIBUTES", 3, 1},
    {u"BAND", 14, 1},
    {u"BORDER", 6, 1},
    {u"COLOR", 4, 1},
    {u"HEIGHT", 11, 1},
    {u"HEIGHT.AUTOSIZE", 12, 1},
    {u"HIDESNAKED", 22, 0},
    {u"HTML.APPENDEDHTML", 28, 1},
    {u"HTML.LINK", 24, 1},
    {u"HTML.LINKARGS", 26, 1},
    {u"HTML.LINKTARGET", 25, 1},
    {u"HTML.VALUEISHTML", 27, 1},
    {u"MOVEABLE", 16, 1},
    {u"NAME", 7, 1},
    {u"POINTER", 8, 1},
    {u"RESIZEABLE", 15, 1},
    {u"SLIDELEFT", 20, 1},
    {u"SLIDEUP", 21, 1},
    {u"TAG", 17, 1},
    {u"TEXT", 19, 1},
    {u"TYPE", 18, 1},
    {u"VISIBLE", 23, 1},
    {u"WIDTH", 13, 1},
    {u"X", 9, 1},
    {u"Y", 10, 1},
};

// The kind table and WriteRole take fields as byte offsets, so RFTextRecord has to stay a type
// that offsetof accepts.
#define AT(member) static_cast<uint32_t>(offsetof(RFTextRecord, member))

constexpr RFAttrRow kAttrs[] = {
    rfGobCell(
        0, rfAttrField<&RFTextRecord::accessibleDescription>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobCell(1, rfAttrField<&RFTextRecord::accessibleName>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobAccessibleRole(2, rfAttrField<&RFTextRecord::accessibleRole>()),
    rfGobCell(
        4, rfAttrField<&RFTextRecord::color>(), RF_KIND_NUMBER, RF_UNIT_NONE, RF_GOB_MARK_REPAINT),
    rfGobCell(5, rfAttrField<&RFTextRecord::alignment>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT),
    rfGobCell(6, rfAttrField<&RFTextRecord::border>(), RF_KIND_NUMBER, RF_UNIT_NONE,
        RF_GOB_MARK_REPAINT | RF_GOB_MARK_EXTENT),
    rfGobCell(9, rfAttrField<&RFTextRecord::x>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(10, rfAttrField<&RFTextRecord::y>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobCell(11, rfAttrField<&RFTextRecord::height>(), RF_KIND_NUMBER, RF_UNIT_Y, 0),
    rfGobFlag(12, RFGobAttr::FlagBoolean, RF_GOB_HEIGHT_AUTOSIZE),
    rfGobCell(
        13, rfAttrField<&RFTextRecord::width>(), RF_KIND_NUMBER, RF_UNIT_X, RF_GOB_MARK_EXTENT),
    rfGobCell(19, rfAttrField<&RFTextRecord::text>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
    rfGobRow(24, RFGobAttr::HtmlLink, rfAttrField<&RFTextRecord::link>()),
    rfGobRow(25, RFGobAttr::HtmlLinkTarget, rfAttrField<&RFTextRecord::link>()),
    rfGobRow(26, RFGobAttr::HtmlLinkArgs, rfAttrField<&RFTextRecord::link>()),
    rfGobCell(27, rfAttrField<&RFTextRecord::valueIsHtml>(), RF_KIND_BOOLEAN, RF_UNIT_NONE, 0),
    rfGobCell(28, rfAttrField<&RFTextRecord::appendedHtml>(), RF_KIND_STRING, RF_UNIT_NONE, 0),
};

// Position, size and text are required; a clause without, say, a width gives 1 and is refused.
// Colour, alignment, border and the rest may stay null.
int finishText(RFParseContext*, RFObjectRecord* record)
{
    auto* t = rfGobRecordAs<RFTextRecord>(record);
    return t->x && t->y && t->width && t->height && t->text ? 0 : 1;
}

}  // namespace

// The entries go by position. The three null hooks are the places where the table blob kind has
// its own parser, link step and discard step; no row of kAttrs here is marked as the kind's own.
const RFGobKind kRFTextKind = {
    RF_GOB_TEXT,
    kKeywords,
    30,
    kAttrs,
    static_cast<int32_t>(sizeof(kAttrs) / sizeof(kAttrs[0])),
    sizeof(RFTextRecord),
    AT(font),
    AT(background),
    {AT(x), AT(y), AT(width), AT(height), AT(border)},
    nullptr,
    finishText,
    nullptr,
    nullptr,
};

int rfParseText(RFParseContext* ctx, RFObjectRecord** out)
{
    return rfGobParse(ctx, kRFTextKind, out);
}

RFTextGob::RFTextGob(RFObjectRecord* record) : RFGob(record, kRFTextKind) { }

void RFTextGob::WriteSyntax(RFParseContext* ctx)
{
    RFTextRecord* t = Text();
    rfContextAppend(ctx, u"text(");
    WriteCommon(ctx);
    // Font and background are optional blocks that write their own attributes, so each is skipped
    // when absent.
    if (font_)
        font_->WriteSyntax(ctx);
    if (background_)
        background_->WriteSyntax(ctx);
    WriteAttr(ctx, t->color, u"color");
    WriteAttr(ctx, t->alignment, u"alignment");
    WriteAttr(ctx, t->border, u"border");
    WriteAttr(ctx, t->x, u"x");
    WriteAttr(ctx, t->y, u"y");
    WriteAttr(ctx, t->height, u"height");
    WriteAttr(ctx, t->width, u"width");
    WriteAttr(ctx, t->text, u"text");
    WriteHtmlLink(ctx, t->link);
    WriteAttr(ctx, t->valueIsHtml, u"html.valueishtml");
    WriteAttr(ctx, t->appendedHtml, u"html.appendedhtml");
    WriteAttr(ctx, t->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, t->accessibleName, u"accessiblename");
    WriteRole(ctx, AT(accessibleRole));
    rfContextAppend(ctx, u")\r\n");
}

// Frees the blocks, the four cells listed and the link, and leaves the record in place with its
// position, size and text cells. Each freed cell becomes null so that a later pass does not free
// it twice.
void RFTextGob::Release(RFParseContext* ctx)
{
    RFTextRecord* t = Text();
    ReleaseBlocks(ctx);
    for (RFValueCell** cell : {&t->color, &t->alignment, &t->border, &t->valueIsHtml}) {
        FreeValue(ctx, *cell);
        *cell = nullptr;
    }
    rfGobFreeLink(ctx, &t->link);
}

// The common 0x0D10 is DT_WORDBREAK, DT_NOCLIP, DT_CALCRECT and DT_NOPREFIX: wrap and measure
// without drawing. Right adds DT_RIGHT (2), centre DT_CENTER (1) and justify DT_INTERNAL (0x1000).
uint32_t rfGobDrawTextFlags(int32_t alignment)
{
    switch (alignment) {
    case RF_ALIGN_RIGHT:
        return 0x0D12;
    case RF_ALIGN_CENTER:
        return 0x0D11;
    case RF_ALIGN_JUSTIFY:
        return 0x1D10;
    default:
        return 0x0D10;
    }
}

namespace {

// One measuring function shared by all reports. While it is null, or after null is set again,
// heights come from DrawText.
RFGobTextMeasure g_textMeasure = nullptr;

}  // namespace

void rfSetGobTextMeasure(RFGobTextMeasure measure) { g_textMeasure = measure; }

RFGobTextMeasure rfGobTextMeasure() { return g_textMeasure; }

int32_t rfGobTextHeight(RFReportRecord* report, RFFontBlock* font, HDC dc, int32_t row,
    int32_t width, int32_t height, int32_t alignment, const std::u16string& text,
    bool externalLeading)
{
    // Blank text takes no height at all, and the test comes first so that no font is made for it.
    if (rfGobBlankText(text.c_str()))
        return 0;
    // The measuring function gets the flags unchanged, including the justify bit that is masked
    // out for DrawText below.
    if (g_textMeasure && dc)
        return g_textMeasure(report, font, dc, row, width, rfGobDrawTextFlags(alignment), text);
    RECT rect = {0, 0, width, height};
    // The font is declared before its selection, so on return the selection ends first and the
    // font is not deleted while the device context still uses it.
    const vx::gdi::GdiObject<HFONT> made(rfFontCreate(report, font, row, dc));
    std::optional<vx::gdi::Selection> withFont;
    if (made)
        withFont.emplace(dc, made);
    // The platform's DrawText lays out justified text like left-aligned
    // text; the heights are the same.
    UINT flags = rfGobDrawTextFlags(alignment) & ~DT_INTERNAL;
    if (externalLeading)
        flags |= DT_EXTERNALLEADING;
    // With DT_CALCRECT nothing is drawn; the text wraps at the given width and the return value is
    // its height. The length -1 makes DrawText stop at the terminating null.
    return DrawTextW(dc, text.c_str(), -1, &rect, flags);
}

int32_t rfGobTextWidth(RFReportRecord* report, const RFFontBlock* font, HDC dc, int32_t row,
    const std::u16string& text, bool ampersands)
{
    std::u16string shown;
    if (ampersands) {
        // A single "&" marks a mnemonic and is not shown; "&&" shows one.
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'&') {
                // "&File" becomes "File" and "A&&B" becomes "A&B". The bounds test comes before
                // the look ahead, so a lone "&" at the end is simply dropped.
                if (i + 1 < text.size() && text[i + 1] == u'&')
                    shown += text[++i];
                continue;
            }
            shown += text[i];
        }
    } else {
        shown = text;
    }
    const vx::gdi::GdiObject<HFONT> made(rfFontCreate(report, font, row, dc));
    std::optional<vx::gdi::Selection> withFont;
    if (made)
        withFont.emplace(dc, made);
    // Starting from zero makes a failed measurement give a width of 0. The text is measured as one
    // line, without wrapping.
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
}

// Width, height, alignment and text may all be expressions, so each is evaluated for this row
// before measuring.
int32_t RFTextGob::AutosizeHeight(RFReportRecord* report, HDC dc, int32_t row)
{
    RFTextRecord* t = Text();
    return rfGobTextHeight(report, t->font, dc, row, rfCellLong(report, t->width, row),
        rfCellLong(report, t->height, row), rfCellLong(report, t->alignment, row),
        rfCellString(report, t->text, row));
}

int32_t RFTextGob::AutosizeWidth(RFReportRecord* report, HDC dc, int32_t row, int32_t)
{
    RFTextRecord* t = Text();
    int32_t alignment = rfCellLong(report, t->alignment, row);
    // Alignments 1 to 3 keep the width of the cell; others, such as 0, take the width of the shown
    // text. The position argument plays no part.
    if (alignment >= 1 && alignment <= 3)
        return rfCellLong(report, t->width, row);
    return rfGobTextWidth(report, t->font, dc, row, rfCellString(report, t->text, row), true);
}

RFGob* rfMakeTextGob(RFObjectRecord* record) { return new RFTextGob(record); }
