#pragma once
// ShList: a doubly linked circular list of untyped data pointers with a
// current position, allocated in a memory context.  The list never owns its
// data unless shListFreeAll is asked to free it.  Every function tolerates a
// null list and answers null or 0 for it.

#include <cstdint>

#include "runtime/containers/sort.h"

struct MemContext;
struct MemSubPool;

struct ShListNode {
    ShListNode* previous;
    ShListNode* next;
    void* data;
};

struct ShList {
    ShListNode* head;
    ShListNode* tail;
    ShListNode* current;  // null: no position
    MemContext* context;
    MemSubPool* subPool;
    uint32_t count;
};

// Flags of shListSort and shListSortWithContext.
inline constexpr uint32_t SH_LIST_SORT_REFILL = 0x1;      // the list takes the sorted order
inline constexpr uint32_t SH_LIST_SORT_FREE_ARRAY = 0x2;  // the sorted array is freed, not answered
inline constexpr uint32_t SH_LIST_SORT_EMPTY = 0x4;       // the list is emptied

ShList* shListCreate(MemContext* context, MemSubPool* subPool);
// Frees the nodes and the list, not the data.
void shListFree(ShList* list);
// Frees each node's data with memFree too; answers 0.
int shListFreeAll(ShList* list);

// Appends after the tail; the new node is current.  1, or 0 on failure.
int shListAppend(ShList* list, void* data);
// Insert next to the current node, which the new node becomes.  In a
// non-empty list without position nothing is inserted and the answer is 0.
int shListInsertAfter(ShList* list, void* data);
int shListInsertBefore(ShList* list, void* data);
// Unlinks the current node and answers its data; the next node becomes
// current (none after the tail).  Null without position.
void* shListRemoveCurrent(ShList* list);

// Moves the position and answers the data there (null at either end, where
// the position is cleared; the walk does not wrap around).
void* shListFirst(ShList* list);
void* shListLast(ShList* list);
void* shListNext(ShList* list);
void* shListPrev(ShList* list);
void* shListCurrent(ShList* list);
ShListNode* shListGetPosition(ShList* list);
void shListSetPosition(ShList* list, ShListNode* node);
uint32_t shListCount(ShList* list);

// Calls callback (data, argument) from head to tail, stopping after the first
// call that answers 0; answers the last result, 1 for an empty list.
int shListForEach(ShList* list, void* argument, int (*callback)(void* data, void* argument));

// Heap-sorts the data (compared as wide strings by the system's order when
// compare is null) and acts on the flags; always answers 0.
int shListSort(ShList* list, ShCompareFn compare, uint32_t flags);
// The same with compare (context, a, b); answers the sorted array (allocated
// in the list's context, freed by the caller with memFree) unless
// SH_LIST_SORT_FREE_ARRAY is given.  Null for an empty list or on failure.
void** shListSortWithContext(
    ShList* list, void* context, ShCompareWithContextFn compare, uint32_t flags);
