// Compound files over libgsf.  The whole tree of a file is read into memory
// when it is opened; storages and streams are objects of that tree, and a
// commit of the root (or the last release of a root changed in direct mode)
// writes the tree through libgsf's compound-file writer into memory and puts
// the bytes in place through vxReplaceFile.

// The platform types come first: glib's TRUE and FALSE macros must not meet
// their declarations.
// clang-format off
#include "platform/base/types.h"
// clang-format on

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <unistd.h>

#include "platform/base/owned.h"
#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/com/storage.h"

namespace {

// The deleter GRef hands to vx::Owned: it drops the one GObject reference that a libgsf
// constructor or child lookup gives its caller.
void unrefObject(gpointer object) { g_object_unref(object); }
template <class T>
using GRef = vx::Owned<T, unrefObject>;

// The first eight bytes of every compound file.
constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// A stream's length is a 32-bit value in the interfaces that read it.
constexpr gsf_off_t kLargestStream = 0xFFFFFFFF;

// libgsf tells of damaged files on standard error; a damaged file is
// answered by the result of the open instead.
void dropLibraryMessages(const gchar*, GLogLevelFlags, const gchar*, gpointer) { }
// The handlers go in once per process, because the initialiser of a function-local static runs on
// the first call alone, even when several threads arrive together. G_LOG_LEVEL_ERROR is not in the
// mask, so glib's fatal messages keep their default handling.
void quietLibrary()
{
    static const bool quiet = [] {
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain,
                static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                    G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_CRITICAL),
                dropLibraryMessages, nullptr);
        return true;
    }();
    (void)quiet;
}

// The path must not be null, since the view measures it up to its terminator; both callers test
// that first.
std::string utf8Path(const WCHAR* path) { return utf16ToUtf8(std::u16string_view(path)); }

// Element names of a compound file compare without regard to case.
char16_t foldCase(char16_t c) { return c >= u'a' && c <= u'z' ? c - 32 : c; }
// foldCase touches a-z alone, so "Data" and "DATA" are one name while names that differ in an
// accented letter's case stay two. The size test comes first so that std::equal does not read past
// the end of b.
bool sameName(const std::u16string& a, const std::u16string& b)
{
    return a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(),
            [](char16_t x, char16_t y) { return foldCase(x) == foldCase(y); });
}

// A name a compound file can hold: 1 to 31 characters, none of "/\:!".
bool validName(const OLECHAR* name)
{
    if (!name || !*name)
        return false;
    // Counts UTF-16 units, so a character written as a surrogate pair uses up two of the places.
    size_t n = 0;
    for (const OLECHAR* p = name; *p; ++p, ++n) {
        if (*p == u'/' || *p == u'\\' || *p == u':' || *p == u'!')
            return false;
    }
    return n <= STG_MAX_NAME;
}

// STGM_READ is zero and cannot be tested as a bit; a mode with neither write bit set therefore
// means read-only.
bool writable(DWORD mode) { return (mode & (STGM_WRITE | STGM_READWRITE)) != 0; }

// What every object of one tree shares: the file, how it was opened and
// whether the tree changed since it was read or written.
struct TreeState {
    // UTF-8, converted once when the tree is made; the same string serves reading the file and
    // replacing it.
    std::string path;
    // Checked by every call that changes the tree. Clearing it also keeps the root's last Release
    // from writing.
    bool writable = false;
    // When set, changes reach the file through Commit of the root alone, and whatever was not
    // committed is dropped with the tree.
    bool transacted = false;
    // Set by a change in any storage or stream of the tree, cleared when writeFile has put the
    // bytes in place.
    bool dirty = false;
};

using Bytes = std::vector<uint8_t>;

class CompoundStorage;

