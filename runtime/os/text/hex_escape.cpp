/*
 * Converts between wide text and its "$$HEX" byte form. Escaping walks the text twice, first to
 * size the block and then to fill it, and both walks must split the runs alike. Unescaping gathers
 * plain bytes into a run, converts that run when an escape or the end is met, and appends the
 * escape's units after it. decodeEscape tells the loop whether to accept an escape, treat it as
 * plain text or stop and report the remaining bytes as unconsumed.
 */
#include "runtime/os/text/hex_escape.h"

#include <cstring>
#include <string>

#include "platform/nls/code_pages.h"
#include "runtime/os/text/text_memory.h"
#include "runtime/strings/text_numbers.h"

namespace {

constexpr char kStart[] = "$$HEX";
constexpr size_t kStartLength = 5;
constexpr char kEnd[] = "$$ENDHEX$$";
constexpr size_t kEndLength = 10;
// "$$HEX", "$$" and "$$ENDHEX$$" around the count and the digits.
constexpr size_t kFrameLength = 17;

bool startsRun(WCHAR c) { return c >= 0x80; }
// Blanks and line ends extend a run but do not start one: "é b" gives a run of two characters,
// then a plain "b".
bool continuesRun(WCHAR c)
{
    return c >= 0x80 || c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

int hexValue(char c) { return osHexValue(static_cast<unsigned char>(c)); }

// Unfinished: the bytes end within "$$HEX", the count or the "$$" after it;
// Incomplete: the bytes end within the characters or "$$ENDHEX$$".
enum class Escape { Decoded, Unfinished, Incomplete, Malformed };

// Decodes the escape at s (n bytes from its start); out receives the units.
Escape decodeEscape(const char* s, size_t n, WCHAR* out, size_t& units, size_t& used)
{
    if (n < kStartLength)
        return Escape::Unfinished;
    size_t p = kStartLength;
    uint64_t count = 0;
    size_t digits = 0;
    // The limit of nine digits keeps count * 4 far from overflow below. A tenth digit fails the
    // test for '$' and makes the escape malformed.
    while (p < n && s[p] >= '0' && s[p] <= '9' && digits < 9) {
        count = count * 10 + static_cast<uint64_t>(s[p] - '0');
        ++p;
        ++digits;
    }
    if (p == n)
        return Escape::Unfinished;
    if (digits == 0 || s[p] != '$')
        return Escape::Malformed;
    if (p + 1 == n)
        return Escape::Unfinished;
    if (s[p + 1] != '$')
        return Escape::Malformed;
    p += 2;
    // Checked before any digit is read, so the loop and the memcmp stay within the n bytes.
    if (p + count * 4 + kEndLength > n)
        return Escape::Incomplete;
    for (uint64_t k = 0; k < count; ++k, p += 4) {
        const int d0 = hexValue(s[p]);
        const int d1 = hexValue(s[p + 1]);
        const int d2 = hexValue(s[p + 2]);
        const int d3 = hexValue(s[p + 3]);
        if (d0 < 0 || d1 < 0 || d2 < 0 || d3 < 0)
            return Escape::Malformed;
        // The low byte comes first: "e900" gives 0xE9 | 0x00 << 8, which is U+00E9.
        out[k] = static_cast<WCHAR>((d0 << 4 | d1) | (d2 << 4 | d3) << 8);
    }
    if (std::memcmp(s + p, kEnd, kEndLength) != 0)
        return Escape::Malformed;
    units = static_cast<size_t>(count);
    used = p + kEndLength;
    return Escape::Decoded;
}

// Compares only the bytes that are there, so a lone '$' at the end of the bytes already counts as
// a possible start.
bool atEscape(const char* s, size_t left)
{
    const size_t n = left < kStartLength ? left : kStartLength;
    return std::memcmp(s, kStart, n) == 0;
}

}  // namespace

char* osHexEscapeText(const WCHAR* text, int32_t count, size_t* length, MemContext* context)
{
    if (length)
        *length = 0;
    if (!text || count <= 0)
        return nullptr;
    const auto n = static_cast<size_t>(count);
    size_t size = 0;
    for (size_t i = 0; i < n;) {
        if (!startsRun(text[i])) {
            ++size;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && continuesRun(text[end]))
            ++end;
        // A run of one character, U+00E9, takes 17 + 1 + 4 = 22 bytes: "$$HEX1$$e900$$ENDHEX$$".
        size += kFrameLength + std::to_string(end - i).size() + 4 * (end - i);
        i = end;
    }
    auto* out = static_cast<char*>(textAlloc(context, nullptr, size + 1));
    if (!out)
        return nullptr;
    static constexpr char kHex[] = "0123456789abcdef";
    char* w = out;
    for (size_t i = 0; i < n;) {
        if (!startsRun(text[i])) {
            *w++ = static_cast<char>(text[i++]);
            continue;
        }
        size_t end = i;
        while (end < n && continuesRun(text[end]))
            ++end;
        const std::string runCount = std::to_string(end - i);
        std::memcpy(w, kStart, kStartLength);
        w += kStartLength;
        std::memcpy(w, runCount.data(), runCount.size());
        w += runCount.size();
        *w++ = '$';
        *w++ = '$';
        for (; i < end; ++i) {
            const WCHAR c = text[i];
            *w++ = kHex[(c >> 4) & 0xF];
            *w++ = kHex[c & 0xF];
            *w++ = kHex[(c >> 12) & 0xF];
            *w++ = kHex[(c >> 8) & 0xF];
        }
        std::memcpy(w, kEnd, kEndLength);
        w += kEndLength;
    }
    *w = 0;
    if (length)
        *length = size;
    return out;
}

WCHAR* osHexUnescapeText(const char* bytes, int32_t byteCount, int32_t* charCount,
    int32_t* unconsumed, MemContext* context, bool atEnd)
{
    if (charCount)
        *charCount = 0;
    if (unconsumed)
        *unconsumed = 0;
    if (!bytes)
        return nullptr;
    const size_t n = byteCount > 0 ? static_cast<size_t>(byteCount) : 0;
    // Every byte gives at most one character.
    auto* out = static_cast<WCHAR*>(textAlloc(context, nullptr, (n + 1) * sizeof(WCHAR)));
    if (!out)
        return nullptr;
    size_t o = 0;
    size_t i = 0;
    size_t plainStart = 0;
    // Converts everything from plainStart up to end in one call, so that double-byte characters
    // stay whole although the loop steps by bytes.
    auto flushPlain = [&](size_t end) {
        if (end > plainStart) {
            const int converted = MultiByteToWideChar(CP_ACP, 0, bytes + plainStart,
                static_cast<int>(end - plainStart), out + o, static_cast<int>(end - plainStart));
            o += converted > 0 ? static_cast<size_t>(converted) : 0;
        }
    };
    while (i < n) {
        if (bytes[i] != '$' || !atEscape(bytes + i, n - i)) {
            ++i;
            continue;
        }
        size_t units = 0;
        size_t used = 0;
        // The units land beyond the room the pending plain run can need, as each of its bytes
        // gives at most one unit. They fit in the block because an escape spends over four bytes
        // on each unit.
        const Escape e = decodeEscape(bytes + i, n - i, out + o + (i - plainStart), units, used);
        // Only the '$' is passed over; plainStart stays, so these bytes are converted with the
        // plain run around them.
        if (e == Escape::Malformed || (e == Escape::Unfinished && atEnd)) {
            ++i;
            continue;
        }
        // The escape's units were decoded past the plain run; move them
        // behind it once the run is converted.
        WCHAR* decoded = out + o + (i - plainStart);
        flushPlain(i);
        if (e != Escape::Decoded) {
            if (unconsumed)
                *unconsumed = static_cast<int32_t>(n - i);
            // Moving both to n leaves the last flushPlain nothing to convert, which keeps the
            // unconsumed bytes out of the text.
            plainStart = n;
            i = n;
            break;
        }
        // The two ranges can overlap when double-byte characters made the plain run shorter than
        // its byte count.
        std::memmove(out + o, decoded, units * sizeof(WCHAR));
        o += units;
        i += used;
        plainStart = i;
    }
    flushPlain(i);
    out[o] = 0;
    if (charCount)
        *charCount = static_cast<int32_t>(o);
    return static_cast<WCHAR*>(textResize(context, nullptr, out, (o + 1) * sizeof(WCHAR)));
}
