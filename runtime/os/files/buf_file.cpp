/*
 * Puts a memory buffer between the caller and a file handle, for bytes in both directions and for
 * UTF-16 text going out. Opening fills the caller's record through attach; a read refills the
 * buffer once it is used up, and a write flushes it only when the next byte finds no room. Written
 * data can therefore wait in the buffer until a null write or a close with the flush switch on.
 * Both closing calls go through closeWith, which gives up the handle and the buffer even when the
 * flush fails.
 */
#include "runtime/os/files/buf_file.h"

#include <cstring>

#include "platform/base/utf.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/os/files/buffer_copy.h"
#include "runtime/os/text/text_encoding.h"
#include "runtime/os/text/text_memory.h"

namespace {

// A null record, a failed open and a closed file all fail this test, so reads, writes and size
// queries answer 0 for them.
bool isOpen(const OsBufFile* f) { return f && f->file != INVALID_HANDLE_VALUE && f->buffer; }

// Sets up the record around an open handle; false (handle closed, record
// marked not open) when the buffer cannot be allocated.
bool attach(MemContext* context, MemSubPool* subPool, OsBufFile* f, HANDLE handle, uint32_t size,
    bool reading)
{
    f->context = context;
    f->subPool = subPool;
    f->size = size ? size : OS_BUF_FILE_SIZE;
    f->buffer = static_cast<uint8_t*>(textAlloc(context, subPool, f->size));
    if (!f->buffer) {
        CloseHandle(handle);
        f->file = INVALID_HANDLE_VALUE;
        return false;
    }
    f->file = handle;
    f->position = 0;
    // A reader starts with nothing left, so its first read refills; a writer starts with the whole
    // buffer free.
    f->left = reading ? 0 : f->size;
    f->readFlag = reading ? 1 : 0;
    return true;
}

int openBuffered(MemContext* context, MemSubPool* subPool, OsBufFile* f, const WCHAR* name,
    uint32_t size, uint32_t flags)
{
    if (!f)
        return 0;
    std::memset(f, 0, sizeof *f);
    // The zeroed handle differs from INVALID_HANDLE_VALUE, so without this line release would try
    // to close it after a failed open.
    f->file = INVALID_HANDLE_VALUE;
    HANDLE handle = osOpenFile(name, &f->info, flags);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    return attach(context, subPool, f, handle, size, !(flags & OS_OF_CREATE)) ? 1 : 0;
}

bool writeAll(HANDLE file, const void* data, uint32_t size)
{
    DWORD done = 0;
    return size == 0 || (WriteFile(file, data, size, &done, nullptr) && done == size);
}

bool flushBytes(OsBufFile* f)
{
    if (!writeAll(f->file, f->buffer, f->position))
        return false;
    f->position = 0;
    f->left = f->size;
    return true;
}

// Writes the whole units collected in a text file's buffer through the
// encoder.  Unless the flush is final, a high surrogate at the end waits
// for its partner, as does half a unit.
bool flushText(OsBufFile* f, uint32_t flags, bool final)
{
    uint32_t units = f->position / 2;
    const auto* text = reinterpret_cast<const WCHAR*>(f->buffer);
    if (!final && units > 0 && isHighSurrogate(text[units - 1]))
        --units;
    if (units > 0) {
        uint32_t written = 0;
        if (!osWriteEncodedText(
                f->context, f->file, text, static_cast<int32_t>(units), &written, 1, flags))
            return false;
    }
    // Held-back bytes move to the front, ahead of the next text. With a size of 4 and a high
    // surrogate as the second unit, one unit goes out and kept and left are both 2, just enough
    // for the partner.
    const uint32_t kept = f->position - units * 2;
    std::memmove(f->buffer, f->buffer + units * 2, kept);
    f->position = kept;
    f->left = f->size - kept;
    return true;
}

void release(OsBufFile* f)
{
    if (f->file != INVALID_HANDLE_VALUE)
        CloseHandle(f->file);
    textFree(f->context, f->buffer);
    f->file = INVALID_HANDLE_VALUE;
    f->buffer = nullptr;
}

// Flushes a written file with flushOut when asked, then closes and frees;
// the flush switch, or 0 when the flush failed.
template <class Flush>
int closeWith(OsBufFile* f, int flush, Flush flushOut)
{
    if (!f)
        return 0;
    // Closing without the switch drops what is still buffered; a read file has nothing to flush
    // and counts as a success.
    const bool ok = !(flush && isOpen(f) && !f->readFlag) || flushOut();
    release(f);
    return ok ? flush : 0;
}

}  // namespace

