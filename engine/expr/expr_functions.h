#pragma once
// The built-in function table and the argument templates of the expression
// dialog.

#include <cstdint>

struct RFExprFunction {
    const char16_t* name;  // upper case
    int16_t kind;
};

struct RFExprTemplate {
    const char16_t* text;  // may hold one "%s" for the scope text
    int16_t kind;
};

// The 134 built-in names, sorted by name.
const RFExprFunction* rfExprFunctions(int32_t* count);
// The 123 argument templates, in alphabetical order.
const RFExprTemplate* rfExprTemplates(int32_t* count);
