#pragma once
// The report module of the report plug-in: its start when the library is
// loaded (window classes, the decimal separator, the HTML generator
// switches, the run-time library's locale) and what it keeps.

#include "platform/base/types.h"

struct RFModuleSettings {
    HINSTANCE instance = nullptr;  // the report windows' module
    WCHAR decimal = u'.';          // first character of [intl] "sDecimal"
    // The HTML generator switches of the product ini's [Quorvel Behavior].
    BOOL htmlGenOnKeyPress = 1;
    BOOL htmlThinBorder = 0;
    BOOL htmlEnhancedGrid = 0;
    BOOL htmlClipText = 0;
    BOOL htmlDynamicEventHook = 0;
};

const RFModuleSettings& rfModuleSettings();

// The report module start; 1.
int rfModuleInit(HINSTANCE instance);
// Reads the five switches ("YES", "1" or "TRUE" in any case switch on).
void rfReadQuorvelBehavior();
