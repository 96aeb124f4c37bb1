#pragma once
// The alignment codes of a control's text ("alignment"); any other code
// aligns left.

#include <cstdint>

enum RFTextAlignment : int32_t {
    RF_ALIGN_LEFT = 0,
    RF_ALIGN_RIGHT = 1,
    RF_ALIGN_CENTER = 2,
    RF_ALIGN_JUSTIFY = 3,
};
