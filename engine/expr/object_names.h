#pragma once
// Object names: valid lower-case names made from any text, unused names
// "obj_N" for controls without one, and character replacement in texts.

#include <cstdint>

struct MemContext;
struct RFReportRecord;
struct RFObjectRecord;

// A valid lower-case object name made from the text, in the memory context;
// null when none results.
char16_t* rfMakeObjectName(MemContext* memory, const char16_t* text);

// "obj_N" with N counting from *counter (from the tick count when counter
// is null) until no control and no column has the name; the name lies in
// the report's memory.  With a control, the control takes the name and is
// registered under it with the report object.  The next N is written back.
char16_t* rfUniqueObjectName(RFReportRecord* report, RFObjectRecord* control, uint32_t* counter);

// A copy of the text with every `character` replaced by `replacement`.
char16_t* rfReplaceChar(
    MemContext* memory, const char16_t* text, char16_t character, const char16_t* replacement);
