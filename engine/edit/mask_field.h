#pragma once
// The field of an edit-mask column: the "VXEDIT110" window laid over the
// item.  The mask description is made from the column's editmask settings
// (its mask evaluated for the row, the kind by the column type, spin range
// and increment, code table, calendar settings); the item's value goes
// into the mask as a value of the column's type, and the mask's value
// comes back as the text the item takes.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/edit_mask/mask_description.h"
#include "platform/base/types.h"
#include "platform/window/window.h"

struct RFColumnRecord;
struct RFReportRecord;

// The description of a column's mask and the texts it points to.
struct RFMaskFieldSetup {
    RFMaskDescription desc;
    std::u16string mask;
    std::u16string codes;
};

// The mask kind of a column type: numbers 2, decimals 6, dates 3,
// datetimes 5, times 4, any other type a string mask.
int rfMaskKindOfType(uint8_t type);

// The description of an edit-mask column's field for a row (-1: none),
// with `initial` as its first text.
void rfMaskFieldSetup(RFReportRecord* report, const RFColumnRecord* column, uint32_t word,
    int32_t row, const WCHAR* initial, RFMaskFieldSetup* setup);

// Puts an item text (its locale-independent form, or null for a null item)
// into the field as a value of the column's type: numbers read without
// thousands separators, decimals at the column's scale, date-time kinds
// parsed as such (a text no pattern reads gives an empty value), strings
// as they are.
void rfMaskFieldLoad(HWND field, uint8_t type, uint8_t scale, const WCHAR* text);

// The field's value as the text its item takes: a date-time value in the
// locale-independent form of the column type, other values as the mask
// shows them; nothing for an empty date, time or datetime field.
std::optional<std::u16string> rfMaskFieldRead(HWND field, uint8_t type);
