#pragma once
// Calls of functions that the host supplies.  The evaluators give such a
// call no value (its type's null, false for a boolean); the report offers
// this operation to have the host itself answer one.

#include <cstdint>

#include "engine/expr/expr_eval.h"

// Host type codes of the values handed to the host.
inline constexpr int16_t RF_HOSTVALUE_NUMBER = 4;   // a double
inline constexpr int16_t RF_HOSTVALUE_DECIMAL = 5;  // a ShDecimal
inline constexpr int16_t RF_HOSTVALUE_STRING = 6;   // a text; also no value
inline constexpr int16_t RF_HOSTVALUE_BOOLEAN = 7;  // a 32-bit integer, 0 or 1
inline constexpr int16_t RF_HOSTVALUE_TIME = 13;    // a ShDateTime
inline constexpr int16_t RF_HOSTVALUE_DATE = 14;    // a ShDateTime, date or datetime

// Calls the host function of a host call node (kinds 183 to 187 and 337)
// through the report object's host-call service: each argument is evaluated
// for the context row by its value type (an aggregate reference by its
// aggregate's) into a fresh value with its host type code, a null value or
// one of a type without a code going as no value with code 6; the values
// are freed after the call.  The host's answer; 0 without a report object
// or for another node.
int32_t rfCallHostFunction(const RFExprNode* call, const RFEvalContext* context);

// The host function resolver of a report's symbols (the context is the
// report record): asks the host's function-call callback, with no values,
// whether it supplies the function of that lower-case name and argument
// types, and its result's host type code.  0 when the report has no such
// callback.
int32_t rfReportHostResolver(
    void* report, const char16_t* name, int16_t count, const int16_t* types, int16_t* resultType);
