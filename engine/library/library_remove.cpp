// A node that lost its last entry leaves the tree: its children take its
// place (with two, the right subtree hangs under the rightmost node of the
// left one, whose names are all smaller), and its blocks are freed.  The
// root stays where it is and takes over its child's entries and children.
#include "engine/library/library_handle.h"
#include "engine/library/object_library.h"

namespace vx::library {

namespace {

int32_t setParent(LibHandle* h, uint32_t child, uint32_t parent)
{
    if (child == 0)
        return 0;
    LibNode* node = nullptr;
    const int32_t rc = loadNode(h, child, &node);
    if (rc == 0)
        editNode(h, child)->parent = parent;
    return rc;
}

}  // namespace

int32_t removeEmptyNode(LibHandle* h, uint32_t offset)
{
    LibNode* node = nullptr;
    int32_t rc = loadNode(h, offset, &node);
    if (rc != 0)
        return rc;
    uint32_t left = node->left;
    const uint32_t right = node->right;
    if (left != 0 && right != 0) {
        uint32_t rightmost = left;
        uint64_t steps = (h->end - h->base) / h->layout.nodeSize + 1;
        for (;;) {
            LibNode* m = nullptr;
            if ((rc = loadNode(h, rightmost, &m)) != 0)
                return rc;
            if (m->right == 0)
                break;
            if (--steps == 0)
                return LIB_DAMAGED;
            rightmost = m->right;
        }
        editNode(h, rightmost)->right = right;
        if ((rc = setParent(h, right, rightmost)) != 0)
            return rc;
        editNode(h, offset)->right = 0;
    } else if (left == 0) {
        left = right;
    }
    const uint32_t child = left;
    if (offset == rootOffset(h)) {
        if (child == 0)
            return 0;
        LibNode* taken = nullptr;
        if ((rc = loadNode(h, child, &taken)) != 0)
            return rc;
        LibNode moved = *taken;
        moved.parent = 0;
        *editNode(h, offset) = moved;
        if ((rc = setParent(h, moved.left, offset)) != 0 ||
            (rc = setParent(h, moved.right, offset)) != 0)
            return rc;
        return dropNode(h, child);
    }
    LibNode* parent = nullptr;
    if ((rc = loadNode(h, node->parent, &parent)) != 0)
        return rc;
    const uint32_t parentAt = node->parent;
    LibNode* edited = editNode(h, parentAt);
    if (edited->left == offset)
        edited->left = child;
    else if (edited->right == offset)
        edited->right = child;
    else
        return LIB_DAMAGED;
    if ((rc = setParent(h, child, parentAt)) != 0)
        return rc;
    return dropNode(h, offset);
}

}  // namespace vx::library
