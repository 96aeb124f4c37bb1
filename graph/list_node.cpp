/*
 * Links nodes into doubly linked lists whose head pointer lives with the list's holder, and counts
 * references to them. Since a node knows the address of its head, destroying it is enough to take
 * it out, and both release and the destruction of a whole list rely on that.
 */
#include "graph/list_node.h"

BGRListNode::BGRListNode(BGRPlace place, BGRListNode** head, bool atEnd) : BGRObject(place)
{
    if (!head)
        return;
    if (atEnd)
        bgrNodeLinkTail(this, head);
    else
        bgrNodeLinkHead(this, head);
}

BGRListNode::~BGRListNode() { bgrNodeUnlink(this); }

void bgrNodeUnlink(BGRListNode* node)
{
    // When the node is the first, the holder's head pointer moves on to the next one. The links
    // are then nulled, so unlinking again, as the destructor does, changes nothing.
    if (node->next)
        node->next->previous = node->previous;
    if (node->previous)
        node->previous->next = node->next;
    else if (node->head && *node->head == node)
        *node->head = node->next;
    node->next = nullptr;
    node->previous = nullptr;
    node->head = nullptr;
}

int32_t bgrNodeLinkTail(BGRListNode* node, BGRListNode** head)
{
    // The node must not be in a list already, since its old neighbours would keep pointing to it.
    // Finding the end walks the whole list.
    node->head = head;
    node->next = nullptr;
    if (!*head) {
        node->previous = nullptr;
        *head = node;
        return 0;
    }
    BGRListNode* last = *head;
    while (last->next)
        last = last->next;
    last->next = node;
    node->previous = last;
    return 0;
}

int32_t bgrNodeLinkHead(BGRListNode* node, BGRListNode** head)
{
    node->head = head;
    node->previous = nullptr;
    node->next = *head;
    if (*head)
        (*head)->previous = node;
    *head = node;
    return 0;
}

void bgrNodeLinkBeside(BGRListNode* node, BGRListNode* existing, bool before)
{
    node->references = 1;
    if (!existing)
        return;
    node->head = existing->head;
    if (before) {
        node->previous = existing->previous;
        node->next = existing;
        if (existing->previous)
            existing->previous->next = node;
        else if (existing->head)
            *existing->head = node;
        existing->previous = node;
    } else {
        node->previous = existing;
        node->next = existing->next;
        if (existing->next)
            existing->next->previous = node;
        existing->next = node;
    }
}

int32_t bgrNodeAddRef(BGRListNode* node) { return ++node->references; }

int32_t bgrNodeRelease(BGRListNode* node)
{
    if (--node->references > 0)
        return node->references;
    delete node;
    return 0;
}

void bgrDestroyList(BGRListNode** head)
{
    // Ends because each destructor moves *head on to the next node; reference counts are not
    // consulted.
    while (*head)
        delete *head;
}

int32_t bgrPointInit(BGRPoint3* point, int32_t x, int32_t y, int32_t z)
{
    point->x = x;
    point->y = y;
    point->z = z;
    return 0;
}
