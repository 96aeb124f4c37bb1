// The portable storage format: the tree of RFPortableStorage nodes and
// RFPortableStream leaves that stands for a file or a memory image while it
// is open, its reader and its writer.
//
// References: a storage's list holds one reference on each of its streams
// and sub-storages; a new element goes to its creator with a second one.
// When a storage goes, its list lets go of its elements: one still held by
// someone else is cut loose from the tree and lives on until its last
// release, instead of being freed under its holder.

#include "engine/files/portable_storage.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/utf.h"
#include "platform/com/file_replace.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/path_name.h"
#include "platform/nls/code_pages.h"
#include "runtime/memory/heap.h"
#include "runtime/memory/mem_context.h"

namespace {

const VxTypeRecord kContentRecord = {"Bytes", "allocate", "deallocate", "portable_storage", 0};

// Blocks of a megabyte and more are the process heap's large blocks, whose
// pages lie in regions backed by huge pages where the system has them and
// stay resident for reuse once freed: a large report file's rows are written
// into memory that an earlier save or load may have touched already, and
// first touches of fresh pages are what writing them costs most.
template <class T>
struct ContentAllocator {
    using value_type = T;
    static constexpr size_t kLarge = size_t{1} << 20;

    ContentAllocator() = default;
    template <class U>
    ContentAllocator(const ContentAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > SIZE_MAX / sizeof(T))
            throw std::bad_alloc();
        if (n * sizeof(T) < kLarge)
            return static_cast<T*>(::operator new(n * sizeof(T)));
        void* block = VxHeap_alloc(n * sizeof(T), &kContentRecord, nullptr);
        if (!block)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* p, size_t n) noexcept
    {
        if (n * sizeof(T) < kLarge)
            ::operator delete(p);
        else
            VxHeap_free(p);
    }
    // Bytes made by growing are left as they come: they are written next.
    template <class U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
    template <class U>
    bool operator==(const ContentAllocator<U>&) const noexcept
    {
        return true;
    }
};

using Bytes = std::vector<uint8_t, ContentAllocator<uint8_t>>;

// The bytes a tree was read from, shared by the streams read from them: a
// memory image, or a file that stays open while the tree refers to it and
// is read where a stream's content lies, so that opening a file reads only
// its records and a stream's reader gets its content in the pieces it asks
// for.
class Source {
public:
    virtual ~Source() = default;
    size_t size() const { return size_; }
    // n bytes from `offset` on (within the size) into `target`; false when
    // they cannot be read.
    virtual bool read(size_t offset, void* target, size_t n) const = 0;

protected:
    size_t size_ = 0;
};

class MemorySource final : public Source {
public:
    // Null when memory runs out.
    static std::shared_ptr<MemorySource> copyOf(const void* bytes, size_t size)
    {
        auto source = std::make_shared<MemorySource>();
        source->data_.reset(new (std::nothrow) uint8_t[size ? size : 1]);
        if (!source->data_)
            return nullptr;
        if (size)
            std::memcpy(source->data_.get(), bytes, size);
        source->size_ = size;
        return source;
    }
    bool read(size_t offset, void* target, size_t n) const override
    {
        if (n)
            std::memcpy(target, data_.get() + offset, n);
        return true;
    }

private:
    std::unique_ptr<uint8_t[]> data_;
};

