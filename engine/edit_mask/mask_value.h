#pragma once
// A typed value going into or out of an edit mask: none, a text (string
// masks), a double (number masks), a decimal (decimal masks) or a date-time
// (date, time and datetime masks).

#include <string>
#include <variant>

#include "runtime/values/date_time.h"
#include "runtime/values/decimal.h"

using RFMaskValue = std::variant<std::monostate, std::u16string, double, ShDecimal, ShDateTime>;

inline bool rfMaskValueIsNull(const RFMaskValue& value)
{
    return std::holds_alternative<std::monostate>(value);
}
