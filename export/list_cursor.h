#pragma once
// RFListCursor: walks a list of the shared services from its first node to
// its last with a position of its own (the list's own position is left
// alone) and hands out each node's data.

struct ShList;
struct ShListNode;

class RFListCursor {
public:
    explicit RFListCursor(ShList* list) : list_(list) { }

    // The first node's data (null for an empty or null list); the first
    // node becomes current.
    void* first();
    // The next node's data; null at the end and after it, and before first.
    void* next();

private:
    ShList* list_;
    ShListNode* current_ = nullptr;
};
