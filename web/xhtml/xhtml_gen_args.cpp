// The arguments of one XHTML generation pass; see the header.

#include "web/xhtml/xhtml_gen_args.h"

#include "engine/base/band_record.h"
#include "engine/base/block_records.h"
#include "engine/base/keyword_table.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/base/value_cell.h"
#include "engine/data/table_rows.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/list_blocks.h"
#include "engine/model/blocks/template_list.h"
#include "platform/base/utf.h"
#include "platform/print/output_folder.h"
#include "runtime/com/sequence_counter.h"
#include "runtime/com/sh_string.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "runtime/os/files/open_file.h"
#include "web/xhtml/css_values.h"

namespace {

// The constructor settles everything one generation pass needs before the page is written. It
// evaluates the report's blocks first, then chooses numbers and locations for the resource files
// from those values, and last builds the XML library, the user's template, the element writer and
// the web arguments. The resource counters are read from the report's runtime area and written
// back, so the next pass continues from them. A crosstab may take its template and publish
// settings from its source report.
constexpr std::u16string_view kDefaultPrefix = u"webRF";
constexpr std::u16string_view kDefaultObjectName = u"webRF";
// Where the report keeps its resource number and count between passes.
constexpr int kStateNumberWord = 0;
constexpr int kStateCountWord = 1;
constexpr int16_t kGridStyle = 1;
constexpr int16_t kCrosstabStyle = 4;
constexpr int16_t kTreeStyle = 9;

// A missing cell and a null result both become an empty string, so callers test only for empty.
std::u16string text(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return {};
    const char16_t* value = rfCellEvalString(report, cell);
    return value ? std::u16string(value) : std::u16string();
}

// A switch of a block: its value, or, for a constant written as a word
// ("yes"), that word.
bool truth(RFReportRecord* report, RFValueCell* cell)
{
    if (!cell)
        return false;
    if (rfCellEvalBool(report, cell))
        return true;
    // Reached only when evaluation gave false. A cell with an expression is judged by its value
    // alone; for a constant, only a search result of 1 counts as true.
    return !cell->expression && cell->source &&
        rfKeywordSearch(cell->source, kRFTruthWords, 4) == 1;
}

int32_t nextNumber() { return static_cast<int32_t>(shNextSequenceNumber()); }

// For example, "2", 57 and ".css" give "257.css". The digits are ASCII, so widening them one by
// one is exact.
std::u16string numbered(std::u16string_view before, int32_t number, std::u16string_view after)
{
    const std::string digits = std::to_string(number);
    std::u16string name(before);
    name.append(digits.begin(), digits.end());
    name += after;
    return name;
}

// Null when the report has no XHTML block or the block has no runtime area; the counters are then
// neither loaded nor saved.
RFGenRuntimeArea* stateArea(RFReportRecord* report)
{
    return report->xhtmlGen ? report->xhtmlGen->runtimeArea : nullptr;
}

}  // namespace

RFXHTMLGenArgs::RFXHTMLGenArgs(RFReportRecord* report, bool xmlWeb)
    : report_(report), xmlWeb_(xmlWeb)
{
    // Set before numberResources(), which builds the file names with it. A null and an empty
    // library name both give the default.
    resourcePrefix_ = report->libraryObjectName && *report->libraryObjectName
        ? std::u16string(report->libraryObjectName)
        : std::u16string(kDefaultPrefix);
    readBlocks();
    numberResources();

    // The library must exist before loadTemplate() and the writer, which are both handed this
    // pointer.
    xmlParserLibCreate(&lib_);
    loadTemplate();
    RFXhtmlWriterSettings settings;
    settings.clientObjectName = objectName_;
    settings.style.clientId = clientId_;
    settings.style.units = report->units;
    settings.style.reportBackground = static_cast<uint32_t>(report->color);
    settings.style.gridLike = report->processing == kGridStyle ||
        report->processing == kCrosstabStyle || report->processing == kTreeStyle;
    writer_ = std::make_unique<RFXHTML10>(lib_, settings);
    // The writer gets a plain pointer, null when no template was loaded; template_ keeps the
    // ownership.
    writer_->setTemplate(template_.get());

    web_ = std::make_unique<RFWebGenArgs>(report);
    web_->objectName = objectName_;
    web_->pageSize = pageSize_;
    web_->firstRowOnPage = firstRowOnPage_;
    web_->inputForm = inputForm_;
    web_->generateJavaScript = generateJavaScript_;
}

RFXHTMLGenArgs::~RFXHTMLGenArgs()
{
    // The writer refers to the template, and both were given the library, so they go first. Left
    // to the member destructors, they would outlive the Release() below.
    writer_.reset();
    template_.reset();
    if (lib_)
        lib_->Release();
}

