#pragma once
// RFComputeRecord: the record of a computed field (type 2, clause
// "compute"), which the expression compiler finds by name and the
// evaluators read through references to it.

#include <cstdint>

#include "engine/base/attribute_cells.h"
#include "engine/base/control_record.h"

struct RFComputeRecord {
    RFObjectRecord head;
    RFFontBlock* font;
    RFBackgroundCells background;
    RFValueCell* color;
    RFValueCell* x;       // unit selector 1
    RFValueCell* y;       // unit selector 2
    RFValueCell* height;  // unit selector 2
    RFValueCell* width;   // unit selector 1, none in rich-text reports
    RFValueCell* format;  // 38; its value type holds the result type code
    RFValueCell* expression;
    RFValueCell* alignment;
    RFValueCell* border;
    RFHtmlLink* link;
    RFValueCell* valueIsHtml;   // 34
    RFValueCell* appendedHtml;  // 37
    int32_t reserved;
    int16_t serial;  // 1 to 32000 within the report; 0 past that
    int16_t crosstabRepeat;
    int16_t lineRemove;
    int16_t reserved2;
    int16_t multiLine;
    int16_t reserved3;
    RFValueCell* accessibleName;
    RFValueCell* accessibleDescription;
    int32_t accessibleRole;
};

inline constexpr int16_t RF_MAX_COMPUTED_FIELDS = 32000;
