#pragma once
// Structured storage: IStorage (a tree of named storages and streams), the
// result codes of its calls, the task allocator that its Stat names come
// from, and the compound files on disk (StgIsStorageFile, StgOpenStorage,
// StgCreateDocfile).  A compound file is read whole into memory when it is
// opened; the tree is written back by rewriting the file when the root is
// committed (or released after changes in direct mode), through a new file
// that replaces the old one only once it is complete.

#include <string_view>

#include "platform/base/types.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

inline constexpr IID IID_IStorage = {
    0x0000000B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

inline constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
inline constexpr HRESULT STG_E_FILENOTFOUND = static_cast<HRESULT>(0x80030002u);
inline constexpr HRESULT STG_E_PATHNOTFOUND = static_cast<HRESULT>(0x80030003u);
inline constexpr HRESULT STG_E_ACCESSDENIED = static_cast<HRESULT>(0x80030005u);
inline constexpr HRESULT STG_E_INSUFFICIENTMEMORY = static_cast<HRESULT>(0x80030008u);
inline constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
inline constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
inline constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
inline constexpr HRESULT STG_E_FILEALREADYEXISTS = static_cast<HRESULT>(0x80030050u);
inline constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
inline constexpr HRESULT STG_E_MEDIUMFULL = static_cast<HRESULT>(0x80030070u);
inline constexpr HRESULT STG_E_INVALIDHEADER = static_cast<HRESULT>(0x800300FBu);
inline constexpr HRESULT STG_E_INVALIDNAME = static_cast<HRESULT>(0x800300FCu);
inline constexpr HRESULT STG_E_DOCFILECORRUPT = static_cast<HRESULT>(0x80030109u);

// The longest element name of a compound file, in characters.
inline constexpr size_t STG_MAX_NAME = 31;

using OLECHAR = WCHAR;
using SNB = OLECHAR**;
struct IEnumSTATSTG;

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(
        const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT OpenStream(
        const OLECHAR* name, void* reserved1, DWORD mode, DWORD reserved2, IStream** stream) = 0;
    virtual HRESULT CreateStorage(
        const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** storage) = 0;
    virtual HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD mode, SNB exclude,
        DWORD reserved, IStorage** storage) = 0;
    virtual HRESULT CopyTo(
        DWORD excludeCount, const IID* excludeIds, SNB excludeNames, IStorage* target) = 0;
    virtual HRESULT MoveElementTo(
        const OLECHAR* name, IStorage* target, const OLECHAR* newName, DWORD flags) = 0;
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

protected:
    ~IStorage() = default;
};

// The task allocator (names handed out by Stat are freed with it).
void* CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(void* block);

// Starts a Stat answer: the record cleared, then, unless `flags` asks for no
// name, a copy of the name from the task allocator.  S_OK,
// STG_E_INVALIDPOINTER without a record or STG_E_INSUFFICIENTMEMORY.
HRESULT vxStatWithName(STATSTG* stat, DWORD flags, std::u16string_view name);

// S_OK for a compound file, S_FALSE for another file, STG_E_FILENOTFOUND
// when the file cannot be opened.
HRESULT StgIsStorageFile(const WCHAR* path);
// Opens a compound file: its tree with one reference.  STG_E_FILENOTFOUND
// for a missing file, STG_E_FILEALREADYEXISTS for a file that is no
// compound file, STG_E_DOCFILECORRUPT for a damaged one.  The priority,
// exclusions and reserved arguments are not used.
HRESULT StgOpenStorage(const WCHAR* path, IStorage* priority, DWORD mode, SNB exclude,
    DWORD reserved, IStorage** storage);
// A new empty compound file, written when its root is committed.  Without
// STGM_CREATE an existing file gives STG_E_FILEALREADYEXISTS.
HRESULT StgCreateDocfile(const WCHAR* path, DWORD mode, DWORD reserved, IStorage** storage);
