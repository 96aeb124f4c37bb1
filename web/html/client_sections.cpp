/*
 * Maps support section names and column types to the client script's files, functions and
 * pictures, and finds the controls and computed fields that belong to a column. The mappings are
 * fixed tables and switches without state. The two searches walk the report's linked records and
 * return pointers to them, so their results are good only as long as the report keeps those
 * records.
 */
#include "web/html/client_sections.h"

#include <algorithm>

#include "engine/base/band_record.h"
#include "engine/base/column_record.h"
#include "engine/base/control_record.h"
#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "engine/controls/dependencies.h"
#include "platform/base/ascii_case.h"

namespace {

struct SupportSection {
    const char16_t* name;
    RFClientScriptFile file;
};

constexpr RFClientScriptFile kCommon = RFClientScriptFile::Common;
constexpr RFClientScriptFile kDate = RFClientScriptFile::Date;
constexpr RFClientScriptFile kNumber = RFClientScriptFile::Number;
constexpr RFClientScriptFile kString = RFClientScriptFile::String;

// Searched in this order.
constexpr SupportSection kSupportSections[] = {
    {u"RF_ShowCodeTableDisplayValue", kCommon},
    {u"DatetimeManagement", kDate},
    {u"RF_FormatDate", kDate},
    {u"NumberManagement", kNumber},
    {u"RF_FormatNumber", kNumber},
    {u"StringManagement", kString},
    {u"RF_FormatString", kString},
    {u"RF_DatetimeCompare", kDate},
    {u"CommonClass", kCommon},
    {u"RF_Between", kCommon},
    {u"RF_BetweenByFunc", kCommon},
    {u"RF_In", kCommon},
    {u"RF_InByFunc", kCommon},
    {u"RF_DaysAfter", kDate},
    {u"RF_SecondsAfter", kDate},
    {u"RF_DatetimeToDate", kDate},
    {u"RF_DatetimeToTime", kDate},
    {u"RF_RelativeDate", kDate},
    {u"RF_RelativeTime", kDate},
    {u"RF_DateCompare", kDate},
    {u"RF_TimeCompare", kDate},
    {u"RF_DayNumber", kDate},
    {u"RF_DayName", kDate},
    {u"RF_Fact", kNumber},
    {u"RF_Sign", kNumber},
    {u"RF_Truncate", kNumber},
    {u"RF_LeftTrim", kString},
    {u"RF_RightTrim", kString},
    {u"RF_ConvertLike", kString},
    {u"RF_Fill", kString},
    {u"RF_Mid", kString},
    {u"RF_Replace", kString},
    {u"RF_Right", kString},
    {u"RF_Space", kString},
    {u"RF_WordCap", kString},
};

// The quotes are part of the compared text, so a format without them does not match.
constexpr std::u16string_view kGeneral = u"\"[general]\"";

}  // namespace

// The match is exact, case included; a section missing from the table yields None.
RFClientScriptFile rfClientSectionFile(std::u16string_view section)
{
    for (const SupportSection& s : kSupportSections)
        if (section == s.name)
            return s.file;
    return RFClientScriptFile::None;
}

RFClientFormat rfClientColumnFormat(uint8_t type)
{
    switch (type) {
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
    case RF_TYPE_LONG:
    case RF_TYPE_ULONG:
        return {u"RF_FormatNumber", nullptr};
    // The date kinds share one format function and differ only in the default picture.
    case RF_TYPE_DATETIME:
    case RF_TYPE_TIMESTAMP:
        return {u"RF_FormatDate", u"\"[SHORTDATE] [TIME]\""};
    case RF_TYPE_DATE:
        return {u"RF_FormatDate", u"\"[SHORTDATE]\""};
    case RF_TYPE_TIME:
        return {u"RF_FormatDate", u"\"[TIME]\""};
    // Character columns and types not listed are formatted as strings.
    default:
        return {u"RF_FormatString", nullptr};
    }
}

RFClientParse rfClientColumnParse(uint8_t type)
{
    switch (type) {
    case RF_TYPE_CHAR:
        return {u"RF_StringParse", u"RF_IsString", {u"StringManagement", u"RF_FormatString"}};
    case RF_TYPE_NUMBER:
    case RF_TYPE_DECIMAL:
    case RF_TYPE_REAL:
        return {u"RF_FloatParse", u"RF_IsNumber", {u"NumberManagement", u"RF_FormatNumber"}};
    case RF_TYPE_LONG:
        return {u"RF_IntParse", u"RF_IsNumber", {u"NumberManagement", u"RF_FormatNumber"}};
    // Unsigned columns are parsed like signed ones; only the test differs, as it must turn
    // negative numbers away.
    case RF_TYPE_ULONG:
        return {
            u"RF_IntParse", u"RF_IsNonNegativeNumber", {u"NumberManagement", u"RF_FormatNumber"}};
    case RF_TYPE_DATETIME:
    case RF_TYPE_TIMESTAMP:
        return {u"RF_DatetimeParse", u"RF_IsDatetime", {u"DatetimeManagement", nullptr}};
    case RF_TYPE_DATE:
        return {u"RF_DateParse", u"RF_IsDate", {u"DatetimeManagement", nullptr}};
    case RF_TYPE_TIME:
        return {u"RF_TimeParse", u"RF_IsTime", {u"DatetimeManagement", nullptr}};
    default:
        // This is the word "null" as script text, not a null pointer, so a caller can write it out
        // like a function name. The sections are real null pointers, which end the list at once.
        return {u"null", u"null", {nullptr, nullptr}};
    }
}

bool rfIsGeneralFormat(std::u16string_view format)
{
    // The sizes are compared first because std::equal is given no end for kGeneral and would read
    // past it on a longer format.
    return format.size() == kGeneral.size() &&
        std::equal(format.begin(), format.end(), kGeneral.begin(),
            [](char16_t a, char16_t b) { return vx::asciiLower(a) == vx::asciiLower(b); });
}

std::vector<RFObjectRecord*> rfClientColumnControls(RFReportRecord* report, int32_t column)
{
    std::vector<RFObjectRecord*> controls;
    auto scan = [&](RFBandRecord* band) {
        // An absent band counts as one without controls, which lets the caller pass detail,
        // summary and footer untested.
        for (RFObjectRecord* c = band ? band->firstObject : nullptr; c; c = c->next)
            if (c->type == RF_GOB_COLUMN && rfGobRecordAs<RFColumnRecord>(c)->id == column)
                controls.push_back(c);
    };
    // Headers form a chain, while the other three are single bands.
    for (RFBandRecord* band = report->header; band; band = band->next)
        scan(band);
    for (RFBandRecord* band : {report->detail, report->summary, report->footer})
        scan(band);
    return controls;
}

std::vector<RFObjectRecord*> rfClientDependentComputes(RFReportRecord* report, int32_t column)
{
    std::vector<RFObjectRecord*> computes;
    RFDepEntry** list = rfDepColumnList(report, column);
    for (RFDepEntry* e = list ? *list : nullptr; e; e = e->next) {
        // Inserting at the front reverses the list: entries met as C, B, A are returned as A, B,
        // C. Entries without a control, or whose control is not a computed field, are passed over.
        if (e->control && e->control->type == RF_GOB_COMPUTE)
            computes.insert(computes.begin(), e->control);
        // The list may close on its own head, and without this test such a ring would be walked
        // forever.
        if (e->next == *list)
            break;
    }
    return computes;
}
