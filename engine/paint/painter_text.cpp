// The controls that show text: columns (an item of the row), computed
// fields, static texts, group boxes and buttons.  Each is placed for the
// current row, skipped outside the update region, given its font,
// background and text colour, its border, and its text through one of three
// outputs: the rotated output (fonts with an escapement, metafile output),
// the justified output (justify alignment and autosizing controls) or the
// screen's DrawText.

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/output_state.h"
#include "engine/base/record_flags.h"
#include "engine/base/rendering_engine.h"
#include "engine/base/row_record.h"
#include "engine/base/table_record.h"
#include "engine/base/text_alignment.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/column_keywords.h"
#include "engine/controls/compute_gob.h"
#include "engine/controls/compute_text.h"
#include "engine/controls/gob.h"
#include "engine/controls/group_box_gob.h"
#include "engine/controls/text_gob.h"
#include "engine/data/row_buffer.h"
#include "engine/data/row_positions.h"
#include "engine/expr/expr_functions.h"
#include "engine/model/group.h"
#include "engine/model/report_object.h"
#include "engine/model/tree.h"
#include "engine/paint/accent_helper.h"
#include "engine/paint/justified_text.h"
#include "engine/paint/paint_context.h"
#include "engine/paint/paint_objects.h"
#include "engine/paint/painter.h"
#include "engine/paint/picture_drawing.h"
#include "engine/paint/rotated_text.h"
#include "engine/paint/text_measure.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/resources/resource_name.h"
#include "platform/window/rect.h"

namespace {

// This flag travels in the same word as the DT_ flags, so it has to be masked off before the word
// reaches drawText, which would read it as one of its own.
constexpr uint32_t kJustify = RF_JUSTIFY_JUSTIFY;

// The kind's offset leads to a pointer stored in the record, so the result takes one dereference.
// An offset of zero means the kind has no font, and the result is null.
RFFontBlock* fontOf(RFGob* gob)
{
    const uint32_t offset = gob->Kind().fontOffset;
    return offset
        ? *reinterpret_cast<RFFontBlock**>(reinterpret_cast<char*>(gob->Record()) + offset)
        : nullptr;
}

// Unlike the font, the background cells lie inside the record itself, so the address is returned
// without a dereference and a change made through it changes the record.
RFBackgroundCells* backgroundOf(RFGob* gob)
{
    const uint32_t offset = gob->Kind().backgroundOffset;
    return offset
        ? reinterpret_cast<RFBackgroundCells*>(reinterpret_cast<char*>(gob->Record()) + offset)
        : nullptr;
}

// The text flags of an alignment code.
uint32_t alignmentFlags(int32_t alignment)
{
    switch (alignment) {
    case RF_ALIGN_RIGHT:
        return DT_RIGHT;
    case RF_ALIGN_CENTER:
        return DT_CENTER;
    case RF_ALIGN_JUSTIFY:
        return kJustify;
    // Left alignment and unknown codes both end here, since zero is DT_LEFT.
    default:
        return 0;
    }
}

// The control's own realized font decides. A control without one is judged by the font now in the
// context, so this must be asked after the font has been selected.
bool hasEscapement(RFReportRecord* report, const RFFontBlock* font, const RFPaintContext* context)
{
    (void)report;
    const auto* node = font ? static_cast<const RFFontNode*>(font->realized) : nullptr;
    if (node == nullptr)
        node = context->font;
    return node && node->logfont.lfEscapement > 0;
}

}  // namespace

// Tells whether a control is painted as part of a selected row or group. The band picks the test:
// detail controls look at the row's layout entry and then the tree, header controls at their
// group's tree node. Negative rows and printed output are not highlighted.
bool RFPainter::Highlighted(RFObjectRecord* control, int32_t row) const
{
    if (row < 0 || Printing())
        return false;
    if (control->band == record_->detail) {
        const RFLayoutEntry* entry = rfLayoutEntryOf(record_, row);
        if (entry && (entry->flag & RF_LAYOUT_SELECTED))
            return true;
        // Detail rows are asked about one level below the groups. With a LevelCount() of 2 they
        // are level 2, while the headers found by the loop below are levels 0 and 1.
        return tree_ && tree_->LevelCount() > 0 && tree_->IsSelectedNode(row, tree_->LevelCount());
    }
    if (!tree_ || !tree_->Selected())
        return false;
    int32_t level = 0;
    for (const RFGroupRecord* g = record_->groups; g; g = g->next, ++level)
        if (g->header == control->band)
            return tree_->IsSelectedNode(row, level);
    // A band that is neither the detail nor a group's header has no selected state.
    return false;
}

