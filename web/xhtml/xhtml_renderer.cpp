// The XHTML renderer: document, rows, element ids and the controls of the
// text kinds; see the header.

#include "web/xhtml/xhtml_renderer.h"

#include <string>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/compute_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/controls/bitmap_gob.h"
#include "engine/controls/button_gob.h"
#include "engine/controls/cell_values.h"
#include "engine/controls/column_edit_styles.h"
#include "engine/controls/column_keywords.h"
#include "engine/controls/text_gob.h"
#include "engine/data/item_text.h"
#include "engine/data/table_rows.h"
#include "engine/data/value_list.h"
#include "engine/expr/report_scale.h"
#include "engine/model/band.h"
#include "runtime/com/sequence_counter.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/files/open_file.h"
#include "web/html/html_escape.h"
#include "web/render/band_element_id.h"
#include "web/xhtml/css_publisher.h"
#include "web/xhtml/css_values.h"
#include "web/xhtml/xhtml_cell_fill.h"
#include "web/xhtml/xslt_stylesheet_builder.h"

namespace {

// Writes a report as document nodes through the XHTML writer and, at the end, puts the finished
// text into the string builder. beginReport sets the unit scale and the form name, getRowRange the
// page's first row, end row and step, and beginDocument opens the form; the row and control
// methods build on that state. beginRow sets currentRow_, from which the control writers take cell
// values, item data and element ids. endDocument closes the form, publishes the style sheets and
// hands over either the page or the XML row data.
constexpr int16_t kNeutralResolution = 1000;
constexpr int16_t kLabelStyle = 2;
constexpr std::u16string_view kFormSuffix = u"_dataForm";
// Button actions.
constexpr int32_t kActionCancel = 3;
constexpr int32_t kActionPageNext = 4;
constexpr int32_t kActionPagePrior = 5;
constexpr int32_t kActionPageFirst = 6;
constexpr int32_t kActionPageLast = 7;
constexpr int32_t kActionSort = 8;
constexpr int32_t kActionFilter = 9;
constexpr int32_t kActionDeleteRow = 10;
constexpr int32_t kActionAppendRow = 11;
constexpr int32_t kActionInsertRow = 12;
constexpr int32_t kActionUpdate = 13;
// Both ends belong to the range. buttonShown hides the buttons of these actions, and shows a
// number outside the range that has no case of its own.
constexpr int32_t kFirstHiddenAction = 14;
constexpr int32_t kLastHiddenAction = 20;
// Returning false cancels the browser's own submit, so pressing Enter in a field does not post the
// form.
constexpr std::u16string_view kFormEvents = u"onSubmit=\"{return false;}\"";

std::u16string number(int32_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// The link block, html.valueishtml and html.appendedhtml of a text kind.
struct HtmlCells {
    RFHtmlLink* link = nullptr;
    RFValueCell* valueIsHtml = nullptr;
    RFValueCell* appendedHtml = nullptr;
};

// Each record type holds these members in its own layout, so the type must pick the cast. Another
// kind of control gives three nulls, which writeStaticText reads as no link and no HTML.
HtmlCells htmlCellsOf(RFObjectRecord* control)
{
    switch (control->type) {
    case RF_GOB_COLUMN: {
        auto* r = rfGobRecordAs<RFColumnRecord>(control);
        return {r->link, r->valueIsHtml, r->appendedHtml};
    }
    case RF_GOB_COMPUTE: {
        auto* r = rfGobRecordAs<RFComputeRecord>(control);
        return {r->link, r->valueIsHtml, r->appendedHtml};
    }
    case RF_GOB_TEXT: {
        auto* r = rfGobRecordAs<RFTextRecord>(control);
        return {r->link, r->valueIsHtml, r->appendedHtml};
    }
    default:
        return {};
    }
}

// A link whose scheme runs script is no link.
bool runsScript(std::u16string_view url)
{
    std::u16string scheme;
    for (char16_t c : url) {
        if (c == u':')
            break;
        // Blanks, tabs and line ends are dropped and capitals lowered before the comparison, so
        // "Java Script:x" is still read as the scheme "javascript".
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        scheme += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
    return scheme == u"javascript" || scheme == u"vbscript" || scheme == u"data";
}

// Text with the ampersand rule of texts: "&&" shows one "&", a single "&"
// (an accelerator mark) shows nothing.
std::u16string withoutAccelerators(const std::u16string& text)
{
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == u'&') {
            out += u'&';
            // Steps over the second ampersand of the pair, which would otherwise be read as a mark
            // of its own. "Save && E&xit" becomes "Save & Exit".
            ++i;
        }
    }
    return out;
}

}  // namespace

