#pragma once
// Byte copies, fills and comparisons.

#include <cstddef>
#include <cstdint>

// Copies n bytes; overlapping areas are copied correctly in either direction.
void* osMemMove(void* target, const void* source, size_t n);
void* osMemMoveSafe(void* target, const void* source, size_t n);
// Fills n bytes with the low byte of value.
void* osMemSet(void* target, int value, size_t n);
// 0 when equal, else the first differing byte of a minus that of b (unsigned bytes).
int16_t osMemCompare(const void* a, const void* b, size_t n);
