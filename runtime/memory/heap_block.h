#pragma once
// Access to the words around a block's user address (see heap_manager.h).

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/memory/heap_manager.h"

namespace vx::heap {

inline uintptr_t& word(uintptr_t u, size_t below)
{
    return *reinterpret_cast<uintptr_t*>(u - below);
}

inline uintptr_t& parentWord(uintptr_t u) { return word(u, 8); }
inline uintptr_t& headerWord(uintptr_t u) { return word(u, 16); }
inline uintptr_t& nextSibling(uintptr_t u) { return word(u, 24); }
inline uintptr_t& prevSibling(uintptr_t u) { return word(u, 32); }
inline uintptr_t& capacityWord(uintptr_t u) { return word(u, 48); }
inline uintptr_t& currentWord(uintptr_t u) { return word(u, 56); }
inline uintptr_t& descriptorWord(uintptr_t u) { return word(u, 64); }
inline uintptr_t& debugNext(uintptr_t u) { return word(u, 72); }
inline uintptr_t& debugPrev(uintptr_t u) { return word(u, 80); }
inline uintptr_t& lineWord(uintptr_t u) { return word(u, 88); }
inline uintptr_t& sourceWord(uintptr_t u) { return word(u, 96); }
inline uintptr_t& freeNameWord(uintptr_t u) { return word(u, 104); }
inline uintptr_t& allocNameWord(uintptr_t u) { return word(u, 112); }
inline uintptr_t& typeNameWord(uintptr_t u) { return word(u, 120); }
inline uintptr_t& serialWord(uintptr_t u) { return word(u, 128); }

// The header word of the block whose header address is h (its u-16).
inline uintptr_t headerAt(uintptr_t h) { return *reinterpret_cast<uintptr_t*>(h); }
inline uintptr_t userOfHeader(uintptr_t h) { return h + 16; }
inline uintptr_t headerOfUser(uintptr_t u) { return u - 16; }
// Sibling and debug links point to the block's u-32 and u-128.
inline uintptr_t siblingBase(uintptr_t u) { return u - 32; }
inline uintptr_t userOfSibling(uintptr_t s) { return s + 32; }
inline uintptr_t debugBase(uintptr_t u) { return u - 128; }
inline uintptr_t userOfDebug(uintptr_t d) { return d + 128; }

// Writes the two guard words after a debug block's `size` user bytes: each
// the low half of its serial number.
inline void writeGuards(uintptr_t u, size_t size)
{
    const uint32_t guard = static_cast<uint32_t>(serialWord(u));
    std::memcpy(reinterpret_cast<void*>(u + size), &guard, 4);
    std::memcpy(reinterpret_cast<void*>(u + size + 4), &guard, 4);
}

inline constexpr uintptr_t kPoolWordTag = 1;
inline constexpr uintptr_t kPoolWordFreed = 2;

inline uintptr_t& poolWordAt(uintptr_t u) { return word(u, 8); }
inline bool isPoolBufferBlock(uintptr_t u) { return (poolWordAt(u) & kPoolWordTag) != 0; }

// The pool word of a block `offset` bytes into its buffer.
inline uintptr_t poolWord(int sizeClass, uintptr_t offset)
{
    return (offset << 32) | (static_cast<uintptr_t>(sizeClass) << 8) | kPoolWordTag;
}

// The header word of any block but a dense one: a pool-buffer block answers
// its class << 8, or the freed mark once freed.
inline uintptr_t blockHeader(uintptr_t u)
{
    const uintptr_t w = poolWordAt(u);
    if (!(w & kPoolWordTag))
        return headerWord(u);
    if (w & kPoolWordFreed)
        return kFreedMark;
    return w & 0xFF00;
}

// The header address of the block that owns any block, or 0: a pool-buffer
// block's is its pool's, kept at the start of its buffer.
inline uintptr_t blockParent(uintptr_t u)
{
    const uintptr_t w = poolWordAt(u);
    if (!(w & kPoolWordTag))
        return w;
    return *reinterpret_cast<const uintptr_t*>(u - (w >> 32));
}

inline int classOfHeader(uintptr_t h) { return static_cast<int>((h >> 8) & 0xFF); }
inline int slotOfHeader(uintptr_t h) { return static_cast<int>(h & 0xFF); }

inline constexpr size_t roundUp(size_t n, size_t to) { return (n + to - 1) & ~(to - 1); }

// A size or address as the heap log's %lu and %lX take it.
inline unsigned long ul(uintptr_t v) { return static_cast<unsigned long>(v); }

}  // namespace vx::heap
