#pragma once
// The text that the OLE hosting layer sends to an object's server is built
// in a global memory block that grows as the rows are added.

#include <cstdint>

#include "platform/kernel/global_memory.h"

// Makes room for `needed` more characters after the `used` ones of the
// locked block: grows the capacity by steps of 1000 characters and locks
// the grown block into `*text`.  False when the block cannot grow; the
// block, its lock and the capacity are then as they were.
bool rfOleGrowGlobalText(
    int32_t needed, int32_t* capacity, int32_t used, HGLOBAL* block, char16_t** text);
