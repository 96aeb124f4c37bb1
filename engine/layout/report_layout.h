#pragma once
// The report's layout entry points: the relayout after any change of data,
// size, zoom or definition, and the marking of every control's cached
// attribute values as stale.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct RFReportRecord;

// Lays the report out again: the layout visitor over the report with the
// DC (null: the pass takes one when a band autosizes) is accepted by the
// detail band; with `measureBandsFirst` the autosizing header, footer and
// summary bands are measured first.  The total height in pixels, or 0.
int32_t rfLayoutReport(RFReportRecord* report, HDC dc, int32_t measureBandsFirst);
// Lays the report out again with its autosizing bands measured first and
// recomputes the rows its view shows: what follows a change of data, size
// or definition.
void rfRelayoutReport(RFReportRecord* report);
// Installs the relayout in the folders below that ask for one.
void rfRegisterLayout();
// Marks the cached cell values of every control of every band stale.
void rfInvalidateAttributeCaches(RFReportRecord* report);
