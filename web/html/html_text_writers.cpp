// The writers of the HTML form renderer for texts, columns by edit style
// and computed fields, the dispatch by control kind and the attributes of
// controls written as table-cell text.

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/api/report_requests.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/evaluation_row.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/text_gob.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "engine/data/value_list.h"
#include "engine/edit/drop_down_report.h"
#include "engine/window/report_window.h"
#include "platform/base/ascii_case.h"
#include "resources/string_tables.h"
#include "runtime/memory/mem_context.h"
#include "web/html/html_caption.h"
#include "web/html/html_escape.h"
#include "web/html/html_link_url.h"
#include "web/html/html_renderer.h"
#include "web/html/html_table_generator.h"
#include "web/html/module_settings.h"
#include "web/render/format_length.h"

namespace {

// Bits of a column's edit-style word beyond the style bit.
constexpr uint32_t kUpperCase = 0x80000000u;
constexpr uint32_t kLowerCase = 0x40000000u;
constexpr uint32_t kPassword = 0x10000000u;
constexpr uint32_t kNoWrap = 0x8000000u;
constexpr uint32_t kCalendar = 0x2000000u;
// Counts only together with the top bit, which a drop-down report column reads as a flag of its
// own and not as upper case.
constexpr uint32_t kEmptyEntry = 0x800000u;
// Compared with "greater than", so version 5 is the first that qualifies.
constexpr int32_t kModernMsie = 4;
constexpr int32_t kPercent = 100;
constexpr const char16_t* kScriptLanguage = u"JavaScript";
// Strings of the query-sort selector.
constexpr uint32_t kAscendingText = 14280;
constexpr uint32_t kDescendingText = 14281;
constexpr uint32_t kNotSortedText = 14282;
// Border codes of radio buttons.
constexpr int16_t kShadowBorder = 1, kRaisedBorder = 2, kBoxBorder = 3, kLoweredBorder = 6;

std::u16string number(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A name as a script identifier: letters, digits and "_" kept, anything
// else "_", so that no name of a report ends the statement it is part of.
std::u16string scriptIdentifier(std::u16string_view name)
{
    std::u16string id;
    for (char16_t c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
            (c >= u'0' && c <= u'9') || c == u'_';
        id += plain ? c : u'_';
    }
    return id;
}

// A report colour as "#rrggbb".
std::u16string colourText(uint32_t colour)
{
    const uint32_t rgb = rfResolveColour(colour);
    char text[8];
    // Red sits in the lowest byte, so the bytes are printed from low to high: 0x0000FF gives
    // "#FF0000". Seven characters and the terminator fill the buffer exactly.
    std::snprintf(
        text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    return std::u16string(text, text + 7);
}

// The raw item text of a column for a row (empty for no value).
std::u16string itemText(RFReportRecord* report, const RFColumnRecord* column, int32_t row)
{
    const RFItemTextStyle style{nullptr, 0, nullptr};
    WCHAR* text = rfGetItemText(report, row, column->id, &style);
    std::u16string value = text ? text : u"";
    // The text belongs to the report's memory context, so it is copied first and then given back
    // there.
    if (text)
        memFree(report->context, text);
    return value;
}

// The child report of a drop-down report column with its rows, freed
// with its owner; no rows when it cannot be read from the report's
// libraries.
class DropChild {
public:
    DropChild(RFReportRecord* report, RFColumnRecord* column)
        : report_(report), column_(column), child_(rfLoadDropChild(report, column))
    {
        if (!child_)
            return;
        RFWindowlessSetup setup{child_, child_->object};
        // When the child cannot be prepared it is freed and cleared at once. The null pointer then
        // keeps the destructor from freeing it again and makes rows() answer 0.
        if (!rfPrepareWindowless(&setup)) {
            rfFreeReport(child_);
            child_ = nullptr;
            return;
        }
        const auto* block = static_cast<const RFDdrfBlock*>(column->styleBlock);
        dataColumn_ = block ? columnNumber(block->dataColumn) : 0;
    }
    ~DropChild()
    {
        if (child_)
            rfFreeReport(child_);
    }
    // A copy would hold the same child_, and both destructors would free it.
    DropChild(const DropChild&) = delete;
    DropChild& operator=(const DropChild&) = delete;

    // Callers loop up to this count, which is 0 without a child or a known data column. That keeps
    // data() and display() from being called with no child behind them.
    int32_t rows() const { return child_ && dataColumn_ > 0 ? rfRowCount(child_) : 0; }
    RFReportRecord* get() const { return child_; }
    std::u16string data(int32_t row) const
    {
        const RFItemTextStyle style{nullptr, 0, nullptr};
        WCHAR* text = rfGetItemText(child_, row, dataColumn_, &style);
        std::u16string value = text ? text : u"";
        if (text)
            memFree(child_->context, text);
        return value;
    }
    std::u16string display(int32_t row) const
    {
        return rfDropChildRowText(report_, column_, child_, row);
    }

private:
    // Finds a column by name, ignoring ASCII case; the first match wins. The search starts at slot
    // 1, which leaves 0 free to mean "not found", as rows() expects.
    int32_t columnNumber(const WCHAR* name) const
    {
        const RFTableRecord* table = child_->table;
        if (!name || !table)
            return 0;
        for (int32_t i = 1; i < table->columnSlots; ++i)
            if (table->columns[i].name &&
                vx::asciiEqualNoCase(
                    std::u16string_view(table->columns[i].name), std::u16string_view(name)))
                return i;
        return 0;
    }

    RFReportRecord* report_;
    RFColumnRecord* column_;
    RFReportRecord* child_;
    int32_t dataColumn_ = 0;
};

// For Netscape below version 6 on a positioned page each input sits in a
// layer of its own that holds a form named like the data form, so that
// the input belongs to a form; the layer's form script follows it.
class LayerForm {
public:
    // Opens the span and then the form, and the destructor closes them in reverse. The object must
    // therefore be declared before the input is written and live until the input is complete. When
    // the conditions don't hold, both ends do nothing.
    LayerForm(RFHTMLRenderer& renderer, RFRenderCell& cell) : renderer_(renderer)
    {
        const RFHTMLGenArgs& args = renderer.args();
        on_ = args.netscape && args.browserVersion < kLayeredBelow && args.positionedLayout;
        if (!on_)
            return;
        RFHTML32& w = renderer.writer();
        w.spanStart(nullptr, &cell, nullptr, nullptr);
        w.formStart(renderer.dataFormName().c_str(), u"", u"", nullptr);
    }
    ~LayerForm()
    {
        if (!on_)
            return;
        RFHTML32& w = renderer_.writer();
        w.formEnd();
        // Written after the form has ended but still inside the span.
        if (renderer_.args().generateJavaScript)
            renderer_.clientScript().writeLayerFormScript();
        w.spanEnd();
    }
    LayerForm(const LayerForm&) = delete;
    LayerForm& operator=(const LayerForm&) = delete;

private:
    static constexpr int32_t kLayeredBelow = 6;
    RFHTMLRenderer& renderer_;
    bool on_ = false;
};

// An empty resource counts as missing, so the caller gets a text to show in either case.
std::u16string stringResource(uint32_t id, const char16_t* fallback)
{
    const char16_t* text = vx::resources::findString("nprfe110", id);
    return text && *text ? text : fallback;
}

}  // namespace

// Evaluates the author's markup for the current row. It is empty without an expression or when the
// report's trusted flag is off, and callers then leave the markup out.
std::u16string RFHTMLRenderer::authorMarkup(RFValueCell* cell)
{
    if (!cell || !reportRecord_->trusted)
        return {};
    return rfCellString(reportRecord_, cell, currentRow_);
}

// Sends a control to the writer for its kind. A kind not listed here writes nothing.
void RFHTMLRenderer::writeControl(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content)
{
    switch (control->type) {
    case RF_GOB_BITMAP:
        writePicture(control, cell, content, rfGobRecordAs<RFBitmapRecord>(control)->link);
        break;
    case RF_GOB_COLUMN: {
        // A column's value needs a row, and rows count from 0. With no current row the column is
        // left out, while texts and computed fields are still written.
        if (currentRow_ < 0)
            break;
        auto* column = rfColumnRecord(control);
        const bool querySort = args_.queryModeRendering &&
            (reportRecord_->stateA & RF_A_QUERYMODE) && (reportRecord_->stateB & RF_B_QUERYSORT);
        // In a query-mode report that also has query sort on, row 0 holds the sort choice of each
        // column. The rows after it are written as ordinary columns.
        if (querySort && currentRow_ == 0)
            writeQuerySortColumn(column, cell, content);
        else
            writeColumn(column, cell, content);
        break;
    }
    case RF_GOB_COMPUTE:
        writeComputeControl(control, cell, content);
        break;
    case RF_GOB_LINE:
        writeLine(cell);
        break;
    case RF_GOB_RECTANGLE:
        writeRectangle(cell);
        break;
    case RF_GOB_TEXT:
        writeText(control, cell, content);
        break;
    case RF_GOB_GRAPH:
        writeGraph(control, cell);
        break;
    case RF_GOB_BUTTON:
        writeButton(control, cell, content);
        break;
    case RF_GOB_GROUPBOX:
        writeGroupBox(control, cell, content);
        break;
    default:
        break;
    }
}

// Adds the attributes for a control that can be written as plain cell text and returns true. It
// returns false, with the text untouched, for a hidden control or one that this method doesn't
// treat as cell text. The choices have to stay in step with writeColumn and writeComputeControl.
bool RFHTMLRenderer::writeControlAttributes(
    std::u16string& out, RFObjectRecord* control, const RFRenderCell& cell)
{
    if (!isControlVisible(control, &cell))
        return false;
    RFValueCell* appended = nullptr;
    switch (control->type) {
    case RF_GOB_COLUMN: {
        auto* column = rfColumnRecord(control);
        if (args_.inputForm) {
            const uint32_t style = rfColumnStyleBit(column->style);
            const bool displayOnly = cell.readOnly || cell.tabIndex == RF_NO_TAB_STOP;
            const bool listLike = style == RF_STYLE_DDLB || style == RF_STYLE_DDRF;
            // On an input form only a display-only list column that isn't a picture passes, which
            // is the case writeColumn writes as text. An editable list, an edit field or a check
            // box returns false here.
            if (!displayOnly || (column->columnFlags & RF_COLF_BITMAPNAME) || !listLike)
                return false;
        }
        appended = column->appendedHtml;
        break;
    }
    case RF_GOB_COMPUTE:
        // Such a computed field becomes a text input in writeComputeControl, so it cannot be
        // treated as cell text.
        if (args_.inputForm && args_.webReport && script_.definesOnClient(control))
            return false;
        appended = rfGobRecordAs<RFComputeRecord>(control)->appendedHtml;
        break;
    case RF_GOB_TEXT:
        appended = rfGobRecordAs<RFTextRecord>(control)->appendedHtml;
        break;
    default:
        return false;
    }
    if (args_.generateJavaScript && args_.webReport) {
        values_.init(currentRow_, -1, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        eventsOf(out, u"TextEvents", {});
    }
    const std::u16string extra = authorMarkup(appended);
    // The space keeps the author's markup apart from the attributes before it.
    if (!extra.empty())
        out += u" " + extra;
    return true;
}

// Builds the query part without its leading "?" or "&", which the caller adds. A value that
// evaluates to empty is sent as "NULL", while an argument with no value expression is sent empty.
// With id 5 and a city that evaluates to empty the result is "id=5&city=NULL"; with no expression
// for city it is "id=5&city=".
void RFHTMLRenderer::writeLinkArguments(std::u16string& out, const RFHtmlLink* link)
{
    if (!link)
        return;
    for (int32_t i = 0; i < link->argumentCount; ++i) {
        const RFHtmlArgument& a = link->arguments[i];
        if (i > 0)
            out += u'&';
        rfUrlEscape(out, a.name ? a.name : u"");
        out += u'=';
        std::u16string value;
        if (a.value) {
            value = rfCellString(reportRecord_, a.value, currentRow_);
            if (value.empty())
                value = u"NULL";
        }
        rfUrlEscape(out, value);
    }
}

// Shared by texts, computed fields and columns shown as text. The parts nest as span, anchor,
// text, and are closed in reverse order. Without positioned layout no span is written, and neither
// events nor appended markup are added here; writeControlAttributes builds those for cell text.
void RFHTMLRenderer::writeTextControl(RFObjectRecord* control, RFRenderCell& cell,
    const std::u16string& content, const RFHtmlLink* link, RFValueCell* valueIsHtml,
    RFValueCell* appendedHtml, bool textFlag)
{
    RFHTML32& w = writer();
    const bool positioned = args_.positionedLayout;
    if (positioned) {
        std::u16string events;
        if (args_.generateJavaScript && args_.webReport) {
            values_.init(currentRow_, -1, control->name ? control->name : u"");
            values_.numbers[1] = regionBandIdOf(control);
            eventsOf(events, u"TextEvents", {});
        }
        // Clipping applies only to a control of fixed height. Setting the overflow and line break
        // has to come before spanStart, which receives the cell.
        if (rfModuleSettings().htmlClipText && !(control->flags & RF_GOB_HEIGHT_AUTOSIZE)) {
            cell.overflow = RF_CELL_OVERFLOW_HIDDEN;
            // A cell no taller than one line must not wrap, or the wrapped words would fall into
            // the clipped part. With a line height of 16, a height of 16 stops wrapping and a
            // height of 40 keeps it. An unknown line height counts as a single line.
            if (cell.lineHeight <= 0 || cell.height <= cell.lineHeight)
                cell.wordBreak = RF_CELL_BREAK_NONE;
        }
        const std::u16string extra = authorMarkup(appendedHtml);
        w.spanStart(events.empty() ? nullptr : events.c_str(), &cell,
            extra.empty() ? nullptr : extra.c_str(), nullptr);
    }
    std::u16string url;
    if (link && link->link)
        url = rfCellString(reportRecord_, link->link, currentRow_);
    // A link that would run script is no link.
    const bool anchored = !url.empty() && rfHtmlSafeURL(url);
    if (anchored) {
        std::u16string arguments;
        writeLinkArguments(arguments, link);
        // A link that already has a query is continued: "page?x=1" with "id=5" becomes
        // "page?x=1&id=5", and "page" becomes "page?id=5".
        if (!arguments.empty())
            url += (url.find(u'?') == std::u16string::npos ? u"?" : u"&") + arguments;
        const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
        const std::u16string target =
            link->target ? rfCellString(reportRecord_, link->target, currentRow_) : u"";
        w.anchorStart(
            name.c_str(), url.c_str(), target.empty() ? nullptr : target.c_str(), nullptr, nullptr);
    }
    // Only writeText sets textFlag, so only a text's content is treated as a caption. Column and
    // computed values are data and are passed on as they are.
    const std::u16string shown = textFlag ? rfHtmlCaption(content) : content;
    // The value is written as raw markup only if the control has the expression, the report's
    // trusted flag is set and the expression is not 0 for this row. If one of these fails, it goes
    // through text().
    if (valueIsHtml && reportRecord_->trusted &&
        rfCellLong(reportRecord_, valueIsHtml, currentRow_) != 0)
        w.rawText(shown);
    else
        w.text(shown);
    if (anchored)
        w.anchorEnd();
    if (positioned)
        w.spanEnd();
}

void RFHTMLRenderer::writeText(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content)
{
    auto* text = rfGobRecordAs<RFTextRecord>(control);
    writeTextControl(
        control, cell, content, text->link, text->valueIsHtml, text->appendedHtml, true);
}

void RFHTMLRenderer::writeComputeControl(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content)
{
    auto* compute = rfGobRecordAs<RFComputeRecord>(control);
    // A field that the client script defines is written as an input holding the current value,
    // marked "iscomp=1". Other computed fields are written as text.
    if (args_.inputForm && args_.webReport && script_.definesOnClient(control)) {
        // Set before the cell reaches textInput, so the user cannot type over the computed value.
        cell.readOnly = 1;
        values_.init(currentRow_, -1, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        std::u16string events;
        eventsOf(events, u"ComputeEvents", u" iscomp=1");
        const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
        // The input's size in characters: a width of 210 at 10 per character gives 21. An unknown
        // character width gives 0 and avoids a division by zero.
        const int32_t size = cell.charWidth > 0 ? cell.width / cell.charWidth : 0;
        const std::u16string extra = authorMarkup(compute->appendedHtml);
        const LayerForm layer(*this, cell);
        writer().textInput(name.c_str(), size, 0, content.c_str(), events.c_str(), &cell,
            extra.empty() ? nullptr : extra.c_str(), nullptr);
        return;
    }
    writeTextControl(
        control, cell, content, compute->link, compute->valueIsHtml, compute->appendedHtml, false);
}

// Chooses the writer in a fixed order: first whether the page is an input form, then whether the
// column is a picture, then the edit style. A column with a style not handled here ends up as
// text.
void RFHTMLRenderer::writeColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    RFObjectRecord* control = &column->head;
    const uint32_t style = rfColumnStyleBit(column->style);
    const bool picture = (column->columnFlags & RF_COLF_BITMAPNAME) != 0;
    bool displayOnly = cell.readOnly || cell.tabIndex == RF_NO_TAB_STOP;
    const auto asText = [&] {
        writeTextControl(
            control, cell, content, column->link, column->valueIsHtml, column->appendedHtml, false);
    };
    if (!args_.inputForm) {
        // The radio button and check box writers read this flag to find out that the column is
        // display-only, so it is set before they are called.
        cell.readOnly = 1;
        if (picture)
            writePicture(control, cell, content, column->link);
        else if (style == RF_STYLE_RADIO)
            writeRadioButtonsColumn(column, cell, content);
        else if (style == RF_STYLE_CHECKBOX)
            writeCheckBoxColumn(column, cell, content);
        else
            asText();
        return;
    }
    if (picture) {
        writePicture(control, cell, content, column->link);
        return;
    }
    // A display-only list shows its value as text, so that the user gets no choices that could not
    // be taken. This must come before the switch, which would write a select.
    if (displayOnly && (style == RF_STYLE_DDLB || style == RF_STYLE_DDRF)) {
        asText();
        return;
    }
    switch (style) {
    case RF_STYLE_DDLB:
        writeDropDownListColumn(column, cell, content);
        return;
    case RF_STYLE_DDRF:
        writeDropDownReportColumn(column, cell, content);
        return;
    case RF_STYLE_RADIO:
        writeRadioButtonsColumn(column, cell, content);
        return;
    case RF_STYLE_CHECKBOX:
        writeCheckBoxColumn(column, cell, content);
        return;
    default:
        break;
    }
    // MSIE counts from version 5, other browsers by their JavaScript 4.0 flag.
    const bool modern =
        (args_.msie && args_.browserVersion > kModernMsie) || (!args_.msie && args_.javaScript40);
    const bool linked = column->link && column->link->link;
    // A modern browser gets an input even for a display-only column, unless the column has a link:
    // only the text path writes the anchor. For other browsers each display-only column becomes
    // text. So a display-only edit column without a link is an input in MSIE 6 and text in MSIE 4.
    const bool writable = modern ? !(displayOnly && linked) : !displayOnly;
    if (writable && style == RF_STYLE_EDIT)
        writeEditColumn(column, cell, content, false);
    else if (writable && style == RF_STYLE_INKEDIT)
        writeEditColumn(column, cell, content, true);
    else if (writable && style == RF_STYLE_EDITMASK)
        writeEditMaskColumn(column, cell, content);
    else
        asText();
}

// Writes a text area, a password field or a text input. otherEdit is true for the ink edit style,
// which never becomes a password field. Everything put into values_ must be there before eventsOf
// expands the section.
void RFHTMLRenderer::writeEditColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content, bool otherEdit)
{
    RFObjectRecord* control = &column->head;
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    // 1 is upper case, 2 lower case and 0 neither; with both bits set, upper case wins.
    const int32_t caseType = (column->style & kUpperCase) ? 1
        : (column->style & kLowerCase)                    ? 2
                                                          : 0;
    const auto* block = static_cast<const RFEditBlock*>(column->styleBlock);
    values_.numbers[0] = caseType;
    values_.flags[2] = block && block->focusRectangle != 0;  // $7
    const bool onKeyPress = rfModuleSettings().htmlGenOnKeyPress != 0;
    std::u16string markers;
    if (onKeyPress)
        markers += u" casetype=" + number(caseType);
    std::u16string events;
    // The module setting picks the section and adds the "casetype" marker, so the two change
    // together.
    if (args_.generateJavaScript && args_.webReport)
        eventsOf(events, onKeyPress ? u"InputEventsEdit" : u"InputEvents", markers);
    if (args_.controlDisable)
        cell.enabled = 0;
    // A column outside the tab order shows its value and takes none.
    if (cell.tabIndex == RF_NO_TAB_STOP)
        cell.readOnly = 1;
    const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
    const std::u16string extra = authorMarkup(column->appendedHtml);
    // Points into extra, which therefore has to live until the input is written.
    const char16_t* extraText = extra.empty() ? nullptr : extra.c_str();
    RFHTML32& w = writer();
    // Declared ahead of the branches, so that the early return of the text area closes the layer
    // as well.
    const LayerForm layer(*this, cell);
    // The content of a text area stands between its tags, not in an attribute, and it has no
    // length limit here. Lines wrap unless the column's no-wrap bit is set.
    if (cell.multiLine) {
        w.textAreaStart(name.c_str(), cell.textRows, 0, !(column->style & kNoWrap), events.c_str(),
            &cell, extraText, nullptr);
        w.text(content, true);
        w.textAreaEnd();
        return;
    }
    const int32_t size = cell.charWidth > 0 ? cell.width / cell.charWidth : 0;
    // A limit of 0 or below is passed on as 0.
    const int32_t limit = column->limit > 0 ? column->limit : 0;
    // A password field never carries its value into the page.
    if (!otherEdit && (column->style & kPassword))
        w.passwordInput(name.c_str(), size, limit, u"", events.c_str(), &cell, extraText, nullptr);
    else
        w.textInput(
            name.c_str(), size, limit, content.c_str(), events.c_str(), &cell, extraText, nullptr);
}

void RFHTMLRenderer::writeEditMaskColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    RFObjectRecord* control = &column->head;
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    // Goes with the "autoselect=1" marker below, which both kinds of edit mask carry.
    values_.autoSelect = true;
    const auto* block = static_cast<const RFEditMaskBlock*>(column->styleBlock);
    const bool calendar = (column->style & kCalendar) != 0;
    values_.flags[2] = block && block->focusRectangle != 0;  // $7
    values_.flags[3] = calendar;                             // $8
    // Stays set once one calendar column has been written; nothing in these writers clears it.
    if (calendar)
        calendarWritten_ = true;
    std::u16string events;
    // The section and the markers depend on the same flag and must agree: a calendar column gets
    // the calendar section and "iscalendar=1" as well.
    if (args_.generateJavaScript && args_.webReport)
        eventsOf(events, calendar ? u"InputEventsCalendar" : u"InputEvents",
            calendar ? u" autoselect=1 iscalendar=1" : u" autoselect=1");
    if (args_.controlDisable)
        cell.enabled = 0;
    const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
    const std::u16string extra = authorMarkup(column->appendedHtml);
    const int32_t size = cell.charWidth > 0 ? cell.width / cell.charWidth : 0;
    const LayerForm layer(*this, cell);
    writer().textInput(name.c_str(), size, column->limit > 0 ? column->limit : 0, content.c_str(),
        events.c_str(), &cell, extra.empty() ? nullptr : extra.c_str(), nullptr);
}

void RFHTMLRenderer::writeDropDownListColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    const RFValueList* table = rfColumnCodeTable(reportRecord_, column->id);
    // Without a code table there is nothing to choose from, so the column is written as a plain
    // edit field. A table with no entries still gives a select, holding just the current value.
    if (!table) {
        writeEditColumn(column, cell, content, false);
        return;
    }
    RFObjectRecord* control = &column->head;
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport)
        eventsOf(events, u"InputEventsWithAcceptText", {});
    if (args_.controlDisable)
        cell.enabled = 0;
    RFHTML32& w = writer();
    const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
    const std::u16string extra = authorMarkup(column->appendedHtml);
    const LayerForm layer(*this, cell);
    w.selectStart(
        name.c_str(), events.c_str(), &cell, extra.empty() ? nullptr : extra.c_str(), nullptr);
    bool matched = false;
    for (int32_t i = 0; i < table->used; ++i) {
        const RFValueListEntry& e = table->entries[i];
        const std::u16string display = e.display ? e.display : u"";
        // The entry is found by its display text, which is what content holds. Only the first of
        // several equal texts is selected.
        const bool selected = !matched && display == content;
        matched = matched || selected;
        w.option(e.data ? e.data : u"", selected);
        w.text(display);
    }
    // A value outside the table gets an entry of its own with the raw item as data. If the table
    // has Yes and No and the row holds "X", a third, selected option is added. Without it the
    // browser would show the first entry, and sending the form would change the value.
    if (!matched) {
        w.option(itemText(reportRecord_, column, currentRow_).c_str(), true);
        w.text(content);
    }
    w.selectEnd();
}

