#pragma once
// Dense blocks carry no word in front of them.  A chunk keeps two bitmaps,
// one bit per 8 bytes of its blocks: where a block starts and which blocks
// are freed; a block's size is the distance to the next start (or to the
// chunk's top).  The heap finds the chunk of an address through a table of
// the address space in 1 MB granules, which it asks before it reads any word
// in front of a block.

#include <cstddef>
#include <cstdint>

struct DenseChunk;

namespace vx::heap {

// The chunk whose blocks' range holds `u`, or null.
DenseChunk* denseChunkAt(uintptr_t u);
// The size of the dense block at `u` of `chunk`: 0 when `u` starts no block
// of the chunk.
size_t denseBlockSize(const DenseChunk* chunk, uintptr_t u);
// Whether the block at `u` (a block of `chunk`) is freed.
bool denseBlockFreed(const DenseChunk* chunk, uintptr_t u);
// Takes every chunk that lies in [base, end) out of the table, for a heap
// that gives its address space back with chunks still in it.
void denseForget(uintptr_t base, uintptr_t end);

}  // namespace vx::heap
