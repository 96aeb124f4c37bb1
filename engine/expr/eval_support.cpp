// Helpers shared by the evaluators.

#include "engine/expr/eval_support.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <pthread.h>

#include "engine/base/report_record.h"
#include "engine/base/table_record.h"
#include "runtime/strings/text_numbers.h"

namespace {

// Room the evaluators leave on a stack: what a level of the deepest
// evaluation needs, and what the caller's own work below it may need.
constexpr uintptr_t kStackReserve = 256 * 1024;

// The lowest address an evaluation of this thread may reach.
uintptr_t stackLimit()
{
    pthread_attr_t attributes;
    void* low = nullptr;
    size_t size = 0;
    // Zero reports that the stack could not be found; rfEvalStackFirstCheck turns it into a limit
    // that lets evaluation go on.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0)
        return 0;
    pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    // The reserve is the larger of 256 KiB and an eighth of the stack, but at most half of it. An
    // 8 MiB stack keeps 1 MiB free; a 256 KiB stack keeps 128 KiB, so some room for evaluation is
    // left.
    const uintptr_t reserve = std::max<uintptr_t>(kStackReserve, size / 8);
    return reinterpret_cast<uintptr_t>(low) + std::min<uintptr_t>(reserve, size / 2);
}

}  // namespace

constinit thread_local uintptr_t t_rfEvalStackLimit = 0;

bool rfEvalStackFirstCheck(uintptr_t frame)
{
    // A thread whose stack cannot be found is not checked (1 lies below it).
    const uintptr_t limit = stackLimit();
    // Storing 1 instead of 0 matters: 0 means not yet measured, and would send the thread's later
    // checks through the pthread calls again.
    t_rfEvalStackLimit = limit ? limit : 1;
    return frame < limit;
}

RFExprString* rfEvalNewString(const RFEvalContext* context, const char16_t* text, size_t length)
{
    if (!text || !context->report)
        return nullptr;
    return rfExprNewString(context->report->context, context->report->subPool, text, length);
}

RFExprString* rfEvalAllocString(const RFEvalContext* context, size_t length)
{
    if (!context->report)
        return nullptr;
    // The characters follow the record in the same block, with one more for the terminator: a
    // length of 5 takes 6 char16_t after the offset of text.
    auto* value = static_cast<RFExprString*>(rfExprAlloc(context->report->context,
        context->report->subPool, offsetof(RFExprString, text) + (length + 1) * sizeof(char16_t)));
    // The one reference belongs to the caller, who gives it up with rfEvalRelease.
    value->refs = 1;
    return value;
}

void rfEvalRelease(const RFEvalContext* context, RFExprString* text)
{
    // The report is read only when there is a text, so a null result can be released even with a
    // context that has no report.
    if (text)
        rfExprReleaseString(context->report->context, text);
}

