// The "jsgen(" block: where the XHTML generator publishes its client script
// and under which URL the page refers to it.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFJsGenRecord;

const RFKeywordEntry kKeywords[] = {
    {u"PUBLISHPATH", 0, 1},
    {u"RESOURCEBASE", 1, 1},
};

// In the order the clause text writes them.
constexpr RFAttrRow kFields[] = {
    rfAttrCell<&R::publishPath>(0, RF_KIND_STRING, u"publishPath"),
    rfAttrCell<&R::resourceBase>(1, RF_KIND_STRING, u"resourceBase"),
};

const StoredField kStored[] = {
    VX_STORED_FIELD(R, resourceBase, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, publishPath, 4, StoredKind::Expr),
    VX_STORED_FIELD(R, reserved, 8, StoredKind::Int),
};

}  // namespace

const RFRecordBlockSpec kRFJsGenBlock =
    rfBlockSpec<&RFReportRecord::jsGen>(RF_CLAUSE_JSGEN, u"jsgen(", u")\r\n", kKeywords, kFields);

const StoredLayout kRFJsGenLayout = {"jsgen record", 12, sizeof(R), kStored, std::size(kStored)};

int rfParseJSGen(RFParseContext* ctx, int32_t) { return rfParseRecordBlock(ctx, kRFJsGenBlock); }
