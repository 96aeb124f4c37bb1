#pragma once
// RFModuleSettings: what the report module keeps from its start (the report
// windows' module, the decimal separator) and the HTML generator switches
// of the product ini's [Quorvel Behavior], which the generation arguments
// read.  The report plug-in fills them when it loads; a program that does
// not leaves the defaults.

#include "platform/base/types.h"

struct RFModuleSettings {
    HINSTANCE instance = nullptr;  // the report windows' module
    WCHAR decimal = u'.';          // first character of [intl] "sDecimal"
    BOOL htmlGenOnKeyPress = 1;
    BOOL htmlThinBorder = 0;
    BOOL htmlEnhancedGrid = 0;
    BOOL htmlClipText = 0;
    BOOL htmlDynamicEventHook = 0;
};

const RFModuleSettings& rfModuleSettings();
// The settings for the module's start to fill.
RFModuleSettings& rfModuleSettingsToFill();
// Reads the five switches ("YES", "1" or "TRUE" in any case switch on).
void rfReadQuorvelBehavior();
