#pragma once
// The controls after the TABLE verb replaced the table section: every
// control compiles its attribute expressions again for the new columns, and
// a column control takes the number of its column's successor (`successor`,
// by old column number; 0 for none).  A column control whose column has no
// successor, and a computed field whose expression no longer compiles, are
// destroyed.  The table section reaches it through the registry
// (rfRebindControlsHandler).

#include <cstdint>
#include <vector>

class RFReportflow;
struct RFParseContext;

void rfRebindControls(
    RFReportflow* report, RFParseContext* ctx, const std::vector<int32_t>& successor);
