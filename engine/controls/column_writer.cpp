// The "column(" clause written back: every attribute the parser accepts, so
// that a written source reads back to the same column.

#include <cstddef>
#include <initializer_list>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_gob.h"
#include "engine/controls/column_keywords.h"

namespace {

// Appends a column's clause to the context's text. WriteSyntax writes the common attributes, the
// record's fields and the child parts in a set order, and leaves the edit style to WriteEditStyle,
// which finds the matching function in kStyleWriters. Those functions draw on three sources: bits
// of the style word, fields of the column record, and the style block, whose attributes are left
// out when the block is null. Yes/no options get their bit from rfColumnStyleOption, and several
// values are written just when they differ from a default.
void yesNo(RFParseContext* ctx, const char* name, bool on)
{
    rfContextAppendFormat(ctx, "%s=%s ", name, on ? "yes" : "no");
}

// The escaped copy belongs to this function and is freed to ctx->context after the append.
void quoted(RFParseContext* ctx, const WCHAR* name, const WCHAR* text)
{
    WCHAR* escaped = RFObject::EscapeText(ctx, text);
    rfContextAppend(ctx, name);
    rfContextAppend(ctx, u"=\"");
    rfContextAppend(ctx, escaped);
    rfContextAppend(ctx, u"\" ");
    memFree(ctx->context, escaped);
}

// A null text writes nothing, so callers need no check. The value goes out without quotes or
// escaping, which suits names but not free text.
void bare(RFParseContext* ctx, const WCHAR* name, const WCHAR* text)
{
    if (!text)
        return;
    rfContextAppend(ctx, name);
    rfContextAppend(ctx, u"=");
    rfContextAppend(ctx, text);
    rfContextAppend(ctx, u" ");
}

// "upper", "lower" or nothing for any.
void writeCase(RFParseContext* ctx, const char* name, uint32_t style, int16_t id)
{
    // Upper is tested first, so it wins if both bits are set.
    const RFStyleCase* c = rfColumnStyleCase(id);
    if (style & c->upper)
        rfContextAppendFormat(ctx, "%s=upper ", name);
    else if (style & c->lower)
        rfContextAppendFormat(ctx, "%s=lower ", name);
}

// Pairs a keyword as written with the id that finds its bit. Nothing checks that the two belong
// together, so a new entry must name the same attribute in both.
struct Option {
    const char* name;
    int16_t id;
};

// States a no as well as a yes, in list order. The option found is used without a null check, so
// an id in a list must be one that rfColumnStyleOption knows. With mask 0x10 and style 0x30 the
// test gives 0x10, which counts as yes.
void options(RFParseContext* ctx, uint32_t style, std::initializer_list<Option> list)
{
    for (const Option& o : list)
        yesNo(ctx, o.name, style & rfColumnStyleOption(o.id)->mask);
}

// The clause's attributes of one edit style, in the order written.
void writeEdit(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    auto* b = static_cast<RFEditBlock*>(c->styleBlock);
    if (b)
        RFObject::WriteAttr(ctx, b->format, u"edit.format");
    // Written just when off, so a reader has to take its absence as on.
    if (b && !b->focusRectangle)
        rfContextAppend(ctx, u"edit.focusrectangle=no ");
    options(ctx, s,
        {{"edit.autohscroll", kColEditAutohscroll}, {"edit.autoselect", kColEditAutoselect},
            {"edit.autovscroll", kColEditAutovscroll}});
    const RFStyleCase* cases = rfColumnStyleCase(kColEditCase);
    // Unlike writeCase, this spells out any, so edit.case appears whatever the style bits are.
    rfContextAppend(ctx,
        (s & cases->upper)       ? u"edit.case=upper "
            : (s & cases->lower) ? u"edit.case=lower "
                                 : u"edit.case=any ");
    options(ctx, s,
        {{"edit.codetable", kColEditCodetable}, {"edit.displayonly", kColEditDisplayonly},
            {"edit.hscrollbar", kColEditHscrollbar}});
    // Both are fields of the column record that several styles share under their own keywords; the
    // same limit goes out as ddlb.limit for a drop-down list.
    rfContextAppendFormat(ctx, "edit.imemode=%d edit.limit=%d ", c->imeMode, c->limit);
    options(ctx, s,
        {{"edit.password", kColEditPassword}, {"edit.vscrollbar", kColEditVscrollbar},
            {"edit.validatecode", kColEditValidatecode}, {"edit.nilisnull", kColEditNilisnull},
            {"edit.required", kColEditRequired}});
}

void writeInkEdit(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    auto* b = static_cast<RFInkEditBlock*>(c->styleBlock);
    // Here the rectangle is a bit of the block's flags, but as in writeEdit just the no is
    // written.
    if (b && !(b->flags & RF_INKEDIT_FOCUSRECT))
        rfContextAppend(ctx, u"inkedit.focusrectangle=no ");
    options(ctx, s,
        {{"inkedit.autohscroll", kColInkeditAutohscroll},
            {"inkedit.autoselect", kColInkeditAutoselect},
            {"inkedit.autovscroll", kColInkeditAutovscroll}});
    writeCase(ctx, "inkedit.case", s, kColInkeditCase);
    options(ctx, s,
        {{"inkedit.displayonly", kColInkeditDisplayonly},
            {"inkedit.hscrollbar", kColInkeditHscrollbar}});
    rfContextAppendFormat(ctx, "inkedit.imemode=%d inkedit.limit=%d ", c->imeMode, c->limit);
    options(ctx, s,
        {{"inkedit.vscrollbar", kColInkeditVscrollbar}, {"inkedit.nilisnull", kColInkeditNilisnull},
            {"inkedit.required", kColInkeditRequired}});
    // The rest lives in the block; the attributes above come from the style word and the record
    // and are written even without one.
    if (!b)
        return;
    if (b->factoid)
        quoted(ctx, u"inkedit.Factoid", b->factoid);
    yesNo(ctx, "inkedit.usemouseforinput", b->flags & RF_INKEDIT_USEMOUSE);
    yesNo(ctx, "inkedit.insertastext", b->flags & RF_INKEDIT_INSERTASTEXT);
    yesNo(ctx, "inkedit.editbar", b->flags & RF_INKEDIT_EDITBAR);
    rfContextAppendFormat(
        ctx, "inkedit.recognitiontimer=%d inkedit.inkmode=%d ", b->recognitionTimer, b->inkMode);
    rfContextAppendFormat(ctx, "inkedit.zoomfactor=%d ", b->zoomFactor);
}

// This style keeps its settings in the style word and the record, so there is no block to test
// for.
void writeDdlb(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    options(
        ctx, s, {{"ddlb.allowedit", kColDdlbAllowedit}, {"ddlb.autohscroll", kColDdlbAutohscroll}});
    rfContextAppendFormat(ctx, "ddlb.imemode=%d ddlb.limit=%d ", c->imeMode, c->limit);
    options(ctx, s,
        {{"ddlb.showlist", kColDdlbShowlist}, {"ddlb.sorted", kColDdlbSorted},
            {"ddlb.useasborder", kColDdlbUseasborder}, {"ddlb.vscrollbar", kColDdlbVscrollbar}});
    writeCase(ctx, "ddlb.case", s, kColDdlbCase);
    options(ctx, s, {{"ddlb.nilisnull", kColDdlbNilisnull}, {"ddlb.required", kColDdlbRequired}});
}

void writeCheckbox(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    auto* b = static_cast<RFCheckboxBlock*>(c->styleBlock);
    // Without the block nothing of the style is written, not even the options held in the style
    // word.
    if (!b)
        return;
    options(ctx, s,
        {{"checkbox.lefttext", kColCheckboxLefttext}, {"checkbox.scale", kColCheckboxScale},
            {"checkbox.threed", kColCheckboxThreed}});
    quoted(ctx, u"checkbox.text", b->text);
    quoted(ctx, u"checkbox.on", b->on);
    quoted(ctx, u"checkbox.off", b->off);
    // The last text needs both its style bit and a pointer; with the bit clear, a text left in the
    // block is not written.
    if ((s & 0x40000000) && b->other)
        quoted(ctx, u"checkbox.other", b->other);
}

void writeRadio(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    // For this style the record's limit field holds the number of button columns, not a text
    // limit.
    rfContextAppendFormat(ctx, "radiobuttons.columns=%d ", c->limit);
    options(ctx, s,
        {{"radiobuttons.lefttext", kColRadiobuttonsLefttext},
            {"radiobuttons.scale", kColRadiobuttonsScale},
            {"radiobuttons.threed", kColRadiobuttonsThreed}});
}

void writeDdrf(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    auto* b = static_cast<RFDdrfBlock*>(c->styleBlock);
    options(ctx, s,
        {{"ddrf.allowedit", kColDdrfAllowedit}, {"ddrf.autohscroll", kColDdrfAutohscroll},
            {"ddrf.autoretrieve", kColDdrfAutoretrieve},
            {"ddrf.useasborder", kColDdrfUseasborder}});
    writeCase(ctx, "ddrf.case", s, kColDdrfCase);
    if (b) {
        bare(ctx, u"ddrf.datacolumn", b->dataColumn);
        bare(ctx, u"ddrf.displaycolumn", b->displayColumn);
    }
    options(ctx, s,
        {{"ddrf.hscrollbar", kColDdrfHscrollbar}, {"ddrf.hsplitscroll", kColDdrfHsplitscroll}});
    rfContextAppendFormat(ctx, "ddrf.imemode=%d ddrf.limit=%d ", c->imeMode, c->limit);
    if (b)
        bare(ctx, u"ddrf.name", b->name);
    yesNo(ctx, "ddrf.nilisnull", s & rfColumnStyleOption(kColDdrfNilisnull)->mask);
    if (b) {
        rfContextAppendFormat(ctx, "ddrf.percentwidth=%d ", b->percentWidth);
        // Zero lines is left out, so a reader has to arrive at 0 by itself.
        if (b->lines)
            rfContextAppendFormat(ctx, "ddrf.lines=%d ", b->lines);
    }
    options(ctx, s,
        {{"ddrf.required", kColDdrfRequired}, {"ddrf.showlist", kColDdrfShowlist},
            {"ddrf.vscrollbar", kColDdrfVscrollbar}});
}

void writeEditMask(RFParseContext* ctx, const RFColumnRecord* c)
{
    uint32_t s = c->style;
    auto* b = static_cast<RFEditMaskBlock*>(c->styleBlock);
    // Unlike edit.focusrectangle, this is stated both ways whenever there is a block.
    if (b)
        yesNo(ctx, "editmask.focusrectangle", b->focusRectangle);
    options(ctx, s,
        {{"editmask.autoskip", kColEditmaskAutoskip}, {"editmask.required", kColEditmaskRequired},
            {"editmask.readonly", kColEditmaskReadonly},
            {"editmask.codetable", kColEditmaskCodetable},
            {"editmask.ddcalendar", kColEditmaskDdcalendar}});
    // Calendar settings go out when the calendar option is on; otherwise they stay in the block
    // unwritten.
    if (b && (s & rfColumnStyleOption(kColEditmaskDdcalendar)->mask)) {
        if (b->calendarFlags & 1)
            rfContextAppend(ctx, u"editmask.ddcal_alignright=yes ");
        // The rows give the written order and the index finds the colour in the block, so the two
        // orders need not agree.
        static const struct {
            int32_t index;
            const char* name;
        } colors[] = {
            {RF_CAL_TEXT, "editmask.ddcal_textcolor"},
            {RF_CAL_BACK, "editmask.ddcal_backcolor"},
            {RF_CAL_TITLETEXT, "editmask.ddcal_titletextcolor"},
            {RF_CAL_TITLEBACK, "editmask.ddcal_titlebackcolor"},
            {RF_CAL_TRAILINGTEXT, "editmask.ddcal_trailingtextcolor"},
        };
        for (const auto& color : colors)
            if (b->colors[color.index] != rfCalendarColorDefault(color.index))
                rfContextAppendFormat(ctx, "%s=%d ", color.name, b->colors[color.index]);
    }
    options(ctx, s,
        {{"editmask.spin", kColEditmaskSpin}, {"editmask.useformat", kColEditmaskUseformat}});
    // With spin on, the increment is written even at 0, the range just when there is one.
    if (b && (s & rfColumnStyleOption(kColEditmaskSpin)->mask)) {
        rfContextAppendFormat(ctx, "editmask.spinincr=%d ", b->spinIncrement);
        if (b->spinRange)
            quoted(ctx, u"editmask.spinrange", b->spinRange);
    }
    if (b)
        RFObject::WriteAttr(ctx, b->mask, u"editmask.mask");
    // The limit is not written for this style, unlike the other styles with an input mode.
    rfContextAppendFormat(ctx, "editmask.imemode=%d ", c->imeMode);
}

struct StyleWriter {
    uint32_t style;
    void (*write)(RFParseContext* ctx, const RFColumnRecord* c);
};

// A style needs a row here for its attributes to be written; one without a row is passed over
// without an error.
const StyleWriter kStyleWriters[] = {
    {RF_STYLE_EDIT, writeEdit},
    {RF_STYLE_INKEDIT, writeInkEdit},
    {RF_STYLE_DDLB, writeDdlb},
    {RF_STYLE_CHECKBOX, writeCheckbox},
    {RF_STYLE_RADIO, writeRadio},
    {RF_STYLE_DDRF, writeDdrf},
    {RF_STYLE_EDITMASK, writeEditMask},
};

}  // namespace

