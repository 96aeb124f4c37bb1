#pragma once
// Resources and classes named by a number instead of a text: the number
// travels in the low 16 bits of the name pointer.

#include <cstdint>

#include "platform/base/types.h"

inline bool IS_INTRESOURCE(const void* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
inline LPWSTR MAKEINTRESOURCEW(WORD id)
{
    return reinterpret_cast<LPWSTR>(static_cast<uintptr_t>(id));
}
inline LPSTR MAKEINTRESOURCEA(WORD id)
{
    return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(id));
}