// Sends text to the rotated output, which takes an alignment code instead of DT_ flags. Right is
// tested before centre, and anything else gets the code for the left. The other flags, such as
// word break or single line, go no further than this.
void RFPainter::DrawTextOnReference(const WCHAR* text, const RECT& rect, uint32_t flags)
{
    const uint32_t code = (flags & DT_RIGHT) ? 2121 : (flags & DT_CENTER) ? 2117 : 2115;
    const LOGFONTW* font = context_->font ? &context_->font->logfont : nullptr;
    // A metafile's text is laid out against the reference device when there is one; otherwise the
    // drawing context serves as its own reference.
    HDC reference = Metafile() && context_->referenceDC ? context_->referenceDC : context_->dc;
    paintDrawRotatedText(context_->dc, text, &rect, font, code, reference);
}

// Ends the use of a control's font. With the GDI cache on it does nothing and the font stays in
// the context; with the cache off the handle is given up here, so the call has to follow the last
// text output of the control.
void RFPainter::AfterText()
{
    RFFontNode* node = context_->font;
    if (!rfNoGdiCache(record_) || !node)
        return;
    for (HFONT* slot : {&node->screen, &node->printer, &node->measure}) {
        if (*slot) {
            vx::gdi::dropHeld(*slot);
            // At most one handle is dropped in a call: the first filled slot in the order screen,
            // printer, measure.
            break;
        }
    }
    // Cleared so that later code, such as the fallback in hasEscapement, does not read a node
    // whose handle has been given up.
    context_->font = nullptr;
}

// The common last stage for columns, computed fields and static texts. Font, background and colour
// go into the context first, because the line height, the escapement test and the choice of output
// below all read them from there. The caller has already placed the control and tested the update
// region.
int32_t RFPainter::PaintText(RFGob* control, const RECT& rect, const WCHAR* text, int32_t textColor,
    uint32_t flags, int32_t border, bool rightToLeft, bool allowJustified)
{
    RFObjectRecord* r = control->Record();
    RFFontBlock* font = fontOf(control);
    rfSelectControlFont(record_, font, context_, 0, rfNoGdiCache(record_));
    rfApplyBackground(record_, backgroundOf(control), context_);
    // A detail that shows several rows is not highlighted as one, and neither is the preview.
    const bool highlighted = Highlighted(r, Row()) && record_->rowsPerDetail <= 1 && !Preview();
    if (highlighted) {
        textColor = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
        // Highlighted text must not fill its own background. The context's copy of the mode is
        // changed together with the device's, because the choice of output below goes by the copy.
        if (context_->backgroundMode != 1) {
            context_->backgroundMode = 1;
            SetBkMode(context_->dc, TRANSPARENT);
        }
    }
    rfApplyTextColor(record_, textColor, context_);
    // A cell of the user's cell selection is painted highlighted.
    RFViewService* view = report_->ViewService();
    if (view && record_->selection && !Printing() &&
        (r->type == RF_GOB_COLUMN || r->type == RF_GOB_COMPUTE)) {
        // A column may show a later row of its detail, so its offset is added: Row() 6 with
        // rowInDetail 2 is cell row 8. A computed field belongs to the detail's first row.
        const int32_t row = Row() + (r->type == RF_GOB_COLUMN ? rfColumnRecord(r)->rowInDetail : 0);
        view->SelectionPaintCell(context_, r, row);
    }
    RFPaintAccentHelper(record_).DrawBorder(context_, r, rect, border, nullptr);
    // The single-line rule: a control lower than a line and a half.
    const int32_t line =
        context_->font ? context_->font->lineHeight : paintLineHeight(context_->dc);
    // With a line height of 16 the limit is 16 + 8 = 24: a box 23 high becomes a single line, one
    // 24 high keeps its word wrap. DT_VCENTER is added here because DrawText honours it for single
    // lines.
    if ((flags & DT_WORDBREAK) && rect.bottom - rect.top < line + line / 2) {
        flags = (flags & ~DT_WORDBREAK) | DT_SINGLELINE;
        if (Printing())
            flags |= DT_VCENTER;
    }
    // Autosizing controls take the justified output even when their alignment is left, right or
    // centre. Right-to-left text and callers that pass allowJustified as false, as for
    // definitions, do not.
    const bool justified = allowJustified &&
        ((r->flags & RF_GOB_HEIGHT_AUTOSIZE) || (flags & kJustify)) && !rightToLeft;
    // Captures by reference, so it sees the flags as the single-line rule left them. The rectangle
    // is copied because both outputs take a pointer they could write through.
    auto output = [&] {
        RECT box = rect;
        if (justified) {
            const uint32_t j = (flags & DT_CENTER ? RF_JUSTIFY_CENTER : 0) |
                (flags & DT_RIGHT ? RF_JUSTIFY_RIGHT : 0) | (flags & kJustify);
            paintDrawJustifiedText(context_->dc, text, -1, &box, j, context_->clip);
        } else {
            const uint32_t screen = (flags & ~kJustify) | (rightToLeft ? DT_RTLREADING : 0);
            rfRendererOf(record_).drawText(context_->dc, text, -1, &box, screen);
        }
    };
    const bool escapement = hasEscapement(record_, font, context_);
    // Tested first, so right-to-left text goes to drawText with DT_RTLREADING whatever the
    // escapement, the background mode or the kind of device.
    if (rightToLeft) {
        output();
    } else if (context_->backgroundMode == 1) {
        if (escapement || Metafile())
            DrawTextOnReference(text, rect, flags);
        else
            output();
    } else if (escapement) {
        // Rotated text does not follow the edges of its box, so the box is not filled for it and
        // the device stays in its opaque mode.
        DrawTextOnReference(text, rect, flags);
    } else {
        {
            // The inner block ends before the text is drawn. The selection is destroyed before the
            // brush, in reverse order of declaration, so the brush is out of the device context
            // when its owner lets it go.
            const vx::gdi::GdiObject<HBRUSH> brush(
                CreateSolidBrush(static_cast<COLORREF>(context_->backgroundColor)));
            const vx::gdi::Selection withBrush(context_->dc, brush);
            PatBlt(context_->dc, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, PATCOPY);
        }
        // The whole box has just been filled, so the text itself is drawn transparent. The mode
        // goes back to OPAQUE afterwards because context_->backgroundMode still says opaque, and
        // the next control relies on the two agreeing.
        SetBkMode(context_->dc, TRANSPARENT);
        if (Metafile())
            DrawTextOnReference(text, rect, flags);
        else
            output();
        SetBkMode(context_->dc, OPAQUE);
    }
    AfterText();
    return 1;
}

