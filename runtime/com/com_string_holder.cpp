#include "runtime/com/com_string_holder.h"

HRESULT ComStringHolder::Assign(const WCHAR* text)
{
    comReleaseInterface();
    const HRESULT hr = shStringCreate(text, &m_string);
    if (FAILED(hr))
        m_string = nullptr;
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
    if (m_string != nullptr)
        m_string->Release();
    m_string = nullptr;
}

const WCHAR* ComStringHolder::GetText() const
{
    const WCHAR* text = nullptr;
    if (m_string != nullptr)
        m_string->GetText(&text);
    return text;
}

WCHAR ComStringHolder::comStrCharAt(uint32_t index) const
{
    WCHAR c = 0;
    if (m_string != nullptr && FAILED(m_string->GetChar(index, &c)))
        c = 0;
    return c;
}

HRESULT ComStringHolder::comStrLength(uint32_t* length) const
{
    if (length == nullptr)
        return E_INVALIDARG;
    if (m_string == nullptr) {
        *length = 0;
        return S_OK;
    }
    return m_string->GetLength(length);
}

HRESULT ComStringHolder::comStrSubstring(uint32_t start, uint32_t count, ComStringHolder& out) const
{
    if (m_string == nullptr)
        return E_POINTER;
    out.comReleaseInterface();
    return m_string->Substring(start, count, &out.m_string);
}

HRESULT ComStringHolder::comStrFind(uint32_t start, IShString* pattern, int32_t* position) const
{
    HRESULT hr = E_POINTER;
    if (m_string != nullptr)
        hr = m_string->Find(start, pattern, position);
    if (pattern != nullptr)
        pattern->Release();
    return hr;
}
