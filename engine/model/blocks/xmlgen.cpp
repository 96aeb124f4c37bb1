// The "xmlgen(" block: where the XHTML generator publishes its XML data,
// under which URL the page refers to it, and whether it is inline.

#include <cstddef>

#include "engine/base/block_records.h"
#include "engine/base/report_record.h"
#include "engine/model/blocks/web_blocks.h"
#include "engine/model/definition_classes.h"
#include "engine/model/value_cells.h"

namespace {

using R = RFXmlGenRecord;

const RFKeywordEntry kKeywords[] = {
    {u"INLINE", 0, 1},
    {u"PUBLISHPATH", 1, 1},
    {u"RESOURCEBASE", 2, 1},
};

// In the order the clause text writes them.
constexpr RFAttrRow kFields[] = {
    rfAttrCell<&R::publishPath>(1, RF_KIND_STRING, u"publishPath"),
    rfAttrCell<&R::resourceBase>(2, RF_KIND_STRING, u"resourceBase"),
    rfAttrCell<&R::inlineValue>(0, RF_KIND_BOOLEAN, u"inline"),
};

const StoredField kStored[] = {
    VX_STORED_FIELD(R, resourceBase, 0, StoredKind::Expr),
    VX_STORED_FIELD(R, publishPath, 4, StoredKind::Expr),
    VX_STORED_FIELD(R, inlineValue, 8, StoredKind::Expr),
    VX_STORED_FIELD(R, reserved, 12, StoredKind::Int),
};

}  // namespace

const RFRecordBlockSpec kRFXmlGenBlock = rfBlockSpec<&RFReportRecord::xmlGen>(
    RF_CLAUSE_XMLGEN, u"xmlgen(", u")\r\n", kKeywords, kFields, true);

const StoredLayout kRFXmlGenLayout = {"xmlgen record", 16, sizeof(R), kStored, std::size(kStored)};

int rfParseXMLGen(RFParseContext* ctx, int32_t) { return rfParseRecordBlock(ctx, kRFXmlGenBlock); }
