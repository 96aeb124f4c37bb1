#pragma once
// ShNamedCollection: a reference-counted hash table of interface pointers
// keyed by name (an IShString) or by number.  It holds one reference to each
// item and to each name; among equal keys the earliest added comes first.

#include "platform/com/enum_unknown.h"
#include "runtime/com/sh_string.h"

inline constexpr IID IID_IShNumberedItems = {
    0x2F381EB7, 0x728A, 0x11D1, {0x9E, 0xA4, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};
inline constexpr IID IID_IShNamedItems = {
    0x2F381EB8, 0x728A, 0x11D1, {0x9E, 0xA4, 0x00, 0x00, 0xF8, 0x77, 0x8D, 0xC6}};

// Option bit 0: names compare without regard to case.
inline constexpr uint32_t SH_COLLECTION_NOCASE = 0x1;

struct IShNumberedItems : IUnknown {
    virtual HRESULT AddByNumber(uint32_t key, IUnknown* item) = 0;
    // Removes the first node of the key that holds this very item.
    virtual HRESULT RemoveByNumber(uint32_t key, IUnknown* item) = 0;
    virtual HRESULT RemoveAllByNumber(uint32_t key) = 0;
    virtual HRESULT GetByNumber(uint32_t key, IUnknown** item) = 0;
    // E_FAIL when the key's bucket is empty.
    virtual HRESULT GetAllByNumber(uint32_t key, IEnumUnknown** out) = 0;
    // One IShString per node: its name, or its number in decimal.
    virtual HRESULT GetKeys(IEnumUnknown** out) = 0;
    virtual HRESULT GetItems(IEnumUnknown** out) = 0;
    virtual HRESULT GetCount(uint32_t* count) = 0;
    virtual HRESULT IsEmpty(int32_t* empty) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT Clone(IShNumberedItems** out) = 0;
    // S_OK when the options share a bit with bits, else E_FAIL.
    virtual HRESULT HasOption(uint32_t bits) = 0;

protected:
    ~IShNumberedItems() = default;
};

struct IShNamedItems : IUnknown {
    virtual HRESULT AddByName(IShString* name, IUnknown* item) = 0;
    virtual HRESULT RemoveByName(IShString* name, IUnknown* item) = 0;
    virtual HRESULT RemoveAllByName(IShString* name) = 0;
    virtual HRESULT GetByText(const WCHAR* name, IUnknown** item) = 0;
    virtual HRESULT GetAllByText(const WCHAR* name, IEnumUnknown** out) = 0;
    virtual HRESULT GetByName(IShString* name, IUnknown** item) = 0;
    virtual HRESULT GetAllByName(IShString* name, IEnumUnknown** out) = 0;
    virtual HRESULT GetItems(IEnumUnknown** out) = 0;
    virtual HRESULT GetKeys(IEnumUnknown** out) = 0;
    virtual HRESULT GetCount(uint32_t* count) = 0;
    virtual HRESULT IsEmpty(int32_t* empty) = 0;
    virtual HRESULT RemoveAll() = 0;
    virtual HRESULT Clone(IShNamedItems** out) = 0;
    virtual HRESULT HasOption(uint32_t bits) = 0;

protected:
    ~IShNamedItems() = default;
};

// Collections for size entries get size x 1.2 buckets; the plain forms are
// made for 101 entries with options 0.
HRESULT shCreateNamedCollection(IShNamedItems** out);
HRESULT shCreateNamedCollectionSized(uint32_t size, IShNamedItems** out);
HRESULT shCreateNamedCollectionEx(uint32_t size, uint32_t options, IShNamedItems** out);
HRESULT shCreateNumberedCollection(IShNumberedItems** out);
HRESULT shCreateNumberedCollectionSized(uint32_t size, IShNumberedItems** out);
HRESULT shCreateNumberedCollectionEx(uint32_t size, uint32_t options, IShNumberedItems** out);
