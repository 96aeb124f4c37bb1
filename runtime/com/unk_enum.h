#pragma once
// ShUnkEnum: an enumerator over a copied array of interface pointers; it
// holds one reference to each item and hands out a new one with every item.

#include <new>
#include <vector>

#include "platform/com/enum_unknown.h"

// An enumerator over a copy of items[0..count), positioned by Skip(start).
HRESULT shCreateUnkEnum(IUnknown* const* items, uint32_t count, uint32_t start, IEnumUnknown** out);

// An enumerator over the items that visit (add) passes to add, in order; at
// most count of them.
template <class Visit>
HRESULT shEnumerateItems(uint32_t count, Visit visit, IEnumUnknown** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    std::vector<IUnknown*> items;
    try {
        items.reserve(count);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    visit([&items](IUnknown* item) { items.push_back(item); });
    return shCreateUnkEnum(items.data(), static_cast<uint32_t>(items.size()), 0, out);
}
