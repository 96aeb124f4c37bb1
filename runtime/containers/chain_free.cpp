/*
 * Frees a chain front to back, saving each node's link before freeing it; the holder goes last
 * because it supplies the context.
 */
#include "runtime/containers/chain_free.h"

#include "runtime/memory/mem_context.h"

void osChainFree(OsChainHolder* holder)
{
    if (holder == nullptr)
        return;
    void* node = holder->first;
    while (node != nullptr) {
        void* next = *static_cast<void**>(node);
        memFree(holder->context, node);
        node = next;
    }
    memFree(holder->context, holder);
}
