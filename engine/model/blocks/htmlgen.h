#pragma once
// The "htmlgen(" block (RFHTMLGen): the settings with which the HTML
// generator writes a report as a web page with client script, and the
// run-time switches that only Modify sets (never written to the source or
// the image).

#include "engine/base/block_records.h"
#include "engine/model/definition_object.h"
#include "runtime/layout/stored_layout.h"

struct RFReportRecord;

class RFHTMLGen final : public RFObject {
public:
    explicit RFHTMLGen(RFReportRecord* report) : report_(report) { }
    int16_t Describe(RFParseContext* ctx, const WCHAR* attribute) override;
    int16_t Modify(RFParseContext* ctx, const WCHAR* attribute) override;
    void WriteSyntax(RFParseContext* ctx) override;

private:
    RFReportRecord* report_;
};

int rfParseHTMLGen(RFParseContext* ctx, int32_t level);

// A new run-time area with words 0 and 1 at -1, in the report's memory
// context; null when memory runs out.
RFGenRuntimeArea* rfNewRuntimeArea(RFReportRecord* report, bool generatorState);

// A run-time switch of the report's "htmlgen(" block by its keyword
// ("RENDERBACKGROUND"): false without the block, its area or such a
// switch.  The zero-height-bands switch answers as Modify set it.
bool rfHtmlGenSwitch(const RFReportRecord* report, const WCHAR* keyword);
// The area's first row on the page and page size (-1 until first set);
// null without the block or its area.
RFGenRuntimeArea* rfHtmlGenArea(const RFReportRecord* report);

extern const RFKeywordEntry kRFHTMLGenKeywords[48];
extern const StoredLayout kRFHtmlGenLayout;  // 104 bytes
