#pragma once
// ComStringHolder: holds one reference to an IShString (or nothing), with the
// small helpers the markup writers use.

#include "runtime/com/sh_string.h"

class ComStringHolder {
public:
    ComStringHolder() = default;
    ~ComStringHolder() { comReleaseInterface(); }
    ComStringHolder(const ComStringHolder&) = delete;
    ComStringHolder& operator=(const ComStringHolder&) = delete;

    // Holds a new string made from text (a null text gives the string without
    // text); the holder is empty when that fails.  What it held before is released.
    HRESULT Assign(const WCHAR* text);
    // A null text empties the holder; otherwise as Assign.
    HRESULT AssignCopy(const WCHAR* text);
    // Releases the held string and empties the holder.
    void comReleaseInterface();

    IShString* Get() const { return string_; }
    // The held string's text; null when the holder is empty.
    const WCHAR* GetText() const;
    // The character at index; 0 when the holder is empty or index is out of range.
    WCHAR comStrCharAt(uint32_t index) const;
    // Length with the terminator; 0 with success when the holder is empty.
    HRESULT comStrLength(uint32_t* length) const;
    // E_POINTER when this holder is empty (out untouched); otherwise out is
    // emptied and receives the substring.
    HRESULT comStrSubstring(uint32_t start, uint32_t count, ComStringHolder& out) const;
    // Find of pattern from start; consumes the caller's reference to pattern.
    HRESULT comStrFind(uint32_t start, IShString* pattern, int32_t* position) const;

private:
    IShString* string_ = nullptr;
};
