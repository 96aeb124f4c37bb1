#pragma once
// The item and column operations of the control interface, on a report
// that the frame (RFApiGuard) has resolved.  Rows and columns count from 1,
// numbers above 1000 name computed fields, buffers are 0 primary,
// 1 delete, 2 filter.  Answers are the codes of control_results.h and those
// of the item layer (engine/data/item_access.h).

#include <cstdint>

#include "engine/api/control_results.h"
#include "engine/data/item_access.h"
#include "platform/base/types.h"

struct MemContext;
struct RFCellValue;
struct RFComputeRecord;
struct RFReportRecord;

// The computed field numbered `column` (above 1000), or null.
RFComputeRecord* rfCtlComputedField(RFReportRecord* report, int32_t column);

// The text of computed field `column` for a row (see rfCtlGetItemText).
int32_t rfCtlComputedText(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer,
    WCHAR* text, int32_t length);
// The item as text into `text` (at most length - 1 characters and a
// terminator); computed fields give their formatted value for the row.
// Inline: a host's loops of item reads come here.
inline int32_t rfCtlGetItemText(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer,
    WCHAR* text, int32_t length, bool original)
{
    if (!text || length < 1)
        return RF_CTL_UNUSABLE;
    if (column > RF_CTL_COMPUTED_BASE)
        return rfCtlComputedText(report, row, column, buffer, text, length);
    text[0] = 0;
    return tblGetItemValue(
        report, buffer, row, column, &text, original, length - 1, nullptr, nullptr);
}
// As rfCtlGetItemText; with length 0 the text is a new block of `context`
// (its length in *lengthOut).
int32_t rfCtlGetItemTextAlloc(RFReportRecord* report, int32_t row, int32_t column, WCHAR** text,
    int32_t buffer, bool original, int32_t length, int32_t* lengthOut, MemContext* context);
// As rfCtlGetItemTextAlloc, then formatted with the column control's
// format as a text format into at most as many characters as the format's
// text has: the destination is left as it was for a column without a
// control, and is empty with RF_CTL_NO_VALUE for an item without a value.
int32_t rfCtlGetItemFormatted(RFReportRecord* report, int32_t row, int32_t column, WCHAR** text,
    int32_t buffer, bool original, int32_t length, int32_t* lengthOut, MemContext* context);
// Type 2 double, 3 date-time, 10 decimal; computed fields give their result
// for the row, RF_CTL_NO_VALUE when it has none.
int32_t rfCtlGetItemTyped(RFReportRecord* report, int32_t row, int32_t column, void* value,
    int16_t type, int32_t buffer, bool original);
int32_t rfCtlGetItemLength(
    RFReportRecord* report, int32_t row, int32_t column, int32_t buffer, bool original);
// The item type: the column's type code; computed fields 1 for text kinds,
// 2 for numbers, 3 datetime, 4 date, 5 time, 10 decimal.
int32_t rfCtlGetItemType(RFReportRecord* report, int32_t column);
// Stores a typed value (null for no value) and refreshes what shows it.
int32_t rfCtlSetItemTyped(RFReportRecord* report, int32_t row, int32_t column, int16_t type,
    int32_t buffer, const void* value);
// Converts the text by the column's type and stores it: RF_CTL_UNUSABLE
// when it is no value of that type.
int32_t rfCtlSetItemFromString(
    RFReportRecord* report, int32_t row, int32_t column, int32_t buffer, const WCHAR* text);
// Takes an edited text into a primary item as the edit field does (item
// events 256 and 512, validation, the host's answers), under the frame's
// guard: RF_CTL_UNUSABLE for a report the control interface does not serve.
int32_t rfCtlSetItemFromText(
    RFReportRecord* report, int32_t row, int32_t column, const WCHAR* text);
// Column 0: the row status (bit 0 changed, bit 1 new); else the item's (1
// changed).
int32_t rfCtlGetItemStatus(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer);
int32_t rfCtlSetItemStatus(
    RFReportRecord* report, int32_t row, int32_t column, int32_t status, int32_t buffer);
// The value of computed field `column` (above 1000) for a row: 1 when it
// has none, else 0.
int32_t rfCtlGetComputedResult(
    RFReportRecord* report, int32_t row, int32_t column, RFCellValue* result);
int32_t rfCtlIsItemNull(RFReportRecord* report, int32_t row, int32_t column, int32_t buffer,
    bool original, int32_t* isNull);

// The column number of a column or computed field by its name (cut to 49
// characters, lower-cased, cut at a tab); 0 when unknown; RF_CTL_UNUSABLE
// for a null name.
int32_t rfCtlColumnNumberByName(RFReportRecord* report, const WCHAR* name);
// The source text of the column control's FORMAT (empty without one), or
// its length.
int32_t rfCtlGetColumnFormat(RFReportRecord* report, int32_t column, WCHAR* text, int32_t length);
int32_t rfCtlColumnFormatLength(RFReportRecord* report, int32_t column);
int32_t rfCtlGetColumnBorder(RFReportRecord* report, int32_t column);
// The column control's FORMAT becomes the text, compiled for the column's
// type; its BORDER the style 0 to 6 (RF_CTL_UNUSABLE for another).  Both go
// through Modify, which redraws the control; RF_CTL_BAD_EXPRESSION when
// Modify refuses the value.
int32_t rfCtlSetColumnFormat(RFReportRecord* report, int32_t column, const WCHAR* format);
int32_t rfCtlSetColumnBorder(RFReportRecord* report, int32_t column, int32_t style);
// Sizes a column's control (or a computed field, reached by its name) to
// the widest of its texts in the first `rows` rows plus the extra text
// (null: none), measured with its font on the printer's DC or the window's;
// the width goes through Modify.  0; RF_CTL_BAD_COLUMN for a column without
// a control or a computed field without a name; RF_CTL_UNUSABLE when no DC
// can be had or Modify refuses the width.
int32_t rfCtlAutoSizeColumn(
    RFReportRecord* report, int32_t column, int32_t rows, bool usePrinter, const WCHAR* extra);
// The text limit of the current column's edit field: the limit of an edit
// style that has one, else 0 (also without a current cell or in a nested
// placeholder).
int32_t rfCtlCurrentColumnEditLimit(RFReportRecord* report);
// The source text of the column's validation rule, or its length.
int32_t rfCtlGetColumnValidation(
    RFReportRecord* report, int32_t column, WCHAR* text, int32_t length);
int32_t rfCtlColumnValidationLength(RFReportRecord* report, int32_t column);
// Compiles a boolean rule as the column's validation; an empty text removes
// it.
int32_t rfCtlSetColumnValidation(RFReportRecord* report, int32_t column, const WCHAR* expression);
int32_t rfCtlHasValueList(RFReportRecord* report, int32_t column, int32_t* flag);
// Entry n (from 1) of the column's value list: the display text, and a tab
// and the data text when it has one.
int32_t rfCtlGetValueListEntry(
    RFReportRecord* report, int32_t column, int32_t entry, WCHAR* text, int32_t length);
int32_t rfCtlValueListEntryLength(RFReportRecord* report, int32_t column, int32_t entry);
// Stores "display<TAB>data" (or one text for both) as entry n; entries
// beyond the end are appended.
int32_t rfCtlSetValueListEntry(
    RFReportRecord* report, int32_t column, const WCHAR* text, int32_t entry);
int32_t rfCtlClearColumnValues(RFReportRecord* report, int32_t column);
