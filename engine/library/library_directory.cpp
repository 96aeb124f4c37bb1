// The directory: nodes read into the handle, changed by operations and
// written back, and the search for a name down the tree.  Every node offset
// read is checked, and a child must name its parent, so a damaged tree
// gives -18 instead of a loop or a read of the wrong place.
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

namespace {

// Nodes kept between operations before the handle reads them afresh.
constexpr size_t kKeptNodes = 8192;

}  // namespace

int32_t loadNode(LibHandle* h, uint32_t offset, LibNode** node)
{
    // A node already held is handed out as it stands, with any changes not yet written, and
    // without a read.
    const auto found = h->nodes.find(offset);
    if (found != h->nodes.end()) {
        *node = &found->second;
        return 0;
    }
    if (offset != rootOffset(h) && !validNodeOffset(h, offset))
        return LIB_DAMAGED;
    // The clear ends the life of every node pointer handed out before. It waits until no operation
    // runs, because editNode and writeNodes look nodes up with at(), which throws for one that is
    // gone. searchDirectory reads nothing more from a node once it has loaded the child.
    if (!h->inOperation && h->nodes.size() >= kKeptNodes)
        h->nodes.clear();
    std::vector<uint8_t> bytes(h->layout.nodeSize);
    const int64_t read = diskRead(h, offset, bytes.data(), h->layout.nodeSize);
    if (read < 0)
        return static_cast<int32_t>(read);
    LibNode loaded(h->layout.nodeSize);
    if (read != h->layout.nodeSize || !loaded.read(bytes.data()))
        return LIB_DAMAGED;
    // The search compares a child's parent with the node it came from; the root has none to
    // compare, so its parent must be 0.
    if (offset == rootOffset(h) && loaded.parent != 0)
        return LIB_DAMAGED;
    *node = &h->nodes.emplace(offset, std::move(loaded)).first->second;
    return 0;
}

// Call this before changing the node, which must be loaded: the bytes kept for undo are taken from
// its state at this moment. Further edits find the offset in the dirty list and keep nothing
// again.
LibNode* editNode(LibHandle* h, uint32_t offset)
{
    LibNode& node = h->nodes.at(offset);
    for (uint32_t dirty : h->dirtyNodes)
        if (dirty == offset)
            return &node;
    h->dirtyNodes.push_back(offset);
    bool made = false;
    // makeNode lists its node as dirty itself, so a new node comes this far once writeNodes has
    // emptied that list. It has no earlier state to restore.
    for (uint32_t fresh : h->newNodes)
        made = made || fresh == offset;
    if (!made)
        keepForUndo(h, offset, node.stored().data(), h->layout.nodeSize);
    return &node;
}

// The blocks must lie side by side because a node is read and written as one stretch from its
// offset. Only the new node's own parent field is set here; linking it from the parent is left to
// the caller.
int32_t makeNode(LibHandle* h, uint32_t parent, uint32_t* offset)
{
    std::vector<uint32_t> blocks;
    const int32_t rc = allocateBlocks(h, h->layout.nodeSize / kBlockSize, true, &blocks);
    if (rc != 0)
        return rc;
    *offset = blocks.front();
    LibNode node(h->layout.nodeSize);
    node.parent = parent;
    h->nodes[*offset] = std::move(node);
    h->newNodes.push_back(*offset);
    h->dirtyNodes.push_back(*offset);
    return 0;
}

int32_t dropNode(LibHandle* h, uint32_t offset)
{
    std::vector<uint32_t> blocks;
    for (uint32_t i = 0; i < h->layout.nodeSize / kBlockSize; ++i)
        blocks.push_back(offset + i * kBlockSize);
    h->nodes.erase(offset);
    // An offset left in the dirty list would make writeNodes ask at() for a node no longer held.
    std::erase(h->dirtyNodes, offset);
    return freeBlocks(h, blocks);
}

int32_t writeNodes(LibHandle* h)
{
    for (uint32_t offset : h->dirtyNodes) {
        if (offset < h->base + kRootAt)
            return LIB_DAMAGED;
        LibNode& node = h->nodes.at(offset);
        const std::vector<uint8_t>& bytes = node.stored();
        const int32_t rc = diskWrite(h, offset, bytes.data(), node.changedBytes());
        if (rc != 0)
            return rc;
        node.written();
    }
    // Reached only when every write succeeded; after a failure the whole list stays.
    h->dirtyNodes.clear();
    return 0;
}

// A name below the node's smallest goes left, one above its greatest goes right, and anything
// between ends the search there. On return 0 the result names the last node reached: kBelow or
// kAbove means that side has no child, and index is 0 or more only with kFound.
int32_t searchDirectory(LibHandle* h, const std::u16string& name, LibSearch* result)
{
    uint32_t offset = rootOffset(h);
    // A tree holds no more nodes than the library has room for.
    uint64_t steps = (h->end - h->base) / h->layout.nodeSize + 1;
    LibNode* node = nullptr;
    const int32_t rc = loadNode(h, offset, &node);
    if (rc != 0)
        return rc;
    for (;;) {
        result->node = offset;
        result->index = -1;
        if (node->empty()) {
            result->code = kInside;
            return 0;
        }
        uint32_t child = 0;
        if (name < node->smallestName()) {
            result->code = kBelow;
            child = node->left;
        } else if (name > node->greatestName()) {
            result->code = kAbove;
            child = node->right;
        } else {
            result->index = node->find(name);
            result->code = result->index >= 0 ? kFound : kInside;
            return 0;
        }
        if (child == 0)
            return 0;
        // With room for 3 nodes steps starts at 4, so three descents pass and the fourth gives
        // LIB_DAMAGED.
        if (--steps == 0)
            return LIB_DAMAGED;
        LibNode* next = nullptr;
        const int32_t loaded = loadNode(h, child, &next);
        if (loaded != 0)
            return loaded;
        if (next->parent != offset)
            return LIB_DAMAGED;
        offset = child;
        node = next;
    }
}

}  // namespace vx::library
