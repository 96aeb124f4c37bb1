#pragma once
// What both web renderers decide alike about the client template's support
// sections: which script file a section's group lives in, the format
// function and default picture of a column type, the parse and type-check
// functions of a column type and the sections that define them; and the
// controls a client column's definition names.

#include <cstdint>
#include <string_view>
#include <vector>

struct RFObjectRecord;
struct RFReportRecord;

enum class RFClientScriptFile { None, Common, Date, Number, String };

// The script file of a support section; None for any other section.
RFClientScriptFile rfClientSectionFile(std::u16string_view section);

struct RFClientFormat {
    const char16_t* section;  // the format function and its section
    const char16_t* picture;  // the type's default picture in quotes, or null
};
// The client formatting of a column type code.
RFClientFormat rfClientColumnFormat(uint8_t type);

struct RFClientParse {
    const char16_t* parse;  // "null" for types without one
    const char16_t* test;
    const char16_t* sections[2];  // to include first; null entries end the list
};
// The parse and type-check functions of a column type code.
RFClientParse rfClientColumnParse(uint8_t type);

// Whether a quoted format is "[general]" in any case ("\"[General]\"").
bool rfIsGeneralFormat(std::u16string_view format);

// The column controls of the report bound to a column (from 1), band by
// band: the header bands, the detail, summary and footer.
std::vector<RFObjectRecord*> rfClientColumnControls(RFReportRecord* report, int32_t column);
// The computed fields whose expressions read a column, in the order they
// were made.
std::vector<RFObjectRecord*> rfClientDependentComputes(RFReportRecord* report, int32_t column);
