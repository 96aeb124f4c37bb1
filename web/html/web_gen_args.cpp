/*
 * Takes a snapshot of a report's web generation settings when the object is constructed, then
 * answers script URL and browser questions from it. The constructor reads the run-time switches
 * first and the cells of the generator block after them, and shares the generation number, first
 * row and page size with later passes through the block's run-time area. The user agent is parsed
 * separately, once the caller has filled it in.
 */
#include "web/html/web_gen_args.h"

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/expr/cell_eval.h"
#include "engine/model/blocks/htmlgen.h"
#include "runtime/com/sequence_counter.h"
#include "web/html/module_settings.h"

namespace {

bool flag(RFReportRecord* report, RFValueCell* cell, bool fallback)
{
    // A missing cell gives the fallback, but a present cell that evaluates to 0 gives false even
    // where the fallback is true.
    return cell ? rfCellEvalBool(report, cell) != 0 : fallback;
}

// Words of the generator state in the block's run-time area.
constexpr int kFirstRowWord = 0;
constexpr int kPageSizeWord = 1;
constexpr int kGenerationWord = 2;

}  // namespace

uint32_t rfLatestGenerationNumber(const RFReportRecord* report)
{
    const RFGenRuntimeArea* area =
        report && report->htmlGen ? report->htmlGen->runtimeArea : nullptr;
    // The word is stored signed, and the cast gives back the unsigned number unchanged. A missing
    // report, block or area gives 0.
    return area ? static_cast<uint32_t>(area->words[kGenerationWord]) : 0;
}

RFWebGenArgs::RFWebGenArgs(RFReportRecord* r) : report(r)
{
    // Each object draws a number, but it is kept for rfLatestGenerationNumber only when the block
    // has a run-time area.
    generationNumber = shNextSequenceNumber();
    const RFHtmlGenRecord* gen = r->htmlGen;
    if (gen && gen->runtimeArea)
        gen->runtimeArea->words[kGenerationWord] = static_cast<int32_t>(generationNumber);
    const auto on = [r](const WCHAR* name) { return rfHtmlGenSwitch(r, name); };
    fourGLWeb = on(u"FOURGLWEB");
    renderBackground = on(u"RENDERBACKGROUND");
    renderForeground = on(u"RENDERFOREGROUND");
    renderGraph = on(u"RENDERGRAPH");
    // Without a run-time area this stays on, and with one the switch decides.
    renderControlsInZeroHeightBands =
        !gen || !gen->runtimeArea || on(u"RENDERGOBSINZEROHEIGHTBAND");
    queryModeRendering = on(u"QUERYMODERENDERING");
    shareDataRendering = on(u"SHAREDATARENDERING");
    shareDataRenderingAsSlave = on(u"SHAREDATARENDERINGASSLAVE");
    buttonRendering = on(u"VXNETBUTTONRENDERING");
    readOnlyEvents = on(u"VXNETREADONLYEVENTS");
    suppressDynamicOptions = on(u"SUPPRESSDYNAMICOPTIONS");
    suppressEditFormat = on(u"SUPPRESSEDITEDITFORMAT");
    highlightText = on(u"HIGHLIGHTTEXT");
    disableDataContext = on(u"DISABLEDATACONTEXT");
    disableRowSelectedState = on(u"DISABLEROWSELECTEDSTATE");
    controlDisable = on(u"CONTROLDISABLE");
    standardCompliant = on(u"STANDARDCOMPLIANT");
    clientCallbackable = on(u"CLIENTCALLBACKABLE");
    pageCallbackRendering = on(u"PAGECALLBACKRENDERING");
    doubleClickedEvent = on(u"DOUBLECLICKEDEVENT");
    rButtonDownEvent = on(u"RBUTTONDOWNEVENT");
    // Either source is enough, so the report's switch can't turn off what the ini turned on.
    dynamicEventHook = on(u"DYNAMICEVENTHOOK") || rfModuleSettings().htmlDynamicEventHook;
    gridLike = rfIsGridStyle(r->processing);
    const bool preview = (r->stateA & RF_A_PRINT_PREVIEW) != 0;
    // More than one slot means at least one real column, as slot 0 is not counted.
    inputForm = !preview && r->table && r->table->columnSlots > 1 && !on(u"DISPLAYONLY");
    // Without a block the member defaults stand for the fields set below, such as postback paging
    // and empty names.
    if (!gen)
        return;
    pagingMethod = gen->pagingMethod;
    resourceBase = text(gen->resourceBase);
    commonJSFile = text(gen->commonJsFile);
    dateJSFile = text(gen->dateJsFile);
    numberJSFile = text(gen->numberJsFile);
    stringJSFile = text(gen->stringJsFile);
    userJSFile = text(gen->userJsFile);
    if (gen->tabIndexBase)
        tabIndexBase = rfCellEvalLong(r, gen->tabIndexBase);
    clientEvents = flag(r, gen->clientEvents, true);
    clientValidation = flag(r, gen->clientValidation, true);
    clientComputedFields = flag(r, gen->clientComputedFields, true);
    clientFormatting = flag(r, gen->clientFormatting, true);
    firstOnPage = flag(r, gen->firstOnPage, true);
    clientScriptable = flag(r, gen->clientScriptable, false);
    if (RFGenRuntimeArea* area = gen->runtimeArea) {
        // The value -1 marks a word not yet set. The 0 is written back, so later passes read it
        // too.
        if (area->words[kFirstRowWord] == -1)
            area->words[kFirstRowWord] = 0;
        firstRowOnPage = area->words[kFirstRowWord];
        // The page size expression is evaluated only while the word is -1. The result is then kept
        // in the area, and later passes reuse it even if the expression would now give something
        // else. A negative size such as -5 is kept as 0, which also stops it from being taken for
        // the unset mark.
        if (area->words[kPageSizeWord] == -1) {
            const int32_t size = gen->pageSize ? rfCellEvalLong(r, gen->pageSize) : 0;
            area->words[kPageSizeWord] = size < 0 ? 0 : size;
        }
        pageSize = area->words[kPageSizeWord];
        if (area->masterObjectName)
            masterObjectName = area->masterObjectName;
    } else if (gen->pageSize) {
        // With no area to keep the size, it is evaluated anew for each object.
        const int32_t size = rfCellEvalLong(r, gen->pageSize);
        pageSize = size < 0 ? 0 : size;
    }
    generateJavaScript = flag(r, gen->generateJavaScript, true);
    generateDropDownFrames = flag(r, gen->generateDdrfFrames, true);
    objectName = text(gen->objectName);
    // A name such as "dw-1" becomes "dw_1", since a hyphen can't be part of a JavaScript
    // identifier. The master object name is taken as it is.
    sanitizeObjectName(objectName);
    selfLink = gen->selfLink;
    encodeSelfLinkArgs = flag(r, gen->encodeSelfLinkArgs, true);
}