// Writes a select filled from the rows of a child report. Up to three parts follow each other: a
// script array with the child's rows, the select itself and, where framed, the child's page for a
// frame.
void RFHTMLRenderer::writeDropDownReportColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    RFObjectRecord* control = &column->head;
    // Loaded for each cell written and freed when the method ends, so it is still there for
    // writeDropDownFrame at the bottom.
    const DropChild child(reportRecord_, column);
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    // 0 when the child cannot be read. The script array and the frame are then left out, and the
    // select offers only an empty entry or the row's own value.
    const int32_t rows = child.rows();
    // With a MSIE browser the child's own page drops down in a frame.
    const bool framed =
        args_.generateDropDownFrames && args_.msie && rows > 0 && !args_.suppressDynamicOptions;
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport)
        eventsOf(events, framed ? u"InputEventsDDRFText" : u"InputEventsWithAcceptText",
            framed ? u" isddrf=1" : u"");
    const std::u16string name = control->name ? control->name : u"";
    const bool topFlag = (column->style & kUpperCase) != 0;
    // The empty entry is asked for by two bits together. It is also added when the current value
    // is empty, but never when a child row already has empty data.
    const bool emptyWanted = topFlag && (column->style & kEmptyEntry);
    bool childHasEmpty = false;
    for (int32_t i = 0; i < rows; ++i)
        childHasEmpty = childHasEmpty || child.data(i).empty();
    RFHTML32& w = writer();
    // The child's rows reach the client once per page as an array of
    // [data, display] pairs, each text escaped for a script string.
    if (args_.generateJavaScript && args_.webReport && rows > 0 &&
        std::find(writtenDropDownLists_.begin(), writtenDropDownLists_.end(), name) ==
            writtenDropDownLists_.end()) {
        // Noted by column name, so later rows of the same column don't write the array again.
        writtenDropDownLists_.push_back(name);
        std::u16string script =
            scriptIdentifier(args_.objectName) + u"." + scriptIdentifier(name) + u"_options = [";
        // With the object "rep", the column "dept" and two rows this gives: rep.dept_options = [
        // ["10","Sales"], ["20","Stock"] ]; The first pair goes without the comma.
        for (int32_t i = 0; i < rows; ++i) {
            script += i ? u", [\"" : u" [\"";
            rfScriptStringEscape(script, child.data(i));
            script += u"\",\"";
            rfScriptStringEscape(script, child.display(i));
            script += u"\"]";
        }
        // The same condition adds the empty option to the select below; change both together.
        if ((content.empty() || emptyWanted) && !childHasEmpty)
            script += u", [\"\",\"\"]";
        script += u" ];\r\n";
        w.scriptStart(kScriptLanguage, nullptr);
        w.rawText(script);
        w.scriptEnd();
    }
    const std::u16string element = elementName(control, RF_HTML_NAME_ROW_ONLY);
    if (args_.controlDisable)
        cell.enabled = 0;
    {
        // The inner block ends the layer right after the select, before the frame is generated.
        const LayerForm layer(*this, cell);
        w.selectStart(element.c_str(), events.c_str(), &cell, nullptr, nullptr);
        if ((content.empty() || emptyWanted) && !childHasEmpty) {
            // An empty entry that was only asked for is offered but not selected.
            w.option(u"", content.empty());
        }
        // The item's row: by the display text shown, or by the data value.
        const std::u16string item = itemText(reportRecord_, column, currentRow_);
        bool matched = false;
        for (int32_t i = 0; i < rows; ++i) {
            const std::u16string display = child.display(i);
            // Either the display text or the data value may match, and the first row that does
            // wins. Empty content never matches, so it cannot select a row through its data.
            const bool selected =
                !matched && !content.empty() && (display == content || child.data(i) == item);
            matched = matched || selected;
            w.option(child.data(i).c_str(), selected);
            w.text(display);
        }
        // A value that no child row has is kept as an extra, selected option, as in
        // writeDropDownListColumn.
        if (!matched && !content.empty()) {
            w.option(item.c_str(), true);
            w.text(content);
        }
        w.selectEnd();
    }
    if (framed)
        writeDropDownFrame(column, cell, child.get());
}

