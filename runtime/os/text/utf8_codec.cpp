/*
 * Converts text between UTF-8 and UTF-16 through two core loops, utf8DecodeInto and
 * utf8EncodeInto, which write into a buffer the caller has sized. The functions that return new
 * text allocate a block for the worst case, run a core loop, terminate the result and shrink the
 * block to what was used. The single-unit functions run the same loops on one character, so they
 * follow the same rules about what is valid.
 */
#include "runtime/os/text/utf8_codec.h"

#include <cstring>

#include "platform/base/utf.h"
#include "runtime/os/text/text_memory.h"

namespace {

// The top bit of each of eight bytes; a word with none of them set is all ASCII. The pattern
// repeats per byte, so byte order does not matter.
constexpr uint64_t kAsciiBytes = 0x8080808080808080ull;
// Bits 7 to 15 of each of four units, clear only when all four are below 0x80.
constexpr uint64_t kAsciiUnits = 0xFF80FF80FF80FF80ull;

}  // namespace

Utf8DecodeResult utf8DecodeInto(const uint8_t* s, size_t n, WCHAR* out)
{
    Utf8DecodeResult r{0, 0, 0, false};
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        // Eight ASCII bytes at a time; a word with any other byte leaves this loop, and the code
        // below takes one character before it is tried again.
        while (i + 8 <= n) {
            uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & kAsciiBytes)
                break;
            for (int k = 0; k < 8; ++k)
                out[o + k] = s[i + k];
            i += 8;
            o += 8;
        }
        if (i >= n)
            break;
        const uint8_t lead = s[i];
        if (lead < 0x80) {
            out[o++] = lead;
            ++i;
            continue;
        }
        uint8_t low;
        uint8_t high;
        const int length = utf8SequenceRule(lead, low, high);
        if (length == 0) {
            r.malformed = true;
            break;
        }
        uint32_t cp = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        int k = 1;
        for (; k < length; ++k) {
            if (i + k >= n)
                break;
            const uint8_t b = s[i + k];
            // The second byte has its own bounds, narrower than 80 to BF after some leads; they
            // keep out overlong forms and encoded surrogates.
            if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (b & 0x3F);
        }
        if (k < length) {
            // The bytes so far were valid, so running out of input is a cut: E2 82 at the end
            // gives cut 2, while E2 41 is malformed. Neither is counted in consumed.
            if (i + k >= n)
                r.cut = k;
            else
                r.malformed = true;
            break;
        }
        if (cp >= 0x10000) {
            // U+1F600 less 0x10000 is 0xF600; its upper bits 0x3D give D83D and its lower ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            out[o++] = static_cast<WCHAR>(0xD800 + (cp >> 10));
            out[o++] = static_cast<WCHAR>(0xDC00 + (cp & 0x3FF));
        } else {
            out[o++] = static_cast<WCHAR>(cp);
        }
        i += length;
    }
    r.units = o;
    r.consumed = i;
    return r;
}

int64_t utf8EncodeInto(const WCHAR* t, size_t n, uint8_t* out)
{
    size_t i = 0;
    size_t o = 0;
    while (i < n) {
        while (i + 4 <= n) {
            uint64_t word;
            std::memcpy(&word, t + i, 8);
            if (word & kAsciiUnits)
                break;
            for (int k = 0; k < 4; ++k)
                out[o + k] = static_cast<uint8_t>(t[i + k]);
            i += 4;
            o += 4;
        }
        if (i >= n)
            break;
        const WCHAR u = t[i];
        if (u < 0x80) {
            out[o++] = static_cast<uint8_t>(u);
        } else if (u < 0x800) {
            out[o++] = static_cast<uint8_t>(0xC0 | (u >> 6));
            out[o++] = static_cast<uint8_t>(0x80 | (u & 0x3F));
        } else if (isHighSurrogate(u)) {
            if (i + 1 >= n || !isLowSurrogate(t[i + 1]))
                return -1;
            const uint32_t cp = codePointOfPair(u, t[i + 1]);
            out[o++] = static_cast<uint8_t>(0xF0 | (cp >> 18));
            out[o++] = static_cast<uint8_t>(0x80 | ((cp >> 12) & 0x3F));
            out[o++] = static_cast<uint8_t>(0x80 | ((cp >> 6) & 0x3F));
            out[o++] = static_cast<uint8_t>(0x80 | (cp & 0x3F));
            ++i;
        } else if (isLowSurrogate(u) || u >= 0xFFFE) {
            return -1;
        } else {
            out[o++] = static_cast<uint8_t>(0xE0 | (u >> 12));
            out[o++] = static_cast<uint8_t>(0x80 | ((u >> 6) & 0x3F));
            out[o++] = static_cast<uint8_t>(0x80 | (u & 0x3F));
        }
        ++i;
    }
    return static_cast<int64_t>(o);
}