// A cursor over a byte vector that it shares with the storage's entry, with other streams opened
// from that entry and with clones. A write through one is seen by the others at once, while each
// keeps its own position. The shared pointers keep the content and tree state alive even after the
// entry is removed or the root is gone.
class CompoundStream final : public IStream {
public:
    CompoundStream(
        std::shared_ptr<Bytes> bytes, std::shared_ptr<TreeState> tree, std::u16string name)
        : bytes_(std::move(bytes)), tree_(std::move(tree)), name_(std::move(name))
    {
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        // The count is kept in a local because refs_ no longer exists once the object has deleted
        // itself.
        ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT Read(void* target, ULONG size, ULONG* read) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        // Reading at or past the end succeeds with a count of 0, and a read across the end is cut
        // short: with 10 bytes, position 8 and size 5, n is 2 and the position becomes 10. Callers
        // must look at the count, not the result, to notice the end.
        ULONG n = 0;
        if (position_ < bytes_->size())
            n = static_cast<ULONG>(std::min<uint64_t>(size, bytes_->size() - position_));
        if (n)
            std::memcpy(target, bytes_->data() + position_, n);
        position_ += n;
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT Write(const void* data, ULONG size, ULONG* written) override
    {
        // Cleared before the checks so that each error return below leaves a count of 0.
        if (written)
            *written = 0;
        if (!data)
            return STG_E_INVALIDPOINTER;
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        // The 64-bit sum cannot wrap: Seek keeps the position below 2^63 and size has 32 bits.
        const uint64_t end = position_ + size;
        if (end > static_cast<uint64_t>(kLargestStream))
            return STG_E_MEDIUMFULL;
        try {
            // A position past the end leaves a gap that resize fills with zeros: 4 bytes of
            // content, position 10 and 2 bytes to write give 12 bytes, six of them zeros between
            // old and new. The position and the dirty flag change after this step, so a failed
            // allocation leaves the stream as it was.
            if (end > bytes_->size())
                bytes_->resize(end);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        if (size)
            std::memcpy(bytes_->data() + position_, data, size);
        position_ = end;
        tree_->dirty = true;
        if (written)
            *written = size;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        int64_t base = 0;
        if (origin == STREAM_SEEK_CUR)
            base = static_cast<int64_t>(position_);
        else if (origin == STREAM_SEEK_END)
            base = static_cast<int64_t>(bytes_->size());
        else if (origin != STREAM_SEEK_SET)
            return STG_E_INVALIDFUNCTION;
        const int64_t target = base + move.QuadPart;
        // The start of the stream is the one limit; a target past the end is allowed and the
        // content grows only when something is written there. With 100 bytes, STREAM_SEEK_END and
        // a move of -20 give 80. A refused move leaves the position alone.
        if (target < 0)
            return STG_E_INVALIDFUNCTION;
        position_ = static_cast<uint64_t>(target);
        if (newPosition)
            newPosition->QuadPart = position_;
        return S_OK;
    }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        if (size.QuadPart > static_cast<uint64_t>(kLargestStream))
            return STG_E_MEDIUMFULL;
        try {
            // Growth adds zeros and shrinking cuts the tail. The position stays where it is, so
            // after a cut it may lie past the end, which Read and Write both handle.
            bytes_->resize(size.QuadPart);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        tree_->dirty = true;
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER size, ULARGE_INTEGER* read,
        ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        uint64_t n = 0;
        // The size is cut to what remains, so a caller can ask for a huge size to copy the rest of
        // the stream.
        if (position_ < bytes_->size())
            n = std::min<uint64_t>(size.QuadPart, bytes_->size() - position_);
        uint64_t done = 0;
        HRESULT hr = S_OK;
        while (done < n) {
            // Pieces of at most 1 MiB keep each count within a ULONG; 2.5 MiB goes out as 1, 1 and
            // 0.5 MiB.
            const ULONG chunk = static_cast<ULONG>(std::min<uint64_t>(n - done, 1u << 20));
            ULONG put = 0;
            hr = target->Write(bytes_->data() + position_ + done, chunk, &put);
            done += put;
            // A target that reports success but takes nothing would otherwise keep this loop
            // running for ever.
            if (FAILED(hr) || put == 0)
                break;
        }
        position_ += n;
        if (read)
            read->QuadPart = n;
        if (written)
            written->QuadPart = done;
        return hr;
    }
    // Writes go straight into the shared bytes, so a stream has nothing of its own pending; the
    // file is written by the root storage.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        // The shared helper goes first; if it refuses the arguments, nothing is stored in stat
        // here.
        if (HRESULT hr = vxStatWithName(stat, flags, name_); FAILED(hr))
            return hr;
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = bytes_->size();
        return S_OK;
    }
    HRESULT Clone(IStream** clone) override
    {
        if (!clone)
            return STG_E_INVALIDPOINTER;
        // The copy shares the content rather than duplicating it, starts at the same position and
        // moves independently from then on.
        auto* copy = new (std::nothrow) CompoundStream(bytes_, tree_, name_);
        if (!copy)
            return STG_E_INSUFFICIENTMEMORY;
        copy->position_ = position_;
        *clone = copy;
        return S_OK;
    }

private:
    // Private, so a stream can neither live on the stack nor be deleted from outside; Release is
    // the way it ends.
    ~CompoundStream() = default;

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<Bytes> bytes_;
    std::shared_ptr<TreeState> tree_;
    std::u16string name_;
    uint64_t position_ = 0;
};

// One storage of the tree, the root or a nested one, with its children in entries_. A parent owns
// one reference to each sub-storage, and all nodes share one TreeState. Children hold no reference
// to their parent, so the root can go, and write the file, while sub-storages and streams are
// still held; changes made through those afterwards are not written.
class CompoundStorage final : public IStorage {
public:
    CompoundStorage(std::shared_ptr<TreeState> tree, std::u16string name, bool root)
        : tree_(std::move(tree)), name_(std::move(name)), root_(root)
    {
    }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStorage) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        ULONG left = --refs_;
        // Release can return nothing but the count, so the result of this write is not reported; a
        // caller that needs to know calls Commit first. A successful Commit clears dirty, which
        // spares the second write here.
        if (left == 0) {
            // Direct mode: the changes reach the file when the root goes.
            if (root_ && tree_->writable && !tree_->transacted && tree_->dirty)
                writeFile();
            delete this;
        }
        return left;
    }

    HRESULT CreateStream(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
        IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (reserved1 || reserved2)
            return STG_E_INVALIDPARAMETER;
        if (!validName(name))
            return STG_E_INVALIDNAME;
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        Entry* old = find(name);
        // With STGM_CREATE an element of the same name is replaced, whether it is a stream or a
        // storage; without it the name must be free.
        if (old && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        auto bytes = std::make_shared<Bytes>();
        // Made before the old element is removed, so that running out of memory here leaves the
        // tree unchanged.
        auto* made = new (std::nothrow) CompoundStream(bytes, tree_, name);
        if (!made)
            return STG_E_INSUFFICIENTMEMORY;
        // Must come before push_back, which may move the entries and leave old pointing at freed
        // memory. A stream still open on the old entry keeps its own bytes, now detached from the
        // tree.
        if (old)
            remove(old);
        entries_.push_back(Entry{name, nullptr, std::move(bytes)});
        tree_->dirty = true;
        *stream = made;
        return S_OK;
    }
    HRESULT OpenStream(
        const OLECHAR* name, void* reserved1, DWORD, DWORD reserved2, IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (reserved1 || reserved2)
            return STG_E_INVALIDPARAMETER;
        // No check with validName is needed: a name that cannot be stored simply is not found.
        if (!name)
            return STG_E_INVALIDNAME;
        Entry* entry = find(name);
        // A storage under this name counts as not found, just as OpenStorage treats a stream.
        if (!entry || entry->storage)
            return STG_E_FILENOTFOUND;
        // The mode given by the caller is not consulted; whether the stream accepts writes depends
        // on how the whole file was opened.
        auto* made = new (std::nothrow) CompoundStream(entry->bytes, tree_, entry->name);
        if (!made)
            return STG_E_INSUFFICIENTMEMORY;
        *stream = made;
        return S_OK;
    }
    HRESULT CreateStorage(const OLECHAR* name, DWORD mode, DWORD reserved1, DWORD reserved2,
        IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (reserved1 || reserved2)
            return STG_E_INVALIDPARAMETER;
        if (!validName(name))
            return STG_E_INVALIDNAME;
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        Entry* old = find(name);
        if (old && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        // Starts with one reference, which passes to the entry below. As in CreateStream, the new
        // object exists before the old one is dropped.
        auto* made = new (std::nothrow) CompoundStorage(tree_, name, false);
        if (!made)
            return STG_E_INSUFFICIENTMEMORY;
        if (old)
            remove(old);
        entries_.push_back(Entry{name, made, nullptr});
        tree_->dirty = true;
        made->AddRef();  // the caller's; the tree holds the first
        *storage = made;
        return S_OK;
    }
    HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD, SNB exclude, DWORD reserved,
        IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (priority || exclude || reserved)
            return STG_E_INVALIDPARAMETER;
        if (!name)
            return STG_E_INVALIDNAME;
        Entry* entry = find(name);
        if (!entry || !entry->storage)
            return STG_E_FILENOTFOUND;
        // Each open returns the same object with one more reference, so all holders work on one
        // list of children and one class id.
        entry->storage->AddRef();
        *storage = entry->storage;
        return S_OK;
    }
    HRESULT CopyTo(
        DWORD excludeCount, const IID* excludeIds, SNB excludeNames, IStorage* target) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        // Copying a storage into itself would change entries_ while the loop below walks it.
        if (target == this)
            return STG_E_ACCESSDENIED;
        if (excludeCount || excludeIds || excludeNames)
            return STG_E_INVALIDPARAMETER;
        // Merges into the target: elements with the same name are replaced by the helpers, others
        // there stay. The first failure ends the copy, and what was copied before it remains in
        // the target.
        for (const Entry& entry : entries_) {
            HRESULT hr = entry.storage ? copyStorage(entry, target) : copyStream(entry, target);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override
    {
        return E_NOTIMPL;
    }
    // Writes the whole tree whatever the dirty flag says, in direct and transacted mode alike, and
    // hands the caller the result.
    HRESULT Commit(DWORD) override
    {
        if (!root_ || !tree_->writable)
            return S_OK;  // a sub-storage's changes are the root's to write
        return writeFile();
    }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(const OLECHAR* name) override
    {
        if (!name)
            return STG_E_INVALIDNAME;
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        Entry* entry = find(name);
        if (!entry)
            return STG_E_FILENOTFOUND;
        remove(entry);
        tree_->dirty = true;
        return S_OK;
    }
    HRESULT RenameElement(const OLECHAR* oldName, const OLECHAR* newName) override
    {
        if (!oldName || !validName(newName))
            return STG_E_INVALIDNAME;
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        Entry* entry = find(oldName);
        if (!entry)
            return STG_E_FILENOTFOUND;
        // find ignores case, so the new name must be free in that sense too; two entries that
        // match each other would leave the second out of reach.
        if (find(newName))
            return STG_E_ACCESSDENIED;
        entry->name = newName;
        tree_->dirty = true;
        return S_OK;
    }
    HRESULT SetElementTimes(
        const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID clsid) override
    {
        if (!tree_->writable)
            return STG_E_ACCESSDENIED;
        clsid_ = clsid;
        tree_->dirty = true;
        return S_OK;
    }
    HRESULT SetStateBits(DWORD, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (HRESULT hr = vxStatWithName(stat, flags, name_); FAILED(hr))
            return hr;
        stat->type = STGTY_STORAGE;
        stat->clsid = clsid_;
        return S_OK;
    }

    // Reads the children of a storage of the file; false for a damaged one.
    bool readFrom(GsfInfile* dir, int depth);
    // Writes the tree into a compound file in memory.
    bool writeTo(GsfOutfile* dir) const;
    // Unlike SetClass this needs no write access and leaves dirty alone, so opening a file and
    // releasing it unchanged does not rewrite it.
    void setClassOnRead(const CLSID& clsid) { clsid_ = clsid; }

private:
    // Exactly one of storage and bytes is set, and a non-null storage is what marks a sub-storage.
    // The pointer is raw: moving or erasing an Entry does not touch the count, so whoever drops an
    // entry must call Release on it.
    struct Entry {
        std::u16string name;
        CompoundStorage* storage;      // a sub-storage, one reference held here
        std::shared_ptr<Bytes> bytes;  // a stream's content
    };

    // Gives back the tree's references, which takes the subtree down recursively; a sub-storage
    // that a caller still holds lives on.
    ~CompoundStorage()
    {
        for (Entry& entry : entries_)
            if (entry.storage)
                entry.storage->Release();
    }

    // The name must not be null. The result points into entries_ and is good only until an entry
    // is added or removed.
    Entry* find(const OLECHAR* name)
    {
        const std::u16string key(name);
        for (Entry& entry : entries_)
            if (sameName(entry.name, key))
                return &entry;
        return nullptr;
    }
    void remove(Entry* entry)
    {
        if (entry->storage)
            entry->storage->Release();
        // The distance from the start of the vector is the index to erase, so entry must point
        // into this storage's entries_. Other Entry pointers are stale afterwards.
        entries_.erase(entries_.begin() + (entry - entries_.data()));
    }

    static HRESULT copyStream(const Entry& entry, IStorage* target)
    {
        IStream* out = nullptr;
        HRESULT hr = target->CreateStream(
            entry.name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &out);
        if (FAILED(hr))
            return hr;
        ULONG written = 0;
        // Nothing is lost in the cast, as Write, SetSize and readFrom all hold a stream to
        // kLargestStream.
        const ULONG n = static_cast<ULONG>(entry.bytes->size());
        hr = out->Write(entry.bytes->data(), n, &written);
        out->Release();
        // A target may report success for a partial write; the count is compared so that a
        // truncated copy counts as a failure.
        return FAILED(hr) ? hr : (written == n ? S_OK : STG_E_WRITEFAULT);
    }
    static HRESULT copyStorage(const Entry& entry, IStorage* target)
    {
        IStorage* out = nullptr;
        HRESULT hr = target->CreateStorage(
            entry.name.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_WRITE, 0, 0, &out);
        if (FAILED(hr))
            return hr;
        // CopyTo and this helper call each other, one level of the tree per round. The new storage
        // is released on success and failure alike.
        hr = entry.storage->CopyTo(0, nullptr, nullptr, out);
        out->Release();
        return hr;
    }

    HRESULT writeFile();

    // The first reference belongs to the caller of StgOpenStorage or StgCreateDocfile for a root,
    // and to the parent's entry for a sub-storage.
    std::atomic<ULONG> refs_{1};
    std::shared_ptr<TreeState> tree_;
    std::u16string name_;
    // Marks the one node that may write the file.
    bool root_;
    CLSID clsid_{};
    // Kept in the order read or added, which is also the order writeTo uses.
    std::vector<Entry> entries_;
};

// Deep enough for any tree a report file holds, shallow enough that a
// crafted file cannot exhaust the stack.
constexpr int kDeepestTree = 64;

bool CompoundStorage::readFrom(GsfInfile* dir, int depth)
{
    // The root is read at depth 0, so storages nested 64 levels below it still pass and the 65th
    // makes the file count as damaged.
    if (depth > kDeepestTree)
        return false;
    const int count = gsf_infile_num_children(dir);
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(dir, i);
        GRef<GsfInput> child(gsf_infile_child_by_index(dir, i));
        if (!name || !child)
            return false;
        std::u16string wide = utf8ToUtf16(name);
        // Lookups depend on names that are present and unique without regard to case, so a file
        // that breaks this is refused.
        if (wide.empty() || find(wide.c_str()))
            return false;
        // The type test alone does not tell storages from streams, so the child count decides:
        // negative means a stream, while 0 is an empty storage.
        if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0) {
            auto* sub = new (std::nothrow) CompoundStorage(tree_, wide, false);
            if (!sub)
                return false;
            // Added before its children are read, so that after a failure further down the tree
            // owns the new storage and frees it with the rest.
            entries_.push_back(Entry{wide, sub, nullptr});
            if (!sub->readFrom(GSF_INFILE(child.get()), depth + 1))
                return false;
            continue;
        }
        const gsf_off_t size = gsf_input_size(child);
        // Checked before allocating, because the size comes from the file; the limit also lets
        // later code hold it in a ULONG.
        if (size < 0 || size > kLargestStream)
            return false;
        auto bytes = std::make_shared<Bytes>();
        try {
            bytes->resize(static_cast<size_t>(size));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // An empty stream skips the read, since there are no bytes to fetch and a null answer
        // would look like an error.
        if (size > 0 && !gsf_input_read(child, static_cast<size_t>(size), bytes->data()))
            return false;
        entries_.push_back(Entry{wide, nullptr, std::move(bytes)});
    }
    return true;
}

