#pragma once
// RFCrosstabRecord: the record of the crosstab clause (type 10, clause
// "crosstab"), whose expressions and source names the report attributes
// answer and the syntax writer writes.

#include <cstdint>

#include "engine/base/control_record.h"

struct RFCrosstabRecord {
    RFObjectRecord head;
    RFValueCell* columns;  // expression lists (182)
    RFValueCell* rows;
    RFValueCell* values;
    WCHAR* sourceNames;        // as written, or null
    int32_t aggregatesBefore;  // object-scope aggregate counts around the values' binding
    int32_t aggregatesAfter;
    uint8_t crosstabOnly;
    uint8_t mark;  // the parse context's crosstab mark at parse time
    int16_t reserved;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};
