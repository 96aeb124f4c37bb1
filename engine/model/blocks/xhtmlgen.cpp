// The "xhtmlgen(" block: the browser the XHTML is generated for.  Its clause
// text ends the line open, so the next clause follows on the same line.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFXhtmlGenRecord;

RFBlockTextAnswer g_generator = nullptr;
RFBlockTextAnswer g_xmlWebGenerator = nullptr;

const RFKeywordEntry kKeywords[] = {
    {u"BROWSER", 0, 1},
};

// In the order the clause text writes them.
constexpr RFAttrRow kFields[] = {
    rfAttrCell<&R::browser>(0, RF_KIND_STRING, u"browser"),
};

const StoredField kStored[] = {
    VX_STORED_FIELD(R, browser, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, runtimeArea, 4, StoredKind::ZeroOnWrite),
    VX_STORED_FIELD(R, reserved, 8, StoredKind::Int),
};

}  // namespace

const RFRecordBlockSpec kRFXhtmlGenBlock = rfBlockSpec<&RFReportRecord::xhtmlGen>(
    RF_CLAUSE_XHTMLGEN, u"xhtmlgen(", u") ", kKeywords, kFields);

const StoredLayout kRFXhtmlGenLayout = {
    "xhtmlgen record", 12, sizeof(R), kStored, std::size(kStored)};

int rfParseXHTMLGen(RFParseContext* ctx, int32_t)
{
    return rfParseRecordBlock(ctx, kRFXhtmlGenBlock);
}

void rfSetXhtmlGenerator(RFBlockTextAnswer generator) { g_generator = generator; }

RFBlockTextAnswer rfXhtmlGenerator() { return g_generator; }

void rfSetXmlWebGenerator(RFBlockTextAnswer generator) { g_xmlWebGenerator = generator; }

RFBlockTextAnswer rfXmlWebGenerator() { return g_xmlWebGenerator; }