// Generates the child report as the page that drops down, once for each column name. The page goes
// to trailing_ and not to the place where the select was written.
void RFHTMLRenderer::writeDropDownFrame(
    RFColumnRecord* column, const RFRenderCell& cell, RFReportRecord* child)
{
    const auto* block = static_cast<const RFDdrfBlock*>(column->styleBlock);
    int32_t width = cell.width > 0 ? cell.width : 0;
    // A percentage of 150 turns a width of 400 into 600. Without a block, or with a percentage
    // below 1, the frame is as wide as the cell.
    if (block && block->percentWidth >= 1)
        width = width * block->percentWidth / kPercent;
    RFHTMLDropDownFrame frame;
    frame.parentObject = args_.objectName;
    frame.column = column->head.name ? column->head.name : u"";
    // The frame is shared by all rows of the column. Its row and width therefore come from the
    // cell that got here first.
    if (std::find(framedDropDowns_.begin(), framedDropDowns_.end(), frame.column) !=
        framedDropDowns_.end())
        return;
    framedDropDowns_.push_back(frame.column);
    frame.rowText = number(currentRow_);
    frame.width = rfFormatLength(width, reportRecord_->units);
    // The frame is twice as high as it is wide, in the report's units.
    frame.height = rfFormatLength(2 * width, reportRecord_->units);
    const auto colour = static_cast<uint32_t>(reportRecord_->color);
    // A transparent report has no colour to give the frame's page, so white is used.
    frame.background =
        (colour & RF_COLOUR_TRANSPARENT) ? std::u16string(u"#FFFFFF") : colourText(colour);
    values_.init(currentRow_, column->id, frame.column);
    values_.string = args_.objectName;
    // Both sections read values_, so init and the parent object's name have to be set before them,
    // and the page is generated after them.
    expandSection(frame.events, u"InputEventsDDRF");
    expandSection(frame.script, u"DropDownRFFrame");
    rfGenerateDropDownHTML(child, frame, trailing_);
}

