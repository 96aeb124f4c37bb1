#pragma once
// The report file code holds every storage and stream through a wrapper, so
// that it runs unchanged over a compound file and over the portable storage
// format.  A wrapper forwards each operation one to one and wraps every
// storage or stream an operation hands back (owning: releasing the wrapper
// releases that reference); wrapper arguments are unwrapped before the call.
// A wrapper has exactly one owner and no count of its own: Release ends it.

#include "platform/com/storage.h"

class RFStream {
public:
    virtual ~RFStream() = default;
    virtual ULONG AddRef() = 0;
    // Releases the wrapped stream when owned and destroys the wrapper; 0.
    virtual ULONG Release() = 0;
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT Write(const void* data, ULONG count, ULONG* written) = 0;
    virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
    virtual HRESULT CopyTo(
        RFStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read, ULARGE_INTEGER* written) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
    virtual HRESULT Clone(RFStream** clone) = 0;

    // The wrapped interface.
    virtual IStream* Interface() const = 0;
};

class RFStorage {
public:
    virtual ~RFStorage() = default;
    virtual ULONG AddRef() = 0;
    // Releases the wrapped storage when owned (its result), destroys the
    // wrapper; 0 when not owned.
    virtual ULONG Release() = 0;
    virtual HRESULT CreateStream(
        const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, RFStream** stream) = 0;
    virtual HRESULT OpenStream(
        const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, RFStream** stream) = 0;
    virtual HRESULT CreateStorage(
        const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, RFStorage** storage) = 0;
    virtual HRESULT OpenStorage(const OLECHAR* name, RFStorage* priority, DWORD mode, SNB exclude,
        DWORD reserved, RFStorage** storage) = 0;
    virtual HRESULT CopyTo(
        DWORD excludeCount, const IID* excludeIds, SNB excludeNames, RFStorage* target) = 0;
    virtual HRESULT MoveElementTo(
        const OLECHAR* name, RFStorage* target, const OLECHAR* newName, DWORD flags) = 0;
    virtual HRESULT Commit(DWORD flags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(
        DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** elements) = 0;
    virtual HRESULT DestroyElement(const OLECHAR* name) = 0;
    virtual HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) = 0;
    virtual HRESULT SetElementTimes(const OLECHAR* name, const FILETIME* created,
        const FILETIME* accessed, const FILETIME* modified) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD bits, DWORD mask) = 0;
    virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;

    // The wrapped interface.
    virtual IStorage* Interface() const = 0;
};

// E_INVALIDARG (the out wrapper untouched) for a null interface; else 0 and
// the wrapper, or E_FAIL and null when it cannot be made.
HRESULT rfCreateWinStorage(IStorage* storage, int owns, RFStorage** wrapper);
HRESULT rfCreateWinStream(IStream* stream, int owns, RFStream** wrapper);
// Opens a report file (rfOpenStorage: a compound file or the portable
// format) and wraps its root (owning); the open's result.
HRESULT rfOpenWinStorage(const WCHAR* path, RFStorage* priority, DWORD mode, SNB exclude,
    DWORD reserved, RFStorage** wrapper);
// A new compound file (StgCreateDocfile), wrapped (owning).
HRESULT rfCreateDocfileStorage(const WCHAR* path, DWORD mode, DWORD reserved, RFStorage** wrapper);

// Releases a wrapper when there is one and clears the pointer.
template <class W>
void rfReleaseWrapper(W*& wrapper)
{
    if (wrapper) {
        wrapper->Release();
        wrapper = nullptr;
    }
}
