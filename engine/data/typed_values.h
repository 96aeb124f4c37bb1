#pragma once
// The table's list of typed values: values of the types of report items
// that a report file keeps after the primary rows and gives back when the
// rows are loaded.  What the list means to the table is the table's; the
// rows only carry it.

#include <cstdint>

struct MemContext;

struct RFTypedValue {
    uint8_t type;  // an item type code
    void* value;   // a value of that type in the report's memory; null for none
};

struct RFTypedValueList {
    uint16_t count;
    RFTypedValue* values;
};

// A list of `count` entries without values in `memory`; null when memory
// runs out.
RFTypedValueList* tblNewTypedValues(MemContext* memory, uint16_t count);
// Frees the list with its values.
void tblFreeTypedValues(MemContext* memory, RFTypedValueList* list);
