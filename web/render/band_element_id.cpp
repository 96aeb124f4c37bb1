/*
 * Builds the id by appending a suffix for the kind that rfBandKindOf returns. The level it reports
 * through its out parameter counts only for headers and group bands, and the row only for detail
 * and group bands.
 */
#include "web/render/band_element_id.h"

#include "engine/model/band.h"

namespace {

std::u16string number(int32_t n)
{
    // Digits and a minus sign are ASCII, so copying each char into a char16_t keeps its value.
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::u16string rfBandElementId(const RFReportRecord* report, const RFBandRecord* band,
    const std::u16string& objectName, int32_t row)
{
    const std::u16string& name = objectName;
    int32_t level = 0;
    switch (rfBandKindOf(report, band, &level)) {
    case RF_BAND_DETAIL:
        return name + u"_detail_" + number(row);
    case RF_BAND_HEADER:
        // Level 1 stays unnumbered, so level 3 gives "_header2".
        return level > 1 ? name + u"_header" + number(level - 1) : name + u"_header";
    case RF_BAND_FOOTER:
        return name + u"_footer";
    case RF_BAND_SUMMARY:
        return name + u"_summary";
    case RF_BAND_BACKGROUND:
        return name + u"_background";
    case RF_BAND_FOREGROUND:
        return name + u"_foreground";
    case RF_BAND_GROUP_HEADER:
        return name + u"_groupheader" + number(level) + u"_" + number(row);
    case RF_BAND_GROUP_TRAILER:
        return name + u"_grouptrailer" + number(level) + u"_" + number(row);
    default:
        return {};
    }
}
