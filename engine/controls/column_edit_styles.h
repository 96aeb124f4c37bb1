#pragma once
// The edit styles of a column control: which attribute belongs to which
// style and option bit, the style names, the defaults of a new clause,
// reading the style attributes of a clause, changing a column's style and
// the code table of a check box.

#include <cstdint>

#include "engine/base/column_record.h"
#include "engine/base/parse_context.h"
#include "engine/model/attribute_rows.h"

// A yes/no option of a style: a row whose bit `mask` of the column's style
// word belongs to the style `group`.  Null when the id names none.
const RFAttrRow* rfColumnStyleOption(int16_t id);

// The case bits of a style's case attribute.
struct RFStyleCase {
    int16_t id;
    uint32_t style;
    uint32_t upper;
    uint32_t lower;
};
const RFStyleCase* rfColumnStyleCase(int16_t id);

// The style of a limit ("edit.limit", ... "radiobuttons.columns") or an
// IME-mode attribute; 0 when the id is neither.
uint32_t rfColumnLimitStyle(int16_t id);
uint32_t rfColumnImeStyle(int16_t id);
// Style block field marks (the table's own row flags).
inline constexpr uint32_t RF_STYLE_FIELD_LIST = 0x10000;  // a change rebuilds the drop-down lists
// Kept only while the drop-down calendar is on ("?" otherwise).
inline constexpr uint32_t RF_STYLE_FIELD_CALENDAR = 0x20000;
// A change turns the spin on and the drop-down calendar off.
inline constexpr uint32_t RF_STYLE_FIELD_SPIN = 0x40000;

// A block attribute: a row whose field lies in the style block of the
// style `group` (a row of its own kind without a field is accepted by
// nothing).  Describe and Modify of the block attributes go through these
// rows.  Null when the id names none.
const RFAttrRow* rfColumnBlockField(int16_t id);

// The style whose block or options an attribute belongs to; 0 for a
// control or column-definition attribute ("edit.name" and "edit.style"
// belong to no style).
uint32_t rfColumnAttributeStyle(int16_t id);

// "edit", "ddlb", ... for the style bit of a style word; null when no style
// bit is set.
const WCHAR* rfColumnStyleName(uint32_t style);

// The default calendar colour of slot `index`.
int32_t rfCalendarColorDefault(int32_t index);

// Frees the column's style block and what it owns, and clears the pointer.
void rfColumnFreeStyleBlock(RFParseContext* ctx, RFColumnRecord* record);
// Changes the column's edit style: the old block goes, the new style word
// is stored and the new style's block is made zero-filled.
void rfColumnSetEditStyle(RFParseContext* ctx, RFColumnRecord* record, uint32_t style);
// Switches the column to `style` when its style bit differs or the style
// has a block and the column has none; true when it switched.
bool rfColumnEnsureStyle(RFParseContext* ctx, RFColumnRecord* record, uint32_t style);

// The code table text of a check box: the text, a tab and the on value, "/",
// the text, a tab and the off value, and for a third state "/", the text, a
// tab and the other value; every "/" inside the values is doubled.  In the
// report's memory context; null when memory runs out.
WCHAR* rfCheckboxCodeTable(
    RFParseContext* ctx, const WCHAR* text, const WCHAR* on, const WCHAR* off, const WCHAR* other);

// Clause reading.  Makes the reading state of a record being parsed.
bool rfColumnParseBegin(RFParseContext* ctx, RFColumnRecord* record);
// Reads the value of a style or "ink." attribute: -1 when the id is not
// one, 0 read, 1 the clause fails.
int rfColumnParseStyleAttr(RFParseContext* ctx, RFColumnRecord* record, int16_t id);
// After the common part of the record: chooses the style and stores its
// word, limit, IME mode, block and the ink block.  0, or 1 when a required
// value is missing.
int rfColumnParseFinishStyle(RFParseContext* ctx, RFColumnRecord* record);
// Frees the reading state and whatever it still holds.
void rfColumnParseEnd(RFParseContext* ctx, RFColumnRecord* record);
