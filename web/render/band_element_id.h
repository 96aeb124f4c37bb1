#pragma once
// The id a page gives the element of a band: the object name followed by
// the band's kind ("_header", "_header1" for the second header band,
// "_footer", "_summary", "_background", "_foreground"), the row for a
// detail band ("_detail_3") and the level and row for a group's bands
// ("_groupheader1_3", "_grouptrailer1_3").  The HTML and XHTML pages and
// their client script find the bands by it.

#include <cstdint>
#include <string>

struct RFBandRecord;
struct RFReportRecord;

// Empty for a band of no kind a page shows.
std::u16string rfBandElementId(const RFReportRecord* report, const RFBandRecord* band,
    const std::u16string& objectName, int32_t row);