// Decides from the action number whether a button is written. The paging actions need nothing
// more, while those that change rows or update also need the page's input form, without which
// there is nothing to edit.
bool RFXHTMLRenderer::buttonShown(int32_t action) const
{
    switch (action) {
    case kActionPageNext:
    case kActionPagePrior:
    case kActionPageFirst:
    case kActionPageLast:
        return true;
    case kActionDeleteRow:
    case kActionAppendRow:
    case kActionInsertRow:
    case kActionUpdate:
        return args_->inputForm();
    case kActionCancel:
    case kActionSort:
    case kActionFilter:
        return false;
    default:
        return action < kFirstHiddenAction || action > kLastHiddenAction;
    }
}

RFXHTMLRenderer::RFXHTMLRenderer(std::unique_ptr<RFXHTMLGenArgs> args) : args_(std::move(args)) { }

RFXHTMLRenderer::~RFXHTMLRenderer() = default;

void RFXHTMLRenderer::beginReport(RFReportRecord* report)
{
    report_ = report;
    // A renderer made without arguments reads them here, for a plain page, since the XML web flag
    // is then left at its default of false.
    if (!args_)
        args_ = std::make_unique<RFXHTMLGenArgs>(report);
    // The report's own scale is read before the scope below switches the report to the neutral
    // resolution, so the order of these steps matters.
    ownScale_ = rfReportUnitScale(report);
    scale_ = std::make_unique<RFUnitResolutionScope>(report);
    scale_->set(kNeutralResolution);
    formName_ = args_->objectName() + std::u16string(kFormSuffix);
}

// Works out the rows of this page and keeps them for beginRow and controlElementId. A page size of
// 0 puts every row on one page. With 3 rows per detail, a page size of 10, first row 30 and 100
// rows, the range is 30 to 60 in steps of 3; with only 50 rows it ends at 50.
void RFXHTMLRenderer::getRowRange(int32_t* first, int32_t* end, int32_t* step)
{
    // A count of 0 or less is taken as 1, so the step is never 0.
    const int32_t perDetail = report_->rowsPerDetail > 0 ? report_->rowsPerDetail : 1;
    const int32_t count = rfRowCount(report_);
    *step = perDetail;
    rowStep_ = perDetail;
    if (args_->pageSize() == 0) {
        firstRow_ = 0;
        endRow_ = count;
    } else {
        firstRow_ = args_->firstRowOnPage();
        // A label report with several rows per detail shows a single detail on the page, whatever
        // the page size. Otherwise the page size counts details, not rows.
        const int64_t rows = report_->processing == kLabelStyle && perDetail > 1
            ? perDetail
            : static_cast<int64_t>(perDetail) * args_->pageSize();
        // The sum is made in 64 bits and cut to the row count before it is narrowed, so a huge
        // page size cannot overflow.
        endRow_ = static_cast<int32_t>(std::min<int64_t>(firstRow_ + rows, count));
    }
    *first = firstRow_;
    *end = endRow_;
}

void RFXHTMLRenderer::beginDocument()
{
    // -1 means that there is no current row until beginRow sets one.
    currentRow_ = -1;
    RFXHTML10& w = writer();
    // The outcome is kept because endDocument rests on it: when the writer could not begin,
    // nothing is published and nothing is put into the output.
    started_ = SUCCEEDED(w.beginDocument(false, false, formName_));
    if (!started_)
        return;
    w.beginStyleRules();
    writePageScript();
    w.beginForm(formName_, u"", u"", kFormEvents);
}

void RFXHTMLRenderer::beginRow(int32_t row, int32_t documentLevel)
{
    // Row 0 of a report without rows is no real row. Turning it into -1 stops writeControlByKind
    // from writing columns that have no data, while texts and computes are still written.
    currentRow_ = (row == 0 && rfRowCount(report_) == 0) ? -1 : row;
    // The page's own level (headers, footers) writes no row.
    if (currentRow_ < 0 || documentLevel != 0 || !scripted())
        return;
    // The client rows of the detail: every row a detail of several shows.
    const int32_t last = std::min(row + rowStep_, endRow_);
    // The end row cuts off a detail that is only partly filled. With a step of 3, row 9 and end
    // row 11, client rows 9 and 10 are written and row 11 is not.
    for (int32_t r = row; r < last; ++r) {
        writeRowCreation(scriptText_, r);
        writeRowInformation(scriptText_, r, true);
    }
}

