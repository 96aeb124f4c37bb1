/*
 * Holds the one shared set of row-reading callbacks. The setter copies it whole and the getter
 * returns a reference, so references already held see the replacement.
 */
#include "engine/expr/row_reading.h"

#include "engine/base/row_record.h"

namespace {

RFRowReading g_reading = {
    .primaryRows = [](const RFTableRecord*, int32_t* count) -> RFRowRecord* const* {
        *count = 0;
        return nullptr;
    },
    .fetchItem = [](RFRowRecord* row, int32_t column) { return row->item(column); },
    .releaseItem = [](RFTableRecord*, void*) { return 1; },
};

}  // namespace

void rfSetRowReading(const RFRowReading& reading) { g_reading = reading; }

const RFRowReading& rfRowReading() { return g_reading; }
