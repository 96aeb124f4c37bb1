#pragma once
// The IUnknown part shared by the COM-style objects of the runtime: an atomic
// reference count that starts at 1 (the creator's reference) and frees the
// object at 0, and a QueryInterface that asks the object for the interface
// pointer of an IID.

#include <atomic>

#include "platform/com/unknown.h"

// Derived is the final object class; it answers interfaceFor (riid) with the
// pointer of one of its interfaces, or null.
template <class Derived, class... Interfaces>
class ComObject : public Interfaces... {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (object == nullptr)
            return E_INVALIDARG;
        *object = static_cast<Derived*>(this)->interfaceFor(riid);
        if (*object == nullptr)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete static_cast<Derived*>(this);
        return left;
    }

private:
    std::atomic<ULONG> refs_{1};
};

// Holds `value` (which may be null) in `slot` with a reference of its own,
// releasing the one held before.
template <class T>
void comHold(T*& slot, T* value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

// Writes value to out; E_INVALIDARG for a null out.
template <class T, class V>
HRESULT comAnswer(T* out, V value)
{
    if (out == nullptr)
        return E_INVALIDARG;
    *out = value;
    return S_OK;
}
