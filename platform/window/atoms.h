#pragma once
// The global atom table: names (compared without case) and numbers below
// 0xC000 given as "#n" or MAKEINTATOM.  Registered window messages and
// clipboard formats share it, as names registered for good.

#include "platform/base/types.h"

ATOM GlobalAddAtomW(LPCWSTR name);
ATOM GlobalFindAtomW(LPCWSTR name);
ATOM GlobalDeleteAtomW(ATOM atom);
UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size);

namespace vx::window {

// Adds a name to the table for good (registered messages, formats, classes).
ATOM registerName(LPCWSTR name);

}  // namespace vx::window