// Finishes in a fixed order: the form is closed, the row script written, the style rules published
// and linked, and only then is the document turned into the answer, because that answer must
// contain the links and the script.
void RFXHTMLRenderer::endDocument(ShStrBuf* out)
{
    if (!started_)
        return;
    RFXHTML10& w = writer();
    w.endForm();
    writeRowScript();
    bool split = false;
    const RFXhtmlNumbering& numbering = args_->numbering();
    // Style files are written only on the first render or when the numbering asks for new ones;
    // otherwise the pass just links to the paths it was given.
    if (numbering.firstRender || numbering.regenerateResources) {
        RFCSSPublisher publisher;
        // A failure is noted on the writer and the pass goes on. The generator then finds the
        // error and answers the page as incomplete.
        if (FAILED(publisher.publish(
                w.styleRules().document(), args_->css().path, args_->secondCss().path, split)))
            w.reportError(publisher.errorCode());
    }
    // When the publisher has split the rules over two files, the second sheet is linked ahead of
    // the first.
    if (split)
        w.styleSheetLink(args_->secondCss().url, args_->objectName() + u"_stylesheet1");
    w.styleSheetLink(args_->css().url, args_->objectName() + u"_stylesheet");
    if (args_->xmlWeb())
        finishXmlWeb(out);
    else
        finishPage(out);
}

// Turns the finished page document into a stylesheet and row data, publishes both and answers the
// data. The build must come first, as the later steps all take their content from the builder. A
// failed step is reported and the following ones still run.
void RFXHTMLRenderer::finishXmlWeb(ShStrBuf* out)
{
    RFXHTML10& w = writer();
    RFXSLTStylesheetBuilder builder(report_, *args_);
    if (FAILED(builder.build(w.document())))
        w.reportError(RF_MSG_XHTML_APPEND_ELEMENT);
    const int32_t count = rfRowCount(report_);
    // Applies only to client paging with several rows per detail, and not when one row is left
    // over. With a step of 3, 8 rows leave 2 and the extra detail is added, while 7 rows leave 1
    // and it is not.
    if (args_->xmlPagingMethod() == RF_XHTML_PAGING_XML_CLIENT && rowStep_ > 1 &&
        count % rowStep_ != 1 && FAILED(builder.addNewRowDetail()))
        w.reportError(RF_MSG_XHTML_APPEND_ELEMENT);
    const RFXhtmlNumbering& numbering = args_->numbering();
    // The stylesheet is written anew with the page's resources, and when
    // the file the data names is not there.
    const std::u16string& xsl = args_->xsl().path;
    if (!xsl.empty() &&
        (numbering.firstRender || numbering.regenerateResources || !osFileExists(xsl.c_str())) &&
        FAILED(builder.saveStylesheet(xsl)))
        w.reportError(RF_MSG_XHTML_PUBLISH_XSLT);
    // Inline data, or data without a path, gets no file of its own; the text is answered below in
    // either case.
    if (!args_->inlineXml() && !args_->xml().path.empty() &&
        FAILED(builder.saveData(args_->xml().path)))
        w.reportError(RF_MSG_XHTML_PUBLISH_XSLT);
    // The answer is the row data, which names its stylesheet.
    std::u16string data;
    if (FAILED(builder.dataText(data)))
        w.reportError(RF_MSG_XHTML_APPEND_ELEMENT);
    // Without a builder the files above are still published, and only the answer is dropped.
    if (out)
        shStrBufAppendN(out, data.data(), static_cast<uint32_t>(data.size()));
}

void RFXHTMLRenderer::finishPage(ShStrBuf* out)
{
    std::u16string page;
    writer().writePage(page);
    if (out)
        shStrBufAppendN(out, page.data(), static_cast<uint32_t>(page.size()));
}

