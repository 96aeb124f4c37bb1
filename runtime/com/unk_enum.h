#pragma once
// ShUnkEnum: an enumerator over a copied array of interface pointers; it
// holds one reference to each item and hands out a new one with every item.

#include "platform/com/enum_unknown.h"

// An enumerator over a copy of items[0..count), positioned by Skip(start).
HRESULT shCreateUnkEnum(IUnknown* const* items, uint32_t count, uint32_t start, IEnumUnknown** out);
