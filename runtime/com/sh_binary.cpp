/*
 * Wraps a byte buffer of fixed length in a counted object, with a second interface that reads the
 * bytes as text. Cutting and inserting leave the object as it is and build a new one: they work
 * out the new length, create allocates the buffer and its owner, and the pieces are copied in. The
 * free functions go through the same create, so a length of 0 goes with a null buffer throughout.
 */
#include "runtime/com/sh_binary.h"

#include <cstring>
#include <new>
#include <string>

#include "runtime/com/com_object.h"
#include "runtime/com/sh_string.h"

namespace {

class ShBinaryObject final : public ComObject<ShBinaryObject, IShBinary, IShBinaryText> {
public:
    // Takes ownership of data (new[]; null when length is 0).
    ShBinaryObject(BYTE* data, uint32_t length) : data_(data), length_(length) { }

    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IShBinary)
            return static_cast<IShBinary*>(this);
        if (riid == IID_IShBinaryText)
            return static_cast<IShBinaryText*>(this);
        return nullptr;
    }

    HRESULT GetLength(uint32_t* length) override { return comAnswer(length, length_); }
    // Hands out the object's own buffer, not a copy; it is freed together with the object.
    HRESULT GetData(BYTE** data) override { return comAnswer(data, data_); }

    HRESULT SubRange(uint32_t start, uint32_t count, IShBinary** out) override
    {
        if (out == nullptr || start > length_)
            return E_INVALIDARG;
        // Limits count to what follows start: length 10, start 7 and count 5 give 3. Comparing
        // with the remainder avoids start + count, which could wrap. A start equal to the length
        // gives an empty result.
        const uint32_t n = count < length_ - start ? count : length_ - start;
        return shBinaryCreate(data_ + start, n, out);
    }

    HRESULT InsertBytes(uint32_t offset, const BYTE* bytes, uint32_t n, IShBinary** out) override
    {
        if (out == nullptr || bytes == nullptr || offset > length_)
            return E_INVALIDARG;
        // Keeps length_ + n from wrapping to a buffer too small for the copies below.
        if (n > UINT32_MAX - length_)
            return E_OUTOFMEMORY;
        BYTE* data = nullptr;
        const HRESULT hr = create(length_ + n, &data, out);
        if (FAILED(hr))
            return hr;
        // Putting 2 bytes at offset 1 of 4 leaves old byte 0 in place, writes the new ones at 1
        // and 2, and moves old bytes 1 to 3 to 3 to 5.
        copy(data, data_, offset);
        copy(data + offset, bytes, n);
        copy(data + offset + n, data_ + offset, length_ - offset);
        return S_OK;
    }

    HRESULT InsertBinary(uint32_t offset, IShBinary* other, IShBinary** out) override
    {
        if (other == nullptr)
            return E_INVALIDARG;
        uint32_t n = 0;
        BYTE* bytes = nullptr;
        other->GetLength(&n);
        other->GetData(&bytes);
        // Replaces the null buffer of an empty binary, which InsertBytes would refuse; with n at 0
        // it is not read.
        static const BYTE none = 0;
        return InsertBytes(offset, bytes != nullptr ? bytes : &none, n, out);
    }

    HRESULT GetText(IShString** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        // An odd last byte is dropped: 7 bytes hold 3 units.
        const uint32_t units = length_ / 2;
        // The bytes need not be aligned for WCHAR: read each unit by copy.
        uint32_t n = 0;
        for (; n < units; ++n) {
            WCHAR c;
            std::memcpy(&c, data_ + n * 2, 2);
            if (c == 0)
                break;
        }
        auto* text = new (std::nothrow) WCHAR[n + 1];
        if (text == nullptr)
            return E_OUTOFMEMORY;
        copy(reinterpret_cast<BYTE*>(text), data_, n * 2);
        text[n] = 0;
        const HRESULT hr = shStringCreateN(text, n, out);
        delete[] text;
        return hr;
    }

    // A new object of length bytes; data receives its buffer.
    static HRESULT create(uint32_t length, BYTE** data, IShBinary** out)
    {
        BYTE* bytes = nullptr;
        if (length != 0) {
            bytes = new (std::nothrow) BYTE[length];
            if (bytes == nullptr)
                return E_OUTOFMEMORY;
        }
        auto* object = new (std::nothrow) ShBinaryObject(bytes, length);
        if (object == nullptr) {
            // The object that would have owned the buffer was not made.
            delete[] bytes;
            return E_OUTOFMEMORY;
        }
        *data = bytes;
        *out = object;
        return S_OK;
    }

private:
    friend ComObject;
    ~ShBinaryObject() { delete[] data_; }

    static void copy(BYTE* to, const BYTE* from, uint32_t n)
    {
        // memcpy wants valid pointers even for a count of 0, and empty buffers are null here.
        if (n != 0)
            std::memcpy(to, from, n);
    }

    BYTE* data_;
    uint32_t length_;
};

}  // namespace

HRESULT shBinaryCreateSized(uint32_t n, IShBinary** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    BYTE* data = nullptr;
    // The new bytes are not initialised, so they have to be written before they are read.
    return ShBinaryObject::create(n, &data, out);
}

HRESULT shBinaryCreateEmpty(IShBinary** out) { return shBinaryCreateSized(0, out); }

HRESULT shBinaryCreate(const BYTE* bytes, uint32_t n, IShBinary** out)
{
    if (out == nullptr || (bytes == nullptr && n != 0))
        return E_INVALIDARG;
    BYTE* data = nullptr;
    const HRESULT hr = ShBinaryObject::create(n, &data, out);
    if (SUCCEEDED(hr) && n != 0)
        std::memcpy(data, bytes, n);
    return hr;
}

HRESULT shBinaryFromText(const WCHAR* text, IShBinary** out)
{
    if (text == nullptr || out == nullptr)
        return E_INVALIDARG;
    const size_t n = std::char_traits<WCHAR>::length(text);
    // Keeps n * 2 within 32 bits. The terminator is not counted, so a text of 3 characters gives 6
    // bytes.
    if (n > UINT32_MAX / 2)
        return E_OUTOFMEMORY;
    return shBinaryCreate(reinterpret_cast<const BYTE*>(text), static_cast<uint32_t>(n * 2), out);
}