// Reduces the engine's band kinds to those the XHTML side tells apart. Background and foreground
// count as headers, and group headers and trailers fall to the default. The band number is
// required by the call but not used.
RFXhtmlBandKind RFXHTMLRenderer::bandKind(RFBandRecord* band) const
{
    int32_t number = 0;
    switch (rfBandKindOf(report_, band, &number)) {
    case RF_BAND_DETAIL:
        return RF_XHTML_BAND_DETAIL;
    case RF_BAND_HEADER:
    case RF_BAND_BACKGROUND:
    case RF_BAND_FOREGROUND:
        return RF_XHTML_BAND_HEADER;
    case RF_BAND_FOOTER:
        return RF_XHTML_BAND_FOOTER;
    case RF_BAND_SUMMARY:
        return RF_XHTML_BAND_SUMMARY;
    default:
        return RF_XHTML_BAND_OTHER;
    }
}

std::u16string RFXHTMLRenderer::reportElementId() const
{
    return args_->objectName() + u"_reportflow";
}

std::u16string RFXHTMLRenderer::bandElementId(RFBandRecord* band, int32_t row) const
{
    return rfBandElementId(report_, band, args_->objectName(), row);
}

std::u16string RFXHTMLRenderer::controlElementId(RFObjectRecord* control) const
{
    // A control without a name draws a new sequence number on each call, so two calls for it give
    // different ids. A caller that needs the id more than once must keep the string, as
    // writeStaticText does.
    std::u16string name = control->name && *control->name
        ? rfCssName(control->name)
        : u"no_name_" + number(static_cast<int32_t>(shNextSequenceNumber()));
    std::u16string id = args_->clientId() + u"_" + name;
    // Bands written for rows (the detail and the group bands) give each
    // row's control an id of its own, ending in the page row that the
    // control shows: in a detail of several rows, a column of a later row
    // of the detail ends in that row's page row.
    int32_t index = 0;
    const RFBandKind kind = rfBandKindOf(report_, control->band, &index);
    const int32_t rowInDetail =
        control->type == RF_GOB_COLUMN ? rfGobRecordAs<RFColumnRecord>(control)->rowInDetail : 0;
    // The number counts from the page's first row, not the report's. With first row 30 and current
    // row 33, a detail column with rowInDetail 2 ends in "_5", and other detail controls end in
    // "_3". Group bands leave rowInDetail out.
    if (kind == RF_BAND_DETAIL || kind == RF_BAND_GROUP_HEADER || kind == RF_BAND_GROUP_TRAILER)
        id += u"_" + number(currentRow_ - firstRow_ + (kind == RF_BAND_DETAIL ? rowInDetail : 0));
    else if (rowInDetail > 0)
        id += u"_" + number(rowInDetail);
    // The copies of a label.
    if (control->state && control->state->labelCopy > 0)
        id += u"_" + number(control->state->labelCopy);
    return id;
}

// Tells whether a control gets an element at all; the first test that fails settles it. The
// visible expression comes last, so it is not evaluated for a control that is already ruled out.
bool RFXHTMLRenderer::isControlVisible(
    RFObjectRecord* control, const RFRenderCell& cell, const RFRenderCell* bandCell)
{
    if (!control)
        return false;
    // A control that starts below the bottom of its band is left out, though one starting exactly
    // at the band's height still passes. The detail band is exempt when it sizes itself.
    if (bandCell && bandCell->height > 0 && cell.y > bandCell->height &&
        !(control->band == report_->detail && report_->detail->autosize))
        return false;
    if (!rfXhtmlFillsKind(control->type))
        return false;
    if (control->type == RF_GOB_BUTTON &&
        !buttonShown(
            rfCellLong(report_, rfGobRecordAs<RFButtonRecord>(control)->action, currentRow_)))
        return false;
    // A control without a visible cell is shown. Otherwise the cell is evaluated for the current
    // row, and 0 hides the control.
    return !control->visible || rfCellLong(report_, control->visible, currentRow_) != 0;
}

