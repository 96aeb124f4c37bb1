/*
 * Adapts COM's IStream and IStorage to RFStream and RFStorage. Two classes local to this unit pass
 * the calls on; callers get them from the factory functions at the end, which take an interface
 * the caller has, or open or create the file themselves. Child streams and storages go through the
 * same factories, so a whole tree of elements is reached through wrappers. Ownership is settled at
 * creation: an owning wrapper takes over the caller's reference without adding one. When a factory
 * that was handed an interface fails, that reference is still the caller's to release.
 */
#include "engine/files/storage_wrappers.h"

#include <new>

#include "engine/files/portable_storage.h"

namespace {

class RFWinStream final : public RFStream {
public:
    // No AddRef here: with owns set, the reference the caller holds passes to the wrapper, and the
    // caller must not release it as well.
    RFWinStream(IStream* stream, bool owns) : stream_(stream), owns_(owns) { }

    // Counts on the wrapped stream and not on the wrapper, so it does not keep the wrapper alive:
    // the first Release still destroys it.
    ULONG AddRef() override { return stream_->AddRef(); }
    ULONG Release() override
    {
        if (owns_)
            stream_->Release();
        // The object ends here, so it must have come from new, and no member may be touched after
        // this line.
        delete this;
        return 0;
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        return stream_->Read(buffer, count, read);
    }
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        return stream_->Write(data, count, written);
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        return stream_->Seek(move, origin, position);
    }
    HRESULT SetSize(ULARGE_INTEGER size) override { return stream_->SetSize(size); }
    HRESULT CopyTo(RFStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
        ULARGE_INTEGER* written) override
    {
        // The wrapped CopyTo knows nothing of wrappers, so it gets the target's own interface; a
        // null target is passed on as null.
        return stream_->CopyTo(target ? target->Interface() : nullptr, count, read, written);
    }
    HRESULT Commit(DWORD flags) override { return stream_->Commit(flags); }
    HRESULT Revert() override { return stream_->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override
    {
        return stream_->LockRegion(offset, count, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override
    {
        return stream_->UnlockRegion(offset, count, type);
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return stream_->Stat(stat, flags); }
    HRESULT Clone(RFStream** clone) override
    {
        IStream* copy = nullptr;
        HRESULT hr = stream_->Clone(&copy);
        // The clone comes with a reference of its own, so its wrapper is made owning whether or
        // not this one owns its stream.
        if (SUCCEEDED(hr) && clone)
            hr = rfCreateWinStream(copy, 1, clone);
        return hr;
    }
    // Lent without an added reference; a caller that keeps it beyond the wrapper's life needs an
    // AddRef of its own.
    IStream* Interface() const override { return stream_; }

private:
    IStream* stream_;
    bool owns_;
};

class RFWinStorage final : public RFStorage {
public:
    RFWinStorage(IStorage* storage, bool owns) : storage_(storage), owns_(owns) { }

    ULONG AddRef() override { return storage_->AddRef(); }
    ULONG Release() override
    {
        // The result is taken before the wrapper is destroyed, since owns_ and storage_ go with
        // it.
        ULONG result = owns_ ? storage_->Release() : 0;
        delete this;
        return result;
    }
    HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
        RFStream** stream) override
    {
        IStream* made = nullptr;
        HRESULT hr = storage_->CreateStream(name, mode, reserved1, reserved2, &made);
        return wrapStream(hr, made, stream);
    }
    HRESULT OpenStream(const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2,
        RFStream** stream) override
    {
        IStream* found = nullptr;
        HRESULT hr = storage_->OpenStream(name, reserved1, mode, reserved2, &found);
        return wrapStream(hr, found, stream);
    }
    HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
        RFStorage** storage) override
    {
        IStorage* made = nullptr;
        HRESULT hr = storage_->CreateStorage(name, mode, reserved1, reserved2, &made);
        return wrapStorage(hr, made, storage);
    }
    HRESULT OpenStorage(const OLECHAR* name, RFStorage* priority, DWORD mode, SNB exclude,
        DWORD reserved, RFStorage** storage) override
    {
        IStorage* found = nullptr;
        HRESULT hr = storage_->OpenStorage(
            name, priority ? priority->Interface() : nullptr, mode, exclude, reserved, &found);
        return wrapStorage(hr, found, storage);
    }
    HRESULT CopyTo(
        DWORD excludeCount, const IID* excludeIds, SNB excludeNames, RFStorage* target) override
    {
        return storage_->CopyTo(
            excludeCount, excludeIds, excludeNames, target ? target->Interface() : nullptr);
    }
    HRESULT MoveElementTo(
        const OLECHAR* name, RFStorage* target, const OLECHAR* newName, DWORD flags) override
    {
        return storage_->MoveElementTo(
            name, target ? target->Interface() : nullptr, newName, flags);
    }
    HRESULT Commit(DWORD flags) override { return storage_->Commit(flags); }
    HRESULT Revert() override { return storage_->Revert(); }
    HRESULT EnumElements(
        DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) override
    {
        // The enumerator is handed out as the plain COM object with no wrapper around it, so the
        // caller releases it directly.
        return storage_->EnumElements(reserved1, reserved2, reserved3, elements);
    }
    HRESULT DestroyElement(const OLECHAR* name) override { return storage_->DestroyElement(name); }
    HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override
    {
        return storage_->RenameElement(oldName, newName);
    }
    HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* created, const FILETIME* accessed,
        const FILETIME* modified) override
    {
        return storage_->SetElementTimes(name, created, accessed, modified);
    }
    HRESULT SetClass(REFCLSID clsid) override { return storage_->SetClass(clsid); }
    HRESULT SetStateBits(DWORD bits, DWORD mask) override
    {
        return storage_->SetStateBits(bits, mask);
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return storage_->Stat(stat, flags); }
    IStorage* Interface() const override { return storage_; }

private:
    // On success the element is wrapped (owning); otherwise the out
    // argument stays as the operation left it.
    template <class I, class W>
    static HRESULT wrap(HRESULT hr, I* made, W** out, HRESULT (*create)(I*, int, W**))
    {
        if (FAILED(hr) || !out)
            return hr;
        HRESULT wrapped = create(made, 1, out);
        // Without a wrapper nobody else would hold the new element's reference, so it is dropped
        // here.
        if (FAILED(wrapped) && made)
            made->Release();
        // The operation's own hr is returned on success, so a success code other than S_OK is
        // kept.
        return FAILED(wrapped) ? wrapped : hr;
    }
    static HRESULT wrapStream(HRESULT hr, IStream* made, RFStream** out)
    {
        return wrap(hr, made, out, rfCreateWinStream);
    }
    static HRESULT wrapStorage(HRESULT hr, IStorage* made, RFStorage** out)
    {
        return wrap(hr, made, out, rfCreateWinStorage);
    }

