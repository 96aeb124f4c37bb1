#pragma once
// String resources.  A module's strings are its compiled string table
// (resources/strings/<table>/); a deliverable names its table for its module
// handle once it is loaded.  A null or unnamed handle reads the engine's
// table "nprfe110".

#include "platform/base/types.h"

// Copies string `uID` into the buffer, cut to cchBufferMax - 1 characters
// and terminated, and answers the characters copied.  With cchBufferMax 0
// the buffer receives a pointer to the read-only string and the answer is its
// length.  An unknown string answers 0 (last error 1814).
int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax);

// Names the string table of a module handle (the table name is copied);
// a null name forgets the handle.
void vxRegisterStringTable(HINSTANCE instance, const char* table);