void RFXHTMLRenderer::writeControl(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text)
{
    // With a user template: the template knows the control while it is
    // written, and is merged into what was written.
    RFXHTMLTemplateParser* templ = args_->templateParser();
    // Holds the last child from before the control is written, so that the code below can tell
    // whether the control added a node.
    RFDomNode before;
    if (templ) {
        templ->setCurrent(control->name ? control->name : u"", control->band == report_->detail,
            currentRow_ - firstRow_);
        if (IXmlDOMNode* at = writer().currentNode())
            at->GetLastChild(before.out());
    }
    writeControlByKind(control, cell, text);
    if (!templ)
        return;
    RFDomNode written;
    IXmlDOMNode* at = writer().currentNode();
    // The merge needs a named control and a node that was really added. A column without a current
    // row writes nothing, for example; without the comparison the template would be merged into
    // the previous control's element.
    if (!templ->currentName().empty() && at && at->GetLastChild(written.out()) == S_OK &&
        (!before || !written->IsSameNode(before.get())) &&
        FAILED(templ->applyTemplate(written.get())))
        writer().reportError(RF_MSG_XHTML_APPEND_ELEMENT);
    // Clears the control again, so that the template does not take later nodes for part of this
    // one.
    templ->setCurrent(u"", false, 0);
}

void RFXHTMLRenderer::writeControlByKind(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text)
{
    switch (control->type) {
    case RF_GOB_COLUMN:
        // A column takes its content from a row, so it is skipped when there is none. Texts and
        // computes have no such need and are written even for an empty report.
        if (currentRow_ >= 0)
            writeColumn(control, cell, text);
        break;
    case RF_GOB_COMPUTE:
        // The ampersand rule belongs to text controls alone; the result of a compute keeps its
        // ampersands as they are.
        writeStaticText(control, cell, text, false);
        break;
    case RF_GOB_TEXT:
        writeStaticText(control, cell, text, true);
        break;
    case RF_GOB_BITMAP:
        writePicture(control, cell, text);
        break;
    case RF_GOB_BUTTON:
        // Without client script a button has no action to run.
        if (args_->generateJavaScript())
            writer().buttonInput(controlElementId(control), withoutAccelerators(text), u"", &cell);
        break;
    default:
        break;
    }
}

// Writes a div that holds the text, inside an anchor when there is a usable link. Columns that do
// not become inputs come through here as well, so link and HTML settings work for them in the same
// way.
void RFXHTMLRenderer::writeStaticText(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text, bool ampersands)
{
    RFXHTML10& w = writer();
    const HtmlCells html = htmlCellsOf(control);
    // This flag governs both HTML settings. When it is off, the appended HTML stays empty and the
    // value goes through text() instead of markup(), even if valueIsHtml is set.
    const bool trusted = report_->trusted != 0;
    const std::u16string appended = trusted && html.appendedHtml
        ? rfCellString(report_, html.appendedHtml, currentRow_)
        : std::u16string();
    const std::u16string id = controlElementId(control);
    w.beginDiv(id, u"", &cell, appended, id);

    std::u16string url;
    if (html.link && html.link->link)
        url = rfCellString(report_, html.link->link, currentRow_);
    // The same flag opens and closes the anchor, which keeps the two calls paired. With no url, or
    // one whose scheme runs script, the text is written without an anchor.
    const bool linked = !url.empty() && !runsScript(url);
    if (linked) {
        for (int32_t i = 0; i < html.link->argumentCount; ++i) {
            const RFHtmlArgument& argument = html.link->arguments[i];
            // The first argument is joined with "?" unless the url already has one, and later ones
            // with "&". "a.htm" with id of 5 and an argument "x" without a value cell gives
            // "a.htm?id=5&x=NULL".
            url += i == 0 ? (url.find(u'?') == std::u16string::npos ? u"?" : u"&") : u"&";
            rfUrlEscape(url, argument.name ? argument.name : u"");
            url += u'=';
            if (argument.value)
                rfUrlEscape(url, rfCellString(report_, argument.value, currentRow_));
            else
                url += u"NULL";
        }
        const std::u16string target = html.link->target
            ? rfCellString(report_, html.link->target, currentRow_)
            : std::u16string();
        w.beginAnchor(id, url, target, u"");
    }
    // A cell of zero height still gets its div and any anchor, but no text in it.
    if (cell.height != 0) {
        const std::u16string shown = ampersands ? withoutAccelerators(text) : text;
        const bool markup =
            trusted && html.valueIsHtml && rfCellLong(report_, html.valueIsHtml, currentRow_);
        if (markup)
            w.markup(shown, true);
        else
            w.text(shown);
    }
    if (linked)
        w.endAnchor();
    w.endDiv();
}