// Returns 0 for a control of another type or one outside the update region, and 1 when it was
// painted or could not be placed.
int32_t RFPainter::VisitText(RFTextGob* control)
{
    auto* gob = static_cast<RFGob*>(control);
    if (!control || gob->Record()->type != RF_GOB_TEXT)
        return 0;
    auto* t = rfGobRecordAs<RFTextRecord>(gob->Record());
    RECT rect;
    if (!Place(gob, &rect, true))
        return 1;
    const int32_t row = Row();
    const int32_t border = rfCellLong(record_, t->border, row);
    RECT outer;
    RFPaintAccentHelper(record_).OuterRect(border, rect, &outer);
    // The test uses the rectangle with the border counted in, so a control of which just the
    // border needs repainting is not skipped. A control with an escapement cell is painted
    // regardless, since turned text can reach outside its box.
    if (!InUpdate(outer) && !(t->font && t->font->cells[RF_FONT_ESCAPEMENT]))
        return 0;
    const std::u16string text = rfCellString(record_, t->text, row);
    uint32_t flags = alignmentFlags(rfCellLong(record_, t->alignment, row)) | DT_WORDBREAK;
    // On paper, a text without a border may run past its box unless the report asks for clipping.
    // Grid-like reports keep the clip, so that a text stays within its cell.
    if (Printing() && !rfIsGridLike(record_) && border == 0 &&
        !(record_->printFlags & RF_PRINT_CLIPTEXT))
        flags |= DT_NOCLIP;
    // DT_NOPREFIX is not among the flags here, so an ampersand in a static text marks an access
    // key, unlike in columns and computed fields.
    return PaintText(
        gob, rect, text.c_str(), rfCellLong(record_, t->color, row), flags, border, false, true);
}

