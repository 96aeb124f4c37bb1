// Typed comparisons.

#include "engine/expr/typed_compare.h"

#include "engine/base/value_cell.h"
#include "platform/base/wide_string.h"

namespace {

template <typename T>
int16_t order(const T& a, const T& b)
{
    // Only operator< is used, so a NaN, neither smaller nor greater than anything, comes out as 0
    // against every number.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Reduces the int results of shCompareDec and lstrcmpW to their sign before narrowing to int16_t;
// a bare cast would turn 65536 into 0, which means equal.
int16_t clamp(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Answers through `result` when a null takes part; sets the indicator.
bool nulls(bool aNull, bool bNull, int32_t* nullSeen, int16_t& result)
{
    // Written on both outcomes, before the early return, so a caller's indicator needs no starting
    // value.
    if (nullSeen)
        *nullSeen = aNull || bNull;
    // `result` stays unset on this path; callers may read it only after true.
    if (!aNull && !bNull)
        return false;
    result = aNull && bNull ? 0 : (aNull ? -1 : 1);
    return true;
}

int16_t dateOrder(const ShDateTime& a, const ShDateTime& b)
{
    // A non-zero year order decides at once and only a tie moves on to the next field: 2024-03-01
    // against 2023-12-31 is 1, whatever the months say.
    if (int16_t r = order(a.year, b.year))
        return r;
    if (int16_t r = order(a.month, b.month))
        return r;
    return order(a.day, b.day);
}

int16_t timeOrder(const ShDateTime& a, const ShDateTime& b)
{
    if (int16_t r = order(a.hour, b.hour))
        return r;
    if (int16_t r = order(a.minute, b.minute))
        return r;
    if (int16_t r = order(a.second, b.second))
        return r;
    return order(static_cast<int32_t>(a.microseconds), static_cast<int32_t>(b.microseconds));
}

// Only the year is looked at, so a value with a time but no date is null here and yet present for
// nullTime.
bool nullDate(const ShDateTime& v) { return v.year == DT_NO_DATE; }
bool nullTime(const ShDateTime& v) { return v.hour == DT_NO_TIME; }
bool nullDecimal(const ShDecimal& v) { return (v.flags & SHDEC_NULL) != 0; }

int16_t exactText(const char16_t* a, const char16_t* b)
{
    // Testing `*a` alone is enough: if `b` ends first, the units differ and the loop stops. The
    // terminator is the smallest unit, so a prefix sorts first: "ab" against "abc" compares 0 with
    // 'c' and gives -1.
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return order(*a, *b);
}

// The values themselves are never tested for null, so a double equal to RF_NULL_NUMBER is an
// ordinary large number here, unlike in rfCompareNumber.
template <typename T>
int16_t byPointer(const T* a, const T* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    return order(*a, *b);
}

}  // namespace

int16_t rfCompareDate(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(nullDate(a), nullDate(b), nullSeen, result))
        return result;
    return dateOrder(a, b);
}

int16_t rfCompareDatePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    // The pointer test has already set the indicator to 0; this call writes it again, so a missing
    // date inside the values is still reported.
    return rfCompareDate(*a, *b, nullSeen);
}

int16_t rfCompareTime(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(nullTime(a), nullTime(b), nullSeen, result))
        return result;
    return timeOrder(a, b);
}

int16_t rfCompareTimePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    return rfCompareTime(*a, *b, nullSeen);
}

int16_t rfCompareDateTime(const ShDateTime& a, const ShDateTime& b, int32_t* nullSeen)
{
    int32_t dateNull = 0;
    const int16_t r = rfCompareDate(a, b, &dateNull);
    // When exactly one date is missing, or the dates differ, the times are not looked at. Two
    // missing dates give 0 and go on to the times.
    if (r != 0) {
        if (nullSeen)
            *nullSeen = dateNull;
        return r;
    }
    int32_t timeNull = 0;
    const int16_t t = rfCompareTime(a, b, &timeNull);
    // Keeps the null found in the dates: two values without a date, at 10:00 and 11:00, give -1
    // with the indicator at 1.
    if (nullSeen)
        *nullSeen = dateNull || timeNull;
    return t;
}

int16_t rfCompareDateTimePtr(const ShDateTime* a, const ShDateTime* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    return rfCompareDateTime(*a, *b, nullSeen);
}

int16_t rfCompareCode(int32_t a, int32_t b, int32_t* nullSeen)
{
    int16_t result;
    // The null test comes before the numeric order, so -1 sorts below even smaller codes: -1
    // against -5 gives -1.
    if (nulls(a == -1, b == -1, nullSeen, result))
        return result;
    return order(a, b);
}

int16_t rfCompareDecimal(const ShDecimal& a, const ShDecimal& b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(nullDecimal(a), nullDecimal(b), nullSeen, result))
        return result;
    return clamp(shCompareDec(&a, &b));
}

int16_t rfCompareDecimalPtr(const ShDecimal* a, const ShDecimal* b, int32_t* nullSeen)
{
    int16_t result;
    // The pointer must be tested first, since nullDecimal reads through it. A null pointer and a
    // decimal with the null flag count as two equal nulls.
    if (nulls(!a || nullDecimal(*a), !b || nullDecimal(*b), nullSeen, result))
        return result;
    return clamp(shCompareDec(a, b));
}

int16_t rfCompareNumber(double a, double b, int32_t* nullSeen)
{
    int16_t result;
    // The null number would sort last by its size; catching it here puts it first.
    if (nulls(a == RF_NULL_NUMBER, b == RF_NULL_NUMBER, nullSeen, result))
        return result;
    return order(a, b);
}

int16_t rfCompareDoublePtr(const double* a, const double* b, int32_t* nullSeen)
{
    return byPointer(a, b, nullSeen);
}

int16_t rfCompareRealPtr(const float* a, const float* b, int32_t* nullSeen)
{
    return byPointer(a, b, nullSeen);
}

int16_t rfCompareLongPtr(const int32_t* a, const int32_t* b, int32_t* nullSeen)
{
    return byPointer(a, b, nullSeen);
}

int16_t rfCompareUlongPtr(const uint32_t* a, const uint32_t* b, int32_t* nullSeen)
{
    return byPointer(a, b, nullSeen);
}

int16_t rfCompareText(const char16_t* a, const char16_t* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    return clamp(lstrcmpW(a, b));
}

int16_t rfCompareTextExact(const char16_t* a, const char16_t* b, int32_t* nullSeen)
{
    int16_t result;
    if (nulls(!a, !b, nullSeen, result))
        return result;
    return exactText(a, b);
}

int16_t rfCompareString(const RFExprString* a, const RFExprString* b, int32_t* nullSeen)
{
    // A missing string and a string record without text both become a null pointer, so they
    // compare as equal nulls.
    return rfCompareText(a ? a->text : nullptr, b ? b->text : nullptr, nullSeen);
}

int16_t rfCompareStringExact(const RFExprString* a, const RFExprString* b, int32_t* nullSeen)
{
    return rfCompareTextExact(a ? a->text : nullptr, b ? b->text : nullptr, nullSeen);
}