namespace {

int sign(int64_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

int64_t secondsOfDay(const ShDateTime& value)
{
    // A value without time counts as midnight; its other time fields are not read.
    if (value.hour == DT_NO_TIME)
        return 0;
    return value.hour * 3600 + value.minute * 60 + value.second;
}

}  // namespace

int rfEvalCompareDates(const ShDateTime& a, const ShDateTime& b)
{
    int32_t days = dtDaysBetween(&a, &b);
    if (days != 0)
        return sign(days);
    int64_t seconds = secondsOfDay(a) - secondsOfDay(b);
    if (seconds != 0)
        return sign(seconds);
    // Microseconds count only beside a real time, so a plain date equals the same day at midnight
    // whatever the field holds.
    uint32_t ua = a.hour == DT_NO_TIME ? 0 : a.microseconds;
    uint32_t ub = b.hour == DT_NO_TIME ? 0 : b.microseconds;
    // The unsigned values are widened first, since their 32-bit difference would wrap instead of
    // turning negative.
    return sign(int64_t(ua) - int64_t(ub));
}

int rfEvalCompareTimes(const ShDateTime& a, const ShDateTime& b)
{
    int64_t seconds = secondsOfDay(a) - secondsOfDay(b);
    if (seconds != 0)
        return sign(seconds);
    return sign(int64_t(a.microseconds) - int64_t(b.microseconds));
}

int32_t rfEvalTruncate32(long double value)
{
    if (std::isnan(value))
        return 0;
    // The limits are tested before the cast, because casting a value outside the range is
    // undefined. So 3e9 gives INT32_MAX, and -2.9 gives -2.
    if (value >= 2147483647.0L)
        return INT32_MAX;
    if (value <= -2147483648.0L)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

long double rfEvalTextToNumber(const char16_t* text)
{
    if (!text)
        return RF_NULL_NUMBER;
    if (std::char_traits<char16_t>::length(text) >= RF_EVAL_NUMBER_TEXT)
        return RF_NULL_NUMBER;
    // Only a plain decimal number is read: no hexadecimal, infinity or NaN.
    const char16_t* p = text;
    // This skipping serves the checks below; the conversion itself is given the text from its
    // start.
    while (*p == u' ' || (*p >= u'\t' && *p <= u'\r'))
        ++p;
    const char16_t* q = p;
    if (*q == u'+' || *q == u'-')
        ++q;
    // A digit must come first, or a point followed by a digit, after an optional sign. So ".5"
    // goes on, while "-abc" and "inf" give 0.
    if (!((*q >= u'0' && *q <= u'9') || (*q == u'.' && q[1] >= u'0' && q[1] <= u'9')))
        return 0;
    if (*q == u'0' && (q[1] == u'x' || q[1] == u'X'))
        return 0;
    double value = osWcstodNoEnd(text);
    // A number as large as RF_NULL_NUMBER could not be told from null later, so it becomes null
    // here, like an infinite result.
    if (!std::isfinite(value) || std::fabs(value) >= RF_NULL_NUMBER)
        return RF_NULL_NUMBER;
    return value;
}

long double rfEvalItemNumber(const void* value, uint8_t type)
{
    if (!value)
        return RF_NULL_NUMBER;
    switch (type) {
    case RF_TYPE_NUMBER:
        return *static_cast<const double*>(value);
    case RF_TYPE_DECIMAL: {
        auto* decimal = static_cast<const ShDecimal*>(value);
        // The null mark is a flag of the decimal, so it has to be tested before the conversion to
        // a double.
        if (rfEvalIsNullDecimal(*decimal))
            return RF_NULL_NUMBER;
        double number = 0;
        shDecToDouble(&number, decimal);
        return number;
    }
    case RF_TYPE_REAL:
        return *static_cast<const float*>(value);
    case RF_TYPE_LONG:
        return *static_cast<const int32_t*>(value);
    case RF_TYPE_ULONG:
        return *static_cast<const uint32_t*>(value);
    default:
        return RF_NULL_NUMBER;
    }
}

namespace {

struct EditText {
    const RFReportRecord* report;
    const char16_t* text;
};
// One slot for each thread. Nested scopes form a stack without an allocation, as each scope object
// keeps the values it replaced.
thread_local EditText g_editText = {nullptr, nullptr};

}  // namespace

// The members take the old slot before the body overwrites it.
RFEditTextScope::RFEditTextScope(const RFReportRecord* report, const char16_t* text)
    : report_(g_editText.report), text_(g_editText.text)
{
    g_editText = {report, text};
}

// Scopes must end in the reverse order of their start, as local objects do; otherwise an older
// text would come back too early.
RFEditTextScope::~RFEditTextScope() { g_editText = {report_, text_}; }

const char16_t* rfEvalEditText(const RFReportRecord* report)
{
    // A null report is refused first, because the empty slot holds a null report too.
    return report && g_editText.report == report ? g_editText.text : nullptr;
}

RFEvalContext rfReportEvalContext(RFReportRecord* report, int32_t row)
{
    // The values are matched by position, so their order must follow the members of RFEvalContext.
    return RFEvalContext{report, report->table, row, report->context, report->subPool, nullptr};
}
