// The XHTML page of a report; see the header.

#include "web/xhtml/xhtml_generator.h"

#include <memory>

#include "engine/base/output_state.h"
#include "engine/base/report_record.h"
#include "engine/layout/output_state_of.h"
#include "engine/model/definition_object.h"
#include "engine/model/report_object.h"
#include "runtime/strings/str_buf.h"
#include "web/render/text_render_driver.h"
#include "web/xhtml/xhtml_abs_position_renderer.h"

namespace {

// Runs one generation pass over a report and turns the result into a page string, a status and a
// Describe answer. rfGenerateXHTMLText turns away the styles without a page, marks the output
// state, lets the text render driver work the absolute-position renderer into a string builder,
// and copies that builder into the page. The two Describe entry points differ only in the XML web
// flag; both go through describe, which also turns the message numbers into the report's export
// error.
constexpr int16_t kGraphStyle = 3;
constexpr int16_t kFirstStyleWithoutPage = 6;
constexpr int16_t kLastStyleWithoutPage = 7;

// The web-generation mark of the report's output state while the pass runs.
class GenerationMark {
public:
    explicit GenerationMark(RFReportRecord* report) : output_(rfOutputStateOf(report))
    {
        // Only a mark set here is taken off again, so a pass that starts on an already marked
        // output state leaves that mark in place.
        if (output_ && !(output_->modes & RF_OUT_WEB)) {
            output_->modes |= RF_OUT_WEB;
            set_ = true;
        }
    }
    ~GenerationMark()
    {
        if (set_)
            output_->modes &= ~RF_OUT_WEB;
    }
    GenerationMark(const GenerationMark&) = delete;
    GenerationMark& operator=(const GenerationMark&) = delete;

private:
    RFOutputState* output_;
    bool set_ = false;
};

struct BuilderOwner {
    ShStrBuf builder{};
    ~BuilderOwner() { shStrBufFree(&builder); }
};

}  // namespace

int32_t rfGenerateXHTMLText(
    RFReportRecord* report, std::u16string& page, std::vector<int32_t>* messages, bool xmlWeb)
{
    page.clear();
    if (!report || report->processing == kGraphStyle ||
        (report->processing >= kFirstStyleWithoutPage &&
            report->processing <= kLastStyleWithoutPage))
        return RF_XHTML_NOT_RENDERED;
    GenerationMark mark(report);
    BuilderOwner out;
    std::vector<int32_t> problems;
    {
        RFXHTMLAbsPositionRenderer renderer(std::make_unique<RFXHTMLGenArgs>(report, xmlWeb));
        RFTextRenderDriver driver(&renderer, report);
        driver.run(&out.builder, 1);
        // Copied out now because the writer belongs to the arguments the renderer owns, and both
        // end with this block.
        problems = renderer.writer().errors();
    }
    if (out.builder.buffer)
        page.assign(out.builder.buffer, out.builder.length);
    if (messages)
        *messages = problems;
    return problems.empty() ? RF_XHTML_COMPLETE : RF_XHTML_INCOMPLETE;
}

namespace {

int describe(RFParseContext* ctx, RFReportRecord* report, bool xmlWeb)
{
    std::u16string page;
    std::vector<int32_t> messages;
    const int32_t status = rfGenerateXHTMLText(report, page, &messages, xmlWeb);
    // Leaving here keeps the export error as it was, since no pass has run.
    if (status == RF_XHTML_NOT_RENDERED)
        return 0;
    std::u16string why;
    for (int32_t message : messages) {
        // A text already contained in the gathered message is skipped, so the same failure met
        // twice reads as one sentence.
        if (why.find(rfXhtmlMessageText(message)) != std::u16string::npos)
            continue;
        if (!why.empty())
            why += u" ";
        why += rfXhtmlMessageText(message);
    }
    if (report->object)
        report->object->SetExportError(why.empty() ? nullptr : why.c_str());
    RFObject::DescribeText(ctx, page.c_str());
    return 1;
}

}  // namespace

int rfDescribeXHTML(RFParseContext* ctx, RFReportRecord* report)
{
    return describe(ctx, report, false);
}

int rfDescribeXMLWeb(RFParseContext* ctx, RFReportRecord* report)
{
    return describe(ctx, report, true);
}