// Writes one button with its caption for each entry of the code table, laid out in columns. In
// positioned layout one span places the whole set, and the buttons flow inside it.
void RFHTMLRenderer::writeRadioButtonsColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    const RFValueList* table = rfColumnCodeTable(reportRecord_, column->id);
    RFObjectRecord* control = &column->head;
    // With no entries there would be no button to show the value, so it is written as text.
    if (!table || table->used == 0) {
        writeTextControl(
            control, cell, content, column->link, column->valueIsHtml, column->appendedHtml, false);
        return;
    }
    // The group's border is changed in the cell before the span is written: shadow becomes raised
    // and box becomes lowered. Other borders stay as they are.
    if (cell.borderStyle == kShadowBorder)
        cell.borderStyle = kRaisedBorder;
    else if (cell.borderStyle == kBoxBorder)
        cell.borderStyle = kLoweredBorder;
    const bool displayOnly = cell.readOnly || cell.tabIndex == RF_NO_TAB_STOP;
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport) {
        eventsOf(events, u"InputEventsRadio", {});
        if (displayOnly && args_.readOnlyEvents) {
            // Where the dynamic event hook applies, a marker attribute takes the place of the
            // read-only event section.
            if (args_.dynamicEventHook && args_.msie && !args_.dropDownChild)
                events += u" vxnetreadonly=1 ";
            else
                eventsOf(events, u"ReadOnlyRadioEvents", {});
        }
    }
    // For this style the column's limit is the number of buttons side by side, at least 1. The
    // lines are rounded up: 7 entries in 3 columns give (7 + 2) / 3 = 3 lines.
    const int32_t columns = std::max<int32_t>(1, column->limit);
    const int32_t lines = std::max<int32_t>(1, (table->used + columns - 1) / columns);
    // Each button gets an equal share of the cell: a width of 300 in 3 columns gives 100. A cell
    // without a size gives slots without one.
    const int32_t slotWidth = cell.width > 0 ? cell.width / columns : RF_CELL_NONE;
    const int32_t slotHeight = cell.height > 0 ? cell.height / lines : RF_CELL_NONE;
    const std::u16string item = itemText(reportRecord_, column, currentRow_);
    RFHTML32& w = writer();
    const bool positioned = args_.positionedLayout;
    if (positioned)
        w.spanStart(nullptr, &cell, nullptr, nullptr);
    for (int32_t i = 0; i < table->used; ++i) {
        const RFValueListEntry& e = table->entries[i];
        // Buttons that can be changed share one name, which makes the browser treat them as a
        // group with a single choice. For a display-only column the entry's index is passed
        // instead.
        std::u16string name =
            elementName(control, displayOnly ? static_cast<uint32_t>(i) : RF_HTML_NAME_ROW_ONLY);
        // The object's name goes in front except where Netscape below 6 uses positioned layout,
        // the case in which other inputs sit in layer forms.
        if (!(args_.netscape && args_.browserVersion < 6 && positioned))
            name = args_.objectName + u"_" + name;
        const std::u16string data = e.data ? e.data : u"";
        // Each button gets a fresh cell with only its size and enabled state. The column's own
        // position and border belong to the span and must not be repeated on each button.
        RFRenderCell slot;
        slot.init();
        slot.absolute = 0;
        slot.width = slotWidth;
        slot.height = slotHeight;
        slot.enabled = args_.controlDisable ? 0 : 1;
        // Selected by the raw data value, not by the display text in content.
        w.radioButton(name.c_str(), data.c_str(), data == item, events.c_str(), cell.tabIndex,
            false, nullptr, nullptr, &slot, nullptr);
        w.text(rfHtmlCaption(e.display ? e.display : u""));
        // Breaks the line after each full row but not after the last entry: 7 entries in 3 columns
        // break after the third and the sixth.
        if ((i + 1) % columns == 0 && i + 1 < table->used)
            w.lineBreak();
    }
    if (positioned)
        w.spanEnd();
}