std::u16string RFWebGenArgs::text(RFValueCell* cell) const
{
    // A missing cell and a null result both become empty text. This reads the report member, which
    // the constructor sets before its body calls here.
    const char16_t* value = cell ? rfCellEvalString(report, cell) : nullptr;
    return value ? value : u"";
}

void RFWebGenArgs::sanitizeObjectName(std::u16string& text)
{
    for (char16_t& c : text)
        if (c == u'-')
            c = u'_';
}

std::u16string RFWebGenArgs::buildResourceURL(std::u16string_view name) const
{
    // A name with "//" anywhere in it is returned without the base.
    if (resourceBase.empty() || name.find(u"//") != std::u16string_view::npos)
        return std::u16string(name);
    std::u16string joined = resourceBase;
    // A slash is added only when neither side has one: "/js" and "a.js" give "/js/a.js", and so do
    // "/js/" and "a.js".
    if (joined.back() != u'/' && (name.empty() || name.front() != u'/'))
        joined += u'/';
    return joined += name;
}

int32_t RFWebGenArgs::scriptURL(const std::u16string& file)
{
    // On this path url keeps its earlier value, so check the result before reading it. Each
    // success overwrites url, so copy it before asking for the next one.
    if (file.empty())
        return RF_WEB_NO_FILE;
    url = buildResourceURL(file);
    return 0;
}

int32_t RFWebGenArgs::commonJSURL() { return scriptURL(commonJSFile); }
int32_t RFWebGenArgs::dateJSURL() { return scriptURL(dateJSFile); }
int32_t RFWebGenArgs::numberJSURL() { return scriptURL(numberJSFile); }
int32_t RFWebGenArgs::stringJSURL() { return scriptURL(stringJSFile); }
int32_t RFWebGenArgs::userJSURL() { return scriptURL(userJSFile); }

void RFWebGenArgs::setMSIEVersion(int32_t version)
{
    msie = true;
    browserVersion = version;
}

void RFWebGenArgs::setNetscapeVersion(int32_t version)
{
    netscape = true;
    browserVersion = version;
}

void RFWebGenArgs::setOperaVersion(int32_t version)
{
    opera = true;
    browserVersion = version;
}

// Fill userAgent before calling this. The setters are virtual, so a subclass can adjust its
// switches for the browser found. An unrecognised agent calls no setter and leaves the version at
// 0.
void RFWebGenArgs::parseUserAgent()
{
    browserVersion = 0;
    const RFBrowser browser = rfParseUserAgent(userAgent);
    switch (browser.kind) {
    case RFBrowserKind::MSIE:
        setMSIEVersion(browser.version);
        break;
    case RFBrowserKind::Netscape:
        setNetscapeVersion(browser.version);
        break;
    case RFBrowserKind::Opera:
        setOperaVersion(browser.version);
        break;
    case RFBrowserKind::None:
        break;
    }
}