// A file read in place.  It is opened sharing every access, so that it
// stands in nobody's way, and a read fails once the file's size or time of
// last change is no longer what it was when it was opened: a tree never
// mixes the bytes of two versions of a file.  (A save replaces the file by
// a new one and leaves the one open here as it was.)
class FileSource final : public Source {
public:
    // Null when the file cannot be opened, or is too large for a report file.
    static std::shared_ptr<FileSource> open(const WCHAR* path)
    {
        HANDLE file =
            CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return nullptr;
        auto source = std::make_shared<FileSource>(file);
        LARGE_INTEGER size{};
        // Stream lengths are 32-bit: a larger file is no report file.
        if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 || size.QuadPart > 0xFFFFFFFF ||
            !GetFileTime(file, nullptr, nullptr, &source->written_))
            return nullptr;
        source->size_ = static_cast<size_t>(size.QuadPart);
        return source;
    }
    explicit FileSource(HANDLE file) : file_(file) { }
    ~FileSource() override { CloseHandle(file_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    bool read(size_t offset, void* target, size_t n) const override
    {
        LARGE_INTEGER size{};
        FILETIME written{};
        if (!GetFileSizeEx(file_, &size) || static_cast<uint64_t>(size.QuadPart) != size_ ||
            !GetFileTime(file_, nullptr, nullptr, &written) ||
            written.dwLowDateTime != written_.dwLowDateTime ||
            written.dwHighDateTime != written_.dwHighDateTime)
            return false;
        auto* bytes = static_cast<uint8_t*>(target);
        while (n > 0) {
            const auto want = static_cast<DWORD>(std::min<size_t>(n, 1u << 30));
            OVERLAPPED at{};
            at.Offset = static_cast<DWORD>(offset);
            at.OffsetHigh = static_cast<DWORD>(uint64_t{offset} >> 32);
            DWORD got = 0;
            if (!ReadFile(file_, bytes, want, &got, &at) || got != want)
                return false;
            bytes += got;
            offset += got;
            n -= got;
        }
        return true;
    }

private:
    HANDLE file_;
    FILETIME written_{};
};

// A stream's content: a part of the source the tree was read from until the
// stream is first written, then bytes of its own.
class Content {
public:
    size_t size() const { return source_ ? length_ : own_.size(); }
    // n bytes from `at` on (within the size); false when the source cannot
    // deliver them.
    bool read(size_t at, void* target, size_t n) const
    {
        if (!source_) {
            std::memcpy(target, own_.data() + at, n);
            return true;
        }
        return source_->read(offset_ + at, target, n);
    }
    void refer(std::shared_ptr<const Source> source, size_t offset, size_t length)
    {
        source_ = std::move(source);
        offset_ = offset;
        length_ = length;
        own_.clear();
    }
    // The content as bytes of its own, for writing or for an image of the
    // tree; false when the source cannot deliver them.
    bool load()
    {
        if (!source_)
            return true;
        Bytes bytes(length_);
        if (length_ && !source_->read(offset_, bytes.data(), length_))
            return false;
        own_ = std::move(bytes);
        source_.reset();
        return true;
    }
    // The bytes of its own (load() first).
    Bytes& own() { return own_; }
    const Bytes& own() const { return own_; }

private:
    std::shared_ptr<const Source> source_;
    size_t offset_ = 0;
    size_t length_ = 0;
    Bytes own_;
};

constexpr uint32_t kUnicodeSignatureBytes = 130;
constexpr uint32_t kAnsiSignatureBytes = 65;
constexpr size_t kSignatureChars = 65;
static_assert(sizeof(RF_PORTABLE_SIGNATURE) / sizeof(char16_t) == kSignatureChars + 1);
// Deep enough for every tree a report file holds, shallow enough that a
// crafted file cannot exhaust the stack.
constexpr int kDeepestTree = 64;
// The mode of the streams that CopyTo creates: create, share-exclusive,
// write.
constexpr DWORD kCopyStreamMode = 0x1011;
// Answered by the nodes of this format only, so that a storage can be known
// for one of them.
constexpr IID kPortableStorageId = {
    0x5646E5A1, 0x7E11, 0x4F0C, {0x9B, 0x2D, 0x52, 0x46, 0x50, 0x53, 0x54, 0x47}};

class RFPortableStorage;

class RFPortableStream final : public IStream {
public:
    RFPortableStream(RFPortableStorage* owner, std::u16string name)
        : owner_(owner), name_(std::move(name))
    {
    }

    const std::u16string& name() const { return name_; }
    const Content& content() const { return content_; }
    // The content as bytes in memory: false when its file cannot deliver
    // them.
    bool loadContent() { return content_.load(); }
    // A stream that nobody else holds open is read from its start again.
    void rewindUnlessOpen()
    {
        if (refs_ == 1)
            readPosition_ = 0;
    }
    // Content read from a file: a later Write writes from its start.
    void referTo(std::shared_ptr<const Source> source, size_t offset, size_t length)
    {
        content_.refer(std::move(source), offset, length);
    }
    void detach() { owner_ = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStream) {
            AddRef();
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override;

    HRESULT Read(void* target, ULONG count, ULONG* read) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        if (read)
            *read = 0;
        ULONG n = 0;
        if (readPosition_ < content_.size())
            n = static_cast<ULONG>(std::min<size_t>(count, content_.size() - readPosition_));
        if (n && !content_.read(readPosition_, target, n))
            return STG_E_READFAULT;
        readPosition_ += n;
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT Write(const void* data, ULONG count, ULONG* written) override
    {
        if (written)
            *written = 0;
        if (!data && count)
            return STG_E_INVALIDPOINTER;
        const size_t end = writePosition_ + count;
        if (end > 0xFFFFFFFFu)
            return STG_E_MEDIUMFULL;
        const auto* bytes = static_cast<const uint8_t*>(data);
        try {
            if (!content_.load())
                return STG_E_READFAULT;
            Bytes& own = content_.own();
            if (end > own.size())
                own.resize(end);
            if (count)
                std::memcpy(own.data() + writePosition_, bytes, count);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        writePosition_ = end;
        if (written)
            *written = count;
        return S_OK;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        writePosition_ = 0;
        if (size.QuadPart > 0xFFFFFFFFu)
            return STG_E_MEDIUMFULL;
        try {
            if (!content_.load())
                return STG_E_READFAULT;
            content_.own().reserve(size.QuadPart);
        } catch (const std::bad_alloc&) {
            return STG_E_INSUFFICIENTMEMORY;
        }
        return S_OK;
    }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
        ULARGE_INTEGER* written) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        const size_t n = static_cast<size_t>(std::min<uint64_t>(count.QuadPart, content_.size()));
        // In pieces, so that a content read in place is not loaded whole.
        constexpr size_t kPiece = 1 << 16;
        Bytes piece(std::min(n, kPiece));
        size_t done = 0;
        while (done < n) {
            const size_t step = std::min(n - done, kPiece);
            if (!content_.read(done, piece.data(), step))
                return STG_E_READFAULT;
            for (size_t put = 0; put < step;) {
                ULONG wrote = 0;
                HRESULT hr =
                    target->Write(piece.data() + put, static_cast<ULONG>(step - put), &wrote);
                if (FAILED(hr))
                    return hr;
                if (wrote == 0)
                    return STG_E_WRITEFAULT;
                put += wrote;
            }
            done += step;
        }
        if (read)
            read->QuadPart = n;
        if (written)
            written->QuadPart = done;
        return S_OK;
    }
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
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
        if (HRESULT hr = vxStatWithName(stat, flags, name_); FAILED(hr))
            return hr;
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = content_.size();
        return S_OK;
    }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    ~RFPortableStream() = default;

    std::atomic<ULONG> refs_{1};
    RFPortableStorage* owner_;
    std::u16string name_;
    Content content_;
    size_t readPosition_ = 0;
    size_t writePosition_ = 0;
};