// Shows the expression's value, or its source while the report shows definitions. A bitmap
// expression leaves before PaintText, because its value is the name of a picture and not a text to
// print.
int32_t RFPainter::VisitCompute(RFComputeGob* control)
{
    auto* gob = static_cast<RFGob*>(control);
    if (!control)
        return 0;
    auto* c = rfGobRecordAs<RFComputeRecord>(gob->Record());
    if (!c->expression)
        return 1;
    RECT rect;
    if (!Place(gob, &rect, true))
        return 1;
    const int32_t row = Row();
    const int32_t border = rfCellLong(record_, c->border, row);
    RECT outer;
    RFPaintAccentHelper(record_).OuterRect(border, rect, &outer);
    if (!InUpdate(outer) && !(c->font && c->font->cells[RF_FONT_ESCAPEMENT]))
        return 0;
    const bool definition = record_->stateA & RF_A_SHOWDEFINITION;
    int32_t formatColor = 0;
    std::u16string text;
    if (definition) {
        const RFValueCell* cell = c->expression;
        text = cell->source ? cell->source : u"";
        // What follows the last tab is shown: a source of "a", tab, "b" gives "b", and one without
        // a tab is shown whole.
        const size_t tab = text.rfind(u'\t');
        if (tab != std::u16string::npos)
            text = text.substr(tab + 1);
    } else if (char16_t* computed = rfComputeText(record_, c, &formatColor)) {
        text = computed;
        // The computed text belongs to the caller and comes from the record's memory context, so
        // it is copied and then freed there. A null result leaves the text empty.
        memFree(record_->context, computed);
    }
    const RFExprNode* top = c->expression->expression;
    if (!definition && top && top->kind == RFK_BITMAP) {
        DrawValuePicture(gob->Record(), row, text.c_str(), rect);
        RFPaintAccentHelper(record_).DrawBorder(context_, gob->Record(), rect, border, nullptr);
        return 1;
    }
    // DT_NOPREFIX keeps an ampersand in the data as a plain character.
    uint32_t flags = alignmentFlags(rfCellLong(record_, c->alignment, row)) | DT_NOPREFIX |
        (definition ? DT_SINGLELINE : DT_WORDBREAK);
    // Zero means that the display format gave no colour, and the colour attribute is used.
    const int32_t color = formatColor ? formatColor : rfCellLong(record_, c->color, row);
    return PaintText(gob, rect, text.c_str(), color, flags, border, false, !definition);
}

// Paints one cell in one of three ways: the edit service draws check boxes, radio buttons and
// drop-downs shown as a border; DrawValuePicture draws columns that hold picture names; PaintText
// draws the rest. A drop-down the service leaves undrawn falls through to the text.
int32_t RFPainter::VisitColumn(RFColumnGob* control)
{
    auto* gob = static_cast<RFGob*>(control);
    if (!control)
        return 0;
    RFColumnRecord* c = rfColumnRecord(gob->Record());
    const int32_t shownRow = Row() + c->rowInDetail;
    RFTableRecord* table = record_->table;
    // When a detail shows several rows, the last one can reach past the end of the primary buffer.
    // With 10 rows, Row() 9 and rowInDetail 1 give row 10, and that cell is skipped.
    if (!table || !table->primary || shownRow < 0 || shownRow >= table->primary->Count())
        return 0;
    RECT rect;
    if (!Place(gob, &rect, true, false))
        return 1;
    const uint32_t style = rfColumnStyleBit(c->style);
    const bool asBorder =
        (style == RF_STYLE_DDLB && (c->style & rfColumnStyleOption(kColDdlbUseasborder)->mask)) ||
        (style == RF_STYLE_DDRF && (c->style & rfColumnStyleOption(kColDdrfUseasborder)->mask));
    // Row-dependent attributes are read for shownRow and not for Row(), so that each cell of a
    // multi-row detail gets the values of its own row.
    const int32_t border = asBorder ? 2 : rfCellLong(record_, c->border, shownRow);
    RECT outer;
    RFPaintAccentHelper(record_).OuterRect(border, rect, &outer);
    if (!InUpdate(outer) && !(c->font && c->font->cells[RF_FONT_ESCAPEMENT]))
        return 0;
    if (style == RF_STYLE_CHECKBOX || style == RF_STYLE_RADIO ||
        (asBorder && (style == RF_STYLE_DDLB || style == RF_STYLE_DDRF))) {
        rfSelectControlFont(record_, c->font, context_, 0, rfNoGdiCache(record_));
        rfApplyBackground(record_, &c->background, context_);
        // The item itself is the edit style's drawing; a drop-down's arrow
        // has its text drawn beside it.
        RFEditService* edit = record_->object ? record_->object->EditService() : nullptr;
        const int32_t drawn =
            edit ? edit->PaintItem(context_->dc, gob->Record(), shownRow, rect) : 1;
        // Check boxes and radio buttons end here whatever the service returned. A drop-down goes
        // on when PaintItem returned 0. Without an edit service the item counts as drawn, so no
        // text follows.
        if (drawn || (style != RF_STYLE_DDLB && style != RF_STYLE_DDRF))
            return 1;
    }
    std::u16string text;
    int32_t formatColor = 0;
    if (record_->stateA & RF_A_SHOWDEFINITION) {
        if (gob->Record()->name)
            text = gob->Record()->name;
        else if (const RFColumnDef* def = rfTableColumn(table, c->id); def && def->name)
            text = def->name;
    } else if (style == RF_STYLE_DDLB || style == RF_STYLE_DDRF ||
        (c->style & rfColumnStyleOption(kColEditCodetable)->mask && style == RF_STYLE_EDIT) ||
        (c->style & rfColumnStyleOption(kColEditmaskCodetable)->mask &&
            style == RF_STYLE_EDITMASK)) {
        // A list's item shows its display value, not the data value it
        // stores.
        text = rfColumnShownText(record_, c, shownRow);
    } else {
        // Of the three sources of text this one can set formatColor; list items and definitions
        // leave it zero and take the colour attribute.
        text = rfColumnDisplayText(record_, c, shownRow, &formatColor);
    }
    // Leaves room for a terminating zero: a size of 256 keeps 255 UTF-16 units.
    if (context_->textBuffer && context_->textBufferSize > 0 &&
        text.size() >= static_cast<size_t>(context_->textBufferSize))
        text.resize(static_cast<size_t>(context_->textBufferSize - 1));
    if (c->columnFlags & RF_COLF_BITMAPNAME) {
        DrawValuePicture(gob->Record(), shownRow, text.c_str(), rect);
        return 1;
    }
    if (record_->stateC & RF_C_REPLACETAB) {
        std::u16string spaced;
        // A tab becomes four spaces wherever it stands; it does not advance to a tab stop.
        for (char16_t ch : text)
            spaced += ch == u'\t' ? std::u16string(u"    ") : std::u16string(1, ch);
        text = spaced;
    }
    // A right-to-left column is set to the right and its alignment attribute is not read. A shown
    // definition comes before both and stays on a single line at the left.
    const bool rightToLeft = gob->Record()->flags & RF_GOB_RIGHTTOLEFT;
    uint32_t flags = DT_NOPREFIX;
    if (record_->stateA & RF_A_SHOWDEFINITION)
        flags |= DT_SINGLELINE;
    else if (rightToLeft)
        flags |= DT_RIGHT | DT_WORDBREAK;
    else
        flags |= alignmentFlags(rfCellLong(record_, c->alignment, shownRow)) | DT_WORDBREAK;
    // The display format's colour wins over the colour attribute.
    const int32_t color = formatColor ? formatColor : rfCellLong(record_, c->color, shownRow);
    return PaintText(gob, rect, text.c_str(), color, flags, border, rightToLeft,
        !(record_->stateA & RF_A_SHOWDEFINITION));
}

