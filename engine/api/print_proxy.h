#pragma once
// Printing a copy of a report, so that the report itself stays untouched:
// the copy is compiled from the report's source, takes the report's rows
// through a report-file image in memory, and is printed hidden.  Its print
// events reach the host of the report it copies.

#include <cstdint>

#include "platform/base/handles.h"

struct RFWindowlessSetup;

// Window flag of `flags`: the job asks the user first (the prompted job);
// bit 0 shows the cancel dialog.
inline constexpr int32_t RF_PROXY_PROMPT = 0x10;

// Prints a copy of the setup's report with the flags and `target`, a
// printer DC the caller owns (null: the job makes its own document): the
// print job's result, 0 when no copy could be made.
int32_t rfPrintThroughProxy(RFWindowlessSetup* setup, int32_t flags, HDC target);