void RFColumnGob::WriteEditStyle(RFParseContext* ctx)
{
    const RFColumnRecord* c = Column();
    // The comparison uses the style bit alone, because option bits in the full style word would
    // keep a row from matching. With one row per style, the table's order does not matter.
    for (const StyleWriter& writer : kStyleWriters)
        if (writer.style == rfColumnStyleBit(c->style))
            writer.write(ctx, c);
}

void RFColumnGob::WriteSyntax(RFParseContext* ctx)
{
    RFColumnRecord* c = Column();
    RFColumnDef* def = Definition(ctx);
    int32_t number = def ? def->number : 0;
    // A column without a definition or with a number below 1 gets no clause at all, as its id
    // would name no column.
    if (number <= 0)
        return;
    rfContextAppend(ctx, u"column(");
    WriteCommon(ctx);
    // The id goes before format, because the parser types the format cell from the column that the
    // id names. The number is the definition's, not the one kept in the record.
    rfContextAppendFormat(ctx, "id=%d ", number);
    // A label report lays its rows out by the label settings (and writes no
    // rows per detail): its columns' rows are the label layout's.
    if (ctx->record->rowsPerDetail != 1 && ctx->record->processing != RF_PROCESSING_LABEL)
        rfContextAppendFormat(ctx, "row_in_detail=%d ", c->rowInDetail + 1);
    WriteAttr(ctx, c->x, u"x");
    WriteAttr(ctx, c->y, u"y");
    WriteAttr(ctx, c->height, u"height");
    WriteAttr(ctx, c->width, u"width");
    WriteAttr(ctx, c->color, u"color");
    WriteAttr(ctx, c->border, u"border");
    WriteAttr(ctx, c->alignment, u"alignment");
    WriteAttr(ctx, c->format, u"format");
    WriteAttr(ctx, c->protect, u"protect");
    // Just the yes is written. finishColumn can also set this flag by itself for a computed
    // column.
    if (c->columnFlags & RF_COLF_BITMAPNAME)
        rfContextAppend(ctx, u"bitmapname=yes ");
    // Zero stands for no accelerator. The single code unit becomes a zero-terminated text for
    // quoted.
    if (c->accelerator) {
        WCHAR key[2] = {static_cast<WCHAR>(c->accelerator), 0};
        quoted(ctx, u"accelerator", key);
    }
    WriteHtmlLink(ctx, c->link);
    WriteAttr(ctx, c->valueIsHtml, u"html.valueishtml");
    WriteAttr(ctx, c->appendedHtml, u"html.appendedhtml");
    // Written outside the style writers, since the record holds this name whatever the edit style
    // is.
    if (c->editName)
        quoted(ctx, u"edit.name", c->editName);
    WriteEditStyle(ctx);
    // Written whenever the record has an ink block, without a look at the style. The compiled
    // image is stricter and stores the block for an ink edit column alone.
    if (RFInkBlock* ink = c->ink) {
        yesNo(ctx, "ink.ignorepressure", ink->flags & RF_INK_IGNOREPRESSURE);
        yesNo(ctx, "ink.fittocurve", ink->flags & RF_INK_FITTOCURVE);
        yesNo(ctx, "ink.antialiased", ink->flags & RF_INK_ANTIALIASED);
        rfContextAppendFormat(
            ctx, "ink.color=%d ink.width=%d ink.height=%d ", ink->color, ink->width, ink->height);
        rfContextAppendFormat(ctx, "ink.pentip=%d ink.transparency=%d ink.rasteroperation=%d ",
            ink->penTip, ink->transparency, ink->rasterOperation);
    }
    yesNo(ctx, "criteria.required", c->columnFlags & RF_COLF_CRITERIA_REQUIRED);
    yesNo(ctx, "criteria.override_edit", c->columnFlags & RF_COLF_OVERRIDE_EDIT);
    yesNo(ctx, "crosstab.repeat", c->columnFlags & RF_COLF_CROSSTAB_REPEAT);
    if (background_)
        background_->WriteSyntax(ctx);
    if (font_)
        font_->WriteSyntax(ctx);
    // The marker for no tab stop is written as 0, which finishColumn turns back into the marker; a
    // tab order of 20 is written as 20.
    rfContextAppendFormat(
        ctx, "tabsequence=%d ", c->tabOrder == RF_NO_TAB_STOP ? 0 : static_cast<int>(c->tabOrder));
    WriteAttr(ctx, c->accessibleDescription, u"accessibledescription");
    WriteAttr(ctx, c->accessibleName, u"accessiblename");
    // Passes the role's offset in the record, not its value.
    WriteRole(ctx, static_cast<uint32_t>(offsetof(RFColumnRecord, accessibleRole)));
    // Written after the ordered attributes, so that a written source reads
    // back the same.
    if (record_->flags & RF_GOB_WIDTH_AUTOSIZE)
        rfContextAppend(ctx, u"width.autosize=yes ");
    // Written just when set, like the two flags below; parseOwn reads the three through
    // parseColumnFlag.
    if (c->columnFlags & RF_COLF_INTERNAL_LEADING)
        rfContextAppend(ctx, u"useinternalleading=yes ");
    if (c->columnFlags & RF_COLF_MULTILINE)
        rfContextAppend(ctx, u"multiline=yes ");
    if (c->columnFlags & RF_COLF_LINEREMOVE)
        rfContextAppend(ctx, u"lineremove=yes ");
    rfContextAppend(ctx, u")\r\n");
}
