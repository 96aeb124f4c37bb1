#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "platform/base/ascii_case.h"
#include "platform/kernel/file.h"
#include "platform/nls/code_pages.h"
#include "runtime/os/text/hex_escape.h"
#include "runtime/os/text/line_ends.h"
#include "runtime/os/text/text_encoding.h"
#include "runtime/os/text/text_memory.h"
#include "runtime/os/text/utf8_codec.h"

namespace {

int64_t position(HANDLE file)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER now;
    return SetFilePointerEx(file, zero, &now, FILE_CURRENT) ? now.QuadPart : -1;
}

bool seek(HANDLE file, int64_t distance, DWORD method)
{
    LARGE_INTEGER d;
    d.QuadPart = distance;
    return SetFilePointerEx(file, d, nullptr, method) != FALSE;
}

// Reads up to size bytes; the bytes read, or -1 on a read error.
int64_t readUpTo(HANDLE file, void* target, size_t size)
{
    auto* p = static_cast<char*>(target);
    size_t total = 0;
    while (total < size) {
        const size_t left = size - total;
        const DWORD part = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD got = 0;
        if (!ReadFile(file, p + total, part, &got, nullptr))
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return static_cast<int64_t>(total);
}

bool sameIgnoringCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (vx::asciiLower(a[i]) != vx::asciiLower(b[i]))
            return false;
    }
    return true;
}

// Recognises the encoding from the first bytes and leaves the file pointer
// where the text starts; false when the file cannot be moved.
bool detect(HANDLE file, uint32_t* flags)
{
    *flags &= TE_KEEP_LINE_ENDS;
    unsigned char b[2];
    const int64_t got = readUpTo(file, b, 2);
    if (got < 2) {
        // A file of one byte holds one ANSI character; an empty one nothing.
        if (got == 1)
            *flags |= TE_ANSI;
        return seek(file, 0, FILE_BEGIN);
    }
    if (b[0] == 0xFF && b[1] == 0xFE) {
        *flags |= TE_UTF16;
        return true;
    }
    if (b[0] == 0xFE && b[1] == 0xFF) {
        *flags |= TE_UTF16 | TE_BIG_ENDIAN;
        return true;
    }
    if (b[0] == 0xEF && b[1] == 0xBB) {
        unsigned char third = 0;
        if (readUpTo(file, &third, 1) == 1 && third == 0xBF) {
            *flags |= TE_UTF8;
            return true;
        }
        *flags |= TE_ANSI;
        return seek(file, 0, FILE_BEGIN);
    }
    if ((b[0] == 'U' && b[1] == '8') || (b[0] == 'H' && b[1] == 'A')) {
        char header[16];
        if (readUpTo(file, header, sizeof header) == static_cast<int64_t>(sizeof header) &&
            sameIgnoringCase(header, TE_EXPORT_HEADER, sizeof header)) {
            *flags |= b[0] == 'U' ? TE_SIG_U8 : TE_SIG_HA;
            return seek(file, 2, FILE_BEGIN);
        }
        *flags |= TE_ANSI;
        return seek(file, 0, FILE_BEGIN);
    }
    *flags |= (b[0] == 0 && b[1] != 0) ? TE_BIG_ENDIAN : TE_ANSI;
    return seek(file, 0, FILE_BEGIN);
}

int32_t readAnsi(HANDLE file, WCHAR* target, int32_t capacity, int nulToSpace)
{
    // The bytes of a chunk are transient: a plain block keeps the heap's
    // pools out of the way of large files.
    const std::unique_ptr<char[]> bytes(new (std::nothrow) char[static_cast<size_t>(capacity)]);
    if (!bytes)
        return -1;
    char* s = bytes.get();
    const int64_t got = readUpTo(file, s, static_cast<size_t>(capacity));
    if (got <= 0)
        return static_cast<int32_t>(got);
    if (nulToSpace == 1)
        for (int64_t i = 0; i < got; ++i)
            if (s[i] == 0)
                s[i] = ' ';
    int n = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(got), target, capacity);
    if (n <= 0 && got > 1) {
        // The chunk ended inside a double-byte character: leave its lead
        // byte for the next chunk.
        if (!seek(file, -1, FILE_CURRENT))
            return -1;
        n = MultiByteToWideChar(CP_ACP, 0, s, static_cast<int>(got - 1), target, capacity);
    }
    return n > 0 ? n : -1;
}