void RFXHTMLGenArgs::loadTemplate()
{
    // The name cell is evaluated against the same report that owns the list, so a crosstab with a
    // source uses the source for both.
    RFReportRecord* owner = report_->processing == kCrosstabStyle && report_->crosstabSource
        ? report_->crosstabSource
        : report_;
    auto* list = static_cast<CRF_ExportDataXHTMLTemplateList*>(rfExportList(owner, RF_LIST_XHTML));
    if (!list || !list->UseTemplateValue() || !list->FirstTemplate())
        return;
    const std::u16string name = text(owner, list->UseTemplateValue());
    if (name.empty())
        return;
    CRF_ExportDataXHTMLTemplate* found = nullptr;
    // The first exact, case-sensitive match ends the loop, so of two templates with the same name
    // the earlier one wins. Templates without a readable name are passed over.
    for (CRF_ExportDataXHTMLTemplate* t = list->FirstTemplate(); t && !found; t = t->GetNext()) {
        const WCHAR* own = nullptr;
        if (IShString* tname = t->get_Name();
            tname && SUCCEEDED(tname->GetText(&own)) && own && name == own)
            found = t;
    }
    const WCHAR* xhtml = nullptr;
    if (!found || !found->get_XHTML() || FAILED(found->get_XHTML()->GetText(&xhtml)) || !xhtml)
        return;
    auto parser = std::make_unique<RFXHTMLTemplateParser>(lib_);
    // A template that does not parse is left out; the page goes on without.
    if (SUCCEEDED(parser->load(xhtml)))
        template_ = std::move(parser);
}

void RFXHTMLGenArgs::readBlocks()
{
    if (RFHtmlGenRecord* html = report_->htmlGen) {
        objectName_ = text(report_, html->objectName);
        pageSize_ = html->pageSize ? rfCellEvalLong(report_, html->pageSize) : 0;
        generateJavaScript_ = truth(report_, html->generateJavaScript);
    }
    // A negative page size counts as 0, the same as a missing one.
    if (pageSize_ < 0)
        pageSize_ = 0;
    // Depends on generateJavaScript_, so it must follow the block above. A table with a single
    // column slot gives no input form.
    inputForm_ = generateJavaScript_ && !(report_->stateA & RF_A_PRINT_PREVIEW) && report_->table &&
        report_->table->columnSlots > 1;
    if (objectName_.empty()) {
        if (report_->libraryObjectName && *report_->libraryObjectName) {
            objectName_ = report_->libraryObjectName;
            for (char16_t& c : objectName_) {
                // A hyphen cannot stand in a JavaScript identifier: "sales-report" becomes
                // "sales_report". An object name set in the HTML block is kept as written, and
                // resourcePrefix_ keeps its hyphens.
                if (c == u'-')
                    c = u'_';
            }
        } else {
            objectName_ = kDefaultObjectName;
        }
    }
    // A crosstab without publish paths of its own publishes where its source
    // report does.
    RFReportRecord* blocks = report_;
    // The style-sheet path alone decides for all three blocks: without one, a crosstab with a
    // source also takes its XML and XSLT settings from there. The cells below are evaluated
    // against the report that was chosen.
    const bool ownCss = report_->cssGen && !text(report_, report_->cssGen->publishPath).empty();
    if (!ownCss && report_->processing == kCrosstabStyle && report_->crosstabSource)
        blocks = report_->crosstabSource;
    if (RFCssGenRecord* css = blocks->cssGen) {
        cssPublishPath_ = text(blocks, css->publishPath);
        cssResourceBase_ = text(blocks, css->resourceBase);
        sessionSpecific_ = truth(blocks, css->sessionSpecific);
    }
    if (RFXmlGenRecord* xml = blocks->xmlGen) {
        xmlPublishPath_ = text(blocks, xml->publishPath);
        xmlResourceBase_ = text(blocks, xml->resourceBase);
        inlineXml_ = truth(blocks, xml->inlineValue);
    }
    if (RFXsltGenRecord* xsl = blocks->xsltGen) {
        xslPublishPath_ = text(blocks, xsl->publishPath);
        xslResourceBase_ = text(blocks, xsl->resourceBase);
    }
    // Only a report without a window pages on its own.
    if (xmlWeb_ && report_->htmlGen && !report_->window)
        xmlPagingMethod_ = report_->htmlGen->pagingMethod;
    // A value outside the range of known methods falls back to postback paging.
    if (xmlPagingMethod_ < RF_XHTML_PAGING_POSTBACK ||
        xmlPagingMethod_ > RF_XHTML_PAGING_XML_CLIENT)
        xmlPagingMethod_ = RF_XHTML_PAGING_POSTBACK;
    // Client paging starts from the first row. This must be settled before numberResources() and
    // the web arguments copy the value.
    if (xmlPagingMethod_ == RF_XHTML_PAGING_XML_CLIENT)
        firstRowOnPage_ = 0;
    if (RFGenRuntimeArea* area = stateArea(report_)) {
        state_.resourceNumber = area->words[kStateNumberWord];
        state_.resourceCount = area->words[kStateCountWord];
    }
}

