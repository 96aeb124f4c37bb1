// The "cssgen(" block: where the XHTML generator publishes its style sheet
// and under which URL the page refers to it.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFCssGenRecord;

const RFKeywordEntry kKeywords[] = {
    {u"PUBLISHPATH", 0, 1},
    {u"RESOURCEBASE", 1, 1},
    {u"SESSIONSPECIFIC", 2, 1},
};

// In the order the clause text writes them.
constexpr RFAttrRow kFields[] = {
    rfAttrCell<&R::publishPath>(0, RF_KIND_STRING, u"publishPath"),
    rfAttrCell<&R::resourceBase>(1, RF_KIND_STRING, u"resourceBase"),
    rfAttrCell<&R::sessionSpecific>(2, RF_KIND_BOOLEAN, u"sessionSpecific"),
};

const StoredField kStored[] = {
    VX_STORED_FIELD(R, resourceBase, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, publishPath, 4, StoredKind::Expr),
    VX_STORED_FIELD(R, sessionSpecific, 8, StoredKind::Expr),
    VX_STORED_FIELD(R, reserved, 12, StoredKind::Int),
};

}  // namespace

const RFRecordBlockSpec kRFCssGenBlock = rfBlockSpec<&RFReportRecord::cssGen>(
    RF_CLAUSE_CSSGEN, u"cssgen(", u")\r\n", kKeywords, kFields);

const StoredLayout kRFCssGenLayout = {"cssgen record", 16, sizeof(R), kStored, std::size(kStored)};

int rfParseCSSGen(RFParseContext* ctx, int32_t) { return rfParseRecordBlock(ctx, kRFCssGenBlock); }