bool CompoundStorage::writeTo(GsfOutfile* dir) const
{
    for (const Entry& entry : entries_) {
        const std::string name = utf16ToUtf8(entry.name);
        GRef<GsfOutput> child(gsf_outfile_new_child(dir, name.c_str(), entry.storage != nullptr));
        if (!child)
            return false;
        // A storage writes its children into the new child by recursion. An empty stream needs no
        // write: creating and closing the child is enough to record it.
        bool ok = entry.storage ? entry.storage->writeTo(GSF_OUTFILE(child.get()))
                                : entry.bytes->empty() ||
                gsf_output_write(child, entry.bytes->size(), entry.bytes->data());
        // The close stands first in the test so that it also runs when writing the content failed.
        if (!gsf_output_close(child) || !ok)
            return false;
    }
    return true;
}

// Builds the complete file in memory before touching the disk, so a failure while building leaves
// both the existing file and the dirty flag as they were.
HRESULT CompoundStorage::writeFile()
{
    GRef<GsfOutput> memory(gsf_output_memory_new());
    if (!memory)
        return STG_E_INSUFFICIENTMEMORY;
    bool ok = false;
    {
        // The inner block makes the writer let go of the memory output before its bytes are
        // fetched below.
        GRef<GsfOutfile> file(gsf_outfile_msole_new(memory));
        if (!file)
            return STG_E_INSUFFICIENTMEMORY;
        // The class id goes out as the raw bytes of the CLSID, and StgOpenStorage reads it with
        // the same cast, so it comes back unchanged.
        gsf_outfile_msole_set_class_id(
            GSF_OUTFILE_MSOLE(file.get()), reinterpret_cast<const guint8*>(&clsid_));
        ok = writeTo(file);
        // Closing completes the compound file in memory, so it must precede reading the size and
        // bytes. It is called before ok is looked at and so runs after a failed writeTo too.
        ok = gsf_output_close(GSF_OUTPUT(file.get())) && ok;
    }
    if (!ok)
        return STG_E_WRITEFAULT;
    const gsf_off_t size = gsf_output_size(memory);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    if (size < 0 || (size > 0 && !bytes))
        return STG_E_WRITEFAULT;
    const VxBytes whole{bytes, static_cast<size_t>(size)};
    const int failure = vxReplaceFile(tree_->path, "rfe", &whole, 1);
    // vxReplaceFile answers 0 or an errno value. A missing folder, a refused access and a full
    // disk or quota get their own storage errors; the remaining values become a write fault.
    if (failure == ENOENT || failure == ENOTDIR)
        return STG_E_PATHNOTFOUND;
    if (failure == EACCES || failure == EPERM || failure == EROFS)
        return STG_E_ACCESSDENIED;
    if (failure == ENOSPC || failure == EDQUOT)
        return STG_E_MEDIUMFULL;
    if (failure != 0)
        return STG_E_WRITEFAULT;
    // Reached only once the file is in place. After a failed Commit the flag stays as it was, so
    // in direct mode a changed tree is tried again at the root's last Release.
    tree_->dirty = false;
    return S_OK;
}

}  // namespace