char* shUtf16ToUtf8N(const WCHAR* text, size_t count, MemContext* context, size_t* length)
{
    if (!text)
        return nullptr;
    // Three bytes per unit is the worst case, as a pair takes four bytes for two units; one more
    // holds the terminator.
    auto* target = static_cast<uint8_t*>(textAlloc(context, nullptr, count * 3 + 1));
    if (!target)
        return nullptr;
    const int64_t used = utf8EncodeInto(text, count, target);
    if (used < 0) {
        textFree(context, target);
        return nullptr;
    }
    target[used] = 0;
    if (length)
        *length = static_cast<size_t>(used);
    return static_cast<char*>(textResize(context, nullptr, target, static_cast<size_t>(used) + 1));
}

char* shUtf16ToUtf8(const WCHAR* text, MemContext* context)
{
    size_t count = 0;
    if (text)
        while (text[count])
            ++count;
    return shUtf16ToUtf8N(text, count, context, nullptr);
}

WCHAR* shUtf8ToUtf16(const char* bytes, MemContext* context, MemSubPool* subPool, int lengthPrefix,
    int32_t byteCount, int32_t* incomplete)
{
    if (incomplete)
        *incomplete = 0;
    if (!bytes)
        return nullptr;
    const size_t n = byteCount > 0 ? static_cast<size_t>(byteCount) : std::strlen(bytes);
    const size_t prefix = lengthPrefix ? sizeof(uint32_t) : 0;
    // A byte yields at most one unit (four bytes yield two), so n units and a terminator are
    // enough.
    auto* block = static_cast<char*>(textAlloc(context, subPool, prefix + (n + 1) * sizeof(WCHAR)));
    if (!block)
        return nullptr;
    auto* text = reinterpret_cast<WCHAR*>(block + prefix);
    const Utf8DecodeResult r = utf8DecodeInto(reinterpret_cast<const uint8_t*>(bytes), n, text);
    text[r.units] = 0;
    if (incomplete)
        *incomplete = r.cut;
    if (lengthPrefix) {
        const auto byteLength = static_cast<uint32_t>(r.units * sizeof(WCHAR));
        std::memcpy(block, &byteLength, sizeof byteLength);
    }
    // The start of the block is answered, so with a prefix the pointer leads to the length, not to
    // the first character.
    return reinterpret_cast<WCHAR*>(
        textResize(context, subPool, block, prefix + (r.units + 1) * sizeof(WCHAR)));
}

WCHAR* shUtf8ToUtf16Text(const char* bytes, MemContext* context, MemSubPool* subPool,
    int lengthPrefix, int32_t byteCount)
{
    return shUtf8ToUtf16(bytes, context, subPool, lengthPrefix, byteCount, nullptr);
}

int shUtf8EncodeUnit(char* target, WCHAR unit)
{
    if (isSurrogate(unit))
        return -1;
    uint8_t bytes[4];
    const int64_t n = utf8EncodeInto(&unit, 1, bytes);
    if (n > 0)
        std::memcpy(target, bytes, static_cast<size_t>(n));
    return static_cast<int>(n);
}

int shUtf8DecodeUnit(WCHAR* target, const char* bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes);
    const int length = shUtf8SeqLength(s[0]);
    if (length < 0)
        return -1;
    // A sequence ends early at a NUL byte, so no byte past it is read.
    size_t available = 1;
    while (available < static_cast<size_t>(length) && s[available] != 0)
        ++available;
    WCHAR unit[2];
    const Utf8DecodeResult r = utf8DecodeInto(s, available, unit);
    // A cut or malformed sequence consumes nothing, so it fails this test and target stays
    // unwritten. C0 80 passes the check of the lead byte but is refused here as overlong.
    if (r.consumed != static_cast<size_t>(length) || r.units != 1)
        return -1;
    *target = unit[0];
    return length;
}

int shUtf8SeqLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    // Continuation bytes and four-byte leads; the latter stand for two units, which the
    // single-unit functions cannot carry.
    return -1;
}

int shUtf8SyncOffset(const char* bytes)
{
    const auto* s = reinterpret_cast<const uint8_t*>(bytes);
    if (s[0] >= 0xF5)
        return -1;
    int n = 0;
    // A terminating NUL is no continuation byte, so the count ends inside terminated text.
    while ((s[n] & 0xC0) == 0x80)
        ++n;
    return n;
}
