/*
 * Implements a doubly linked list of counted interface pointers and the two functions that create
 * one. Every insertion goes through link, which takes a reference to the item, and every removal
 * goes through unlink, which gives that same reference back: the calls that hand out an item pass
 * it to the caller, while Remove and RemoveAll release it. Calls that name an existing item look
 * it up with find, a walk from the head, so a repeated pointer means its first occurrence. Nodes
 * and count_ are changed without a lock.
 */
#include "runtime/com/interface_list.h"

#include <new>

#include "runtime/com/com_object.h"
#include "runtime/com/unk_enum.h"

namespace {

struct Node {
    Node* next;
    Node* previous;
    IUnknown* item;
};

class ShInterfaceList final : public ComObject<ShInterfaceList, IShInterfaceList> {
public:
    void* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IShInterfaceList
            ? static_cast<IShInterfaceList*>(this)
            : nullptr;
    }

    // A null neighbour stands for an end of the list. On an empty list first_ is null as well, so
    // link sets both first_ and last_.
    HRESULT AddHead(IUnknown* item) override { return link(item, nullptr, first_); }
    HRESULT AddTail(IUnknown* item) override { return link(item, last_, nullptr); }

    HRESULT RemoveHead(IUnknown** item) override { return take(first_, item); }
    HRESULT RemoveTail(IUnknown** item) override { return take(last_, item); }

    // With A, B, A in the list, inserting X after A gives A, X, B, A.
    HRESULT InsertAfter(IUnknown* existing, IUnknown* item) override
    {
        Node* node = find(existing);
        return node != nullptr ? link(item, node, node->next) : E_FAIL;
    }
    HRESULT InsertBefore(IUnknown* existing, IUnknown* item) override
    {
        Node* node = find(existing);
        return node != nullptr ? link(item, node->previous, node) : E_FAIL;
    }

    HRESULT TakeNext(IUnknown* existing, IUnknown** item) override
    {
        // Tested before the search, so a null item gives E_INVALIDARG even when existing is
        // absent.
        if (item == nullptr)
            return E_INVALIDARG;
        Node* node = find(existing);
        return node != nullptr ? take(node->next, item) : E_FAIL;
    }
    HRESULT TakePrevious(IUnknown* existing, IUnknown** item) override
    {
        if (item == nullptr)
            return E_INVALIDARG;
        Node* node = find(existing);
        return node != nullptr ? take(node->previous, item) : E_FAIL;
    }

    HRESULT Remove(IUnknown* item) override
    {
        if (first_ == nullptr)
            return S_OK;
        Node* node = find(item);
        if (node == nullptr)
            return E_FAIL;
        unlink(node)->Release();
        return S_OK;
    }

    // A null item is never found, because link refuses to store one.
    HRESULT Contains(IUnknown* item) override { return find(item) != nullptr ? S_OK : E_FAIL; }

    HRESULT Enumerate(IEnumUnknown** out) override
    {
        return shEnumerateItems(
            count_,
            [this](auto add) {
                for (Node* node = first_; node != nullptr; node = node->next)
                    add(node->item);
            },
            out);
    }

    HRESULT GetCount(uint32_t* count) override { return comAnswer(count, count_); }
    HRESULT IsEmpty(int32_t* empty) override { return comAnswer(empty, count_ == 0 ? 1 : 0); }

    HRESULT RemoveAll() override
    {
        // Each node is unlinked before its item is released, and first_ is read afresh on every
        // turn.
        while (first_ != nullptr)
            unlink(first_)->Release();
        return S_OK;
    }

    HRESULT Clone(IShInterfaceList** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        auto* clone = new (std::nothrow) ShInterfaceList;
        if (clone == nullptr)
            return E_OUTOFMEMORY;
        // The clone shares the items instead of duplicating them: AddTail takes a further
        // reference to each and keeps the order.
        for (Node* node = first_; node != nullptr; node = node->next) {
            const HRESULT hr = clone->AddTail(node->item);
            if (FAILED(hr)) {
                clone->Release();
                return hr;
            }
        }
        *out = clone;
        return S_OK;
    }

private:
    // Lets ComObject::Release reach the private destructor when the count falls to 0.
    friend ComObject;
    ~ShInterfaceList() { RemoveAll(); }

    Node* find(IUnknown* item) const
    {
        Node* node = first_;
        while (node != nullptr && node->item != item)
            node = node->next;
        return node;
    }

    // Links a new node holding item between previous and next (either may be null).
    HRESULT link(IUnknown* item, Node* previous, Node* next)
    {
        if (item == nullptr)
            return E_INVALIDARG;
        auto* node = new (std::nothrow) Node{next, previous, item};
        if (node == nullptr)
            return E_OUTOFMEMORY;
        // Taken only once the node exists, so the failure above has no reference to give back.
        item->AddRef();
        (previous != nullptr ? previous->next : first_) = node;
        (next != nullptr ? next->previous : last_) = node;
        ++count_;
        return S_OK;
    }

    // Frees the node and answers its item, whose reference passes to the caller.
    IUnknown* unlink(Node* node)
    {
        (node->previous != nullptr ? node->previous->next : first_) = node->next;
        (node->next != nullptr ? node->next->previous : last_) = node->previous;
        IUnknown* item = node->item;
        delete node;
        --count_;
        return item;
    }

    HRESULT take(Node* node, IUnknown** item)
    {
        // Has to come before unlink: without a place to store the pointer, the reference it
        // returns would be lost.
        if (item == nullptr)
            return E_INVALIDARG;
        if (node == nullptr)
            return E_FAIL;
        *item = unlink(node);
        return S_OK;
    }

    // first_ and last_ are both null exactly when count_ is 0.
    Node* first_ = nullptr;
    Node* last_ = nullptr;
    uint32_t count_ = 0;
};

}  // namespace

HRESULT shCreateInterfaceList(IShInterfaceList** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    auto* list = new (std::nothrow) ShInterfaceList;
    if (list == nullptr)
        return E_OUTOFMEMORY;
    *out = list;
    return S_OK;
}

HRESULT shCreateInterfaceListFrom(IUnknown* const* items, uint32_t count, IShInterfaceList** out)
{
    if (out == nullptr || (items == nullptr && count != 0))
        return E_INVALIDARG;
    IShInterfaceList* list = nullptr;
    HRESULT hr = shCreateInterfaceList(&list);
    // A null entry makes AddTail fail, which ends the loop; the partly filled list is then
    // released and out stays unwritten.
    for (uint32_t i = 0; SUCCEEDED(hr) && i < count; ++i)
        hr = list->AddTail(items[i]);
    if (FAILED(hr)) {
        if (list != nullptr)
            list->Release();
        return hr;
    }
    *out = list;
    return S_OK;
}
