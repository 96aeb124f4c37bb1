#pragma once
// IEnumUnknown: the standard enumerator of interface pointers.

#include "platform/com/unknown.h"

inline constexpr IID IID_IEnumUnknown = {
    0x00000100, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IEnumUnknown : IUnknown {
    // Copies up to count items (each with a new reference) from the position.
    virtual HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumUnknown** out) = 0;

protected:
    ~IEnumUnknown() = default;
};
