#pragma once
// What both web renderers decide alike about the client template's support
// sections: which script file a section's group lives in, the format
// function and default picture of a column type, the parse and type-check
// functions of a column type and the sections that define them.

#include <cstdint>
#include <string_view>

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
