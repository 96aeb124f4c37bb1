// The date and time evaluator and the number-valued date and time functions.
// A date has no time (hour DT_NO_TIME), a time no date (year DT_NO_DATE); a
// value with neither is null.

#include <cmath>
#include <string>

#include "engine/base/value_cell.h"
#include "engine/expr/aggregate_refs.h"
#include "engine/expr/argument_refs.h"
#include "engine/expr/column_item.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/field_refs.h"
#include "engine/expr/grouping_calls.h"
#include "runtime/locale/locale_date_parser.h"

namespace {

using Ctx = const RFEvalContext*;

void systemClock(ShDateTime* now) { dtNow(now); }

// Shared by all evaluations; rfExprSetClock replaces it, and passing null restores the system
// clock.
RFExprClock g_clock = systemClock;

ShDateTime moment(Ctx context)
{
    // A print start time takes precedence over the clock, so every use of the current moment in
    // such a context gives the same value.
    if (context->printStart)
        return *context->printStart;
    ShDateTime now = rfNullDateTime();
    g_clock(&now);
    return now;
}

const RFExprNode* operand(const RFExprNode* node)
{
    return static_cast<const RFExprUnary*>(node)->operand;
}

// Nested operands go back through the public entry point, so each level gets the null check, the
// aggregate dispatch and the stack check.
ShDateTime evaluate(const RFExprNode* node, Ctx context)
{
    ShDateTime value;
    rfExprEvalDateTime(&value, node, context);
    return value;
}

// Text parsed by the system's reader, else by the locale's pictures.
ShDateTime parse(const RFExprNode* node, int kind, Ctx context)
{
    ShDateTime value = rfNullDateTime();
    RFExprString* text = rfExprEvalString(node, context);
    if (!text)
        return value;
    ShDateTime parsed = rfNullDateTime();
    // The second reader runs only when the first one fails. If both fail, the result stays null.
    if (dtParse(&parsed, text->text, kind) == DT_OK) {
        value = parsed;
        // A time must carry no date, whatever year the reader left in it.
        if (kind == DT_KIND_TIME)
            value.year = DT_NO_DATE;
    } else {
        // Starts afresh, so nothing a failed first attempt wrote can leak into the second.
        parsed = rfNullDateTime();
        parsed.microseconds = 0;
        if (dtParseWithLocale(&parsed, text->text, kind, 1) == 0)
            value = parsed;
    }
    rfEvalRelease(context, text);
    return value;
}

// date( y, m, d ): null for a part out of range or a day its month lacks.
ShDateTime dateOf(const RFExprNode* node, Ctx context)
{
    auto* parts = static_cast<const RFExprTernary*>(node);
    long double y = rfExprEvalNumber(parts->first, context);
    // A null part is carried forward instead of evaluating the next one, so the single test of d
    // below covers all three parts.
    long double m = rfIsNullNumber(y) ? y : rfExprEvalNumber(parts->second, context);
    long double d = rfIsNullNumber(m) ? m : rfExprEvalNumber(parts->third, context);
    if (rfIsNullNumber(d))
        return rfNullDateTime();
    y = std::trunc(y), m = std::trunc(m), d = std::trunc(d);
    // The range is tested while the parts are still long doubles, so the casts cannot overflow.
    // Fractions are already cut: 2023.9 counts as 2023. For 2023, 2, 29 the month has 28 days, and
    // the result is null.
    if (y < 1 || y > 32000 || m < 1 || m > 12 || d < 1 ||
        d > dtDaysInMonth(static_cast<int>(y), static_cast<int>(m)))
        return rfNullDateTime();
    ShDateTime value = rfNullDateTime();
    dtSet(&value, static_cast<int>(y), static_cast<int>(m), static_cast<int>(d), 0, 0, 0, 0);
    // The zeros passed above mean midnight; this mark turns the value into a date without a time.
    value.hour = DT_NO_TIME;
    value.minute = value.second = 0;
    value.microseconds = 0;
    return value;
}

ShDateTime combine(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    ShDateTime date = evaluate(binary->left, context);
    if (rfEvalNoDate(date))
        return rfNullDateTime();
    ShDateTime result = date;
    // Hour 0 rather than DT_NO_TIME makes this a full date-time at midnight, which is the result
    // when there is no second operand. Any time the first operand carried is discarded.
    result.hour = result.minute = result.second = 0;
    result.microseconds = 0;
    if (binary->right) {
        ShDateTime time = evaluate(binary->right, context);
        // A second operand that is present but has no time makes the whole result null; it does
        // not fall back to midnight.
        if (rfEvalNoTime(time))
            return rfNullDateTime();
        result.hour = time.hour;
        result.minute = time.minute;
        result.second = time.second;
        result.microseconds = time.microseconds;
    }
    return result;
}

ShDateTime relativeDate(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    ShDateTime date = evaluate(binary->left, context);
    if (rfEvalNoDate(date))
        return rfNullDateTime();
    long double n = rfExprEvalNumber(binary->right, context);
    if (rfIsNullNumber(n))
        return rfNullDateTime();
    ShDateTime result = date;
    dtAddDays(&result, &date, rfEvalTruncate32(n));
    // Years are stored less 1900, so these bounds are the years 1 to 32000, the same range dateOf
    // accepts.
    if (result.year < -1899 || result.year > 32000 - 1900)
        return rfNullDateTime();
    return result;
}

ShDateTime relativeTime(const RFExprNode* node, Ctx context)
{
    auto* binary = static_cast<const RFExprBinary*>(node);
    ShDateTime time = evaluate(binary->left, context);
    if (rfEvalNoTime(time))
        return rfNullDateTime();
    long double n = rfExprEvalNumber(binary->right, context);
    if (rfIsNullNumber(n))
        return rfNullDateTime();
    // The sum is a long double, so a huge n is caught by the range test before the cast. 10:00:00
    // with -1.5 gives 36000 - 1 = 35999, which splits below into 9:59:59.
    long double s = time.hour * 3600 + time.minute * 60 + time.second + std::trunc(n);
    // The time does not wrap into another day: 23:59:30 plus 45 is 86415, so the result is null.
    if (s < 0 || s >= 86400)
        return rfNullDateTime();
    int32_t seconds = static_cast<int32_t>(s);
    ShDateTime result = rfNullDateTime();
    result.hour = static_cast<uint8_t>(seconds / 3600);
    result.minute = static_cast<uint8_t>(seconds / 60 % 60);
    result.second = static_cast<uint8_t>(seconds % 60);
    result.microseconds = time.microseconds;
    // Month and day hold fixed values beside the missing year, so times computed here do not
    // differ in unused fields.
    result.month = 0;
    result.day = 1;
    return result;
}

// The pairs alternate condition and result, so match 1 takes pairs[3]. A missing else branch is a
// null node, which evaluates to the null date-time.
template <typename Selection>
const RFExprNode* chosen(const Selection* node, Ctx context)
{
    uint16_t index = rfExprCaseSelect(node, context);
    return index == RF_CASE_NO_MATCH ? node->elseNode : node->pairs[2 * index + 1];
}

ShDateTime value(const RFExprNode* node, Ctx context)
{
    switch (node->kind) {
    case RFK_COLUMN_DATE:
    case RFK_COLUMN_TIME:
    case RFK_COLUMN_DATETIME: {
        RFColumnItem item(node, context);
        // Guards the cast below: an item of any other type gives null instead of having its bytes
        // read as a date-time.
        bool dated = item.type() >= 3 && item.type() <= 5;
        // The value is copied out before the item's destructor runs, which may release the storage
        // it points to.
        return item.value() && dated ? *static_cast<const ShDateTime*>(item.value())
                                     : rfNullDateTime();
    }
    case RFK_CONST_DATE: {
        // Works on a copy, so the constant in the expression tree stays unchanged for later
        // evaluations.
        ShDateTime v = static_cast<const RFExprDateTimeConst*>(node)->value;
        v.hour = DT_NO_TIME;
        return v;
    }
    case RFK_CONST_TIME: {
        ShDateTime v = static_cast<const RFExprDateTimeConst*>(node)->value;
        v.year = DT_NO_DATE;
        return v;
    }
    case RFK_CONST_DATETIME:
        return static_cast<const RFExprDateTimeConst*>(node)->value;
    case RFK_CELL_DATE:
    case RFK_CELL_TIME:
    case RFK_CELL_DATETIME: {
        auto* cell = static_cast<const RFValueCell*>(node);
        // Evaluates the expression afresh and uses neither the cached value nor the default;
        // rfCellEvalDateTime applies the default.
        return cell->expression ? evaluate(cell->expression, context) : rfNullDateTime();
    }
    case RFK_RELATIVE_DATE:
        return relativeDate(node, context);
    case RFK_TODAY:
        // The moment is returned whole, with its time of day.
        return moment(context);
    case RFK_NOW: {
        ShDateTime v = moment(context);
        v.year = DT_NO_DATE;
        return v;
    }
    case RFK_RELATIVE_TIME:
        return relativeTime(node, context);
    case RFK_DATE:
        return parse(operand(node), DT_KIND_DATE, context);
    case RFK_DATETIME:
        return parse(operand(node), DT_KIND_DATETIME, context);
    case RFK_TIME:
        return parse(operand(node), DT_KIND_TIME, context);
    case RFK_DATE_OF: {
        ShDateTime v = evaluate(operand(node), context);
        // A value without a date must be caught first, since setting only the hour below would not
        // mark it as null.
        if (rfEvalNoDate(v))
            return rfNullDateTime();
        v.hour = DT_NO_TIME;
        return v;
    }
    case RFK_DATE_OF_PARTS:
        return dateOf(node, context);
    case RFK_TIME_OF: {
        ShDateTime v = evaluate(operand(node), context);
        if (rfEvalNoTime(v))
            return rfNullDateTime();
        v.year = DT_NO_DATE;
        return v;
    }
    case RFK_DATETIME_OF_PARTS:
        return combine(node, context);
    case RFK_IF_DATE:
    case RFK_IF_TIME: {
        auto* branches = static_cast<const RFExprTernary*>(node);
        // Only the chosen branch is evaluated.
        return evaluate(
            rfExprEvalBool(branches->first, context) ? branches->second : branches->third, context);
    }
    case RFK_CASE_DATE:
        return evaluate(chosen(static_cast<const RFExprCase*>(node), context), context);
    case RFK_CASE_TIME: {
        ShDateTime v = evaluate(chosen(static_cast<const RFExprCase*>(node), context), context);
        // Removes the date from whichever branch was taken, so a full date-time there yields just
        // its time.
        v.year = DT_NO_DATE;
        return v;
    }
    case RFK_ARG_REF_DATE:
    case RFK_ARG_REF_TIME: {
        ShDateTime v;
        // The result is copied before the local storage goes out of scope.
        return *rfEvalArgDateTime(&v, node, context);
    }
    case RFK_VALUE_REF_DATE:
    case RFK_VALUE_REF_TIME: {
        // The field object has to outlive the evaluation of the expression obtained from it.
        RFNamedField field(node, context);
        return field.expression() ? evaluate(field.expression(), context) : rfNullDateTime();
    }
    default:
        return rfNullDateTime();
    }
}

}  // namespace