// Draws the picture a cell's value names. A picture already being animated for this control and
// row is used again; otherwise it is loaded through pictures_. An empty name, a missing picture
// service or a rectangle outside the update region draws nothing.
void RFPainter::DrawValuePicture(
    RFObjectRecord* control, int32_t row, const WCHAR* name, const RECT& rect)
{
    RFPictureDrawing* pictures = rfPictureDrawing();
    if (!pictures || !name || !name[0] || !InUpdate(rect))
        return;
    const int32_t index = FindAnimation(control, row, nullptr, 0);
    RFPaintCache* cache = record_->output->paint;
    OsPicture* picture = index >= 0 ? cache->animations[index].picture : nullptr;
    if (!picture) {
        RFPictureRequest request{record_, context_->dc, name, RF_PICTURE_ALL_FRAMES, 0,
            rect.right - rect.left, rect.bottom - rect.top, 0, 0};
        picture = pictures_.Load(pictures, request);
    }
    if (!picture)
        return;
    // Paper gets the picture once and no animation is started for it.
    if (Printing()) {
        pictures->Print(picture, context_->dc, rect.left, rect.top);
    } else {
        pictures->Draw(picture, context_->dc, rect.left, rect.top);
        if (pictures->IsAnimated(picture)) {
            // The first FindAnimation call passed no picture and asked for an existing entry; this
            // one passes the picture so that an entry can be made. Ownership moves out of
            // pictures_ just when there was no entry before, because a picture found through an
            // entry is already held by it.
            const int32_t entry = FindAnimation(control, row, picture, 1);
            if (entry >= 0) {
                if (index < 0)
                    pictures_.Take(picture);  // the animation keeps it
                pictures->NextFrame(picture);
                // The delay is read after the step to the next frame, so it belongs to the frame
                // drawn below.
                cache->animations[entry].delay = pictures->FrameDelay(picture);
                pictures->DrawFrame(picture, record_->window, rect.left, rect.top);
                return;
            }
        }
    }
}

