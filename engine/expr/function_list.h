#pragma once
// The built-in function templates of the expression dialog, with the scope
// of their aggregates filled in.

#include <cstdint>

#include "platform/base/handles.h"

struct MemContext;
struct ShList;

// Formats every argument template with the scope text of `scope` ("all",
// "page", "crosstab" or "group N") and inserts it at the end of the list
// box, or appends a copy in the memory context to the list.  The count of
// templates goes to `count`.  Without a list box and a list nothing is done.
void rfExprFunctionList(
    MemContext* memory, HWND listBox, int32_t scope, int32_t* count, ShList* list);