int osBufFileOpenRead(MemContext* context, MemSubPool* subPool, OsBufFile* file, const WCHAR* name,
    uint32_t bufferSize)
{
    return openBuffered(context, subPool, file, name, bufferSize, OS_OF_READ);
}

int osBufFileCreate(MemContext* context, MemSubPool* subPool, OsBufFile* file, const WCHAR* name,
    uint32_t bufferSize)
{
    return openBuffered(context, subPool, file, name, bufferSize, OS_OF_CREATE);
}

uint32_t osBufFileRead(OsBufFile* f, void* target, uint32_t n)
{
    if (!isOpen(f) || !f->readFlag || !target)
        return 0;
    // With the default buffer and full refills, a first read of 20000 bytes takes 16284, refills,
    // takes 3716 and leaves 12568 for the next call. A failed ReadFile ends the loop just as the
    // end of the file does.
    return bufferedRead(f->buffer, f->left, f->position, target, n, [f]() -> uint32_t {
        DWORD got = 0;
        return ReadFile(f->file, f->buffer, f->size, &got, nullptr) ? got : 0;
    });
}

uint32_t osBufFileWrite(OsBufFile* f, const void* data, uint32_t n)
{
    if (!isOpen(f) || f->readFlag)
        return 0;
    if (!data)
        return flushBytes(f) ? 1 : 0;
    return bufferedWrite(f->buffer, f->left, f->position, data, n, [f] { return flushBytes(f); })
        ? n
        : 0;
}

uint32_t osBufFileSize(OsBufFile* f)
{
    if (!isOpen(f) || !f->readFlag)
        return 0;
    const DWORD size = GetFileSize(f->file, nullptr);
    return size == INVALID_FILE_SIZE ? 0 : size;
}

int osBufFileClose(OsBufFile* f, int flush)
{
    return closeWith(f, flush, [f] { return flushBytes(f); });
}

// Sizes 1 to 3 become 4: held-back bytes could fill a smaller buffer, so that a flush freed
// nothing and bufferedWrite never ended. A size of 0 passes through, for attach to replace with
// the default.
int osTextFileCreate(
    MemContext* context, MemSubPool* subPool, OsBufFile* f, const WCHAR* name, uint32_t bufferSize)
{
    if (!f)
        return 0;
    std::memset(f, 0, sizeof *f);
    f->file = INVALID_HANDLE_VALUE;
    HANDLE handle =
        CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return 0;
    // Room for at least one whole surrogate pair.
    return attach(context, subPool, f, handle, bufferSize && bufferSize < 4 ? 4 : bufferSize, false)
        ? 1
        : 0;
}

// The flags take effect only when the buffer goes out, and then for all text in it, including what
// earlier calls collected with other flags.
uint32_t osTextFileWrite(OsBufFile* f, const WCHAR* text, uint32_t byteCount, uint32_t flags)
{
    if (!isOpen(f) || f->readFlag)
        return 0;
    if (!text)
        return flushText(f, flags, true) ? 1 : 0;
    return bufferedWrite(f->buffer, f->left, f->position, text, byteCount,
               [f, flags] { return flushText(f, flags, false); })
        ? byteCount
        : 0;
}

int osTextFileClose(OsBufFile* f, int flush, uint32_t flags)
{
    return closeWith(f, flush, [f, flags] { return flushText(f, flags, true); });
}