// Lays out the caption first, because the frame's top edge runs through the middle of it, then
// fills, writes the caption and draws the border. The update test waits until both rectangles are
// known.
int32_t RFPainter::VisitGroupBox(RFGroupBoxGob* control)
{
    auto* gob = static_cast<RFGob*>(control);
    if (!control)
        return 0;
    auto* g = rfGobRecordAs<RFGroupBoxRecord>(gob->Record());
    RECT rect;
    if (!Place(gob, &rect, false))
        return 1;
    const int32_t row = Row();
    const std::u16string text = rfCellString(record_, g->text, row);
    const int32_t border = rfCellLong(record_, g->border, row);
    RFPaintAccentHelper accent(record_);
    int32_t gap[2] = {8, 0};
    RECT insets;
    // This call is made for the gap, which it can adjust in place; the insets it returns are
    // replaced by those of the real border below. With a gap of 8, Q is 2 and E is 1.
    accent.BorderInsets(8, &insets, gap);
    const int32_t G = gap[0], Q = G / 4, E = G / 8;
    accent.BorderInsets(border, &insets);
    const int32_t t = insets.top;
    rfSelectControlFont(record_, g->font, context_, 0, rfNoGdiCache(record_));
    const bool rightToLeft = gob->Record()->flags & RF_GOB_RIGHTTOLEFT;
    RECT caption = rect;
    if (!text.empty()) {
        // The width has to come from the device DrawTextOnReference will use, or the caption's box
        // would not fit its text in a metafile.
        HDC measure = Metafile() && context_->referenceDC ? context_->referenceDC : context_->dc;
        SIZE size{0, 0};
        paintTextExtent(measure, text.c_str(), &size, true);
        TEXTMETRICW metrics{};
        GetTextMetricsW(measure, &metrics);
        // The ampersand of an access key is measured but not drawn as a character, so about one
        // character's width is taken off.
        if (text.find(u'&') != std::u16string::npos)
            size.cx -= metrics.tmAveCharWidth;
        if (rfZoomFactor(record_) > 1)
            size.cx += metrics.tmAveCharWidth / 2;
        caption.top = rect.top;
        caption.bottom = rect.top + size.cy;
        if (rightToLeft) {
            caption.right = rect.right - G;
            caption.left = std::max<LONG>(caption.right - size.cx - Q, rect.left);
        } else {
            // With rect.left 10, a gap of 8 and a text 60 wide, the caption runs from 18 to 80 and
            // the text inside it from 19 to 79. The box's far edge limits a long caption.
            caption.left = rect.left + G;
            caption.right = std::min<LONG>(caption.left + size.cx + Q, rect.right);
        }
    } else {
        // Without a text the caption has no height, so the frame starts at the top of the box,
        // moved down by half the border's inset.
        caption.bottom = caption.top;
    }
    RECT textRect{caption.left + (Q - E), caption.top, caption.right - (Q - E), caption.bottom};
    RECT frame = rect;
    // A caption 16 high and a top inset of 2 put the frame 8 + 1 = 9 below the top of the box.
    frame.top = rect.top + (caption.bottom - caption.top) / 2 + t / 2;
    RECT test = frame;
    InflateRect(&test, insets.left, insets.top);
    // The caption stands higher than the frame, so the tested area is raised to its top; otherwise
    // an update touching the caption alone would be missed.
    test.top = caption.top;
    if (!InUpdate(test))
        return 0;
    rfApplyBackground(record_, &g->background, context_);
    int32_t color = rfCellLong(record_, g->color, row);
    if (Highlighted(gob->Record(), row) && !Preview())
        color = static_cast<int32_t>(GetSysColor(COLOR_HIGHLIGHTTEXT));
    rfApplyTextColor(record_, color, context_);
    const uint32_t flags = DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0);
    if (context_->backgroundMode == 0) {
        const vx::gdi::GdiObject<HBRUSH> brush(
            CreateSolidBrush(static_cast<COLORREF>(context_->backgroundColor)));
        FillRect(context_->dc, &frame, brush);
        // The caption needs a fill of its own, because its upper half lies above the frame.
        FillRect(context_->dc, &caption, brush);
        SetBkMode(context_->dc, TRANSPARENT);
    }
    if (!text.empty()) {
        if (Metafile()) {
            DrawTextOnReference(text.c_str(), textRect, flags);
        } else if (context_->backgroundMode == 0 && !rightToLeft &&
            (gob->Record()->flags & RF_GOB_HEIGHT_AUTOSIZE)) {
            paintDrawJustifiedText(context_->dc, text.c_str(), -1, &textRect, 0, context_->clip);
        } else {
            rfRendererOf(record_).drawText(context_->dc, text.c_str(), -1, &textRect, flags);
        }
    }
    if (context_->backgroundMode == 0)
        SetBkMode(context_->dc, OPAQUE);
    // Drawn after the fills so that they cannot cover it. The caption's rectangle is passed along
    // when there is a text.
    accent.DrawBorder(context_, gob->Record(), frame, border, text.empty() ? nullptr : &caption);
    AfterText();
    return 1;
}