// Where the tree of a root goes when it is committed.
struct RootFile {
    std::string path;        // the file the tree is written to
    bool removeUncommitted;  // a private temporary file, removed unless committed
    bool committed = false;
};

class RFPortableStorage;
// A new storage node named `name`: with a parent, a sub-storage (kind 1)
// linked at the end of the parent's children, whose list holds its one
// reference; without, a root of `type` whose one reference is the
// caller's.  STG_E_INVALIDNAME, and nothing made, for a null name.
HRESULT rfPortableNewStorage(
    RFPortableStorage** node, const WCHAR* name, RFPortableStorage* parent, DWORD type);

class RFPortableStorage final : public IStorage {
public:
    RFPortableStorage(RFPortableStorage* parent, std::u16string name, DWORD type)
        : parent_(parent), name_(std::move(name)), type_(type)
    {
    }

    const std::u16string& name() const { return name_; }
    DWORD type() const { return type_; }
    bool isRoot() const { return parent_ == nullptr; }
    void setFile(std::unique_ptr<RootFile> file) { file_ = std::move(file); }

    // Links a new stream (one reference, the list's) at the end of the list.
    RFPortableStream* appendStream(std::u16string name)
    {
        auto* stream = new (std::nothrow) RFPortableStream(this, std::move(name));
        if (stream)
            streams_.push_back(stream);
        return stream;
    }
    RFPortableStorage* appendStorage(std::u16string name)
    {
        auto* storage =
            new (std::nothrow) RFPortableStorage(this, std::move(name), RF_PORTABLE_KIND_FILE);
        if (storage)
            children_.push_back(storage);
        return storage;
    }
    void unlinkStream(RFPortableStream* stream)
    {
        streams_.erase(std::remove(streams_.begin(), streams_.end(), stream), streams_.end());
    }