    IStorage* storage_;
    bool owns_;
};

}  // namespace

// Any nonzero owns makes the wrapper owning; with 0 the caller must keep the storage alive for as
// long as the wrapper is used.
HRESULT rfCreateWinStorage(IStorage* storage, int owns, RFStorage** wrapper)
{
    if (!storage || !wrapper)
        return E_INVALIDARG;
    *wrapper = new (std::nothrow) RFWinStorage(storage, owns != 0);
    return *wrapper ? S_OK : E_FAIL;
}

HRESULT rfCreateWinStream(IStream* stream, int owns, RFStream** wrapper)
{
    if (!stream || !wrapper)
        return E_INVALIDARG;
    *wrapper = new (std::nothrow) RFWinStream(stream, owns != 0);
    return *wrapper ? S_OK : E_FAIL;
}

HRESULT rfOpenWinStorage(const WCHAR* path, RFStorage* priority, DWORD mode, SNB exclude,
    DWORD reserved, RFStorage** wrapper)
{
    // Once this check has passed, the out pointer is cleared before the open, so a failure leaves
    // null there and not an old wrapper.
    if (!wrapper)
        return E_INVALIDARG;
    *wrapper = nullptr;
    IStorage* root = nullptr;
    HRESULT hr = rfOpenStorage(
        path, priority ? priority->Interface() : nullptr, mode, exclude, reserved, &root);
    if (FAILED(hr))
        return hr;
    HRESULT wrapped = rfCreateWinStorage(root, 1, wrapper);
    // Until the wrapper exists this function alone answers for the root's reference, so it must
    // release it before reporting the failure.
    if (FAILED(wrapped)) {
        root->Release();
        return wrapped;
    }
    return hr;
}

HRESULT rfCreateDocfileStorage(const WCHAR* path, DWORD mode, DWORD reserved, RFStorage** wrapper)
{
    if (!wrapper)
        return E_INVALIDARG;
    *wrapper = nullptr;
    IStorage* root = nullptr;
    HRESULT hr = StgCreateDocfile(path, mode, reserved, &root);
    if (FAILED(hr))
        return hr;
    HRESULT wrapped = rfCreateWinStorage(root, 1, wrapper);
    if (FAILED(wrapped)) {
        root->Release();
        return wrapped;
    }
    return hr;
}
