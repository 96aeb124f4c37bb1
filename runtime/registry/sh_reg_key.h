#pragma once
// ShRegKey: a reference-counted wrapper of one open registry key.  Names and
// string values pass as IShString objects; every registry result becomes an
// HRESULT by one mapping (shRegResult).

#include "platform/com/unknown.h"
#include "platform/settings/registry.h"

struct IShString;

inline constexpr IID IID_IShRegKey = {
    0x16E31C80, 0xAAD3, 0x11D1, {0xBB, 0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

inline constexpr HRESULT SHREG_E_NOTFOUND = static_cast<HRESULT>(0x80040400);
inline constexpr HRESULT SHREG_E_NOMOREITEMS = static_cast<HRESULT>(0x80040401);
inline constexpr HRESULT SHREG_E_WRONGTYPE = static_cast<HRESULT>(0x80040402);
inline constexpr HRESULT SHREG_E_NOTANUMBER = static_cast<HRESULT>(0x80040403);
inline constexpr HRESULT SHREG_E_BUFFER = static_cast<HRESULT>(0x80040404);

// A missing name (null) means the key's default value.
struct IShRegKey : IUnknown {
    // Creates or opens the subkey; the new object owns its handle.
    virtual HRESULT CreateSubKey(IShString* name, REGSAM access, IShRegKey** out) = 0;
    virtual HRESULT OpenSubKey(IShString* name, REGSAM access, IShRegKey** out) = 0;
    // Deletes the subkey with everything under it.
    virtual HRESULT DeleteSubKey(IShString* name) = 0;
    virtual HRESULT EnumSubKey(DWORD index, IShString** name) = 0;
    // SHREG_E_WRONGTYPE when the value at index is no string.
    virtual HRESULT EnumStringValue(DWORD index, IShString** name, IShString** data) = 0;
    virtual HRESULT EnumValue(
        DWORD index, IShString** name, DWORD* type, BYTE* data, DWORD* length) = 0;
    virtual HRESULT SetString(IShString* name, IShString* text) = 0;
    // Stores the decimal text of the value as a string value.
    virtual HRESULT SetNumber(IShString* name, int32_t value) = 0;
    virtual HRESULT SetValue(IShString* name, DWORD type, const BYTE* data, DWORD length) = 0;
    // A string or expandable-string value of at most 4096 bytes.
    virtual HRESULT GetString(IShString* name, IShString** text) = 0;
    // The value's text (at most 80 bytes) read as a decimal number.
    virtual HRESULT GetNumber(IShString* name, int32_t* value) = 0;
    virtual HRESULT GetValue(IShString* name, DWORD* type, BYTE* data, DWORD* length) = 0;
    virtual HRESULT DeleteValue(IShString* name) = 0;

protected:
    ~IShRegKey() = default;
};

// The HRESULT of a registry result code.
HRESULT shRegResult(LSTATUS status);

// With a non-empty path, creates (with KEY_CREATE_SUB_KEY in access) or
// opens the key below root, E_FAIL when that fails; an empty or missing
// path wraps root itself, which the object then never closes.
HRESULT shRegOpenKey(HKEY root, IShString* path, REGSAM access, IShRegKey** out);
