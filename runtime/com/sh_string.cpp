/*
 * Implements immutable UTF-16 text objects in which length_ counts the units plus the terminator,
 * and a null text_ with length_ 1 stands for a string without text. Most operations read through
 * view(), which leaves the terminator out, and put their result in a new buffer: shStringCreateN
 * copies a slice, while Concat and mapped fill a buffer themselves. These paths all end in adopt,
 * which hands the buffer to a new object. Nothing writes to text_ after construction, so a pointer
 * from GetText stays valid as long as the object lives.
 */
#include "runtime/com/sh_string.h"

#include <cstring>
#include <new>
#include <string_view>

#include "platform/base/wide_string.h"
#include "runtime/com/com_object.h"
#include "runtime/com/sh_binary.h"

namespace {

class ShString final : public ComObject<ShString, IShString, IShStringBytes> {
public:
    // Takes ownership of text (new[]), which holds length - 1 units and a terminator.
    ShString(WCHAR* text, uint32_t length) : text_(text), length_(length) { }

    void* interfaceFor(REFIID riid)
    {
        // IUnknown is answered through the IShString base, so each query for it gives the same
        // pointer, as COM identity requires.
        if (riid == IID_IUnknown || riid == IID_IShString)
            return static_cast<IShString*>(this);
        if (riid == IID_IShStringBytes)
            return static_cast<IShStringBytes*>(this);
        return nullptr;
    }

    HRESULT Compare(IShString* other, int32_t* result) override
    {
        return compare(other, result, false);
    }
    HRESULT CompareNoCase(IShString* other, int32_t* result) override
    {
        return compare(other, result, true);
    }

    HRESULT GetText(const WCHAR** text) override { return comAnswer(text, text_); }
    HRESULT GetLength(uint32_t* length) override { return comAnswer(length, length_); }
    HRESULT GetChar(uint32_t index, WCHAR* c) override
    {
        // The terminator may be read too: for "abc" length_ is 4, so index 3 gives 0 and index 4
        // is refused.
        if (c == nullptr || index >= length_)
            return E_INVALIDARG;
        *c = text_ != nullptr ? text_[index] : 0;
        return S_OK;
    }

    HRESULT Substring(uint32_t start, uint32_t count, IShString** out) override
    {
        if (out == nullptr || start > length_)
            return E_INVALIDARG;
        const std::u16string_view text = view();
        // start may reach length_, one past the terminator, so it is clamped to the text before
        // slicing, and substr cuts count to what is left. For "hello", start 3 with count 10 gives
        // "lo", and start 6 gives an empty string.
        const size_t from = start < text.size() ? start : text.size();
        return shStringCreateN(
            text.data() + from, static_cast<uint32_t>(text.substr(from, count).size()), out);
    }

    HRESULT Concat(IShString* other, IShString** out) override
    {
        if (other == nullptr || out == nullptr)
            return E_INVALIDARG;
        // The other text is taken up to its first zero unit, since only its pointer is asked for,
        // while this string contributes its full stored length. A null text joins as an empty one.
        const WCHAR* otherText = nullptr;
        other->GetText(&otherText);
        const std::u16string_view head = view();
        const std::u16string_view tail =
            otherText != nullptr ? std::u16string_view(otherText) : u"";
        // The sum must stay below UINT32_MAX because adopt adds one for the terminator in 32 bits.
        if (head.size() + tail.size() >= UINT32_MAX)
            return E_OUTOFMEMORY;
        auto* units = new (std::nothrow) WCHAR[head.size() + tail.size() + 1];
        if (units == nullptr)
            return E_OUTOFMEMORY;
        std::memcpy(units, head.data(), head.size() * sizeof(WCHAR));
        std::memcpy(units + head.size(), tail.data(), tail.size() * sizeof(WCHAR));
        units[head.size() + tail.size()] = 0;
        return adopt(units, static_cast<uint32_t>(head.size() + tail.size()), out);
    }

    HRESULT ToUpper(IShString** out) override { return mapped(CharUpperW, out); }
    HRESULT ToLower(IShString** out) override { return mapped(CharLowerW, out); }

    HRESULT Trim(WCHAR c, int32_t mode, IShString** out) override
    {
        if (out == nullptr || mode < -1 || mode > 1)
            return E_INVALIDARG;
        std::u16string_view text = view();
        // Mode 0 passes through both steps. With c = 'x', "xxaxx" first becomes "axx" and then
        // "a"; a text made only of c becomes empty.
        if (mode <= 0) {
            const size_t first = text.find_first_not_of(c);
            text.remove_prefix(first == std::u16string_view::npos ? text.size() : first);
        }
        if (mode >= 0) {
            const size_t last = text.find_last_not_of(c);
            text = text.substr(0, last == std::u16string_view::npos ? 0 : last + 1);
        }
        return shStringCreateN(text.data(), static_cast<uint32_t>(text.size()), out);
    }

