/*
 * Implements the list as a ring in which the tail's next is the head and the head's previous is
 * the tail, so loops end by count or at the tail, not at a null link. Insertions go through
 * insert, which links the new node beside current and makes it current; shListAppend first moves
 * current to the tail. Sorting works on an array of the data pointers, which can then be written
 * back into the nodes. Nodes and sort arrays come from the list's own context and must be freed
 * there.
 */
#include "runtime/containers/sh_list.h"

#include "platform/base/wide_string.h"
#include "runtime/memory/mem_context.h"

namespace {

ShListNode* newNode(ShList* list, void* data)
{
    auto* node =
        static_cast<ShListNode*>(memAlloc(list->context, sizeof(ShListNode), list->subPool));
    // A new node points to itself, which already makes it a valid ring of one when the list is
    // empty.
    if (node != nullptr)
        *node = {node, node, data};
    return node;
}

// Links node between previous and next (a ring); updates head and tail.
void linkAfter(ShList* list, ShListNode* node, ShListNode* previous)
{
    // next is read before previous is relinked. With a single node A, next is A itself, and the
    // four assignments give the ring A, B, A.
    ShListNode* next = previous->next;
    node->previous = previous;
    node->next = next;
    previous->next = node;
    next->previous = node;
    ++list->count;
}

int insert(ShList* list, void* data, bool after)
{
    if (list == nullptr || (list->head != nullptr && list->current == nullptr))
        return 0;
    ShListNode* node = newNode(list, data);
    if (node == nullptr)
        return 0;
    if (list->head == nullptr) {
        list->head = list->tail = node;
        list->count = 1;
    } else if (after) {
        linkAfter(list, node, list->current);
        if (list->current == list->tail)
            list->tail = node;
    } else {
        // Before the head, the previous node is the tail, so the same linking serves and only the
        // head pointer has to move.
        linkAfter(list, node, list->current->previous);
        if (list->current == list->head)
            list->head = node;
    }
    list->current = node;
    return 1;
}

void freeNodes(ShList* list, bool freeData)
{
    // Counts the nodes because the ring has no end, and reads each link before its node is freed.
    // With freeData, the data must come from the list's context as well.
    ShListNode* node = list->head;
    for (uint32_t i = 0; i < list->count; ++i) {
        ShListNode* next = node->next;
        if (freeData)
            memFree(list->context, node->data);
        memFree(list->context, node);
        node = next;
    }
    list->head = list->tail = list->current = nullptr;
    list->count = 0;
}

int systemOrder(void*, void* a, void* b)
{
    return lstrcmpW(static_cast<const WCHAR*>(a), static_cast<const WCHAR*>(b));
}

// Calls the plain comparison that the context points to.
int callPlain(void* compare, void* a, void* b)
{
    return (*static_cast<ShCompareFn*>(compare))(a, b);
}

}  // namespace

ShList* shListCreate(MemContext* context, MemSubPool* subPool)
{
    auto* list = static_cast<ShList*>(memAlloc(context, sizeof(ShList), subPool));
    if (list != nullptr)
        *list = {nullptr, nullptr, nullptr, context, subPool, 0};
    return list;
}

void shListFree(ShList* list)
{
    if (list == nullptr)
        return;
    freeNodes(list, false);
    memFree(list->context, list);
}

int shListFreeAll(ShList* list)
{
    if (list != nullptr) {
        freeNodes(list, true);
        memFree(list->context, list);
    }
    return 0;
}

int shListAppend(ShList* list, void* data)
{
    if (list == nullptr)
        return 0;
    // The position moves even if the allocation then fails. In an empty list the tail is null, and
    // insert takes its first-node branch.
    list->current = list->tail;
    return insert(list, data, true);
}

int shListInsertAfter(ShList* list, void* data) { return insert(list, data, true); }

int shListInsertBefore(ShList* list, void* data) { return insert(list, data, false); }

