// The pass-level operations of the HTML form renderer, its names and ids
// and the visibility of controls; see html_renderer.h.

#include "web/html/html_renderer.h"

#include <algorithm>
#include <string>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/data/table_rows.h"
#include "engine/expr/report_scale.h"
#include "engine/expr/units.h"
#include "engine/model/band.h"
#include "runtime/com/sequence_counter.h"
#include "web/html/html_escape.h"
#include "web/render/band_element_id.h"

namespace {

constexpr const char16_t* kScriptLanguage = u"JavaScript";
// The low 16 bits of elementName's flags are the column part of the name.
constexpr uint32_t kColumnPart = 0xFFFF;

// Band ids of the client's regions.
enum RegionBandId : int32_t {
    // These values go into the page as band ids, so a change here must be matched by the script
    // that reads them.
    kDetailId = 0,
    kHeaderId = 1,
    kFooterId = 2,
    kSummaryId = 3,
    kGroupId = 4,
};

// Button actions by what their rendering needs.
enum ButtonActionRange : int32_t {
    // The bounds that isControlVisible tests. They have to agree with the switches that the button
    // action table demands, or a button would be shown whose action has no name.
    kFirstSwitchedAction = 3,
    kFirstPagingAction = 4,
    kLastPagingAction = 7,
    kFirstInputAction = 10,
    kLastInputAction = 13,
    kFirstQueryAction = 18,
    kLastAction = 20,
};

std::u16string number(int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Query mode overrides sharing: a report in query mode writes its row data even when it renders as
// a slave.
bool isSlaveOfSharedData(const RFHTMLGenArgs& args, const RFReportRecord* report)
{
    return !(report->stateA & RF_A_QUERYMODE) && args.shareDataRendering &&
        args.shareDataRenderingAsSlave;
}

}  // namespace

RFHTMLRenderer::RFHTMLRenderer(RFHTMLGenArgs& args) : args_(args), script_(*this)
{
    dataFormName_ =
        (args_.objectName.empty() ? std::u16string(u"Default") : args_.objectName) + u"_dataForm";
}

RFHTMLRenderer::~RFHTMLRenderer() = default;

// Must come before the other operations, which read reportRecord_. The fine units are left while
// the pixel step is worked out and are on again at return.
void RFHTMLRenderer::beginReport(RFReportRecord* report)
{
    reportRecord_ = report;
    object_ = report->object;
    RFHTML32& w = writer();
    // One pixel, taken into report units and back: the thin borders'
    // correction.
    w.leaveFineUnits();
    const RFUnitScale scale = rfReportUnitScale(report);
    // The round trip through report units can round a pixel down to 0, so the step is held at 1 or
    // more.
    onePixelStep_ = std::max(1, rfUnitsToPixelsY(scale, rfPixelsToUnitsY(scale, 1)));
    w.enterFineUnits();
}

// Works out the rows of this pass as first row, end and step, and keeps the range in firstRow_ and
// endRow_. The first case that fits decides: a web report's page, then the range given for an
// input form, then a range given for plain output, and otherwise all rows.
void RFHTMLRenderer::getRowRange(int32_t* first, int32_t* end, int32_t* step)
{
    const int32_t rows = rfRowCount(reportRecord_);
    const int32_t perDetail = reportRecord_->rowsPerDetail > 1 ? reportRecord_->rowsPerDetail : 1;
    *step = perDetail;
    int32_t from = 0;
    int32_t to = rows;
    if (args_.webReport && args_.pageSize > 0) {
        from = args_.firstRowOnPage;
        // Counted in 64 bits because a large page size could overflow. From row 20 with 10 details
        // of 2 rows the reach is 40, which 35 rows cut to 35 before the value is narrowed again.
        const int64_t reach = int64_t{from} + int64_t{perDetail} * args_.pageSize;
        to = static_cast<int32_t>(std::min<int64_t>(reach, rows));
    } else if (args_.inputForm && args_.firstRow != -1) {
        from = args_.firstRow;
        to = args_.lastRow != -1 ? args_.lastRow : rows;
    } else if (args_.firstRow >= 0) {
        from = args_.firstRow;
        if (args_.lastRow >= 0)
            to = args_.lastRow;
    }
    // A page range from outside stays inside the rows.
    from = std::clamp(from, 0, rows);
    // Clamped against `from`, which was clamped just before, so a reversed range becomes an empty
    // one and the lower bound never exceeds the upper.
    to = std::clamp(to, from, rows);
    *first = firstRow_ = from;
    *end = endRow_ = to;
}

// Opens the parts that surround the rows. closeDocument ends the form and the DIV under the same
// conditions, so a change to a condition here must be made there too.
void RFHTMLRenderer::beginDocument()
{
    script_.clearDefinitions();
    RFHTML32& w = writer();
    if (!args_.webReport) {
        if (!args_.formAction.empty())
            w.formStart(u"", u"POST", args_.formAction.c_str(), nullptr);
        return;
    }
    // No row is current yet, so whatever is written before the first beginRow does not refer to an
    // earlier row.
    currentRow_ = -1;
    if (args_.clientCallbackable) {
        std::u16string head = u"<DIV ID=\"";
        rfHtmlAttributeEscape(head, args_.objectName);
        head += u"\" >\r\n";
        w.writeHead(head, true);
    }
    if (args_.generateJavaScript)
        script_.writePageScript();
    // The handler returns false, so the browser does not send this form by itself, for instance
    // when Enter is pressed in a field.
    if (!args_.fourGLWeb)
        w.formStart(dataFormName_.c_str(), u"", u"", u" onSubmit=\"{return false;}\"");
}

void RFHTMLRenderer::beginRow(int32_t row, int32_t documentLevel)
{
    // A pass over an empty report still begins row 0; -1 then stands for no row, and no row script
    // is written.
    currentRow_ = row != 0 || rfRowCount(reportRecord_) > 0 ? row : -1;
    documentLevel_ = documentLevel;
    if (documentLevel != 0 || !args_.webReport || currentRow_ < 0)
        return;
    std::u16string text;
    if (args_.inputForm && !isSlaveOfSharedData(args_, reportRecord_))
        script_.writeRowData(currentRow_, text);
    // The flag tells writeRowInfo whether row data already stands in `text`; it has to be taken
    // before the call appends more.
    if (args_.clientScriptable)
        script_.writeRowInfo(currentRow_, !text.empty(), text);
    // Avoids an empty script element when neither part wrote anything.
    if (text.empty())
        return;
    RFHTML32& w = writer();
    w.scriptStart(kScriptLanguage, nullptr);
    w.rawText(text);
    w.scriptEnd();
}

// Appends the band's event attributes directly to the caller's buffer, not through the writer.
// Without JavaScript or without a buffer nothing is added.
void RFHTMLRenderer::writeRegionAttributes(ShStrBuf* out, RFBandRecord* band)
{
    if (!args_.generateJavaScript || !out)
        return;
    values_.init(currentRow_, -1, u"reportflow");
    values_.numbers[1] = bandIdOf(band);
    std::u16string text;
    // With the dynamic hook the element carries only its row and band numbers; otherwise the event
    // handlers are written out in full. eventsOf makes the same choice for controls.
    if (args_.dynamicEventHook && args_.msie && !args_.dropDownChild) {
        text += u" rowno=" + number(currentRow_) + u" bandid=" + number(values_.numbers[1]);
    } else {
        expandSection(text, u"RegionEvents");
        if (args_.doubleClickedEvent)
            expandSection(text, u"DoubleClickedEvent");
        if (args_.rButtonDownEvent)
            expandSection(text, u"RButtonDownEvent");
    }
    if (!text.empty())
        shStrBufAppendN(out, text.data(), static_cast<uint32_t>(text.size()));
}

void RFHTMLRenderer::closeDocument()
{
    RFHTML32& w = writer();
    if (args_.webReport) {
        if (!args_.fourGLWeb)
            w.formEnd();
        if (args_.clientCallbackable)
            w.writeTail(u"</DIV>\r\n", false);
        // The completion script comes last, when the form and its fields are already in the page.
        if (args_.generateJavaScript)
            script_.writeCompletionScript();
    } else if (!args_.formAction.empty()) {
        w.formEnd();
    }
}

void RFHTMLRenderer::endDocument(ShStrBuf* out)
{
    // The closing tags go through the writer, so they must be written before the flush hands its
    // text over.
    closeDocument();
    writer().flush(out);
}

void RFHTMLRenderer::finishPage(ShStrBuf* out)
{
    // The script collects its closing text in trailing_, which is emptied afterwards even when
    // there is no buffer to take it, so that it cannot leak into the next page.
    script_.finishPage(trailing_);
    if (!trailing_.empty() && out)
        shStrBufAppendN(out, trailing_.data(), static_cast<uint32_t>(trailing_.size()));
    trailing_.clear();
}

// Writes the hidden form that posts an action back to the page: the self link's arguments, then
// the action, which starts as "none", and an empty context. For object "dw" the form is
// "dw_submitForm" and the fields are "dw_action" and "dw_context".
void RFHTMLRenderer::writeSubmitForm()
{
    RFHTML32& w = writer();
    const std::u16string& name = args_.objectName;
    std::u16string action;
    if (args_.selfLink && args_.selfLink->link)
        action = rfCellString(reportRecord_, args_.selfLink->link, currentRow_);
    if (action.empty())
        action = RF_HTML_NO_SELF_LINK;
    const std::u16string formName = name + u"_submitForm";
    w.formStart(formName.c_str(), u"POST", action.c_str(), nullptr);
    if (const RFHtmlLink* link = args_.selfLink) {
        for (int32_t i = 0; i < link->argumentCount; ++i) {
            const RFHtmlArgument& a = link->arguments[i];
            std::u16string value = rfCellString(reportRecord_, a.value, currentRow_);
            // With this switch the field holds the escaped text itself, "a%20b" for "a b", and the
            // form's own encoding is applied on top when it is sent.
            if (args_.encodeSelfLinkArgs) {
                std::u16string encoded;
                rfUrlEscape(encoded, value);
                value = std::move(encoded);
            }
            w.hiddenInput(a.name ? a.name : u"", value.c_str(), nullptr, nullptr, true, nullptr);
            w.newLine();
        }
    }
    const std::u16string actionField = name + u"_action";
    const std::u16string contextField = name + u"_context";
    w.hiddenInput(actionField.c_str(), u"none", nullptr, nullptr, true, nullptr);
    w.newLine();
    w.hiddenInput(contextField.c_str(), u"", nullptr, nullptr, true, nullptr);
    w.newLine();
    w.formEnd();
}

// Only names in the detail band carry a row, since other bands do not repeat per row. Control
// "qty" with column part 3 in row 7 is "qty_3_7", or "qty_7" with the row-only flag, and plain
// "qty" in a header.
std::u16string RFHTMLRenderer::elementName(RFObjectRecord* control, uint32_t flags)
{
    // An unnamed control draws a new sequence number on each call, so a caller that needs the name
    // twice must keep the first result.
    std::u16string name = control && control->name && control->name[0]
        ? std::u16string(control->name)
        : u"no_name_" + number(shNextSequenceNumber());
    if (!control || control->band != reportRecord_->detail)
        return name;
    if (flags & RF_HTML_NAME_ROW_ONLY)
        return name + u"_" + number(currentRow_);
    return name + u"_" + number(flags & kColumnPart) + u"_" + number(currentRow_);
}

std::u16string RFHTMLRenderer::bandContainerId(RFBandRecord* band, int32_t index)
{
    return rfBandElementId(reportRecord_, band, args_.objectName, index);
}

std::u16string RFHTMLRenderer::reportElementId() const { return args_.objectName + u"_reportflow"; }

int32_t RFHTMLRenderer::bandIdOf(const RFBandRecord* band) const
{
    int32_t n = 0;
    switch (rfBandKindOf(reportRecord_, band, &n)) {
    case RF_BAND_DETAIL:
        return kDetailId;
    case RF_BAND_FOOTER:
        return kFooterId;
    case RF_BAND_SUMMARY:
        return kSummaryId;
    case RF_BAND_GROUP_HEADER:
    case RF_BAND_GROUP_TRAILER:
        return kGroupId;
    // The header and any kind not listed above share the header's id.
    default:
        return kHeaderId;
    }
}

int32_t RFHTMLRenderer::regionBandIdOf(const RFObjectRecord* control) const
{
    return bandIdOf(control ? control->band : nullptr);
}

// Returns 1 or 0. The control's type and the pass's switches decide first, and the control's own
// visible expression is evaluated only when they allow it.
int32_t RFHTMLRenderer::isControlVisible(
    RFObjectRecord* control, const RFRenderCell* cell, const RFRenderCell* bandFrame)
{
    if (!control)
        return 0;
    // A control that begins below the bottom of its band is left out; one that begins exactly at
    // the bottom is still shown. A band height of 0 turns the test off.
    if (cell && bandFrame && bandFrame->height > 0 && bandFrame->height < cell->y)
        return 0;
    bool shown = false;
    switch (control->type) {
    case RF_GOB_BITMAP:
    case RF_GOB_COLUMN:
    case RF_GOB_COMPUTE:
    case RF_GOB_RECTANGLE:
    case RF_GOB_TEXT:
    case RF_GOB_GROUPBOX:
        shown = true;
        break;
    case RF_GOB_LINE:
        // Without a cell the height is unknown, and the line counts as hidden.
        shown = cell && cell->height != 0;
        break;
    case RF_GOB_GRAPH:
        shown = args_.renderGraph;
        break;
    case RF_GOB_BUTTON: {
        if ((reportRecord_->stateA & RF_A_PRINT_PREVIEW) &&
            !(reportRecord_->stateC & RF_C_PREVIEW_BUTTONS))
            return 0;
        auto* button = rfGobRecordAs<RFButtonRecord>(control);
        const int32_t action = rfCellLong(reportRecord_, button->action, currentRow_);
        // Paging actions (4 to 7) and numbers outside 3 to 20 are always shown. Of the rest, 10 to
        // 13 need the input form and 18 to 20 query mode, which leaves 3, 8, 9 and 14 to 17 to
        // buttonRendering. The tests depend on this order, as the query test has no upper bound.
        if (action < kFirstSwitchedAction || action > kLastAction ||
            (action >= kFirstPagingAction && action <= kLastPagingAction))
            shown = true;
        else if (action >= kFirstInputAction && action <= kLastInputAction)
            shown = args_.inputForm;
        else if (action >= kFirstQueryAction)
            shown = args_.queryModeRendering;
        else
            shown = args_.buttonRendering;
        break;
    }
    default:
        return 0;
    }
    if (!shown)
        return 0;
    // A control without an expression is visible; otherwise a non-zero result for the current row
    // shows it.
    return control->visible
        ? (rfCellLong(reportRecord_, control->visible, currentRow_) != 0 ? 1 : 0)
        : 1;
}

int32_t RFHTMLRenderer::writeControlIfVisible(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& content)
{
    // No band frame is passed, so the test against the band's height is not made here.
    const int32_t visible = isControlVisible(control, &cell);
    if (visible)
        writeControl(control, cell, content);
    return visible;
}

void RFHTMLRenderer::expandSection(std::u16string& out, const char16_t* section)
{
    script_.expandSection(out, section, values_);
}

// Appends the event attributes for the control described by values_, which the caller must have
// filled, with the band id in numbers[1]. Under the dynamic hook row 3 of "qty" in the detail
// gives rowno=3 gobname="qty" bandid=0, followed by the markers.
void RFHTMLRenderer::eventsOf(
    std::u16string& out, const char16_t* section, const std::u16string& markers)
{
    if (args_.dynamicEventHook && args_.msie && !args_.dropDownChild) {
        out += u" rowno=" + number(values_.row);
        // A negative column means that the control has none, and the attribute is left out.
        if (values_.column >= 0)
            out += u" colno=" + number(values_.column);
        out += u" gobname=\"";
        // The name is report data inside a quoted attribute, so a quote in it must not end the
        // value.
        rfHtmlAttributeEscape(out, values_.controlName);
        out += u"\" bandid=" + number(values_.numbers[1]);
        out += markers;
        return;
    }
    expandSection(out, section);
    if (args_.doubleClickedEvent)
        expandSection(out, u"DoubleClickedEvent");
    if (args_.rButtonDownEvent)
        expandSection(out, u"RButtonDownEvent");
}
