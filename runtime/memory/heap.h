#pragma once
// The process heap's allocation entry points.  Every block comes from the
// heap manager; a block may have a parent block that owns it (freeing the
// parent frees it too).  Failures answer null and are written to the heap log.

#include <cstddef>
#include <cstdint>

// Who allocates a block: kept in debug blocks and printed in the heap log.
// The strings must outlive the block (they are normally literals).
struct VxTypeRecord {
    const char* typeName;
    const char* allocName;
    const char* freeName;
    const char* sourceFile;
    int32_t line;
};

// Starts the process heap; every entry point does so on first use.
void VxHeap_init();

// A block of `size` bytes, owned by `parent` (the user address of another
// block) when one is given.  `record` may be null.
void* VxHeap_alloc(size_t size, const VxTypeRecord* record, void* parent);

// Frees a block of any kind, with every block it owns; null is ignored.
void VxHeap_free(void* block);

// count * size zero-filled bytes with no owner; null also when the product
// does not fit in a size_t.
void* VxHeap_calloc(size_t count, size_t size);

// Resizes in place when the block's size class allows, else moves the block
// (same parent) and copies the smaller of the two sizes.  Null when the
// block cannot be moved (it is left as it was).  A null block is a plain
// allocation (null for size 0).
void* VxHeap_realloc(void* block, size_t size);

// The bytes usable in the block: the class size of a small ordinary block,
// otherwise the size last requested.
size_t VxHeap_usableSize(const void* block);
