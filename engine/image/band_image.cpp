#include "engine/image/band_image.h"

#include <cstddef>
#include <iterator>

#include "engine/base/band_record.h"
#include "engine/base/control_record.h"
#include "engine/base/value_cell.h"
#include "engine/controls/control_layouts.h"
#include "engine/expr/expr_blocks.h"

namespace {

using K = StoredKind;
using B = RFBandRecord;

// A band's controls are its own: each control gets this band, the list's
// previous links mirror its next links and the last control is the list's
// end.  A negative stored height reads as 0.
bool bandAfterRead(void* native, void*)
{
    auto* band = static_cast<B*>(native);
    if (band->height < 0)
        band->height = 0;
    if (!rfImageCellsOnly(kRFBandRecordLayout, band))
        return false;
    RFObjectRecord* previous = nullptr;
    for (RFObjectRecord* gob = band->firstObject; gob; gob = gob->next) {
        // Label copies are run-time objects that an image never holds: a
        // writer would leave them out again.
        if (gob->previous != previous || (gob->flags & RF_GOB_LABEL_COPY))
            return false;
        gob->band = band;
        previous = gob;
    }
    return band->lastObject == previous;
}

const StoredField kBandFields[] = {
    VX_STORED_BLOCK(B, next, 0, kRFBandRecordLayout),
    VX_STORED_LINK(B, previous, 4, kRFBandRecordLayout),
    VX_STORED_FIELD(B, height, 8, K::Int),
    VX_STORED_FIELD(B, color, 12, K::Expr),
    VX_STORED_BLOCK(B, firstObject, 16, kRFControlLayout),
    VX_STORED_LINK(B, lastObject, 20, kRFControlLayout),
    VX_STORED_FIELD(B, pointer, 24, K::Expr),
    VX_STORED_ARRAY(B, runtime, 28, K::ZeroOnWrite),
    VX_STORED_FIELD(B, index, 44, K::Int),
    VX_STORED_FIELD(B, repeated, 46, K::Int),
    VX_STORED_FIELD(B, reportBand, 48, K::Int),
    VX_STORED_FIELD(B, autosize, 50, K::Int),
    VX_STORED_FIELD(B, currentHeight, 52, K::ClearOnRead),
    storedZero(56, 4),
    VX_STORED_FIELD(B, slideMarks, 60, K::ClearOnRead),
};

}  // namespace

const StoredLayout kRFBandRecordLayout = {.name = "band record",
    .storedSize = 64,
    .nativeSize = sizeof(RFBandRecord),
    .fields = kBandFields,
    .fieldCount = std::size(kBandFields),
    .afterRead = bandAfterRead};