// S_FALSE, for a file with other content or fewer than eight bytes, is a success code that FAILED
// does not catch; callers must compare with S_OK. A file that cannot be opened gives an error
// instead.
HRESULT StgIsStorageFile(const WCHAR* path)
{
    if (!path)
        return STG_E_INVALIDNAME;
    FILE* file = std::fopen(utf8Path(path).c_str(), "rb");
    if (!file)
        return STG_E_FILENOTFOUND;
    uint8_t head[sizeof kSignature] = {};
    const size_t n = std::fread(head, 1, sizeof head, file);
    std::fclose(file);
    return n == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0 ? S_OK : S_FALSE;
}

HRESULT StgOpenStorage(const WCHAR* path, IStorage*, DWORD mode, SNB, DWORD, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!path || !*path)
        return STG_E_INVALIDNAME;
    HRESULT kind = StgIsStorageFile(path);
    // An existing file that is not a compound file is reported as STG_E_FILEALREADYEXISTS, which
    // keeps it apart from a missing one.
    if (kind != S_OK)
        return kind == S_FALSE ? STG_E_FILEALREADYEXISTS : kind;
    quietLibrary();
    auto tree = std::make_shared<TreeState>();
    tree->path = utf8Path(path);
    tree->writable = writable(mode);
    tree->transacted = (mode & STGM_TRANSACTED) != 0;
    GError* error = nullptr;
    GRef<GsfInput> input(gsf_input_stdio_new(tree->path.c_str(), &error));
    // The GError is freed at once because its text is not used; the null test on the object
    // decides.
    if (error)
        g_error_free(error);
    if (!input)
        return STG_E_FILENOTFOUND;
    error = nullptr;
    GRef<GsfInfile> file(gsf_infile_msole_new(input, &error));
    if (error)
        g_error_free(error);
    if (!file)
        return STG_E_DOCFILECORRUPT;
    // From here on a failure must go through Release, which frees the root and whatever part of
    // the tree was already read.
    auto* root = new (std::nothrow) CompoundStorage(tree, std::u16string(path), true);
    if (!root)
        return STG_E_INSUFFICIENTMEMORY;
    CLSID clsid{};
    if (gsf_infile_msole_get_class_id(
            GSF_INFILE_MSOLE(file.get()), reinterpret_cast<guint8*>(&clsid)))
        root->setClassOnRead(clsid);
    // Copies all content out of the file, so the libgsf objects can go on return and the file is
    // not held open while the storage is in use.
    if (!root->readFrom(file, 0)) {
        tree->writable = false;  // nothing to write back from a damaged file
        root->Release();
        return STG_E_DOCFILECORRUPT;
    }
    *storage = root;
    return S_OK;
}

HRESULT StgCreateDocfile(const WCHAR* path, DWORD mode, DWORD, IStorage** storage)
{
    if (!storage)
        return STG_E_INVALIDPOINTER;
    *storage = nullptr;
    if (!path || !*path)
        return STG_E_INVALIDNAME;
    auto tree = std::make_shared<TreeState>();
    tree->path = utf8Path(path);
    // A test for existence and no more: the file itself appears when writeFile runs, at Commit or
    // at the root's last Release.
    if (!(mode & STGM_CREATE) && ::access(tree->path.c_str(), F_OK) == 0)
        return STG_E_FILEALREADYEXISTS;
    // The write bits of mode are not consulted, as a new file must be writable to be of use.
    tree->writable = true;
    // A new file opened this way and released without a Commit does not appear on disk, despite
    // the dirty flag set below.
    tree->transacted = (mode & STGM_TRANSACTED) != 0;
    tree->dirty = true;  // a new file is written even when it stays empty
    auto* root = new (std::nothrow) CompoundStorage(tree, std::u16string(path), true);
    if (!root)
        return STG_E_INSUFFICIENTMEMORY;
    *storage = root;
    return S_OK;
}