void* shListRemoveCurrent(ShList* list)
{
    if (list == nullptr || list->current == nullptr)
        return nullptr;
    ShListNode* node = list->current;
    void* data = node->data;
    // A lone node is its own neighbour, so unlinking it would leave head and tail pointing at
    // freed memory.
    if (list->count == 1) {
        list->head = list->tail = list->current = nullptr;
    } else {
        node->previous->next = node->next;
        node->next->previous = node->previous;
        if (node == list->head)
            list->head = node->next;
        // Must be decided before the tail is updated, since it tests against the old tail. In A,
        // B, C, removing B makes C current; removing C makes B the tail and leaves no position.
        list->current = node == list->tail ? nullptr : node->next;
        if (node == list->tail)
            list->tail = node->previous;
    }
    --list->count;
    memFree(list->context, node);
    return data;
}

void* shListFirst(ShList* list)
{
    if (list == nullptr)
        return nullptr;
    list->current = list->head;
    return list->current != nullptr ? list->current->data : nullptr;
}

void* shListLast(ShList* list)
{
    if (list == nullptr)
        return nullptr;
    list->current = list->tail;
    return list->current != nullptr ? list->current->data : nullptr;
}

void* shListNext(ShList* list)
{
    if (list == nullptr || list->current == nullptr)
        return nullptr;
    // Once the position is cleared, further calls answer null until something sets it again, such
    // as shListFirst.
    list->current = list->current == list->tail ? nullptr : list->current->next;
    return list->current != nullptr ? list->current->data : nullptr;
}

void* shListPrev(ShList* list)
{
    if (list == nullptr || list->current == nullptr)
        return nullptr;
    list->current = list->current == list->head ? nullptr : list->current->previous;
    return list->current != nullptr ? list->current->data : nullptr;
}

void* shListCurrent(ShList* list)
{
    return list != nullptr && list->current != nullptr ? list->current->data : nullptr;
}

ShListNode* shListGetPosition(ShList* list) { return list != nullptr ? list->current : nullptr; }

void shListSetPosition(ShList* list, ShListNode* node)
{
    // The node is stored unchecked, so it must be null or a node still linked in this list, such
    // as one from shListGetPosition.
    if (list != nullptr)
        list->current = node;
}

uint32_t shListCount(ShList* list) { return list != nullptr ? list->count : 0; }

int shListForEach(ShList* list, void* argument, int (*callback)(void* data, void* argument))
{
    if (list == nullptr)
        return 0;
    int result = 1;
    ShListNode* node = list->head;
    // The link is read after the callback returns, so the callback must not remove the node being
    // visited.
    for (uint32_t i = 0; i < list->count; ++i, node = node->next) {
        result = callback(node->data, argument);
        if (result == 0)
            break;
    }
    return result;
}

void** shListSortWithContext(
    ShList* list, void* context, ShCompareWithContextFn compare, uint32_t flags)
{
    if (list == nullptr || list->count == 0)
        return nullptr;
    auto** array =
        static_cast<void**>(memAlloc(list->context, sizeof(void*) * list->count, list->subPool));
    if (array == nullptr)
        return nullptr;
    const uint32_t count = list->count;
    ShListNode* node = list->head;
    for (uint32_t i = 0; i < count; ++i, node = node->next)
        array[i] = node->data;
    // Only the array is reordered here; without the refill or empty flag the list keeps its nodes,
    // order and position. systemOrder ignores the context.
    shSortPtrsWithContext(context, array, count, compare != nullptr ? compare : systemOrder);

    // Refilling wins when both it and emptying are requested. Only the data pointers move between
    // nodes, so a saved node position may hold different data afterwards.
    if (flags & SH_LIST_SORT_REFILL) {
        // The nodes take the sorted data in order: the same list as emptying
        // and re-appending, without allocations that could fail half-way.
        node = list->head;
        for (uint32_t i = 0; i < count; ++i, node = node->next)
            node->data = array[i];
        list->current = list->tail;
    } else if (flags & SH_LIST_SORT_EMPTY) {
        freeNodes(list, false);
    }
    // Null is also the answer of a successful sort here, so with this flag the caller cannot tell
    // success from failure.
    if (flags & SH_LIST_SORT_FREE_ARRAY) {
        memFree(list->context, array);
        return nullptr;
    }
    return array;
}

int shListSort(ShList* list, ShCompareFn compare, uint32_t flags)
{
    // The address of the local compare serves as the context, which works because the sort is
    // finished before this function returns. Without a comparison, null is passed on and selects
    // systemOrder.
    shListSortWithContext(
        list, &compare, compare != nullptr ? callPlain : nullptr, flags | SH_LIST_SORT_FREE_ARRAY);
    return 0;
}
