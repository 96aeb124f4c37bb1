#pragma once
// ShInterfaceList: a reference-counted, doubly linked list of interface
// pointers.  It holds one reference to each item; items are found by pointer
// identity.

#include "platform/com/enum_unknown.h"

inline constexpr IID IID_IShInterfaceList = {
    0x2F381EB5, 0x728A, 0x11D1, {0x9E, 0xA4, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};

struct IShInterfaceList : IUnknown {
    virtual HRESULT AddHead(IUnknown* item) = 0;
    virtual HRESULT AddTail(IUnknown* item) = 0;
    // Hand out the first (last) item with the list's reference and unlink it;
    // E_FAIL when the list is empty.
    virtual HRESULT RemoveHead(IUnknown** item) = 0;
    virtual HRESULT RemoveTail(IUnknown** item) = 0;
    // E_FAIL when existing is not in the list.
    virtual HRESULT InsertAfter(IUnknown* existing, IUnknown* item) = 0;
    virtual HRESULT InsertBefore(IUnknown* existing, IUnknown* item) = 0;
    // Hand out and unlink the neighbour of existing; E_FAIL when there is none.
    virtual HRESULT TakeNext(IUnknown* existing, IUnknown** item) = 0;
    virtual HRESULT TakePrevious(IUnknown* existing, IUnknown** item) = 0;
    // Unlinks and releases item; E_FAIL when absent, success on an empty list.
    virtual HRESULT Remove(IUnknown* item) = 0;
    // S_OK when present, else E_FAIL.
    virtual HRESULT Contains(IUnknown* item) = 0;
    virtual HRESULT Enumerate(IEnumUnknown** out) = 0;
    virtual HRESULT GetCount(uint32_t* count) = 0;
    virtual HRESULT IsEmpty(int32_t* empty) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT Clone(IShInterfaceList** out) = 0;

protected:
    ~IShInterfaceList() = default;
};

HRESULT shCreateInterfaceList(IShInterfaceList** out);
// A list holding items[0..count) in array order.
HRESULT shCreateInterfaceListFrom(IUnknown* const* items, uint32_t count, IShInterfaceList** out);
