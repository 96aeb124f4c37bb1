#pragma once
// ShBinaryObject: an immutable, reference-counted byte buffer with a
// COM-style interface, the byte counterpart of ShString.

#include "platform/com/unknown.h"

struct IShString;

inline constexpr IID IID_IShBinary = {
    0x5CEEEEB4, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};
inline constexpr IID IID_IShBinaryText = {
    0x5CEEEEB3, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};

struct IShBinary : IUnknown {
    virtual HRESULT GetLength(uint32_t* length) = 0;
    // The object's own bytes (null when empty).
    virtual HRESULT GetData(BYTE** data) = 0;
    virtual HRESULT SubRange(uint32_t start, uint32_t count, IShBinary** out) = 0;
    virtual HRESULT InsertBytes(
        uint32_t offset, const BYTE* bytes, uint32_t n, IShBinary** out) = 0;
    virtual HRESULT InsertBinary(uint32_t offset, IShBinary* other, IShBinary** out) = 0;

protected:
    ~IShBinary() = default;
};

struct IShBinaryText : IUnknown {
    // The bytes read as wide characters up to the first zero character.
    virtual HRESULT GetText(IShString** out) = 0;

protected:
    ~IShBinaryText() = default;
};

HRESULT shBinaryCreateEmpty(IShBinary** out);
// n bytes, not initialised: the creator fills them through GetData.
HRESULT shBinaryCreateSized(uint32_t n, IShBinary** out);
HRESULT shBinaryCreate(const BYTE* bytes, uint32_t n, IShBinary** out);
// The text's characters without the terminator, two bytes each.
HRESULT shBinaryFromText(const WCHAR* text, IShBinary** out);
