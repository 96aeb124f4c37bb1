/*
 * Enlarges a locked global memory block while keeping the caller's pointer, handle and capacity in
 * step.
 */
#include "engine/controls/ole_text.h"

#include <climits>
#include <cstdint>

bool rfOleGrowGlobalText(
    int32_t needed, int32_t* capacity, int32_t used, HGLOBAL* block, char16_t** text)
{
    if (*capacity - used >= needed)
        return true;
    // Capacities are counted in 32 bits.
    if (needed < 0 || used < 0 || needed > INT32_MAX / 2 - used - 1000)
        return false;
    int32_t grown = *capacity;
    // With capacity 1000, 900 used and 150 needed, only 100 are free, so it grows to 2000.
    while (grown - used < needed)
        grown += 1000;
    GlobalUnlock(*block);
    HGLOBAL bigger = GlobalReAlloc(
        *block, static_cast<SIZE_T>(grown) * sizeof(char16_t), GMEM_MOVEABLE | GMEM_ZEROINIT);
    // The old block survives a failed reallocation but was unlocked for it, so it is locked again.
    if (!bigger) {
        *text = static_cast<char16_t*>(GlobalLock(*block));
        return false;
    }
    *block = bigger;
    *capacity = grown;
    *text = static_cast<char16_t*>(GlobalLock(bigger));
    return *text != nullptr;
}
