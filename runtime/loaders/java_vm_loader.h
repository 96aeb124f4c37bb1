#pragma once
// The Java VM loader library "vxjvm110", loaded from the loader directory
// on first use and kept for the life of the process.

#include "platform/com/unknown.h"

// Calls the library's VX_CreateJavaVM with the two arguments and answers its
// result; E_FAIL when the library or the entry point is missing.
HRESULT shCreateJavaVM(void* first, void* second);
