#pragma once
// BSTR: a length-prefixed, zero-terminated wide string.  The 32-bit byte
// count of the text sits in the four bytes before the first character.

#include "platform/base/types.h"

using OLECHAR = WCHAR;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

// A copy of a zero-terminated text; null for a null text or when memory runs out.
BSTR SysAllocString(const OLECHAR* text);

// A string of length characters copied from text, or zero-filled when text is
// null; always terminated.  Null when memory runs out or the size is too big.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);

// Frees a string made by the functions above; null is allowed.
void SysFreeString(BSTR text);

// Characters (bytes) in the string, the terminator not counted; 0 for null.
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
