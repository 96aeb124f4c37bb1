#pragma once
// The border codes of controls; any other code draws nothing and takes no
// space.

#include <cstdint>

enum RFBorderStyle : int32_t {
    RF_BORDER_NONE = 0,
    RF_BORDER_SHADOW_BOX = 1,
    RF_BORDER_BOX = 2,
    RF_BORDER_RESIZE = 3,
    RF_BORDER_UNDERLINE = 4,
    RF_BORDER_LOWERED = 5,  // 3D lowered (etched on group boxes)
    RF_BORDER_RAISED = 6,   // 3D raised (bump on group boxes)
    RF_BORDER_BUTTON_RAISED = 7,
    RF_BORDER_BUTTON_PUSHED = 8,
};
