#pragma once
// What the drop-down child service's files share: a column's drop-down
// report and child, the child's display and data columns, items of the
// child as text, the search of rows by an expression and values through a
// column control's display format.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/types.h"

struct RFColumnRecord;
struct RFComputeRecord;
struct RFDdrfBlock;
struct RFObjectRecord;
struct RFReportRecord;

namespace vx::import {

// A column control with the drop-down report style: its record, its block
// and the child report (null parts when there is none).
struct DropDown {
    RFColumnRecord* column = nullptr;
    RFDdrfBlock* ddrf = nullptr;
    RFReportRecord* child = nullptr;
};
DropDown dropDownOf(RFReportRecord* report, RFObjectRecord* control);

// A column of the child named by the drop-down definition: its number (a
// table column from 1; 1001 for a computed field; -5 when the name resolves
// to neither), its type code and its name.
struct ChildColumn {
    int32_t number = -5;
    uint8_t type = 0;
    std::u16string name;
    RFComputeRecord* field = nullptr;
};
// The display (or data) column; a table column's number is kept in the
// definition once looked up.
ChildColumn childColumn(const DropDown& dropDown, bool display);

// The item of a child row (from 0) as text, at most 512 characters: 0, or
// RF_ITEM_NULL for a null item, another negative code when it cannot be read.
int32_t childItemText(
    RFReportRecord* child, int32_t row, const ChildColumn& column, std::u16string* text);

// The first row (from 0) from `first` to `last` of the primary buffer for
// which the expression holds, or -1 (also when it does not compile).
int32_t findRow(
    RFReportRecord* report, const std::u16string& expression, int32_t first, int32_t last);

// A value of a column type through the display format of a column control
// evaluated for the row (none: the report's default format of the type), a
// null value through the format's null section: the colour of the section
// used, 0 when none.
int32_t formatValue(RFReportRecord* report, const void* value, uint8_t type,
    RFColumnRecord* control, int32_t row, std::u16string* text);

// The date-time parse kind of a date, time or datetime column type.
int dateKind(uint8_t type);

// A text as it stands inside a quoted expression text: "~" goes before
// every double quote, apostrophe and tilde.
std::u16string escaped(std::u16string_view text);

}  // namespace vx::import