// Chooses the kind of element from the column's edit style, the cell's read-only state and tab
// stop, and whether the page has an input form.
void RFXHTMLRenderer::writeColumn(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text)
{
    RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
    const uint32_t style = rfColumnStyleBit(column->style);
    const bool password = style == RF_STYLE_EDIT &&
        (column->style & rfColumnStyleOption(kColEditPassword)->mask) != 0;
    // Without an input form every edit style ends as static text, and the cell is marked read-only
    // for whatever uses it afterwards.
    if (!args_->inputForm()) {
        // A password never shows in the page.
        cell.readOnly = 1;
        writeStaticText(control, cell, password ? std::u16string() : text, false);
        return;
    }
    // JavaScript 4.0 makes a column without a display format editable too.
    const bool editable = (!cell.readOnly && cell.tabIndex != RF_NO_TAB_STOP) || !column->format;
    // Checkboxes and radio buttons stay inputs even when they cannot be edited; their writers pass
    // the fixed state on. A drop-down list that cannot be edited falls through to static text, as
    // does an edit column that is not editable.
    if (style == RF_STYLE_CHECKBOX) {
        writeCheckbox(control, cell);
    } else if (style == RF_STYLE_RADIO) {
        writeRadioButtons(control, cell);
    } else if (style == RF_STYLE_DDLB && !cell.readOnly && cell.tabIndex != RF_NO_TAB_STOP) {
        writeDropDownList(control, cell, text);
    } else if (editable &&
        (style == RF_STYLE_NONE || style == RF_STYLE_EDIT || style == RF_STYLE_EDITMASK)) {
        writeEdit(control, cell, text, password);
    } else {
        writeStaticText(control, cell, password ? std::u16string() : text, false);
    }
}

void RFXHTMLRenderer::writeEdit(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text, bool password)
{
    RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
    RFXHTML10& w = writer();
    const std::u16string name = controlElementId(control);
    // The width in whole characters: a cell 205 wide with characters 10 wide gives 20. When either
    // measure is missing the width is 0.
    const int32_t width = cell.charWidth > 0 && cell.width > 0 ? cell.width / cell.charWidth : 0;
    // A password column stays a single-line input even in a multi-line cell, because a text area
    // would show what is typed.
    if (cell.multiLine && !password) {
        w.beginTextArea(name, cell.textRows, width, true, u"", &cell, u"");
        w.text(text);
        w.endTextArea();
    } else if (password) {
        // The call carries no text, so the stored password is not written into the page.
        w.passwordInput(name, width, column->limit, u"", &cell, u"");
    } else {
        w.textInput(name, width, column->limit, text, u"", &cell, u"");
    }
}

void RFXHTMLRenderer::writeCheckbox(RFObjectRecord* control, RFRenderCell& cell)
{
    RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
    // The style block may be null. The on value and the label are then empty, and the box is still
    // written.
    const auto* box = static_cast<const RFCheckboxBlock*>(column->styleBlock);
    const std::u16string value = itemData(column);
    const std::u16string on = box && box->on ? box->on : u"";
    const std::u16string label = box && box->text ? withoutAccelerators(box->text) : u"";
    const bool leftText = (column->style & rfColumnStyleOption(kColCheckboxLefttext)->mask) != 0;
    RFXHTML10& w = writer();
    const std::u16string id = controlElementId(control);
    w.beginDiv(id, u"", &cell, u"", id);
    if (leftText)
        w.text(label);
    // An empty on value never ticks the box; without that test an empty item would equal it and
    // show as ticked. The "_input" ending keeps the input's name apart from the id of the div
    // around it.
    w.checkboxInput(id + u"_input", on, !on.empty() && value == on, u"", cell.tabIndex,
        cell.readOnly != 0, u"");
    if (!leftText)
        w.text(label);
    w.endDiv();
}

void RFXHTMLRenderer::writePicture(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& file)
{
    RFXHTML10& w = writer();
    const std::u16string id = controlElementId(control);
    RFHtmlLink* link = rfGobRecordAs<RFBitmapRecord>(control)->link;
    std::u16string url =
        link && link->link ? rfCellString(report_, link->link, currentRow_) : std::u16string();
    // As in writeStaticText, one flag decides both the opening and the closing of the anchor.
    const bool linked = !url.empty() && !runsScript(url);
    if (linked) {
        const std::u16string target =
            link->target ? rfCellString(report_, link->target, currentRow_) : std::u16string();
        w.beginAnchor(id, url, target, u"");
    }
    // A file name whose scheme runs script is replaced by an empty source, while the image element
    // itself is still written.
    w.image(id, runsScript(file) ? std::u16string() : file, u"", RF_CELL_NONE, RF_CELL_NONE, u"",
        &cell, id);
    if (linked)
        w.endAnchor();
}

