#pragma once
// The web functions of the engine's function interface as calls of the
// verb call: `rfWebAction(ACTION, CONTEXT)` replays a posted context on the
// calls' report and performs a posted web action, as `reportflow serve`
// does for a page's form (against the page the report's state describes).

#include <string>

#include "host/command/call_function.h"

// The web call of that name (without "rf"), or null.
const Function* findWebCall(const std::string& name);
