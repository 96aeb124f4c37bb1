#pragma once
// Field operations that reverse the byte order of stored records in place.
// A reader that finds a record written in the other byte order walks it
// field by field; each field function answers the address just after the
// field so that the calls chain.

#include <cstdint>

// 16-, 32- and 64-bit fields and doubles: reverse the bytes in place.
void* shSwapShort(void* field);
void* shSwapLong(void* field);
void* shSwapLongLong(void* field);
void* shSwapDouble(void* field);

// A stored decimal: eight 16-bit words (seven magnitude words, then the
// scale byte and the flags byte), each word swapped in place.
void shSwapDecimal(void* decimal);

// A 32-bit field followed by a 16-bit field (microseconds and year of a
// stored date-time); the second argument is not used.
void shSwapLongShort(void* field, uintptr_t unused);

// As shSwapLong, in the shape of a field function with a user value.
void* shSwapLongCb(void* field, uintptr_t unused);

// A field function of shSwapArray: swaps one field at the address and
// answers the address after it.
using ShSwapFieldFn = void* (*)(void* field, uintptr_t user);

// Calls fn count times, each time on the address the previous call answered;
// nothing happens for a null start.
void shSwapArray(void* start, ShSwapFieldFn fn, uint32_t count, uintptr_t user);

// A field function for fields that need no swapping.
void shSwapNothing(void*, void*, void*, void*);

// Copies n bytes from source to destination in reverse order.
void shReverseCopy(uint32_t n, void* destination, const void* source);

// The double whose bytes are the eight at the address in reverse order.
double shSwappedDouble(const void* bytes);

// A process-wide value kept for the module's callers.
void shSetSwapValue(int32_t value);
int32_t shGetSwapValue();
