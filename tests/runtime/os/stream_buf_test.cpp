/*
 * Tests the buffer that sits between callers and an IStream, reading and writing the stream in
 * whole blocks. MemoryStream stands in for the real stream: it keeps the bytes, records the size
 * of each read request and can run out of room. With a block of four bytes, each test can tell
 * from the stream's contents or requests when the buffer went to the stream.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/stream.h"
#include "runtime/os/files/stream_buf.h"

namespace {

// A stream over a byte string; writes stop at an optional capacity.
class MemoryStream : public IStream {
public:
    std::string bytes;
    size_t at = 0;
    // Must not be below the number of bytes held, or the room left computed in Write wraps around.
    size_t capacity = SIZE_MAX;
    std::vector<ULONG> reads;  // the sizes asked of Read

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The tests own the stream on the stack, so references are not counted and Release never
    // deletes.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT Read(void* target, ULONG size, ULONG* read) override
    {
        reads.push_back(size);
        // The position never passes the end, so the difference can't wrap; at the end it is 0 and
        // nothing is copied.
        const size_t n = std::min<size_t>(size, bytes.size() - at);
        bytes.copy(static_cast<char*>(target), n, at);
        at += n;
        *read = static_cast<ULONG>(n);
        return n < size ? S_FALSE : S_OK;
    }
    HRESULT Write(const void* data, ULONG size, ULONG* written) override
    {
        // Keeps what still fits and then reports failure, as a full disk would.
        const size_t n = std::min<size_t>(size, capacity - bytes.size());
        bytes.append(static_cast<const char*>(data), n);
        *written = static_cast<ULONG>(n);
        return n < size ? E_FAIL : S_OK;
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
    virtual ~MemoryStream() = default;
};

}  // namespace

TEST(StreamBuf, ReadsWholeBuffersUntilTheStreamEnds)
{
    MemoryStream stream;
    stream.bytes = "abcdefghij";
    uint8_t block[4];
    // Reading starts with a count of 0, so the first call has to fetch a block; writing starts
    // with the count at the block size.
    OsStreamBuf buf{block, &stream, 0, 0, sizeof block};
    char out[16] = {};
    EXPECT_EQ(osStreamBufRead(&buf, out, 3), 3u);
    // Takes "d" left from the first block, all of "efgh" and the "i" of the short last block,
    // leaving "j".
    EXPECT_EQ(osStreamBufRead(&buf, out + 3, 6), 6u);
    EXPECT_EQ(std::string(out), "abcdefghi");
    EXPECT_EQ(osStreamBufRead(&buf, out, 10), 1u) << "the end of the stream ends the read";
    EXPECT_EQ(out[0], 'j');
    EXPECT_EQ(osStreamBufRead(&buf, out, 4), 0u);
    // Each request is for the full block, even when the caller wants less or the stream is nearly
    // empty.
    EXPECT_TRUE(
        std::all_of(stream.reads.begin(), stream.reads.end(), [](ULONG n) { return n == 4; }));

    OsStreamBuf broken{block, &stream, 9, 0, sizeof block};
    EXPECT_EQ(osStreamBufRead(&broken, out, 4), 0u) << "counts outside the buffer are refused";
}

TEST(StreamBuf, WritesWholeBuffersAndFlushesTheUsedPart)
{
    MemoryStream stream;
    uint8_t block[4];
    OsStreamBuf buf{block, &stream, sizeof block, 0, sizeof block};
    EXPECT_EQ(osStreamBufWrite(&buf, "abcd", 4), 4u);
    EXPECT_EQ(stream.bytes, "") << "a full buffer waits for the next byte";
    // "abcd" goes out when "e" arrives and "efgh" when "i" does; "ij" stays in the block.
    EXPECT_EQ(osStreamBufWrite(&buf, "efghij", 6), 6u);
    EXPECT_EQ(stream.bytes, "abcdefgh");
    // Null data with size 0 asks for a flush, and its answer of 1 means success, not a byte count.
    EXPECT_EQ(osStreamBufWrite(&buf, nullptr, 0), 1u);
    EXPECT_EQ(stream.bytes, "abcdefghij");
    EXPECT_EQ(osStreamBufWrite(&buf, nullptr, 0), 1u) << "an empty flush succeeds";

    MemoryStream full;
    full.capacity = 6;
    OsStreamBuf small{block, &full, sizeof block, 0, sizeof block};
    EXPECT_EQ(osStreamBufWrite(&small, "abcdefgh", 8), 8u);
    // The first four bytes fitted and "efgh" waited in the block. The "i" forces it out, but only
    // two of the six places are left.
    EXPECT_EQ(osStreamBufWrite(&small, "i", 1), 0u) << "a short write fails";
}