// Chunks of at least this many bytes hold any UTF-8 sequence whole.
constexpr int32_t kUtf8Longest = 4;

// Grows the caller's buffer to hold count units; false when it cannot.
bool ensureCapacity(
    MemContext* context, MemSubPool* subPool, WCHAR** buffer, int32_t& capacity, int32_t count)
{
    if (count <= capacity)
        return true;
    auto* larger = static_cast<WCHAR*>(
        textAlloc(context, subPool, static_cast<size_t>(count) * sizeof(WCHAR)));
    if (!larger)
        return false;
    textFree(context, *buffer);
    *buffer = larger;
    capacity = count;
    return true;
}

int32_t readUtf8(
    MemContext* context, MemSubPool* subPool, HANDLE file, WCHAR** buffer, int32_t& capacity)
{
    // A chunk smaller than the longest sequence could never hold it: such a
    // chunk reads that much and the buffer grows for the units it gives.
    const size_t size = static_cast<size_t>(capacity < kUtf8Longest ? kUtf8Longest : capacity);
    const std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[size]);
    const std::unique_ptr<WCHAR[]> units(new (std::nothrow) WCHAR[size]);
    if (!bytes || !units)
        return -1;
    const int64_t got = readUpTo(file, bytes.get(), size);
    if (got <= 0)
        return static_cast<int32_t>(got);
    // Every byte gives at most one unit.
    const Utf8DecodeResult r = utf8DecodeInto(bytes.get(), static_cast<size_t>(got), units.get());
    const auto left = static_cast<int64_t>(static_cast<size_t>(got) - r.consumed);
    // A sequence cut by the chunk is read whole by the next call; bad bytes
    // are met again by the next call, which then reports them.
    if (left > 0 && !seek(file, -left, FILE_CURRENT))
        return -1;
    if (r.units == 0 && left > 0)
        return -1;
    const auto count = static_cast<int32_t>(r.units);
    if (!ensureCapacity(context, subPool, buffer, capacity, count))
        return -1;
    std::memcpy(*buffer, units.get(), r.units * sizeof(WCHAR));
    return count;
}

int32_t readHex(
    MemContext* context, MemSubPool* subPool, HANDLE file, WCHAR** buffer, int32_t& capacity)
{
    // An escape longer than the chunk is read by doubling the chunk until it
    // is whole or the file ends, where an unfinished escape is plain text.
    // The chunk also doubles while its text ends in CR.
    for (size_t size = static_cast<size_t>(capacity);; size *= 2) {
        TextScratch bytes{context, textAlloc(context, subPool, size)};
        if (!bytes.block)
            return -1;
        const int64_t got = readUpTo(file, bytes.block, size);
        if (got <= 0)
            return static_cast<int32_t>(got);
        const bool atEnd = static_cast<size_t>(got) < size;
        int32_t chars = 0;
        int32_t unconsumed = 0;
        TextScratch text{context,
            osHexUnescapeText(static_cast<const char*>(bytes.block), static_cast<int32_t>(got),
                &chars, &unconsumed, context, atEnd)};
        if (!text.block)
            return -1;
        if (unconsumed > 0 && !seek(file, -static_cast<int64_t>(unconsumed), FILE_CURRENT))
            return -1;
        if (chars == 0) {
            if (unconsumed > 0 && !atEnd && size <= static_cast<size_t>(INT32_MAX) / 2)
                continue;
            return unconsumed > 0 ? -1 : 0;
        }
        // A chunk never ends in CR while the file goes on: the LF that may
        // follow could sit in an escape, which the check for a CR LF pair
        // across chunks cannot look into.
        if (!atEnd && static_cast<const WCHAR*>(text.block)[chars - 1] == u'\r' &&
            size <= static_cast<size_t>(INT32_MAX) / 2) {
            if (!seek(file, -(got - static_cast<int64_t>(unconsumed)), FILE_CURRENT))
                return -1;
            continue;
        }
        if (!ensureCapacity(context, subPool, buffer, capacity, chars))
            return -1;
        std::memcpy(*buffer, text.block, static_cast<size_t>(chars) * sizeof(WCHAR));
        return chars;
    }
}

