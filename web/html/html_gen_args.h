#pragma once
// RFHTMLGenArgs: the arguments of one HTML generation pass: the web
// arguments, the plain table's settings ("htmltable(") and the tag writer
// chosen from the browser and the HTML version (HTML 4.0, HTML 3.2 with a
// style sheet, or plain HTML 3.2), which the arguments own.

#include <cstdint>
#include <memory>

#include "web/html/html32_writer.h"
#include "web/html/web_gen_args.h"

class RFHTMLGenArgs : public RFWebGenArgs {
public:
    explicit RFHTMLGenArgs(RFReportRecord* report);

    void setMSIEVersion(int32_t version) override;
    void setNetscapeVersion(int32_t version) override;
    void setOperaVersion(int32_t version) override;

    // Links one client script file into the page once: 0, RF_WEB_NO_FILE,
    // or the builder's failure.  `insideScript` closes the open script
    // block around the link and opens a new one after it.
    int32_t linkCommonJS(bool insideScript);
    int32_t linkDateJS(bool insideScript);
    int32_t linkNumberJS(bool insideScript);
    int32_t linkStringJS(bool insideScript);
    int32_t linkUserJS(bool insideScript);

    RFHTML32& writer() { return *writer_; }

    bool netscapeLayers = false;
    bool webReport = false;
    bool styleSheet = false;
    bool html40 = false;
    bool positionedLayout = true;
    int32_t noWrap = 0;
    int32_t border = RF_HTML_NOT_GIVEN;
    int32_t cellSpacing = RF_HTML_NOT_GIVEN;
    int32_t cellPadding = RF_HTML_NOT_GIVEN;
    int32_t width = 0;

private:
    // The switches a browser version sets (unchanged for versions the
    // table does not know).
    void choose(bool javaScript, bool css, bool html4, bool js40);
    int32_t link(int32_t built, bool insideScript);

    std::unique_ptr<RFHTML32> writer_;
};
