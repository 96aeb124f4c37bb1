#pragma once
// Copies of text in a memory context or on the global heap, and conversions
// between the process code page and UTF-16 into new copies.  The context and
// sub-pool arguments are those of memAlloc; null text gives null.

#include "platform/base/types.h"
#include "platform/com/bstr.h"

struct MemContext;
struct MemSubPool;

// A copy of text in the context; null when the context cannot supply it.
WCHAR* osStrDup(MemContext* context, const WCHAR* text, MemSubPool* subPool);
WCHAR* osStrDupCopy(MemContext* context, const WCHAR* text, MemSubPool* subPool);
// A copy from the global operator new (free with delete[]).
WCHAR* osStrDupHeap(const WCHAR* text);
// A copy in the process code page; characters it lacks become its default character.
char* osStrDupToMbs(MemContext* context, const WCHAR* text, MemSubPool* subPool);
// A wide copy of text in the process code page.
WCHAR* osMbsToWcsDup(MemContext* context, const char* text, MemSubPool* subPool);
// A BSTR of text in the process code page (free with SysFreeString).
BSTR osMbsToBstr(const char* text);
