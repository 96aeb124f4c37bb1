// Host function calls with their arguments evaluated for a row.

#include "engine/expr/host_calls.h"

#include <cstring>
#include <vector>

#include "engine/base/report_port.h"
#include "engine/base/report_record.h"
#include "engine/expr/aggregate_refs.h"
#include "engine/expr/eval_support.h"
#include "engine/expr/expr_tree.h"
#include "engine/expr/grouping_calls.h"
#include "runtime/memory/mem_context.h"

namespace {

// The decimal kind lies outside the contiguous range of the other host kinds and needs its own
// test.
bool isHostCall(int16_t kind)
{
    return (kind >= RFK_HOST_STRING && kind <= RFK_HOST_TIME) || kind == RFK_HOST_DECIMAL;
}

// The value type an argument is evaluated by.
int16_t argumentType(const RFExprNode* node, const RFEvalContext* context)
{
    // A result reference takes its type from the aggregate it was bound from. When none is found,
    // as with the default grouping table, the type is undetermined and argumentOf sends no value.
    if (rfAggrIsResult(node)) {
        const RFExprAggregate* aggregate = rfGroupingCalls().boundAggregate(
            context->report, static_cast<const RFExprAggregateResult*>(node));
        return aggregate ? rfExprResultType(aggregate) : RFT_UNDETERMINED;
    }
    return rfExprResultType(node);
}

// A fresh copy of `size` bytes in the report's memory.
void* copyOf(const RFEvalContext* context, const void* data, size_t size)
{
    // rfCallHostFunction frees these copies after the call. When the allocation fails, the
    // argument keeps its type code but goes with a null value.
    void* out = memAlloc(context->report->context, size, context->report->subPool);
    if (out)
        std::memcpy(out, data, size);
    return out;
}

// One argument: its host type code and its value (null for no value).
struct Argument {
    int16_t type = RF_HOSTVALUE_STRING;
    void* value = nullptr;
};

// The argument starts as a string without a value, and the type code changes only once a value is
// known to exist. Null results and types without a case therefore all leave in that initial form.
Argument argumentOf(const RFExprNode* node, const RFEvalContext* context)
{
    Argument a;
    const int16_t type = argumentType(node, context);
    switch (type) {
    case RFT_STRING:
        if (RFExprString* text = rfExprEvalString(node, context)) {
            // The host gets its own copy with the terminator, 8 bytes for three characters, so the
            // evaluator's string can be released at once.
            a.value = copyOf(context, text->text,
                (std::char_traits<char16_t>::length(text->text) + 1) * sizeof(char16_t));
            rfEvalRelease(context, text);
        }
        return a;
    case RFT_NUMBER: {
        const long double value = rfExprEvalNumber(node, context);
        const double number = static_cast<double>(value);
        // The null test uses the evaluator's long double, not the narrowed double that the host
        // receives.
        if (!rfIsNullNumber(value))
            a = {RF_HOSTVALUE_NUMBER, copyOf(context, &number, sizeof number)};
        return a;
    }
    case RFT_BOOLEAN: {
        const int16_t b = rfExprEvalBool(node, context);
        // The 16-bit result is widened because the host reads a 32-bit integer; null is still
        // tested on the original.
        const int32_t flag = b;
        if (b != RF_BOOL_NULL)
            a = {RF_HOSTVALUE_BOOLEAN, copyOf(context, &flag, sizeof flag)};
        return a;
    }
    case RFT_TIME:
    case RFT_DATE: {
        ShDateTime moment;
        rfExprEvalDateTime(&moment, node, context);
        const bool time = type == RFT_TIME;
        // Both types share ShDateTime, so each is tested by the part it needs: a time is null
        // without an hour, a date without a year. A time that carries no date is still sent.
        if (time ? moment.hour != DT_NO_TIME : moment.year != DT_NO_DATE)
            a = {time ? RF_HOSTVALUE_TIME : RF_HOSTVALUE_DATE,
                copyOf(context, &moment, sizeof moment)};
        return a;
    }
    case RFT_DECIMAL: {
        ShDecimal decimal;
        rfExprEvalDecimal(&decimal, node, context);
        if (!rfEvalIsNullDecimal(decimal))
            a = {RF_HOSTVALUE_DECIMAL, copyOf(context, &decimal, sizeof decimal)};
        return a;
    }
    default:
        return a;
    }
}

}  // namespace

int32_t rfCallHostFunction(const RFExprNode* call, const RFEvalContext* context)
{
    RFReportRecord* report = context ? context->report : nullptr;
    // The kind must be checked before the cast below, since only host call nodes have the
    // RFExprHostCall layout.
    if (!report || !report->object || !call || !isHostCall(call->kind))
        return 0;
    auto* host = static_cast<const RFExprHostCall*>(call);
    // The two arrays run in parallel: types[i] describes values[i], and both follow the order of
    // the call's arguments.
    std::vector<int16_t> types(host->count);
    std::vector<void*> values(host->count);
    for (uint16_t i = 0; i < host->count; ++i) {
        const Argument a = argumentOf(host->args[i], context);
        types[i] = a.type;
        values[i] = a.value;
    }
    // Without arguments both arrays go as null, because data() of an empty vector need not be
    // null.
    const int32_t answer =
        rfPortOf(report).callHostFunction(report, host->name, static_cast<int16_t>(host->count),
            host->count ? types.data() : nullptr, host->count ? values.data() : nullptr, 0, 0);
    // The values live only for the duration of the call and are freed whatever the host answered,
    // so the host must copy anything it wants to keep. Null entries are arguments without a value
    // or with a failed copy.
    for (void* value : values)
        if (value)
            memFree(context->report->context, value);
    return answer;
}

int32_t rfReportHostResolver(
    void* report, const char16_t* name, int16_t count, const int16_t* types, int16_t* resultType)
{
    auto* record = static_cast<RFReportRecord*>(report);
    const RFReportPort& calls = rfPortOf(record);
    if (!record || !record->object || !calls.hasHostFunctions(record))
        return 0;
    // Passing null for the values makes this a question about the function instead of a call with
    // data. The address of resultType travels as an integer argument, through which the result's
    // type code can come back. Any nonzero answer is reduced to 1.
    return calls.callHostFunction(
               record, name, count, types, nullptr, reinterpret_cast<intptr_t>(resultType), 0) != 0
        ? 1
        : 0;
}
