/*
 * Produces a report's page by running it through a renderer and gathering the markup in a growable
 * buffer. Both generating functions mark the report, build arguments from it, switch some of them
 * off and then take either the plain row table or a renderer under RFTextRenderDriver. finishPage
 * has to follow the run, since it appends what belongs behind the document. The Describe path
 * joins title and page into one text, while the drop-down path wraps the child's page in a hidden
 * division.
 */
#include "web/html/html_table_generator.h"

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/definition_object.h"
#include "web/html/html_abs_position_renderer.h"
#include "web/html/html_escape.h"
#include "web/html/html_gen_args.h"
#include "web/html/html_table_renderer.h"
#include "web/html/row_table.h"
#include "web/render/text_render_driver.h"

namespace {

// The report's web-generation mark, set for a block and cleared after it
// on every path.
class WebGenerationMark {
public:
    // Only the mark that turned the bit on clears it. If the bit is already set, or there is no
    // output state, set_ stays false and the destructor leaves things alone, so a mark nested in
    // another one does not end the outer one early.
    explicit WebGenerationMark(RFReportRecord* report) : output_(rfOutputStateOf(report))
    {
        if (output_ && !(output_->modes & RF_OUT_WEB)) {
            output_->modes |= RF_OUT_WEB;
            set_ = true;
        }
    }
    ~WebGenerationMark()
    {
        if (set_)
            output_->modes &= ~RF_OUT_WEB;
    }
    // A copy would clear the bit a second time, perhaps while a later mark relies on it.
    WebGenerationMark(const WebGenerationMark&) = delete;
    WebGenerationMark& operator=(const WebGenerationMark&) = delete;

private:
    RFOutputState* output_;
    bool set_ = false;
};

// Processing styles that never get a laid out page.
constexpr int16_t kStyleWithoutPage[] = {3, RF_PROCESSING_COMPOSITE, 6, RF_PROCESSING_RICH_TEXT};

// Whether the report is written as a laid out table rather than the plain
// row table: it has rows and a detail band to lay out (or is a web
// report), in a style that has a page.
bool laidOut(const RFReportRecord* report, const RFHTMLGenArgs& args)
{
    // The style is tested first, so even a web report in one of these styles gets the row table.
    for (int16_t style : kStyleWithoutPage)
        if (report->processing == style)
            return false;
    return (report->table && report->detail) || args.webReport;
}

// Frees a builder's buffer when the block ends.
struct BuilderOwner {
    ShStrBuf builder{};
    ~BuilderOwner() { shStrBufFree(&builder); }
};

}  // namespace

int32_t rfGenerateHTMLTable(RFReportRecord* report, bool readOnly, bool noWebRF, bool positioned,
    std::u16string& title, ShStrBuf* body)
{
    if (!report)
        return -1;
    // Declared ahead of the arguments and the renderer, so it is destroyed after them and the bit
    // covers their whole lifetime.
    WebGenerationMark mark(report);
    RFHTMLGenArgs args(report);
    // Both flags can only switch something off; passing false keeps what the arguments took from
    // the report.
    if (readOnly)
        args.inputForm = false;
    if (noWebRF)
        args.webReport = false;
    // Tested after noWebRF has been applied, so a web report generated with noWebRF does get a
    // title element. The title is appended to the caller's text, and a missing one gives an empty
    // element.
    if (!args.webReport) {
        title += u"<title>";
        rfHtmlEscape(title, report->messageTitle ? report->messageTitle : u"");
        title += u"</title>\r\n";
    }
    if (!laidOut(report, args)) {
        args.styleSheet = false;
        rfHtmlWriteRowTable(args.writer(), report, body);
        return 0;
    }
    // Positioning is a request only: below HTML 4.0 control falls through to the table renderer.
    if (positioned && args.html40) {
        RFHTMLAbsPositionRenderer renderer(args);
        RFTextRenderDriver(&renderer, report).run(body, 0);
        renderer.finishPage(body);
        return 0;
    }
    RFHTMLTableRenderer renderer(
        args, -1, -1, RF_HTML_TABLE_RESOLUTION, RF_HTML_TABLE_RESOLUTION, true);
    RFTextRenderDriver(&renderer, report).run(body, 0);
    renderer.finishPage(body);
    return 0;
}

namespace {

int describePage(RFParseContext* ctx, RFReportRecord* report, bool readOnly, bool positioned)
{
    std::u16string answer;
    BuilderOwner body;
    // The title goes straight into the answer and the page into its own buffer, so appending the
    // buffer afterwards puts the title in front.
    if (rfGenerateHTMLTable(report, readOnly, false, positioned, answer, &body.builder) != 0)
        return 0;
    // The buffer stays null when nothing was written.
    if (body.builder.buffer)
        answer.append(body.builder.buffer, body.builder.length);
    RFObject::DescribeText(ctx, answer.c_str());
    return 1;
}

}  // namespace

int rfDescribeHTMLTable(RFParseContext* ctx, RFReportRecord* report)
{
    return describePage(ctx, report, true, false);
}

int rfDescribeHTMLPage(RFParseContext* ctx, RFReportRecord* report)
{
    return describePage(ctx, report, false, true);
}

int32_t rfGenerateDropDownHTML(
    RFReportRecord* child, const RFHTMLDropDownFrame& frame, std::u16string& out)
{
    if (!child)
        return -1;
    WebGenerationMark mark(child);
    RFHTMLGenArgs args(child);
    args.webReport = false;
    args.inputForm = false;
    args.dropDownChild = true;
    // A child without a name of its own is named after column and row, for example "dept_3" for
    // column "dept" and row text "3", which keeps the children of different rows apart.
    if (!child->htmlGen || args.objectName == u"htmlrf")
        args.objectName = frame.column + u"_" + frame.rowText;
    BuilderOwner body;
    if (!laidOut(child, args)) {
        args.styleSheet = false;
        rfHtmlWriteRowTable(args.writer(), child, &body.builder);
    } else {
        RFHTMLTableRenderer renderer(
            args, -1, -1, RF_HTML_TABLE_RESOLUTION, RF_HTML_TABLE_RESOLUTION, true);
        RFTextRenderDriver(&renderer, child).run(&body.builder, 0);
        renderer.finishPage(&body.builder);
    }
    // The id is made of parent and column only: "orders" and "dept" give "orders_dept_frame" and
    // "orders_dept_ddrf". The row takes no part in it.
    std::u16string id;
    rfHtmlAttributeEscape(id, frame.parentObject + u"_" + frame.column);
    out += u"<iframe src=\"javascript:false;\" id=\"" + id + u"_frame\" ";
    out += u"marginheight=\"0\" marginwidth=\"0\" noresize ";
    out += u"frameborder=\"0\" scrolling=\"no\" ";
    out += u"style=\"position:absolute;display:none;\"></iframe>\r\n";
    out += u"<div id=\"" + id + u"_ddrf\" style=\"position:absolute;display:none;width:" +
        frame.width + u";height:" + frame.height +
        u";z-index:32767;border:1px solid black;overflow:auto;background-color:" +
        frame.background + u";\" " + frame.events + u">";
    // The script stands before the child's rows, so code that runs at once cannot find their
    // elements yet.
    out += u"<script language=\"JavaScript\">" + frame.script + u"</script>";
    if (body.builder.buffer)
        out.append(body.builder.buffer, body.builder.length);
    out += u"</div>\r\n";
    return 0;
}
