#pragma once
// The report module of the report plug-in: its start when the library is
// loaded (window classes, the decimal separator, the HTML generator
// switches, the run-time library's locale).  What it keeps is the web
// layer's module settings (web/html/module_settings.h), which the HTML
// generator reads.

#include "platform/base/types.h"
#include "web/html/module_settings.h"

// The report module start; 1.
int rfModuleInit(HINSTANCE instance);