    HRESULT Find(uint32_t start, IShString* pattern, int32_t* position) override
    {
        if (pattern == nullptr || position == nullptr || start > length_)
            return E_INVALIDARG;
        const WCHAR* patternText = nullptr;
        pattern->GetText(&patternText);
        // The position is zero-based and counted from the start of the text, not from start: "an"
        // in "banana" from 2 is found at 3. A null pattern text is searched for as an empty one.
        const size_t at = view().find(patternText != nullptr ? patternText : u"", start);
        if (at == std::u16string_view::npos) {
            *position = 0;
            return E_FAIL;
        }
        *position = static_cast<int32_t>(at);
        return S_OK;
    }

    HRESULT GetBytes(IShBinary** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        // A string without text still has length_ 1, so it needs a real zero unit to read its two
        // terminator bytes from. For "ab", length_ is 3 and the result has 6 bytes.
        static const WCHAR empty = 0;
        const WCHAR* units = text_ != nullptr ? text_ : &empty;
        return shBinaryCreate(reinterpret_cast<const BYTE*>(units),
            static_cast<uint32_t>(length_ * sizeof(WCHAR)), out);
    }

    // Makes a string that owns units (n units and a terminator).
    static HRESULT adopt(WCHAR* units, uint32_t n, IShString** out)
    {
        auto* string = new (std::nothrow) ShString(units, n + 1);
        // The buffer is freed here on failure, so callers give it up in either case and must not
        // touch it after the call.
        if (string == nullptr) {
            delete[] units;
            return E_OUTOFMEMORY;
        }
        *out = string;
        return S_OK;
    }

private:
    // Lets the base class reach the private destructor, so that other code cannot delete the
    // object directly.
    friend ComObject;
    ~ShString() { delete[] text_; }

    std::u16string_view view() const
    {
        // The stored length bounds the view, so zero units inside a text made by shStringCreateN
        // remain part of it.
        return text_ != nullptr ? std::u16string_view(text_, length_ - 1) : std::u16string_view();
    }

    HRESULT compare(IShString* other, int32_t* result, bool noCase)
    {
        if (other == nullptr || result == nullptr)
            return E_INVALIDARG;
        const WCHAR* otherText = nullptr;
        other->GetText(&otherText);
        const WCHAR* a = text_ != nullptr ? text_ : u"";
        const WCHAR* b = otherText != nullptr ? otherText : u"";
        // Walks both texts in step until units differ or both end. The terminator is smaller than
        // any other unit, so a prefix sorts first: "ab" against "abc" compares 0 with 'c' and
        // gives -1. A null text equals an empty one.
        for (;; ++a, ++b) {
            const WCHAR ca = noCase ? CharLowerW(*a) : *a;
            const WCHAR cb = noCase ? CharLowerW(*b) : *b;
            if (ca != cb) {
                *result = ca < cb ? -1 : 1;
                return S_OK;
            }
            if (ca == 0) {
                *result = 0;
                return S_OK;
            }
        }
    }

    HRESULT mapped(WCHAR (*map)(WCHAR), IShString** out)
    {
        if (out == nullptr)
            return E_INVALIDARG;
        const std::u16string_view text = view();
        auto* units = new (std::nothrow) WCHAR[text.size() + 1];
        if (units == nullptr)
            return E_OUTOFMEMORY;
        // Mapping goes unit by unit, so the result has the length of the source.
        for (size_t i = 0; i < text.size(); ++i)
            units[i] = map(text[i]);
        units[text.size()] = 0;
        return adopt(units, static_cast<uint32_t>(text.size()), out);
    }

    WCHAR* text_;
    uint32_t length_;
};

}  // namespace

HRESULT shStringCreateN(const WCHAR* text, uint32_t n, IShString** out)
{
    // UINT32_MAX is refused because the stored length, n + 1, would wrap to 0. A null text is
    // accepted with n 0, which is what the slice of a string without text passes.
    if (out == nullptr || (text == nullptr && n != 0) || n == UINT32_MAX)
        return E_INVALIDARG;
    auto* units = new (std::nothrow) WCHAR[static_cast<size_t>(n) + 1];
    if (units == nullptr)
        return E_OUTOFMEMORY;
    if (n != 0)
        std::memcpy(units, text, n * sizeof(WCHAR));
    units[n] = 0;
    return ShString::adopt(units, n, out);
}

HRESULT shStringCreate(const WCHAR* text, IShString** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    // No buffer is allocated here: GetText will answer null, while the other operations treat the
    // object as empty text.
    if (text == nullptr) {
        auto* string = new (std::nothrow) ShString(nullptr, 1);
        if (string == nullptr)
            return E_OUTOFMEMORY;
        *out = string;
        return S_OK;
    }
    const size_t n = std::char_traits<WCHAR>::length(text);
    if (n >= UINT32_MAX)
        return E_INVALIDARG;
    return shStringCreateN(text, static_cast<uint32_t>(n), out);
}
