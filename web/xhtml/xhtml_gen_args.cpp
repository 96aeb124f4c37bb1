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
#include "platform/base/utf.h"
#include "platform/print/output_folder.h"
#include "runtime/com/sequence_counter.h"
#include "runtime/loaders/xml_parser_lib.h"
#include "runtime/os/files/open_file.h"
#include "web/xhtml/css_values.h"

namespace {

constexpr std::u16string_view kDefaultPrefix = u"webRF";
constexpr std::u16string_view kDefaultObjectName = u"webRF";
// Where the report keeps its resource number and count between passes.
constexpr int kStateNumberWord = 0;
constexpr int kStateCountWord = 1;
constexpr int16_t kGridStyle = 1;
constexpr int16_t kCrosstabStyle = 4;
constexpr int16_t kTreeStyle = 9;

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
    return !cell->expression && cell->source &&
        rfKeywordSearch(cell->source, kRFTruthWords, 4) == 1;
}

int32_t nextNumber() { return static_cast<int32_t>(shNextSequenceNumber()); }

std::u16string numbered(std::u16string_view before, int32_t number, std::u16string_view after)
{
    const std::string digits = std::to_string(number);
    std::u16string name(before);
    name.append(digits.begin(), digits.end());
    name += after;
    return name;
}

RFGenRuntimeArea* stateArea(RFReportRecord* report)
{
    return report->xhtmlGen ? report->xhtmlGen->runtimeArea : nullptr;
}

}  // namespace

RFXHTMLGenArgs::RFXHTMLGenArgs(RFReportRecord* report) : report_(report)
{
    resourcePrefix_ = report->libraryObjectName && *report->libraryObjectName
        ? std::u16string(report->libraryObjectName)
        : std::u16string(kDefaultPrefix);
    readBlocks();
    numberResources();

    xmlParserLibCreate(&lib_);
    RFXhtmlWriterSettings settings;
    settings.clientObjectName = objectName_;
    settings.style.clientId = clientId_;
    settings.style.units = report->units;
    settings.style.reportBackground = static_cast<uint32_t>(report->color);
    settings.style.gridLike = report->processing == kGridStyle ||
        report->processing == kCrosstabStyle || report->processing == kTreeStyle;
    writer_ = std::make_unique<RFXHTML10>(lib_, settings);

    web_ = std::make_unique<RFWebGenArgs>(report);
    web_->objectName = objectName_;
    web_->pageSize = pageSize_;
    web_->firstRowOnPage = firstRowOnPage_;
    web_->inputForm = inputForm_;
    web_->generateJavaScript = generateJavaScript_;
}

RFXHTMLGenArgs::~RFXHTMLGenArgs()
{
    writer_.reset();
    if (lib_)
        lib_->Release();
}

void RFXHTMLGenArgs::readBlocks()
{
    if (RFHtmlGenRecord* html = report_->htmlGen) {
        objectName_ = text(report_, html->objectName);
        pageSize_ = html->pageSize ? rfCellEvalLong(report_, html->pageSize) : 0;
        generateJavaScript_ = truth(report_, html->generateJavaScript);
    }
    if (pageSize_ < 0)
        pageSize_ = 0;
    inputForm_ = generateJavaScript_ && !(report_->stateA & RF_A_PRINT_PREVIEW) && report_->table &&
        report_->table->columnSlots > 1;
    if (objectName_.empty()) {
        if (report_->libraryObjectName && *report_->libraryObjectName) {
            objectName_ = report_->libraryObjectName;
            for (char16_t& c : objectName_) {
                if (c == u'-')
                    c = u'_';
            }
        } else {
            objectName_ = kDefaultObjectName;
        }
    }
    if (RFCssGenRecord* css = report_->cssGen) {
        cssPublishPath_ = text(report_, css->publishPath);
        cssResourceBase_ = text(report_, css->resourceBase);
        sessionSpecific_ = truth(report_, css->sessionSpecific);
    }
    if (RFGenRuntimeArea* area = stateArea(report_)) {
        state_.resourceNumber = area->words[kStateNumberWord];
        state_.resourceCount = area->words[kStateCountWord];
    }
}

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
    facts.rowsPerDetail = report_->rowsPerDetail > 0 ? report_->rowsPerDetail : 1;
    facts.rowCount = rfRowCount(report_);
    facts.firstRowOnPage = firstRowOnPage_;
    facts.hasGroups = report_->groups != nullptr;
    facts.summaryHasControls = report_->summary && report_->summary->firstObject;
    numbering_ = rfXhtmlNumberResources(state_, facts, false, nextNumber);
    if (RFGenRuntimeArea* area = stateArea(report_)) {
        area->words[kStateNumberWord] = state_.resourceNumber;
        area->words[kStateCountWord] = state_.resourceCount;
    }
    clientId_ = rfCssName(rfXhtmlClientId(objectName_, state_.resourceNumber));

    const std::u16string directory = publishDirectory(cssPublishPath_);
    for (const std::u16string& stale : numbering_.staleNameParts) {
        if (stale.ends_with(u".css")) {
            const RFXhtmlResourceLocation at =
                rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, stale);
            if (!at.path.empty())
                osRemoveFile(at.path.c_str());
        }
    }
    const int32_t n = numbering_.freshResources || sessionSpecific_
        ? (numbering_.freshResources ? numbering_.seq : state_.resourceNumber)
        : -1;
    const std::u16string first = n < 0 ? u".css" : numbered(u"", n, u".css");
    const std::u16string second = n < 0 ? u"2.css" : numbered(u"2", n, u".css");
    css_ = rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, first);
    secondCss_ = rfXhtmlLocateResource(cssResourceBase_, directory, resourcePrefix_, second);
}
