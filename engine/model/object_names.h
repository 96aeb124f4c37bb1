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

// What a default column name is made of: one column of a select list.
struct RFSelectListColumn {
    bool computed;               // an expression rather than a database column
    const char16_t* name;        // the database name, perhaps "table.column"; may be null
    const char16_t* tableAlias;  // used when aliasFlag is 2 or more
};

// The default name of a report column made from a select-list column:
// "compute_NNNN" for a computed one, else the database name after its last
// "." (with "alias_" before it when aliasFlag >= 2) or "column_NNNN"
// without a name; "_t" for the column's label, "_<index + 1>" when the
// column repeats (count not 1, index not negative); made valid by
// rfMakeObjectName.
char16_t* rfSelectColumnName(MemContext* memory, bool label, int32_t index, int32_t count,
    const RFSelectListColumn& column, int32_t aliasFlag, int32_t columnNumber);

// "obj_N" with N counting from *counter (from the tick count when counter
// is null) until no control and no column has the name; the name lies in
// the report's memory.  With a control, the control takes the name and is
// registered under it with the report object.  The next N is written back.
char16_t* rfUniqueObjectName(RFReportRecord* report, RFObjectRecord* control, uint32_t* counter);

// A copy of the text with every `character` replaced by `replacement`.
char16_t* rfReplaceChar(
    MemContext* memory, const char16_t* text, char16_t character, const char16_t* replacement);
