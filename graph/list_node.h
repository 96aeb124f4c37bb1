#pragma once
// The intrusive, reference-counted list node of the graph engine: cached
// brushes, pens and symbol bitmaps, draw-list entries and drawing elements.
// A list is owned by whoever holds its head pointer; each node keeps the
// address of that head so that it unlinks itself when destroyed.

#include <cstdint>

#include "graph/graph_object.h"

class BGRListNode : public BGRObject {
public:
    // Links the node at the end of the list (atEnd) or at its head; a null
    // head links nothing.
    BGRListNode(BGRPlace place, BGRListNode** head, bool atEnd);
    BGRListNode(const BGRListNode&) = delete;
    ~BGRListNode() override;

    BGRListNode* next = nullptr;
    BGRListNode* previous = nullptr;
    int32_t references = 1;
    BGRListNode** head = nullptr;
};

// Links behind the last node of the list (an empty list gets it as head); 0.
int32_t bgrNodeLinkTail(BGRListNode* node, BGRListNode** head);
// Makes the node the head, in front of the old head; 0.
int32_t bgrNodeLinkHead(BGRListNode* node, BGRListNode** head);
// Links directly before (before) or after the existing node, in its list;
// before without an existing node links nothing.  The count becomes 1.
void bgrNodeLinkBeside(BGRListNode* node, BGRListNode* existing, bool before);
// Takes the node out of its list (the node stays alive).
void bgrNodeUnlink(BGRListNode* node);
// The new count.
int32_t bgrNodeAddRef(BGRListNode* node);
// Lowers the count; at 0 destroys the node and answers 0.
int32_t bgrNodeRelease(BGRListNode* node);
// Destroys the head of the list until it is empty.
void bgrDestroyList(BGRListNode** head);

// A list head typed by its nodes' class.
template <class T>
T* bgrFirst(BGRListNode* head)
{
    return static_cast<T*>(head);
}

// A three-coordinate point (the 3D projection's in and out).
class BGRPoint3 : public BGRObject {
public:
    explicit BGRPoint3(BGRPlace place) : BGRObject(place) { }
    BGRPoint3(const BGRPoint3& source) = default;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// Stores the three coordinates; 0.
int32_t bgrPointInit(BGRPoint3* point, int32_t x, int32_t y, int32_t z);