// Paints in layers: background, picture, text, focus rectangle, border. The pushed look comes from
// shifting the picture and the text and from the border style, while the face stays in place.
int32_t RFPainter::VisitButton(RFGob* control)
{
    if (!control)
        return 0;
    // Buttons appear on paper and in the preview when the report's flag for each allows it. If
    // both states hold at once, both flags are needed.
    const bool buttons = (!Printing() || (record_->stateC & RF_C_PRINT_BUTTONS)) &&
        (!Preview() || (record_->stateC & RF_C_PREVIEW_BUTTONS));
    if (!buttons)
        return 0;
    auto* b = rfGobRecordAs<RFButtonRecord>(control->Record());
    RECT rect;
    if (!Place(control, &rect, false) || !InUpdate(rect))
        return 1;
    const int32_t row = Row();
    const bool disabled = !(b->buttonFlags & RF_BUTTON_ENABLED);
    // The report's current button has the focus rectangle while the report
    // has the focus, and looks pushed while the mouse holds it down.
    const RFOutputState* output = record_->output;
    const bool current = output && output->button == control->Record() && output->buttonRow == row;
    const bool focused = current && (record_->stateA & RF_A_HAS_FOCUS);
    const bool pushed =
        current && (record_->stateB & RF_B_LBUTTON_DOWN) && (record_->stateC & RF_C_BUTTON_PRESSED);
    RFPaintAccentHelper accent(record_);
    int32_t offset[2] = {1, 1};
    RECT insets;
    accent.BorderInsets(RF_BORDER_BUTTON_RAISED, &insets, offset);
    RECT face{rect.left + insets.left, rect.top + insets.top, rect.right - insets.right,
        rect.bottom - insets.bottom};
    // For a box of 0,0,80,24 with insets of 2 and offsets of 1, the face is 2,2,78,22, the picture
    // area 1,1,78,22 and the text 3,3,77,21. Pushed, the last two move to 2,2,79,23 and 4,4,78,22.
    RECT pictureArea{face.left - offset[0], face.top - offset[1], face.right, face.bottom};
    RECT textRect{face.left + offset[0], face.top + offset[1], face.right - offset[0],
        face.bottom - offset[1]};
    if (pushed) {
        OffsetRect(&pictureArea, offset[0], offset[1]);
        OffsetRect(&textRect, offset[0], offset[1]);
    }
    rfSelectControlFont(record_, b->font, context_, 0, rfNoGdiCache(record_));
    rfApplyBackground(record_, &b->background, context_);
    if (context_->backgroundMode == 0) {
        const vx::gdi::GdiObject<HBRUSH> brush(
            CreateSolidBrush(static_cast<COLORREF>(context_->backgroundColor)));
        FillRect(context_->dc, &rect, brush);
    }
    RFPictureDrawing* pictures = rfPictureDrawing();
    const std::u16string file = rfCellString(record_, b->filename, row);
    // The default picture wins over a file name.
    if (b->buttonFlags & RF_BUTTON_DEFAULTPICTURE) {
        DrawDefaultButtonPicture(rfCellLong(record_, b->action, row), pictureArea);
        if (disabled && pictures)
            pictures->GrayOutArea(context_->dc, &pictureArea);
    } else if (pictures && !file.empty()) {
        // The record keeps the loaded picture from one paint to the next, so the request, with its
        // size, page and rotation, is built on the first paint. A failed load leaves null and is
        // tried again next time.
        auto* picture = static_cast<OsPicture*>(b->loadedPicture);
        if (!picture) {
            RFPictureRequest request{record_, context_->dc, file.c_str(), RF_PICTURE_ALL_FRAMES, 0,
                pictureArea.right - pictureArea.left, pictureArea.bottom - pictureArea.top,
                rfCellLong(record_, b->page, row), rfCellLong(record_, b->rotation, row)};
            if (b->transparentColor) {
                request.flags |= RF_PICTURE_TRANSPARENT;
                request.transparent =
                    static_cast<COLORREF>(rfCellLong(record_, b->transparentColor, row));
            }
            picture = pictures->Load(request);
            b->loadedPicture = picture;
        }
        if (picture) {
            if (Printing())
                pictures->Print(picture, context_->dc, pictureArea.left, pictureArea.top);
            else
                pictures->Draw(picture, context_->dc, pictureArea.left, pictureArea.top);
            if (disabled)
                pictures->GrayOutArea(context_->dc, &pictureArea);
            // An expression can give another value on the next row, so a picture that depends on
            // one is freed after drawing and its pointer cleared. Keeping it would show this row's
            // picture on the others.
            const bool driven = (b->filename && b->filename->expression) ||
                (b->transparentColor && b->transparentColor->expression) ||
                (b->page && b->page->expression) || (b->rotation && b->rotation->expression);
            if (driven) {
                pictures->Free(picture);
                b->loadedPicture = nullptr;
            }
        }
    }
    rfApplyTextColor(record_, rfCellLong(record_, b->color, row), context_);
    const std::u16string text = rfCellString(record_, b->text, row);
    const int32_t h = rfCellLong(record_, b->hTextAlign, row);
    const int32_t v = rfCellLong(record_, b->vTextAlign, row);
    // Codes without a case of their own are centred, so h 2 with v 0 is right-aligned and centred
    // vertically. DrawText honours DT_BOTTOM and DT_VCENTER for single lines, so wrapped text
    // starts at the top.
    uint32_t flags = h == 1 ? 0 : h == 2 ? DT_RIGHT : DT_CENTER;
    flags |= v == 1 ? DT_SINGLELINE
        : v == 2    ? DT_SINGLELINE | DT_BOTTOM
        : v == 3    ? DT_WORDBREAK
                    : DT_SINGLELINE | DT_VCENTER;
    const bool opaque = context_->backgroundMode == 0;
    if (opaque)
        SetBkMode(context_->dc, TRANSPARENT);
    if (Metafile()) {
        DrawTextOnReference(text.c_str(), textRect, flags);
    } else if (opaque && disabled) {
        // The disabled look is a white copy two units down and to the right, with the grey text
        // drawn over it; the order of the two matters.
        RECT embossed{textRect.left + 2, textRect.top + 2, textRect.right, textRect.bottom};
        SetTextColor(context_->dc, RGB(255, 255, 255));
        DrawTextW(context_->dc, text.c_str(), -1, &embossed, flags);
        SetTextColor(context_->dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(context_->dc, text.c_str(), -1, &textRect, flags);
        // The colours above were set on the device directly, so the context's remembered colour no
        // longer matches it. The value -1 marks it as unknown, so a later control's colour is not
        // taken as already set.
        context_->textColor = -1;
    } else {
        rfRendererOf(record_).drawText(context_->dc, text.c_str(), -1, &textRect, flags);
    }
    if (opaque)
        SetBkMode(context_->dc, OPAQUE);
    // DrawFocusRect inverts what is beneath it, so it follows the fill, the picture and the text;
    // anything painted later would spoil the pattern.
    if (focused)
        DrawFocusRect(context_->dc, &textRect);
    accent.DrawBorder(context_, control->Record(), face,
        pushed ? RF_BORDER_BUTTON_PUSHED : RF_BORDER_BUTTON_RAISED, nullptr);
    AfterText();
    return 1;
}

// Loads the stock picture of an action, scales it to the area and copies it there. If a step
// fails, the button is left without a picture.
void RFPainter::DrawDefaultButtonPicture(int32_t action, const RECT& area)
{
    // Retrieve (and any action out of range) has the first picture; actions
    // 3 to 20 have the pictures after it in their order.
    constexpr int32_t kRetrievePicture = 200;
    constexpr int32_t kFirstAction = 3, kLastAction = 20;
    // Action 3 gives 200 + 3 - 2 = 201 and action 20 gives 218; actions 2 and 21 both give 200.
    const int32_t id = action >= kFirstAction && action <= kLastAction
        ? kRetrievePicture + action - (kFirstAction - 1)
        : kRetrievePicture;
    RFPictureDrawing* pictures = rfPictureDrawing();
    const int32_t width = area.right - area.left, height = area.bottom - area.top;
    // A button smaller than its border insets leaves an area without width or height, and there is
    // nothing to scale to.
    if (!pictures || width <= 0 || height <= 0)
        return;
    // Zero for width and height without LR_DEFAULTSIZE loads the bitmap in its own size, and
    // LR_LOADMAP3DCOLORS replaces its greys with the system's 3D colours.
    vx::gdi::GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(LoadImageW(
        nullptr, MAKEINTRESOURCEW(static_cast<WORD>(id)), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS)));
    if (!bitmap)
        return;
    vx::gdi::GdiObject<HBITMAP> scaled(
        pictures->ScaleBitmap(context_->dc, bitmap.get(), width, height));
    vx::gdi::MemoryDc source(CreateCompatibleDC(context_->dc));
    if (!scaled || !source)
        return;
    // Declared last and so destroyed first: the bitmap leaves the memory device context before
    // either of them is released.
    vx::gdi::Selection selected(source.get(), scaled.get());
    BitBlt(context_->dc, area.left, area.top, width, height, source.get(), 0, 0, SRCCOPY);
}