    const std::vector<RFPortableStream*>& streams() const { return streams_; }
    const std::vector<RFPortableStorage*>& children() const { return children_; }

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IStorage || riid == kPortableStorageId) {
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
        if (refs_ == 0)
            return 0;
        ULONG left = --refs_;
        if (left == 0) {
            if (parent_)
                parent_->unlinkStorage(this);
            delete this;
        }
        return left;
    }

    HRESULT CreateStream(
        const OLECHAR* name, DWORD, DWORD reserved1, DWORD reserved2, IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (!name || reserved1 || reserved2)
            return STG_E_INVALIDPARAMETER;
        if (RFPortableStream* old = findStream(name)) {
            unlinkStream(old);
            old->detach();
            old->Release();
        }
        RFPortableStream* made = appendStream(name);
        if (!made)
            return STG_E_INSUFFICIENTMEMORY;
        made->AddRef();
        *stream = made;
        return S_OK;
    }
    HRESULT OpenStream(
        const OLECHAR* name, void* reserved1, DWORD, DWORD reserved2, IStream** stream) override
    {
        if (!stream)
            return STG_E_INVALIDPOINTER;
        *stream = nullptr;
        if (!name || reserved1 || reserved2)
            return STG_E_INVALIDPARAMETER;
        RFPortableStream* found = findStream(name);
        if (!found)
            return STG_E_FILENOTFOUND;
        found->rewindUnlessOpen();
        found->AddRef();
        *stream = found;
        return S_OK;
    }
    HRESULT CreateStorage(const OLECHAR* name, DWORD, DWORD, DWORD, IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (!name)
            return STG_E_INVALIDNAME;
        if (RFPortableStorage* old = findStorage(name))
            old->cutLoose();
        RFPortableStorage* made = nullptr;
        if (HRESULT hr = rfPortableNewStorage(&made, name, this, RF_PORTABLE_KIND_FILE); FAILED(hr))
            return hr;
        made->AddRef();
        *storage = made;
        return S_OK;
    }
    HRESULT OpenStorage(const OLECHAR* name, IStorage* priority, DWORD, SNB exclude, DWORD reserved,
        IStorage** storage) override
    {
        if (!storage)
            return STG_E_INVALIDPOINTER;
        *storage = nullptr;
        if (priority || !name || exclude || reserved)
            return STG_E_INVALIDPARAMETER;
        RFPortableStorage* found = findStorage(name);
        if (!found)
            return STG_E_FILENOTFOUND;
        found->AddRef();
        *storage = found;
        return S_OK;
    }
    HRESULT CopyTo(
        DWORD excludeCount, const IID* excludeIds, SNB excludeNames, IStorage* target) override
    {
        if (!target)
            return STG_E_INVALIDPOINTER;
        if (target == this)
            return E_FAIL;
        if (excludeCount || excludeIds || excludeNames)
            return STG_E_INVALIDPARAMETER;
        for (RFPortableStream* stream : streams_) {
            IStream* out = nullptr;
            HRESULT hr = target->CreateStream(stream->name().c_str(), kCopyStreamMode, 0, 0, &out);
            if (FAILED(hr))
                return hr;
            ULARGE_INTEGER all{};
            all.QuadPart = stream->content().size();
            hr = stream->CopyTo(out, all, nullptr, nullptr);
            out->Release();
            if (FAILED(hr))
                return hr;
        }
        for (RFPortableStorage* child : children_) {
            IStorage* out = nullptr;
            HRESULT hr = target->CreateStorage(child->name().c_str(), 0, 0, 0, &out);
            if (FAILED(hr))
                return hr;
            hr = child->CopyTo(0, nullptr, nullptr, out);
            out->Release();
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override
    {
        return E_NOTIMPL;
    }
    HRESULT Commit(DWORD) override;
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT EnumElements(DWORD, void*, DWORD, IEnumSTATSTG**) override { return E_NOTIMPL; }
    HRESULT DestroyElement(const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT RenameElement(const OLECHAR*, const OLECHAR*) override { return E_NOTIMPL; }
    HRESULT SetElementTimes(
        const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override
    {
        return E_NOTIMPL;
    }
    HRESULT SetClass(REFCLSID clsid) override
    {
        clsid_ = clsid;
        return S_OK;
    }
    HRESULT SetStateBits(DWORD, DWORD) override { return S_OK; }
    HRESULT Stat(STATSTG* stat, DWORD flags) override
    {
        if (HRESULT hr = vxStatWithName(stat, flags, name_); FAILED(hr))
            return hr;
        stat->type = type_;
        stat->clsid = clsid_;
        return S_OK;
    }

private:
    ~RFPortableStorage()
    {
        for (RFPortableStream* stream : streams_) {
            stream->detach();
            stream->Release();
        }
        for (RFPortableStorage* child : children_) {
            child->parent_ = nullptr;
            child->Release();
        }
        if (file_ && file_->removeUncommitted && !file_->committed)
            std::remove(file_->path.c_str());
    }

    RFPortableStream* findStream(const OLECHAR* name) const
    {
        for (RFPortableStream* stream : streams_)
            if (stream->name() == name)
                return stream;
        return nullptr;
    }
    RFPortableStorage* findStorage(const OLECHAR* name) const
    {
        for (RFPortableStorage* child : children_)
            if (child->name() == name)
                return child;
        return nullptr;
    }
    void unlinkStorage(RFPortableStorage* child)
    {
        children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    }
    // Leaves the parent's list, which lets go of its reference.
    void cutLoose()
    {
        RFPortableStorage* parent = parent_;
        parent->unlinkStorage(this);
        parent_ = nullptr;
        Release();
    }

    std::atomic<ULONG> refs_{1};
    RFPortableStorage* parent_;
    std::u16string name_;
    DWORD type_;
    CLSID clsid_{};
    std::vector<RFPortableStream*> streams_;
    std::vector<RFPortableStorage*> children_;
    std::unique_ptr<RootFile> file_;  // a file tree's root only
};

HRESULT rfPortableNewStorage(
    RFPortableStorage** node, const WCHAR* name, RFPortableStorage* parent, DWORD type)
{
    *node = nullptr;
    if (!name)
        return STG_E_INVALIDNAME;
    *node = parent ? parent->appendStorage(name)
                   : new (std::nothrow) RFPortableStorage(nullptr, name, type);
    return *node ? S_OK : STG_E_INSUFFICIENTMEMORY;
}

ULONG RFPortableStream::Release()
{
    if (refs_ == 0)
        return 0;
    ULONG left = --refs_;
    if (left == 0) {
        if (owner_)
            owner_->unlinkStream(this);
        delete this;
    }
    return left;
}

// The image of a tree as pieces: the record headers in blocks of their
// own, the stream contents where they are (loaded into memory first when
// they still lie in the file the tree was read from).
class TreeImage {
public:
    explicit TreeImage(const RFPortableStorage* root)
    {
        Bytes& head = newHead();
        put32(head, kUnicodeSignatureBytes);
        for (size_t i = 0; i < kSignatureChars; ++i) {
            head.push_back(static_cast<uint8_t>(RF_PORTABLE_SIGNATURE[i]));
            head.push_back(static_cast<uint8_t>(RF_PORTABLE_SIGNATURE[i] >> 8));
        }
        record(root);
        put32(newHead(), RF_PORTABLE_END);
        for (size_t i = 0; i < heads_.size(); ++i)
            pieces_[headOf_[i]] = VxBytes{heads_[i].data(), heads_[i].size()};
        for (const VxBytes& piece : pieces_)
            size_ += piece.size;
    }

    const std::vector<VxBytes>& pieces() const { return pieces_; }
    size_t size() const { return size_; }
    // False when a content could not be read from its file.
    bool whole() const { return whole_; }

private:
    static void put32(Bytes& out, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    static void putName(Bytes& out, const std::u16string& name)
    {
        put32(out, static_cast<uint32_t>(2 * name.size() + 2));
        for (char16_t c : name) {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
    // A head is a piece as soon as it is made; its bytes stay where they
    // are, since the deque never moves its elements.
    Bytes& newHead()
    {
        heads_.emplace_back();
        pieces_.push_back(VxBytes{nullptr, 0});
        headOf_.push_back(pieces_.size() - 1);
        return heads_.back();
    }
    void content(RFPortableStream* stream)
    {
        whole_ = stream->loadContent() && whole_;
        pieces_.push_back(VxBytes{stream->content().own().data(), stream->content().size()});
    }
    // A storage record, then its streams' and sub-storages' records.
    void record(const RFPortableStorage* storage)
    {
        Bytes& head = newHead();
        put32(head, storage->type());
        putName(head, storage->name());
        put32(head, static_cast<uint32_t>(storage->children().size()));
        for (RFPortableStream* stream : storage->streams()) {
            Bytes& streamHead = newHead();
            put32(streamHead, RF_PORTABLE_KIND_STREAM);
            putName(streamHead, stream->name());
            put32(streamHead, static_cast<uint32_t>(stream->content().size()));
            content(stream);
        }
        for (const RFPortableStorage* child : storage->children())
            record(child);
    }

    std::deque<Bytes> heads_;
    std::vector<size_t> headOf_;
    std::vector<VxBytes> pieces_;
    size_t size_ = 0;
    bool whole_ = true;
};

HRESULT RFPortableStorage::Commit(DWORD)
{
    if (parent_)
        return E_FAIL;
    if (type_ == RF_PORTABLE_KIND_MEMORY || !file_)
        return E_NOTIMPL;
    try {
        const TreeImage image(this);
        if (!image.whole())
            return STG_E_READFAULT;
        if (vxReplaceFile(file_->path, "rfe", image.pieces().data(), image.pieces().size()) != 0)
            return STG_E_WRITEFAULT;
    } catch (const std::bad_alloc&) {
        return STG_E_INSUFFICIENTMEMORY;
    }
    file_->committed = true;
    return S_OK;
}

// Reads a tree from its source; every count and length is checked against
// what is left, and the first fault fails the whole read.  The records are
// read through a small window onto the source; stream contents are passed
// over and stay where they are.
class TreeReader {
public:
    explicit TreeReader(std::shared_ptr<const Source> source)
        : source_(std::move(source)), end_(source_->size())
    {
    }

    HRESULT read(RFPortableStorage* root)
    {
        uint32_t signature = 0;
        if (!word(signature))
            return E_FAIL;
        if (signature == kUnicodeSignatureBytes) {
            Bytes bytes(signature);
            if (!this->bytes(bytes.data(), signature) || bytes != expectedSignature())
                return E_FAIL;
        } else if (signature == kAnsiSignatureBytes) {
            ansi_ = true;
            if (!take(signature))
                return E_FAIL;
        } else {
            return E_FAIL;
        }
        uint32_t kind = 0;
        uint32_t storages = 0;
        std::u16string ignored;
        if (!word(kind) || !name(ignored) || !word(storages))
            return E_FAIL;
        uint32_t next = 0;
        if (!body(root, storages, 0, next) || next != RF_PORTABLE_END)
            return E_FAIL;
        return S_OK;
    }

private:
    static constexpr size_t kWindow = 4096;

    static const Bytes& expectedSignature()
    {
        static const Bytes bytes = [] {
            Bytes b;
            for (size_t i = 0; i < kSignatureChars; ++i) {
                b.push_back(static_cast<uint8_t>(RF_PORTABLE_SIGNATURE[i]));
                b.push_back(static_cast<uint8_t>(RF_PORTABLE_SIGNATURE[i] >> 8));
            }
            return b;
        }();
        return bytes;
    }

    size_t left() const { return end_ - at_; }
    bool take(size_t n)
    {
        if (n > left())
            return false;
        at_ += n;
        return true;
    }
    // The next n bytes, through the window when it holds them.
    bool bytes(void* target, size_t n)
    {
        if (n > left())
            return false;
        if (n == 0)
            return true;
        if (at_ < windowAt_ || at_ + n > windowAt_ + window_.size()) {
            if (n > kWindow)
                return source_->read(at_, target, n) && take(n);
            window_.resize(std::min(kWindow, left()));
            windowAt_ = at_;
            if (!source_->read(at_, window_.data(), window_.size())) {
                window_.clear();
                return false;
            }
        }
        std::memcpy(target, window_.data() + (at_ - windowAt_), n);
        at_ += n;
        return true;
    }
    bool word(uint32_t& value)
    {
        uint8_t b[4];
        if (!bytes(b, 4))
            return false;
        value = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        return true;
    }
    // A name with its terminator: UTF-16 in the current form, single bytes
    // of the ANSI code page in the older one.
    bool name(std::u16string& out)
    {
        uint32_t n = 0;
        if (!word(n) || n > left())
            return false;
        Bytes bytes(n);
        if (!this->bytes(bytes.data(), n))
            return false;
        out.clear();
        if (ansi_) {
            if (n == 0)
                return false;
            const auto* text = reinterpret_cast<const char*>(bytes.data());
            const int chars = static_cast<int>(strnlen(text, n));
            if (chars == 0)
                return true;
            out.resize(static_cast<size_t>(chars));
            return MultiByteToWideChar(CP_ACP, 0, text, chars, out.data(), chars) == chars;
        }
        if (n < 2 || n % 2 != 0)
            return false;
        for (uint32_t i = 0; i + 2 < n; i += 2) {
            char16_t c = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (c == 0)
                break;
            out.push_back(c);
        }
        return true;
    }

    // The streams and sub-storages of a storage; `next` gets the word that
    // follows them (the next record's kind, or the end marker).
    bool body(RFPortableStorage* storage, uint32_t storages, int depth, uint32_t& next)
    {
        if (depth > kDeepestTree)
            return false;
        uint32_t kind = 0;
        if (!word(kind))
            return false;
        while (kind == RF_PORTABLE_KIND_STREAM) {
            std::u16string streamName;
            uint32_t length = 0;
            if (!name(streamName) || !word(length) || length > left())
                return false;
            RFPortableStream* stream = storage->appendStream(streamName);
            if (!stream)
                return false;
            stream->referTo(source_, at_, length);
            at_ += length;
            if (!word(kind))
                return false;
        }
        for (uint32_t i = 0; i < storages; ++i) {
            if (kind == RF_PORTABLE_END)
                return false;  // the file ends before the storage's last sub-storage
            std::u16string childName;
            uint32_t grandchildren = 0;
            if (!name(childName) || !word(grandchildren))
                return false;
            RFPortableStorage* child = nullptr;
            if (FAILED(rfPortableNewStorage(
                    &child, childName.c_str(), storage, RF_PORTABLE_KIND_FILE)) ||
                !body(child, grandchildren, depth + 1, kind))
                return false;
        }
        next = kind;
        return true;
    }

    std::shared_ptr<const Source> source_;
    size_t at_ = 0;
    size_t end_;
    Bytes window_;
    size_t windowAt_ = 0;
    bool ansi_ = false;
};

// Reads the whole tree of a root from its source: 0, or E_FAIL for a bad
// signature or bytes that are no whole tree (the root may then hold part
// of one and is to be freed).
HRESULT rfPortableReadTree(RFPortableStorage* root, std::shared_ptr<const Source> source)
{
    return TreeReader(std::move(source)).read(root);
}

}  // namespace

HRESULT rfOpenStorage(const WCHAR* path, IStorage* priority, DWORD mode, SNB exclude,
    DWORD reserved, IStorage** storage)
{
    if (!storage)
        return E_FAIL;
    *storage = nullptr;
    if (!path)
        return E_FAIL;
    if (StgIsStorageFile(path) == S_OK)
        return StgOpenStorage(path, priority, mode, exclude, reserved, storage);
    std::shared_ptr<const Source> bytes = FileSource::open(path);
    if (!bytes)
        return E_FAIL;
    RFPortableStorage* root = nullptr;
    if (FAILED(rfPortableNewStorage(&root, path, nullptr, RF_PORTABLE_KIND_FILE)))
        return E_FAIL;
    auto file = std::make_unique<RootFile>();
    file->path = utf16ToUtf8(std::u16string_view(path));
    file->removeUncommitted = false;
    root->setFile(std::move(file));
    if (FAILED(rfPortableReadTree(root, std::move(bytes)))) {
        root->Release();
        return E_FAIL;
    }
    *storage = root;
    return S_OK;
}

HRESULT rfPortableCreateFile(const WCHAR* path, DWORD, DWORD, IStorage** storage)
{
    if (!storage)
        return E_FAIL;
    *storage = nullptr;
    auto file = std::make_unique<RootFile>();
    if (path && *path) {
        file->path = utf16ToUtf8(std::u16string_view(path));
        file->removeUncommitted = false;
    } else {
        WCHAR folder[MAX_PATH + 1] = {};
        if (!GetTempPathW(MAX_PATH, folder))
            return E_FAIL;
        file->path = vxNewPrivateFile(utf16ToUtf8(std::u16string_view(folder)), "rfe");
        if (file->path.empty())
            return E_FAIL;
        file->removeUncommitted = true;
    }
    const std::u16string name = utf8ToUtf16(file->path);
    RFPortableStorage* root = nullptr;
    if (FAILED(rfPortableNewStorage(&root, name.c_str(), nullptr, RF_PORTABLE_KIND_FILE))) {
        if (file->removeUncommitted)
            std::remove(file->path.c_str());
        return E_FAIL;
    }
    root->setFile(std::move(file));
    *storage = root;
    return S_OK;
}

HRESULT rfPortableCreateMemory(const WCHAR* name, DWORD, DWORD, IStorage** storage)
{
    if (!storage)
        return E_FAIL;
    RFPortableStorage* root = nullptr;
    rfPortableNewStorage(&root, name ? name : u"Temp", nullptr, RF_PORTABLE_KIND_MEMORY);
    *storage = root;
    return root ? S_OK : E_OUTOFMEMORY;
}

HRESULT rfPortableOpenMemory(const void* bytes, size_t length, IStorage** storage)
{
    if (!storage)
        return E_FAIL;
    *storage = nullptr;
    if (!bytes && length)
        return E_FAIL;
    RFPortableStorage* root = nullptr;
    if (FAILED(rfPortableNewStorage(&root, u"Temp", nullptr, RF_PORTABLE_KIND_MEMORY)))
        return E_OUTOFMEMORY;
    std::shared_ptr<const Source> source = MemorySource::copyOf(bytes, length);
    if (!source) {
        root->Release();
        return E_OUTOFMEMORY;
    }
    HRESULT hr = rfPortableReadTree(root, std::move(source));
    if (FAILED(hr)) {
        root->Release();
        return hr;
    }
    *storage = root;
    return S_OK;
}

void* rfPortableSaveToMemory(
    IStorage* root, MemContext* context, MemSubPool* subPool, uint32_t* length)
{
    if (length)
        *length = 0;
    RFPortableStorage* node = nullptr;
    if (!root || !context ||
        FAILED(root->QueryInterface(kPortableStorageId, reinterpret_cast<void**>(&node))))
        return nullptr;
    node->Release();
    if (!node->isRoot() || node->type() != RF_PORTABLE_KIND_MEMORY)
        return nullptr;
    try {
        const TreeImage image(node);
        if (!image.whole() || image.size() > 0xFFFFFFFFu)
            return nullptr;
        auto* block = static_cast<uint8_t*>(memAlloc(context, image.size(), subPool));
        if (!block)
            return nullptr;
        size_t at = 0;
        for (const VxBytes& piece : image.pieces()) {
            if (piece.size)
                std::memcpy(block + at, piece.data, piece.size);
            at += piece.size;
        }
        if (length)
            *length = static_cast<uint32_t>(image.size());
        return block;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
