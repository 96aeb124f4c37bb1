#pragma once
// Freeing a singly linked chain of context blocks together with its holder.

struct MemContext;

// The holder of a chain: the context its blocks come from, a field of the
// owner's, and the first node.  Each node's first word points to the next.
struct OsChainHolder {
    MemContext* context;
    void* owner;
    void* first;
};

// Frees every node of the chain and then the holder; null is ignored.
void osChainFree(OsChainHolder* holder);
