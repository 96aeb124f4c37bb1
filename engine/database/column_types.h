#pragma once
// How a column of each type travels to a driver: its type and size in a
// result description, as a bind parameter, as a stored-procedure argument
// and in the identity request, and the bytes of its value.

#include <cstdint>

struct DBIColumnForm {
    int32_t describeType;
    int32_t describeSize;  // bytes; 0 for a string: its length + 1 characters
    int32_t bindType;      // 0: no bind type (timestamps)
    int32_t procType;      // a decimal goes to a procedure as text
    int32_t valueBytes;    // bytes of a value; 0 for a text
    int32_t identityType;
    int32_t identitySize;  // the identity buffer; 0 for a string: its length + 1 characters
    int32_t identityCopy;  // bytes copied from the identity answer; 0: as text
};

// The form of a column type code, or null for a type that reaches no driver
// (blobs and the type without a stored form).
const DBIColumnForm* dbiColumnForm(uint8_t columnType);
