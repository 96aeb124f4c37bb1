#pragma once
// RFWebGenArgs: what one web generation pass (an HTML or XHTML page, a
// drop-down child page, an HTML table export) knows about the page,
// gathered once from the report's "htmlgen(" block and its run-time
// switches when the pass begins: the client object name, the client-side
// features, paging, the browser the page is for (from its user agent) and
// the URLs of the client script files.  Later changes of the report do not
// reach an existing object.

#include <cstdint>
#include <string>
#include <unordered_set>

#include "web/html/user_agent.h"

struct RFReportRecord;
struct RFHtmlLink;
struct RFValueCell;

// The report's latest generation number: the one the last generation pass
// drew (kept in the "htmlgen" state, so that a page posted back can be
// told from one made earlier); 0 before the first pass.
uint32_t rfLatestGenerationNumber(const RFReportRecord* report);

// The answer of a URL builder whose file is not named.
inline constexpr int32_t RF_WEB_NO_FILE = static_cast<int32_t>(0x80000000u);

enum RFPagingMethod : int32_t {
    RF_PAGING_POSTBACK = 0,
    RF_PAGING_CALLBACK = 1,
    RF_PAGING_XMLCLIENTSIDE = 2,
};

class RFWebGenArgs {
public:
    explicit RFWebGenArgs(RFReportRecord* report);
    virtual ~RFWebGenArgs() = default;
    RFWebGenArgs(const RFWebGenArgs&) = delete;
    RFWebGenArgs& operator=(const RFWebGenArgs&) = delete;

    // The URL of one client script file into `url`: 0, or RF_WEB_NO_FILE
    // when its file name is missing or empty.
    virtual int32_t commonJSURL();
    virtual int32_t dateJSURL();
    virtual int32_t numberJSURL();
    virtual int32_t stringJSURL();
    virtual int32_t userJSURL();
    // The browser found in the user agent; subclasses adjust their switches.
    virtual void setMSIEVersion(int32_t version);
    virtual void setNetscapeVersion(int32_t version);
    virtual void setOperaVersion(int32_t version);

    // Reads userAgent and calls the setter of the browser it names.
    void parseUserAgent();
    // A resource name joined to the resource base (as the script URLs).
    std::u16string buildResourceURL(std::u16string_view name) const;
    // Every "-" of the text as "_".
    static void sanitizeObjectName(std::u16string& text);

    RFReportRecord* report;
    std::u16string resourceBase;
    std::u16string commonJSFile, dateJSFile, numberJSFile, stringJSFile, userJSFile;
    std::u16string url;  // the URL the last builder made
    std::unordered_set<std::u16string> linkedScripts;
    uint32_t generationNumber = 0;
    bool xmlWeb = false;
    bool fourGLWeb = false;
    bool gridLike = false;
    bool inputForm = false;
    bool dropDownChild = false;
    bool rowFocusIndicator = false;
    bool renderBackground = false, renderForeground = false, renderGraph = false;
    bool renderControlsInZeroHeightBands = true;
    bool queryModeRendering = false, shareDataRendering = false, shareDataRenderingAsSlave = false;
    bool buttonRendering = false, readOnlyEvents = false;
    bool suppressDynamicOptions = false, suppressEditFormat = false, highlightText = false;
    bool disableDataContext = false, disableRowSelectedState = false, controlDisable = false;
    bool standardCompliant = false;
    bool clientCallbackable = false, pageCallbackRendering = false;
    int32_t pagingMethod = RF_PAGING_POSTBACK;
    std::u16string formAction;
    int32_t firstRow = -1, lastRow = -1;
    bool generateJavaScript = true;
    bool generateDropDownFrames = true;
    bool clientEvents = true, clientValidation = true, clientScriptable = false;
    bool clientFormatting = true, clientComputedFields = true;
    bool firstOnPage = true;
    bool javaScript40 = false;
    bool dynamicEventHook = false;
    bool msie = false, netscape = false, opera = false;
    int32_t browserVersion = 0;
    int32_t tabIndexBase = 0;
    int32_t pageSize = 0;
    int32_t firstRowOnPage = 0;
    std::u16string objectName;
    std::u16string masterObjectName;
    std::u16string userAgent;
    const RFHtmlLink* selfLink = nullptr;
    bool encodeSelfLinkArgs = true;
    bool doubleClickedEvent = false, rButtonDownEvent = false;

protected:
    // Reads a text cell of the "htmlgen(" block; empty when missing.
    std::u16string text(RFValueCell* cell) const;

private:
    int32_t scriptURL(const std::u16string& file);
};
