/*
 * Enumerates a private array of interface pointers, holding a reference to each non-null item for
 * as long as the enumerator lives. shCreateUnkEnum copies the caller's array, gives the copy to a
 * new object and then takes the references, which the destructor releases. Next and Skip move one
 * position; Clone goes through the same factory, so a clone has its own array, references and
 * position.
 */
#include "runtime/com/unk_enum.h"

#include <new>

#include "runtime/com/com_object.h"

namespace {

class ShUnkEnum final : public ComObject<ShUnkEnum, IEnumUnknown> {
public:
    // Takes ownership of items (new[]), whose references it already holds.
    ShUnkEnum(IUnknown** items, uint32_t count) : items_(items), count_(count) { }

    void* interfaceFor(REFIID riid)
    {
        return riid == IID_IUnknown || riid == IID_IEnumUnknown ? static_cast<IEnumUnknown*>(this)
                                                                : nullptr;
    }

    HRESULT Next(ULONG count, IUnknown** items, ULONG* fetched) override
    {
        // fetched may be null only for a single item, where the result code alone tells whether
        // one arrived.
        if (items == nullptr || (fetched == nullptr && count != 1))
            return E_INVALIDARG;
        if (position_ >= count_)
            return S_FALSE;
        ULONG copied = 0;
        for (; copied < count && position_ < count_; ++copied, ++position_) {
            items[copied] = items_[position_];
            if (items[copied] != nullptr)
                items[copied]->AddRef();
        }
        if (fetched != nullptr)
            *fetched = copied;
        return S_OK;
    }

    HRESULT Skip(ULONG count) override
    {
        // The sum is made in 64 bits: from position 2, a count of 0xFFFFFFFF would wrap to 1 in 32
        // bits and move backwards.
        if (static_cast<uint64_t>(position_) + count < count_) {
            position_ += count;
            return S_OK;
        }
        position_ = count_;
        return S_FALSE;
    }

    HRESULT Reset() override
    {
        position_ = 0;
        return S_OK;
    }

    HRESULT Clone(IEnumUnknown** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        IEnumUnknown* clone = nullptr;
        const HRESULT hr = shCreateUnkEnum(items_, count_, 0, &clone);
        if (FAILED(hr))
            return hr;
        // The cast holds because shCreateUnkEnum creates no other class.
        static_cast<ShUnkEnum*>(clone)->position_ = position_;
        *out = clone;
        return S_OK;
    }

private:
    friend ComObject;
    ~ShUnkEnum()
    {
        for (uint32_t i = 0; i < count_; ++i)
            if (items_[i] != nullptr)
                items_[i]->Release();
        delete[] items_;
    }

    IUnknown** items_;
    uint32_t position_ = 0;
    uint32_t count_;
};

}  // namespace

HRESULT shCreateUnkEnum(IUnknown* const* items, uint32_t count, uint32_t start, IEnumUnknown** out)
{
    if (out == nullptr || (items == nullptr && count != 0))
        return E_INVALIDARG;
    // An empty enumerator gets one slot, which is never read because count_ stays 0.
    auto* copy = new (std::nothrow) IUnknown*[count == 0 ? 1 : count];
    if (copy == nullptr)
        return E_OUTOFMEMORY;
    for (uint32_t i = 0; i < count; ++i)
        copy[i] = items[i];
    auto* enumerator = new (std::nothrow) ShUnkEnum(copy, count);
    if (enumerator == nullptr) {
        // No references have been taken yet, so only the array has to go.
        delete[] copy;
        return E_OUTOFMEMORY;
    }
    // The enumerator now owns copy and releases one reference per item.
    for (uint32_t i = 0; i < count; ++i)
        if (copy[i] != nullptr)
            copy[i]->AddRef();
    enumerator->Skip(start);
    *out = enumerator;
    return S_OK;
}