// Reads the item's text from the table for the current row. The checkbox, radio and drop-down
// writers compare it with their data values, which the formatted text they are handed may not
// match.
std::u16string RFXHTMLRenderer::itemData(RFColumnRecord* column) const
{
    std::u16string value;
    // In a detail of several rows, a column belongs to a row further down: with current row 6 and
    // rowInDetail 2 it reads row 8.
    const int32_t row = currentRow_ + (column->rowInDetail > 0 ? column->rowInDetail : 0);
    // The last detail may be only partly filled, so a row past the end gives an empty value
    // instead of being read.
    if (row >= rfRowCount(report_))
        return value;
    // The returned text belongs to this method, so it is copied and then freed in the report's
    // memory context.
    if (WCHAR* item = rfGetItemText(report_, row, column->id, nullptr)) {
        value = item;
        memFree(report_->context, item);
    }
    return value;
}

void RFXHTMLRenderer::writeRadioButtons(RFObjectRecord* control, RFRenderCell& cell)
{
    RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
    const RFValueList* table = rfColumnCodeTable(report_, column->id);
    const std::u16string value = itemData(column);
    const bool leftText =
        (column->style & rfColumnStyleOption(kColRadiobuttonsLefttext)->mask) != 0;
    // A cell without a tab stop counts as fixed, just like a read-only one.
    const bool fixed = cell.readOnly || cell.tabIndex == RF_NO_TAB_STOP;
    // For radio buttons the column's limit is the number of buttons on a line; 0 or less puts each
    // on its own line.
    const int32_t across = column->limit > 0 ? column->limit : 1;
    RFXHTML10& w = writer();
    const std::u16string id = controlElementId(control);
    w.beginDiv(id, u"", &cell, u"", id);
    // A column without a code table leaves the div empty.
    for (int32_t i = 0; table && i < table->used; ++i) {
        const RFValueListEntry& entry = table->entries[i];
        const std::u16string data = entry.data ? entry.data : u"";
        const std::u16string label = entry.display ? entry.display : data;
        // Breaks go between lines and never before the first button. With 3 across and 7 entries
        // they come before entries 3 and 6, counted from 0.
        if (i > 0 && i % across == 0)
            w.lineBreak();
        if (leftText)
            w.text(label);
        w.radioInput(id + u"_input", data, data == value, u"", cell.tabIndex, fixed, u"");
        if (!leftText)
            w.text(label);
    }
    w.endDiv();
}

void RFXHTMLRenderer::writeDropDownList(
    RFObjectRecord* control, RFRenderCell& cell, const std::u16string& text)
{
    RFColumnRecord* column = rfGobRecordAs<RFColumnRecord>(control);
    const RFValueList* table = rfColumnCodeTable(report_, column->id);
    const std::u16string value = itemData(column);
    RFXHTML10& w = writer();
    w.beginSelect(controlElementId(control), u"", &cell, u"");
    bool matched = false;
    for (int32_t i = 0; table && i < table->used; ++i) {
        const RFValueListEntry& entry = table->entries[i];
        const std::u16string data = entry.data ? entry.data : u"";
        // Only the first entry that holds the item's value is selected, so a table with duplicate
        // data values does not yield two selected options.
        const bool selected = !matched && data == value;
        matched = matched || selected;
        w.beginOption(data, selected);
        w.text(entry.display ? entry.display : data);
        w.endOption();
    }
    // A value outside the list is still shown, selected; the row data of an
    // XML web page marks it.
    if (!matched) {
        // Also reached when the column has no code table, or when the item is empty and no entry
        // has empty data. The option carries the item's data as its value and shows the cell's
        // formatted text.
        w.beginOption(value, true);
        // Must come between beginOption and endOption, while the new option is the writer's
        // current node.
        if (args_->xmlWeb())
            rfDomSetAttribute(w.currentNode(), u"notinoption", u"true");
        w.text(text);
        w.endOption();
    }
    w.endSelect();
}
