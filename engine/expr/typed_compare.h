#pragma once
// Three-way comparisons of every value type: -1, 0 or 1.  Null is smaller
// than every value and two nulls are equal; when `nullSeen` is given it is
// set to 1 when a null took part and to 0 otherwise.  A caller that sorts in
// descending order negates the result only when no null took part, so nulls
// come first in both directions.

#include <cstdint>

#include "engine/base/expr_node.h"

// Dates: year, month, day (null: year field DT_NO_DATE).
int16_t rfCompareDate(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen = nullptr);
int16_t rfCompareDatePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen = nullptr);
// Times: hour, minute, second, microseconds (null: hour DT_NO_TIME).
int16_t rfCompareTime(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen = nullptr);
int16_t rfCompareTimePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen = nullptr);
// The date, and when equal the time.
int16_t rfCompareDateTime(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen = nullptr);
int16_t rfCompareDateTimePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen = nullptr);
// Booleans and 32-bit codes (null: -1).
int16_t rfCompareCode(int32_t a, int32_t b, int32_t* nullSeen = nullptr);
// Decimals (null: the null flag, or a null pointer).
int16_t rfCompareDecimal(const ShDecimal& a, const ShDecimal& b, int32_t* nullSeen = nullptr);
int16_t rfCompareDecimalPtr(const ShDecimal* a, const ShDecimal* b, int32_t* nullSeen = nullptr);
// Numbers (null: the largest double).
int16_t rfCompareNumber(double a, double b, int32_t* nullSeen = nullptr);
// Items by pointer; only a null pointer is null.
int16_t rfCompareDoublePtr(const double* a, const double* b, int32_t* nullSeen = nullptr);
int16_t rfCompareRealPtr(const float* a, const float* b, int32_t* nullSeen = nullptr);
int16_t rfCompareLongPtr(const int32_t* a, const int32_t* b, int32_t* nullSeen = nullptr);
int16_t rfCompareUlongPtr(const uint32_t* a, const uint32_t* b, int32_t* nullSeen = nullptr);
// Strings: the locale-aware order of the system, or plain UTF-16 code-unit
// order (exact); a null pointer is null.
int16_t rfCompareString(const RFExprString* a, const RFExprString* b, int32_t* nullSeen = nullptr);
int16_t rfCompareStringExact(
    const RFExprString* a, const RFExprString* b, int32_t* nullSeen = nullptr);
int16_t rfCompareText(const char16_t* a, const char16_t* b, int32_t* nullSeen = nullptr);
int16_t rfCompareTextExact(const char16_t* a, const char16_t* b, int32_t* nullSeen = nullptr);