int32_t readUtf16(HANDLE file, WCHAR* target, int32_t capacity)
{
    int64_t got = readUpTo(file, target, static_cast<size_t>(capacity) * sizeof(WCHAR));
    if (got <= 0)
        return static_cast<int32_t>(got);
    if (got % 2) {
        // Half a unit: complete it next time; alone at the end it is no text.
        if (got == 1 || !seek(file, -1, FILE_CURRENT))
            return -1;
        --got;
    }
    return static_cast<int32_t>(got / 2);
}

// When the chunk ends with CR and the file goes on with LF, takes the LF
// into the chunk, so that the pair is not seen as two lone line ends.
int32_t takeLfAfterCr(MemContext* context, MemSubPool* subPool, HANDLE file, WCHAR** buffer,
    int32_t& capacity, int32_t count, uint32_t flags)
{
    if ((*buffer)[count - 1] != 13)
        return count;
    const bool utf16 = !(flags & (TE_ANSI | TE_UTF8_ANY | TE_SIG_HA));
    unsigned char next[2] = {0, 0};
    const int64_t size = utf16 ? 2 : 1;
    const int64_t got = readUpTo(file, next, static_cast<size_t>(size));
    if (got <= 0)
        return count;
    const bool lf = got == size &&
        (!utf16                           ? next[0] == 10
                : (flags & TE_BIG_ENDIAN) ? next[0] == 0 && next[1] == 10
                                          : next[0] == 10 && next[1] == 0);
    if (!lf) {
        seek(file, -got, FILE_CURRENT);
        return count;
    }
    if (count == capacity) {
        auto* larger = static_cast<WCHAR*>(
            textAlloc(context, subPool, (static_cast<size_t>(count) + 1) * sizeof(WCHAR)));
        if (!larger) {
            seek(file, -got, FILE_CURRENT);
            return count;
        }
        std::memcpy(larger, *buffer, static_cast<size_t>(count) * sizeof(WCHAR));
        textFree(context, *buffer);
        *buffer = larger;
        capacity = count + 1;
    }
    (*buffer)[count] = 10;
    return count + 1;
}

// Makes every lone CR and lone LF a CR LF pair; the new count.
int32_t pairLineEnds(
    MemContext* context, MemSubPool* subPool, WCHAR** buffer, int32_t capacity, int32_t count)
{
    const int32_t paired = osLineEndCount(*buffer, count, 0, LINE_END_PAIR, 1);
    if (paired == count)
        return count;
    auto* copy = static_cast<WCHAR*>(
        textAlloc(context, subPool, static_cast<size_t>(paired) * sizeof(WCHAR)));
    if (!copy)
        return count;
    osLineEndConvert(*buffer, count, copy, paired, 0, LINE_END_PAIR, 1);
    if (paired > capacity) {
        textFree(context, *buffer);
        *buffer = copy;
    } else {
        std::memcpy(*buffer, copy, static_cast<size_t>(paired) * sizeof(WCHAR));
        textFree(context, copy);
    }
    return paired;
}

}  // namespace

int32_t osReadEncodedText(MemContext* context, MemSubPool* subPool, HANDLE file, WCHAR** buffer,
    int32_t capacity, int mode, uint32_t* flags, int nulToSpace)
{
    if (mode != 0 && mode != 1)
        return 0;
    if (!buffer || !*buffer || capacity <= 0 || !flags)
        return -1;
    const int64_t at = position(file);
    if (at < 0)
        return -1;
    if (at == 0 && !detect(file, flags))
        return -1;

    const uint32_t f = *flags;
    int32_t n;
    if (f & TE_ANSI)
        n = readAnsi(file, *buffer, capacity, nulToSpace);
    else if (f & TE_UTF8_ANY)
        n = readUtf8(context, subPool, file, buffer, capacity);
    else if (f & TE_SIG_HA)
        n = readHex(context, subPool, file, buffer, capacity);
    else
        n = readUtf16(file, *buffer, capacity);
    if (n <= 0)
        return n;

    if (f & TE_BIG_ENDIAN) {
        WCHAR* text = *buffer;
        for (int32_t i = 0; i < n; ++i)
            text[i] = static_cast<WCHAR>((text[i] >> 8) | (text[i] << 8));
    }
    if (!(f & TE_KEEP_LINE_ENDS)) {
        n = takeLfAfterCr(context, subPool, file, buffer, capacity, n, f);
        n = pairLineEnds(context, subPool, buffer, capacity, n);
    }
    return n;
}
