/*
 * Manages one counted string reference that may be absent. Assigning drops the old reference
 * before the new string is made, and the read helpers test for null before they call the string,
 * each with its own answer for an empty holder.
 */
#include "runtime/com/com_string_holder.h"

HRESULT ComStringHolder::Assign(const WCHAR* text)
{
    comReleaseInterface();
    const HRESULT hr = shStringCreate(text, &string_);
    // Restores the empty state whatever the failed call left in string_, so the destructor
    // releases nothing.
    if (FAILED(hr))
        string_ = nullptr;
    return hr;
}

HRESULT ComStringHolder::AssignCopy(const WCHAR* text)
{
    if (text == nullptr) {
        comReleaseInterface();
        return S_OK;
    }
    return Assign(text);
}

void ComStringHolder::comReleaseInterface()
{
    if (string_ != nullptr)
        string_->Release();
    string_ = nullptr;
}

const WCHAR* ComStringHolder::GetText() const
{
    const WCHAR* text = nullptr;
    if (string_ != nullptr)
        string_->GetText(&text);
    return text;
}

WCHAR ComStringHolder::comStrCharAt(uint32_t index) const
{
    WCHAR c = 0;
    // A failed read is set back to 0 here.
    if (string_ != nullptr && FAILED(string_->GetChar(index, &c)))
        c = 0;
    return c;
}

HRESULT ComStringHolder::comStrLength(uint32_t* length) const
{
    if (length == nullptr)
        return E_INVALIDARG;
    if (string_ == nullptr) {
        *length = 0;
        return S_OK;
    }
    return string_->GetLength(length);
}

HRESULT ComStringHolder::comStrSubstring(uint32_t start, uint32_t count, ComStringHolder& out) const
{
    if (string_ == nullptr)
        return E_POINTER;
    out.comReleaseInterface();
    return string_->Substring(start, count, &out.string_);
}

HRESULT ComStringHolder::comStrFind(uint32_t start, IShString* pattern, int32_t* position) const
{
    HRESULT hr = E_POINTER;
    if (string_ != nullptr)
        hr = string_->Find(start, pattern, position);
    // Runs on an empty holder too, where no search took place, because the caller has already
    // handed this reference over.
    if (pattern != nullptr)
        pattern->Release();
    return hr;
}
