#pragma once
// ShString: an immutable, reference-counted wide string with a COM-style
// interface.  Every derived string is a new object; the source never changes.

#include "platform/com/unknown.h"

struct IShBinary;

inline constexpr IID IID_IShString = {
    0x5CEEEEB0, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};
inline constexpr IID IID_IShStringBytes = {
    0x5CEEEEB2, 0x6118, 0x11D1, {0x9E, 0x97, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};

// Lengths count the terminator: the empty text has length 1.
struct IShString : IUnknown {
    // -1, 0 or 1 by unit values.
    virtual HRESULT Compare(IShString* other, int32_t* result) = 0;
    virtual HRESULT CompareNoCase(IShString* other, int32_t* result) = 0;
    // The object's own text (null for a string made from a null text).
    virtual HRESULT GetText(const WCHAR** text) = 0;
    virtual HRESULT GetLength(uint32_t* length) = 0;
    virtual HRESULT GetChar(uint32_t index, WCHAR* c) = 0;
    virtual HRESULT Substring(uint32_t start, uint32_t count, IShString** out) = 0;
    virtual HRESULT Concat(IShString* other, IShString** out) = 0;
    virtual HRESULT ToUpper(IShString** out) = 0;
    virtual HRESULT ToLower(IShString** out) = 0;
    // mode -1 trims the start, 1 the end, 0 both ends.
    virtual HRESULT Trim(WCHAR c, int32_t mode, IShString** out) = 0;
    // E_FAIL with position 0 when the pattern does not occur at or after start.
    virtual HRESULT Find(uint32_t start, IShString* pattern, int32_t* position) = 0;

protected:
    ~IShString() = default;
};

struct IShStringBytes : IUnknown {
    // The text's units as bytes, terminator included.
    virtual HRESULT GetBytes(IShBinary** out) = 0;

protected:
    ~IShStringBytes() = default;
};

// A new string holding a copy of text (null gives a string without text).
HRESULT shStringCreate(const WCHAR* text, IShString** out);

// A new string of the n units at text followed by a terminator.
HRESULT shStringCreateN(const WCHAR* text, uint32_t n, IShString** out);
