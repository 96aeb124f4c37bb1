// The "xsltgen(" block: where the XHTML generator publishes its XSLT
// resources and under which URL the page refers to them.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFXsltGenRecord;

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

const RFRecordBlockSpec kRFXsltGenBlock = rfBlockSpec<&RFReportRecord::xsltGen>(
    RF_CLAUSE_XSLTGEN, u"xsltgen(", u")\r\n", kKeywords, kFields);

const StoredLayout kRFXsltGenLayout = {
    "xsltgen record", 12, sizeof(R), kStored, std::size(kStored)};

int rfParseXSLTGen(RFParseContext* ctx, int32_t)
{
    return rfParseRecordBlock(ctx, kRFXsltGenBlock);
}
