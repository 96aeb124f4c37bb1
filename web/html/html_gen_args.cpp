/*
 * Settles at construction what one HTML pass may emit, then creates the matching tag writer. The
 * plain table's settings are read first and the user agent is parsed next; the version setters
 * turn a browser version into switches through choose(). The writer comes last, because its class
 * depends on html40 and styleSheet. The link methods later write client script files through it,
 * sharing the URL text and the set of URLs already linked.
 */
#include "web/html/html_gen_args.h"

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/expr/cell_eval.h"
#include "web/html/html32_style_sheet_writer.h"
#include "web/html/html40_writer.h"

namespace {

constexpr const char16_t* kDefaultObjectName = u"htmlrf";
constexpr const char16_t* kScriptLanguage = u"JavaScript";

bool isVersion40(const std::u16string& text) { return text == u"4.0"; }

}  // namespace

RFHTMLGenArgs::RFHTMLGenArgs(RFReportRecord* r) : RFWebGenArgs(r)
{
    webReport = (r->stateC & RF_C_HTMLRF) != 0;
    const RFHtmlGenRecord* gen = r->htmlGen;
    // Read before the user agent is parsed, because setNetscapeVersion takes html40 for version 4
    // from it.
    if (gen && gen->netscapeLayers)
        netscapeLayers = rfCellEvalBool(r, gen->netscapeLayers) != 0;
    if (const RFHtmlTableRecord* table = r->htmlTable) {
        if (table->noWrap)
            noWrap = rfCellEvalBool(r, table->noWrap);
        // In a web report the border expression counts only for a grid-like layout.
        if (table->border && (!webReport || gridLike))
            border = rfCellEvalLong(r, table->border);
        if (table->cellSpacing)
            cellSpacing = rfCellEvalLong(r, table->cellSpacing);
        if (table->cellPadding)
            cellPadding = rfCellEvalLong(r, table->cellPadding);
        if (table->width)
            width = rfCellEvalLong(r, table->width);
        // This holds only as long as no version setter calls choose(), which overwrites
        // styleSheet.
        if (table->generateCss)
            styleSheet = rfCellEvalBool(r, table->generateCss) != 0;
    }
    if (objectName.empty())
        objectName = kDefaultObjectName;
    if (gen)
        userAgent = text(gen->browser);
    // Virtual calls made from this constructor's body reach the overrides below; made from the
    // base constructor they would miss them.
    parseUserAgent();
    // The version text decides only for a browser that was not recognised, and it must be exactly
    // "4.0".
    if (!msie && !netscape && !opera && gen && isVersion40(text(gen->htmlVersion)))
        javaScript40 = generateJavaScript = html40 = styleSheet = true;
    if (webReport && !generateJavaScript)
        inputForm = false;
    // html40 is tested first because it comes together with styleSheet: MSIE 4 sets both and gets
    // RFHTML40.
    if (html40)
        writer_ = std::make_unique<RFHTML40>(r, objectName, msie, netscape, gridLike);
    else if (styleSheet)
        writer_ = std::make_unique<RFHTML32WithStyleSheet>(r, objectName, msie, netscape, gridLike);
    else
        writer_ = std::make_unique<RFHTML32>(msie, netscape, gridLike);
    writer_->setBrowserVersion(browserVersion);
}

void RFHTMLGenArgs::choose(bool javaScript, bool css, bool html4, bool js40)
{
    generateJavaScript = javaScript;
    styleSheet = css;
    html40 = html4;
    javaScript40 = js40;
}

void RFHTMLGenArgs::setMSIEVersion(int32_t version)
{
    RFWebGenArgs::setMSIEVersion(version);
    if (version >= 0 && version <= 2)
        choose(false, false, false, false);
    else if (version == 3)
        choose(true, true, false, false);
    else if (version >= 4 && version <= 9)
        choose(true, true, true, true);
}

void RFHTMLGenArgs::setNetscapeVersion(int32_t version)
{
    RFWebGenArgs::setNetscapeVersion(version);
    if (version >= 1 && version <= 3)
        choose(true, false, false, false);
    else if (version == 4)
        choose(true, true, netscapeLayers, true);
    else if (version >= 5 && version <= 9)
        choose(true, true, true, true);
}

void RFHTMLGenArgs::setOperaVersion(int32_t version)
{
    RFWebGenArgs::setOperaVersion(version);
    choose(true, false, false, false);
}

// `built` is the result of the URL builder, which the callers run first and which leaves its text
// in `url`. A URL that is already in linkedScripts writes nothing and still returns 0.
int32_t RFHTMLGenArgs::link(int32_t built, bool insideScript)
{
    if (built < 0)
        return built;
    if (linkedScripts.insert(url).second) {
        // Script elements cannot nest, so the open block is closed around the link and a new one
        // is opened after it.
        if (insideScript)
            writer_->scriptEnd();
        writer_->scriptStart(kScriptLanguage, url.c_str());
        writer_->scriptEnd();
        if (insideScript)
            writer_->scriptStart(kScriptLanguage, nullptr);
    }
    url.clear();
    return 0;
}

int32_t RFHTMLGenArgs::linkCommonJS(bool insideScript) { return link(commonJSURL(), insideScript); }
int32_t RFHTMLGenArgs::linkDateJS(bool insideScript) { return link(dateJSURL(), insideScript); }
int32_t RFHTMLGenArgs::linkNumberJS(bool insideScript) { return link(numberJSURL(), insideScript); }
int32_t RFHTMLGenArgs::linkStringJS(bool insideScript) { return link(stringJSURL(), insideScript); }
int32_t RFHTMLGenArgs::linkUserJS(bool insideScript) { return link(userJSURL(), insideScript); }
