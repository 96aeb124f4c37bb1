// The string reference holder.

#include "export/str_ref.h"

// The reference moves over without a change to its count. Without the self test, the holder would
// release its string and then keep the dead pointer.
RFStrRef& RFStrRef::operator=(RFStrRef&& other) noexcept
{
    if (this != &other) {
        release();
        string_ = other.string_;
        other.string_ = nullptr;
    }
    return *this;
}

RFStrRef RFStrRef::ofText(const WCHAR* text)
{
    RFStrRef holder;
    holder.assignText(text);
    return holder;
}

RFStrRef RFStrRef::adopt(IShString* string)
{
    RFStrRef holder;
    holder.string_ = string;
    return holder;
}

RFStrRef RFStrRef::assign(const RFStrRef& other)
{
    if (&other != this)
        assignObject(other.string_);
    return *this;
}

RFStrRef RFStrRef::assignObject(IShString* string)
{
    if (string != string_) {
        // The new string gains its reference before the old one is released, in case the old one
        // was keeping it alive.
        if (string)
            string->AddRef();
        release();
        string_ = string;
    }
    return *this;
}

// The held string goes first, so the text must not point into it.
RFStrRef RFStrRef::assignText(const WCHAR* text)
{
    release();
    if (shStringCreate(text, &string_) != S_OK)
        release();
    return *this;
}

// The result of `Concat` already carries a reference, so it is adopted without another AddRef.
RFStrRef RFStrRef::concat(const RFStrRef& other) const
{
    if (!string_)
        return other;
    IShString* joined = nullptr;
    if (string_->Concat(other.string_, &joined) != S_OK) {
        if (joined)
            joined->Release();
        return RFStrRef();
    }
    return adopt(joined);
}

bool RFStrRef::equals(const RFStrRef& other) const
{
    // Starts as unequal, so only a comparison that sets 0 counts as a match. Two empty holders are
    // not equal.
    int32_t order = 1;
    return string_ && other.string_ && string_->Compare(other.string_, &order) == S_OK &&
        order == 0;
}

const WCHAR* RFStrRef::text() const
{
    const WCHAR* value = nullptr;
    if (string_)
        string_->GetText(&value);
    return value;
}

const WCHAR* RFStrRef::textOrEmpty() const
{
    const WCHAR* value = text();
    return value ? value : u"";
}

// Releasing first matters because the receiver overwrites the slot without looking at it.
IShString** RFStrRef::receive()
{
    release();
    return &string_;
}

void RFStrRef::release()
{
    if (string_)
        string_->Release();
    string_ = nullptr;
}
