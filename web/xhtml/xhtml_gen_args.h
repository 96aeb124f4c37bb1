#pragma once
// RFXHTMLGenArgs: the arguments of one XHTML generation pass, read once
// from the report's generation blocks ("htmlgen", "cssgen", "xhtmlgen"):
// the client object name and id, the page size and first row, the resource
// files of the page (their names numbered from pass to pass of the report,
// their URLs and paths under the publish path) and the element writer that
// the pass writes through.  A report from a page (untrusted) publishes only
// into the host's output folder, whatever its publish path says.
//
// The report keeps the resource number and count between passes on the
// server's side (in its xhtmlgen run-time area); a pass deletes the
// previous pass's per-page files, which it locates from those numbers, not
// from anything a client posts.

#include <cstdint>
#include <memory>
#include <string>

#include "web/html/web_gen_args.h"
#include "web/xhtml/resource_locator.h"
#include "web/xhtml/resource_numbering.h"
#include "web/xhtml/xhtml_element_writer.h"
#include "web/xhtml/xhtml_template_parser.h"

struct IXmlParserLib;
struct RFReportRecord;

class RFXHTMLGenArgs {
public:
    // Reads the blocks, numbers the resources (deleting the previous
    // pass's) and makes the writer over the XML service.  With `xmlWeb` the
    // page is an XML web page: its rows go into XML row data that an XSLT
    // stylesheet turns back into the page.
    explicit RFXHTMLGenArgs(RFReportRecord* report, bool xmlWeb = false);
    ~RFXHTMLGenArgs();
    RFXHTMLGenArgs(const RFXHTMLGenArgs&) = delete;
    RFXHTMLGenArgs& operator=(const RFXHTMLGenArgs&) = delete;

    RFReportRecord* report() const { return report_; }
    RFXHTML10& writer() { return *writer_; }
    bool hasWriter() const { return writer_ != nullptr; }

    const std::u16string& objectName() const { return objectName_; }
    const std::u16string& clientId() const { return clientId_; }
    int32_t pageSize() const { return pageSize_; }
    int32_t firstRowOnPage() const { return firstRowOnPage_; }
    bool generateJavaScript() const { return generateJavaScript_; }
    // The page carries editable input fields: with client script, outside
    // print preview, for a report whose table has columns.
    bool inputForm() const { return inputForm_; }

    IXmlParserLib* xmlService() const { return lib_; }
    // The name the hosting web control gave the report, else "webRF".
    const std::u16string& resourcePrefix() const { return resourcePrefix_; }
    bool xmlWeb() const { return xmlWeb_; }
    // The paging method of an XML web page of a window-less report (else
    // post back), the "xmlgen" inline switch, the pre-standard XSL dialect
    // (no browser this generator serves asks for it).
    int32_t xmlPagingMethod() const { return xmlPagingMethod_; }
    bool inlineXml() const { return inlineXml_; }
    bool oldXslDialect() const { return false; }
    // The user's XHTML export template that the report's "export.xhtml"
    // block names in its usetemplate, when it parsed; else none.
    RFXHTMLTemplateParser* templateParser() const { return template_.get(); }
    // The web arguments the client script answers its symbols and letters
    // from (the object name, the client-side switches, the script files),
    // kept in step with this pass's object name, page and input form.
    RFWebGenArgs& web() { return *web_; }
    // The resource number and count kept on the report for this pass.
    const RFXhtmlWebState& webState() const { return state_; }

    const RFXhtmlNumbering& numbering() const { return numbering_; }
    const RFXhtmlResourceLocation& css() const { return css_; }
    const RFXhtmlResourceLocation& secondCss() const { return secondCss_; }
    // The XML row data and the XSLT stylesheet of an XML web page.
    const RFXhtmlResourceLocation& xml() const { return xml_; }
    const RFXhtmlResourceLocation& xsl() const { return xsl_; }

private:
    void readBlocks();
    void loadTemplate();
    void numberResources();
    std::u16string publishDirectory(std::u16string_view path) const;

    RFReportRecord* report_;
    IXmlParserLib* lib_ = nullptr;
    std::unique_ptr<RFXHTMLTemplateParser> template_;
    std::unique_ptr<RFXHTML10> writer_;
    std::unique_ptr<RFWebGenArgs> web_;
    std::u16string objectName_;
    std::u16string clientId_;
    std::u16string resourcePrefix_;
    std::u16string cssResourceBase_;
    std::u16string cssPublishPath_;
    std::u16string xmlResourceBase_;
    std::u16string xmlPublishPath_;
    std::u16string xslResourceBase_;
    std::u16string xslPublishPath_;
    bool xmlWeb_ = false;
    bool inlineXml_ = false;
    int32_t xmlPagingMethod_ = 0;
    bool sessionSpecific_ = false;
    int32_t pageSize_ = 0;
    int32_t firstRowOnPage_ = 0;
    bool generateJavaScript_ = false;
    bool inputForm_ = false;
    RFXhtmlWebState state_;
    RFXhtmlNumbering numbering_;
    RFXhtmlResourceLocation css_;
    RFXhtmlResourceLocation secondCss_;
    RFXhtmlResourceLocation xml_;
    RFXhtmlResourceLocation xsl_;
};