// The content passed in is not used: the raw item, compared with the on value, decides whether the
// box is checked.
void RFHTMLRenderer::writeCheckBoxColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string&)
{
    RFObjectRecord* control = &column->head;
    const auto* block = static_cast<const RFCheckboxBlock*>(column->styleBlock);
    const std::u16string on = block && block->on ? block->on : u"";
    const std::u16string off = block && block->off ? block->off : u"";
    const std::u16string item = itemText(reportRecord_, column, currentRow_);
    const bool displayOnly = cell.readOnly || cell.tabIndex == RF_NO_TAB_STOP;
    values_.init(currentRow_, column->id, control->name ? control->name : u"");
    values_.numbers[1] = regionBandIdOf(control);
    // The on and off values reach the client inside a script string.
    values_.string = u"'";
    // With the on value Y and the off value N the string becomes 'Y', 'N', with the quotes, ready
    // to stand as two script arguments.
    rfScriptStringEscape(values_.string, on);
    values_.string += u"', '";
    rfScriptStringEscape(values_.string, off);
    values_.string += u"'";
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport) {
        std::u16string markers = u" checkvalue=\"";
        // The same two values also go into HTML attributes, which need a different escape from the
        // script string above. Neither form can replace the other.
        rfHtmlAttributeEscape(markers, on);
        markers += u"\" uncheckvalue=\"";
        rfHtmlAttributeEscape(markers, off);
        markers += u"\"";
        eventsOf(events, u"InputEventsCheckbox", markers);
        // Follows the same rule as the radio buttons: a marker where the dynamic event hook
        // applies, otherwise the read-only section.
        if (displayOnly && args_.readOnlyEvents) {
            if (args_.dynamicEventHook && args_.msie && !args_.dropDownChild)
                events += u" vxnetreadonly=1 ";
            else
                eventsOf(events, u"ReadOnlyCheckboxEvents", {});
        }
    }
    RFHTML32& w = writer();
    const bool positioned = args_.positionedLayout;
    if (positioned)
        w.spanStart(nullptr, &cell, nullptr, nullptr);
    const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
    // An empty on value never counts as checked. Otherwise a column without a block and with an
    // empty item would show a checked box, since both texts are empty.
    w.checkBox(name.c_str(), on.c_str(), !on.empty() && item == on, events.c_str(),
        RF_HTML_NOT_GIVEN, !args_.inputForm, nullptr, nullptr, nullptr);
    if (block && block->text)
        w.text(rfHtmlCaption(block->text));
    if (positioned)
        w.spanEnd();
}