// An empty path stays empty for every report, and numberResources() relies on that to tell that no
// XML or XSL directory is set. A non-empty path is kept only when the report's trusted flag is
// set; otherwise the output folder replaces it.
std::u16string RFXHTMLGenArgs::publishDirectory(std::u16string_view path) const
{
    if (path.empty() || report_->trusted)
        return std::u16string(path);
    // A report from a page names no place of its own.
    return utf8ToUtf16(vx::print::outputFolder());
}

void RFXHTMLGenArgs::numberResources()
{
    RFXhtmlPassFacts facts;
    facts.pageSize = pageSize_;
    // Zero or negative counts as 1, so the numbering always gets a positive value.
    facts.rowsPerDetail = report_->rowsPerDetail > 0 ? report_->rowsPerDetail : 1;
    facts.rowCount = rfRowCount(report_);
    facts.firstRowOnPage = firstRowOnPage_;
    facts.hasGroups = report_->groups != nullptr;
    facts.summaryHasControls = report_->summary && report_->summary->firstObject;
    facts.xmlWeb = xmlWeb_;
    facts.pagingMethod = xmlPagingMethod_;
    // Takes new numbers from nextNumber and updates state_, so the counters are saved only after
    // this call.
    numbering_ = rfXhtmlNumberResources(state_, facts, false, nextNumber);
    if (RFGenRuntimeArea* area = stateArea(report_)) {
        area->words[kStateNumberWord] = state_.resourceNumber;
        area->words[kStateCountWord] = state_.resourceCount;
    }
    // Needs the resource number settled by the call above, and must be ready before the
    // constructor fills the writer's settings.
    clientId_ = rfCssName(rfXhtmlClientId(objectName_, state_.resourceNumber));

    const std::u16string directory = publishDirectory(cssPublishPath_);
    const std::u16string xmlDirectory = publishDirectory(xmlPublishPath_);
    const std::u16string xslDirectory = publishDirectory(xslPublishPath_);
    // The suffix selects the base and directory. A name with another suffix, or an XML or XSL name
    // without a directory, leaves the path empty, and nothing is removed.
    for (const std::u16string& stale : numbering_.staleNameParts) {
        RFXhtmlResourceLocation at;
        if (stale.ends_with(u".css"))
            at = rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, stale);
        else if (stale.ends_with(u".xml") && !xmlDirectory.empty())
            at = rfXhtmlLocateResource(xmlResourceBase_, xmlDirectory, resourcePrefix_, stale);
        else if (stale.ends_with(u".xsl") && !xslDirectory.empty())
            at = rfXhtmlLocateResource(xslResourceBase_, xslDirectory, resourcePrefix_, stale);
        if (!at.path.empty())
            osRemoveFile(at.path.c_str());
    }
    // Fresh resources take the new sequence number, session-specific ones the stored resource
    // number; -1 means an unnumbered name shared between passes. With 57 the names are "57.css"
    // and "257.css", with -1 ".css" and "2.css".
    const int32_t n = numbering_.freshResources || sessionSpecific_
        ? (numbering_.freshResources ? numbering_.seq : state_.resourceNumber)
        : -1;
    const std::u16string first = n < 0 ? u".css" : numbered(u"", n, u".css");
    const std::u16string second = n < 0 ? u"2.css" : numbered(u"2", n, u".css");
    css_ = rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, first);
    secondCss_ = rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, second);
    if (!xmlWeb_)
        return;
    const std::u16string dialect = oldXslDialect() ? u"2" : u"";
    // The same choice as for the style sheets. With the old dialect, 57 gives "257.xsl" and -1
    // gives "2.xsl".
    const int32_t xslNumber = numbering_.freshResources ? numbering_.seq
        : sessionSpecific_                              ? state_.resourceNumber
                                                        : -1;
    // The XML file carries the sequence number in every case, unlike the style sheets, which may
    // share an unnumbered name.
    xml_ = rfXhtmlLocateResource(
        xmlResourceBase_, xmlDirectory, resourcePrefix_, numbered(u"", numbering_.seq, u".xml"));
    xsl_ = rfXhtmlLocateResource(xslResourceBase_, xslDirectory, resourcePrefix_,
        xslNumber < 0 ? dialect + u".xsl" : numbered(dialect, xslNumber, u".xsl"));
}
