#pragma once
// RFStrRef: holds one reference to a string object, or nothing.  The XML
// export keeps and passes its names and texts in this form.  Every
// operation that answers a holder answers a new one with its own reference.

#include "runtime/com/sh_string.h"

class RFStrRef {
public:
    RFStrRef() = default;
    RFStrRef(const RFStrRef& other) : string_(other.string_)
    {
        if (string_)
            string_->AddRef();
    }
    RFStrRef(RFStrRef&& other) noexcept : string_(other.string_) { other.string_ = nullptr; }
    RFStrRef& operator=(const RFStrRef& other)
    {
        assign(other);
        return *this;
    }
    RFStrRef& operator=(RFStrRef&& other) noexcept;
    ~RFStrRef() { release(); }

    // A holder of a text (null gives the empty string); empty when the
    // string cannot be made.
    static RFStrRef ofText(const WCHAR* text);
    // Takes over the caller's reference.
    static RFStrRef adopt(IShString* string);

    // Holds the other's object (nothing changes for itself).
    RFStrRef assign(const RFStrRef& other);
    // Holds the object with a reference of its own (nothing changes when it
    // is the one held).
    RFStrRef assignObject(IShString* string);
    // Holds a new string of the text; empty when it cannot be made.
    RFStrRef assignText(const WCHAR* text);
    // The concatenation of both texts; with this holder empty, the other's
    // object itself.
    RFStrRef concat(const RFStrRef& other) const;
    // Case-sensitive equality; false when either holder is empty.
    bool equals(const RFStrRef& other) const;

    IShString* get() const { return string_; }
    bool empty() const { return string_ == nullptr; }
    // The held text: null when the holder is empty or the string has none.
    const WCHAR* text() const;
    // The held text, "" when there is none.
    const WCHAR* textOrEmpty() const;
    // Empties the holder and answers its slot, to receive a new reference.
    IShString** receive();

private:
    void release();

    IShString* string_ = nullptr;
};
