#pragma once
// Blocks of moveable global memory that carry their own handle: the block's
// first word holds the handle and the caller works with the address after it.

#include <cstddef>

#include "platform/base/handles.h"

// A locked block of size usable bytes; null when it cannot be allocated or locked.
void* osGlobalAlloc(size_t size);
// Unlocks and frees a block through the handle in its header; null is ignored.
void osGlobalFree(void* block);
// The handle kept in the block's header.
HGLOBAL osGlobalHandle(const void* block);
// Locks the handle and answers the address after the header (null on failure).
void* osGlobalLock(HGLOBAL handle);
