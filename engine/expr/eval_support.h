#pragma once
// What the evaluators share: string results in the context's memory, the
// date and time comparators and the null tests of the value forms.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/expr/expr_eval.h"

// The lowest stack address the evaluations of this thread may reach; 0 until
// the thread's first check finds it.  (The default model: a program's linker
// makes the access direct, and the plug-in that holds the engine can still
// be loaded into a running browser.)
extern constinit thread_local uintptr_t t_rfEvalStackLimit;
bool rfEvalStackFirstCheck(uintptr_t frame);

// Whether the thread's stack has too little room left for an evaluator to go
// one level deeper.  The evaluators call one another for the operands of a
// node; a tree deeper than the stack allows (a stored one, or nesting inside
// a thread with a small stack) then gives null instead of overflowing it.
inline bool rfEvalStackLow()
{
    const auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t limit = t_rfEvalStackLimit;
    return frame < limit || (limit == 0 && rfEvalStackFirstCheck(frame));
}

// A new string result with one reference (null for a null text).
RFExprString* rfEvalNewString(const RFEvalContext* context, const char16_t* text, size_t length);
// A new string result of `length` characters, all 0 (the caller fills them);
// null without a report.
RFExprString* rfEvalAllocString(const RFEvalContext* context, size_t length);
void rfEvalRelease(const RFEvalContext* context, RFExprString* text);

inline bool rfEvalNoDate(const ShDateTime& value) { return value.year == DT_NO_DATE; }
inline bool rfEvalNoTime(const ShDateTime& value) { return value.hour == DT_NO_TIME; }
inline bool rfEvalIsNullDecimal(const ShDecimal& value) { return (value.flags & SHDEC_NULL) != 0; }

// Sign of a - b for two dates or datetimes: days, then the time of day, a
// value without time counting as midnight.  Every comparison of dates (the
// operators, IN, BETWEEN and CASE) decides by it.
int rfEvalCompareDates(const ShDateTime& a, const ShDateTime& b);
// Sign of a - b for two times of day: seconds, then microseconds.
int rfEvalCompareTimes(const ShDateTime& a, const ShDateTime& b);

// Sign of a - b for two numbers of a comparison operator: numbers closer
// than 1e-15 are equal for all six operators.
inline int rfEvalCompareNumbers(long double a, long double b)
{
    constexpr long double kTolerance = 1e-15L;
    const bool equal = a == b || std::fabs(a - b) < kTolerance;
    // The sign without a branch: over many rows a comparison goes either way.
    return static_cast<int>(!equal) * (1 - 2 * static_cast<int>(a < b));
}

// The comparison operators by family index, in the order of each family's
// node kinds.
enum RFCompareFamily : int {
    RF_COMPARE_LESS = 0,
    RF_COMPARE_LESS_EQUAL = 1,
    RF_COMPARE_NOT_EQUAL = 2,
    RF_COMPARE_EQUAL = 3,
    RF_COMPARE_GREATER = 4,
    RF_COMPARE_GREATER_EQUAL = 5,
};

// Whether a comparison of the operator family index (an RFCompareFamily)
// holds for the sign of a - b.
inline int16_t rfEvalHolds(int familyIndex, int sign)
{
    switch (familyIndex) {
    case RF_COMPARE_LESS:
        return sign < 0;
    case RF_COMPARE_LESS_EQUAL:
        return sign <= 0;
    case RF_COMPARE_NOT_EQUAL:
        return sign != 0;
    case RF_COMPARE_EQUAL:
        return sign == 0;
    case RF_COMPARE_GREATER:
        return sign > 0;
    default:
        return sign >= 0;
    }
}

// Whether a string column's item equals a constant text: code unit by code
// unit, the longer text may go on with blanks only.
inline bool rfEvalTextEqualsPadded(const char16_t* value, const char16_t* text)
{
    const char16_t* p = value;
    const char16_t* q = text;
    while (*p && *q) {
        if (*p++ != *q++)
            return false;
    }
    const char16_t* rest = *p ? p : q;
    while (*rest == u' ')
        ++rest;
    return *rest == 0;
}

// An item of a column of `type` as a number: null for a missing item, a
// null decimal and a type that is not a number.
long double rfEvalItemNumber(const void* value, uint8_t type);

// A number truncated toward zero and held to the 32-bit range.
int32_t rfEvalTruncate32(long double value);

// Text to number as the conversions of strings do it: null (RF_NULL_NUMBER)
// when the text is longer than the conversion's buffer; else the standard
// conversion of the leading number (0 when there is none).
long double rfEvalTextToNumber(const char16_t* text);
// Room of the conversion buffer, in characters.
inline constexpr size_t RF_EVAL_NUMBER_TEXT = 250;

// Number-valued functions of strings (pos, lastpos and the byte forms of
// len, pos and asc) and of dates and times (year, daysafter, secondsafter
// ...): RF_NULL_NUMBER for a kind of neither (those of the report, getrow
// and the host functions, are rfGroupingCalls().infoNumber).
long double rfEvalStringNumber(const RFExprNode* node, const RFEvalContext* context);
long double rfEvalDateNumber(const RFExprNode* node, const RFEvalContext* context);
// len (97) and asc (92), apart from the functions above so that the common
// len path sets up none of their working storage.
long double rfEvalStringLength(const RFExprNode* node, const RFEvalContext* context);

// The longest string value, in characters.
inline constexpr int64_t RF_MAX_STRING = 32000;

// One arithmetic operator (*, +, -, / or ^) on two numbers that are not
// null: null for a result that is not a finite double.
long double rfEvalArithmetic(int16_t kind, long double a, long double b);

// upper, lower and wordcap (by kind) of `length` characters in place.
void rfEvalMapCase(int16_t kind, char16_t* text, size_t length);

// The room of a formatted value, in characters, without the terminator.
inline constexpr int RF_EVAL_FORMAT_ROOM = 512;
// string(value, format) of a date or datetime (RFK_STRING_DATE) or a time
// (RFK_STRING_TIME) written to `out` (room for RF_EVAL_FORMAT_ROOM characters
// and the terminator); a null format is the default one.  False for a null
// value.
bool rfEvalDateTimeText(
    int16_t kind, const ShDateTime& value, const char16_t* format, char16_t* out);

// The text that gettext() answers for a report while an item is about to
// take it (its validation runs), set for the life of the scope.
class RFEditTextScope {
public:
    RFEditTextScope(const RFReportRecord* report, const char16_t* text);
    ~RFEditTextScope();
    RFEditTextScope(const RFEditTextScope&) = delete;
    RFEditTextScope& operator=(const RFEditTextScope&) = delete;

private:
    const RFReportRecord* report_;
    const char16_t* text_;
};
// The text of the innermost scope of the report; null when none.
const char16_t* rfEvalEditText(const RFReportRecord* report);
