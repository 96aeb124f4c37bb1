#pragma once
// lookupdisplay(column): the text a column shows for a row, through its
// code table or its drop-down report's child.  The drop-down child service
// above the expressions answers it; the import of rows installs it.

#include <cstdint>
#include <string>

struct RFReportRecord;

// Fills `text` with the column's shown text for the row (from 0); false
// when it cannot.
using RFLookupDisplay = bool (*)(
    RFReportRecord* report, int32_t row, int32_t column, std::u16string* text);
void rfSetLookupDisplay(RFLookupDisplay lookup);
RFLookupDisplay rfLookupDisplayEntry();
// The installed lookup's answer; false without one.
bool rfLookupDisplay(RFReportRecord* report, int32_t row, int32_t column, std::u16string* text);
