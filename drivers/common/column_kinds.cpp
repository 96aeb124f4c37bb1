/*
 * Turns the type text a database declares for a column into the engine's describe fields. The text
 * is lower-cased, the numbers in its parentheses are read, and a chain of substring tests picks
 * the kind. The first match wins, so the order of the tests is part of the result.
 */
#include "drivers/common/column_kinds.h"

#include <cstdlib>
#include <string>

namespace {

// Characters of a text column without a declared length.
constexpr int32_t kLongText = 32767;

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The numbers in the parentheses of "name(a,b)": a and b, 0 when missing.
void declaredSizes(const std::string& text, int32_t& first, int32_t& second)
{
    first = second = 0;
    const size_t open = text.find('(');
    if (open == std::string::npos)
        return;
    const char* p = text.c_str() + open + 1;
    char* end = nullptr;
    // strtol leaves `end` at the first character it did not use: for "(10,2)" that is the comma,
    // so 2 is read next; for "(40)" it is the parenthesis and `second` stays 0.
    first = static_cast<int32_t>(std::strtol(p, &end, 10));
    if (end && *end == ',')
        second = static_cast<int32_t>(std::strtol(end + 1, nullptr, 10));
}

}  // namespace

void driverDescribeDeclared(std::string_view declared, DBIColumnDesc& desc)
{
    std::string type(declared);
    for (char& c : type)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    int32_t first = 0;
    int32_t second = 0;
    declaredSizes(type, first, second);
    desc.size = 80;
    desc.precision = first;
    desc.scale = 0;
    // "interval" and "point" both contain "int" and would otherwise be described as integers.
    if ((has(type, "int") && !has(type, "interval") && !has(type, "point")) || type == "serial" ||
        type == "bigserial" || type == "boolean" || type == "bool") {
        desc.type = DBI_TYPE_LONG;
    } else if (has(type, "numeric") || has(type, "decimal") || has(type, "money")) {
        desc.type = DBI_TYPE_NUMERIC;
        desc.size = 160;
        desc.scale = second;
    } else if (has(type, "real") || has(type, "float") || has(type, "doub")) {
        desc.type = DBI_TYPE_DOUBLE;
    } else if (has(type, "timestamp") || has(type, "datetime")) {
        // Tested before "date" and "time", because "datetime" contains both words and "timestamp"
        // contains "time".
        desc.type = DBI_TYPE_DATETIME;
        desc.size = 30;
    } else if (has(type, "date")) {
        desc.type = DBI_TYPE_DATE;
        desc.size = 30;
    } else if (has(type, "time")) {
        desc.type = DBI_TYPE_TIME;
        desc.size = 30;
    } else if (has(type, "blob") || has(type, "bytea") || has(type, "binary")) {
        desc.type = DBI_TYPE_BINARY;
        desc.size = kLongText + 1;
    } else {
        // "character varying" contains both "char" and "var", so it counts as VARCHAR like
        // "varchar".
        desc.type = has(type, "char") && !has(type, "var") ? DBI_TYPE_CHAR : DBI_TYPE_VARCHAR;
        // "varchar(40)" gives 41; without a length the size is 32768.
        desc.size = (first > 0 ? first : kLongText) + 1;
    }
}