// Writes the sort choice of a column in query mode as a select with three fixed entries.
// writeControl calls it for row 0 only.
void RFHTMLRenderer::writeQuerySortColumn(
    RFColumnRecord* column, RFRenderCell& cell, const std::u16string& content)
{
    RFObjectRecord* control = &column->head;
    std::u16string events;
    if (args_.generateJavaScript && args_.webReport) {
        values_.init(currentRow_, column->id, control->name ? control->name : u"");
        values_.numbers[1] = regionBandIdOf(control);
        eventsOf(events, u"InputEventsWithAcceptText", {});
    }
    // The texts serve as data, as display and for comparison with the content. The content must
    // therefore use the same wording, or the column shows as not sorted.
    const std::u16string texts[] = {stringResource(kAscendingText, u"Ascending"),
        stringResource(kDescendingText, u"Descending"),
        stringResource(kNotSortedText, u"(not sorted)")};
    RFHTML32& w = writer();
    const std::u16string name = elementName(control, RF_HTML_NAME_ROW_ONLY);
    const std::u16string extra = authorMarkup(column->appendedHtml);
    w.selectStart(
        name.c_str(), events.c_str(), &cell, extra.empty() ? nullptr : extra.c_str(), nullptr);
    const bool sorted = content == texts[0] || content == texts[1];
    for (int i = 0; i < 3; ++i) {
        // The third entry takes everything that is neither of the first two, empty content
        // included, so the select has a selected entry in each case.
        w.option(texts[i].c_str(), i < 2 ? content == texts[i] : !sorted);
        w.text(texts[i]);
    }
    w.selectEnd();
}
