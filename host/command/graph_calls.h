#pragma once
// The graph engine's functions as calls of the verb call: `bgrCreate`
// makes a graph for the window of the calls' report, the other bgr* calls
// set it up, give it series and points, draw it into a PNG, a PDF (a
// printer DC) or an enhanced metafile, and read and write its data.  The
// graph goes at the end of the verb.

#include <string>

#include "host/command/call_function.h"

// The graph call of that name, or null.
const Function* findGraphCall(const std::string& name);
// Destroys the graph the calls made, if any.
void dropGraphCalls();