void rfExprSetClock(RFExprClock clock) { g_clock = clock ? clock : systemClock; }

ShDateTime* rfExprEvalDateTime(
    ShDateTime* result, const RFExprNode* node, const RFEvalContext* context)
{
    // Aggregate results are answered by the grouping calls, ahead of the stack check. For other
    // nodes, a null node or a low stack gives the null date-time, which ends the recursion early.
    if (node && rfAggrIsResult(node))
        return rfGroupingCalls().aggregateDateTime(result, node, context);
    *result = node && !rfEvalStackLow() ? value(node, context) : rfNullDateTime();
    return result;
}

long double rfEvalDateNumber(const RFExprNode* node, const RFEvalContext* context)
{
    const int16_t kind = node->kind;
    // These two kinds have two operands and must be handled first, because the code below reads
    // the node as having one.
    if (kind == RFK_DAYS_AFTER || kind == RFK_SECONDS_AFTER) {
        auto* binary = static_cast<const RFExprBinary*>(node);
        ShDateTime a = evaluate(binary->left, context);
        ShDateTime b = evaluate(binary->right, context);
        if (kind == RFK_DAYS_AFTER)
            return rfEvalNoDate(a) || rfEvalNoDate(b) ? RF_NULL_NUMBER : dtDaysBetween(&b, &a);
        return rfEvalNoTime(a) || rfEvalNoTime(b) ? RF_NULL_NUMBER : dtSecondsBetween(&b, &a);
    }
    ShDateTime v = evaluate(operand(node), context);
    switch (kind) {
    case RFK_YEAR:
        // Undoes the stored offset: 124 is returned as 2024.
        return rfEvalNoDate(v) ? RF_NULL_NUMBER : v.year + 1900;
    case RFK_MONTH:
        // Months are stored from 0, so a stored 0 is returned as 1 for January.
        return rfEvalNoDate(v) ? RF_NULL_NUMBER : v.month + 1;
    case RFK_DAY:
        return rfEvalNoDate(v) ? RF_NULL_NUMBER : v.day;
    case RFK_DAY_NUMBER:
        return rfEvalNoDate(v) ? RF_NULL_NUMBER : dtDayOfWeek(&v) + 1;
    case RFK_HOUR:
        return rfEvalNoTime(v) ? RF_NULL_NUMBER : v.hour;
    case RFK_MINUTE:
        return rfEvalNoTime(v) ? RF_NULL_NUMBER : v.minute;
    case RFK_SECOND:
        return rfEvalNoTime(v) ? RF_NULL_NUMBER : v.second;
    default:
        return RF_NULL_NUMBER;
    }
}
