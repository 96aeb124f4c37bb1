/*
 * Encodes UTF-16 text and writes it at the file pointer. osWriteEncodedText first writes the mark
 * when the pointer stands at 0, then removes CRs if the mode asks for it, and then picks one
 * encoding. UTF-8 and byte-swapped UTF-16 go out piece by piece, native UTF-16 goes out as it
 * stands, and "$$HEX" and ANSI text is built whole in a block that is written last. The mark and
 * the text test the flags in the same order, so that order must change in both places together.
 */
#include <cstring>

#include "platform/base/utf.h"
#include "platform/kernel/file.h"
#include "platform/nls/code_pages.h"
#include "runtime/os/text/hex_escape.h"
#include "runtime/os/text/line_ends.h"
#include "runtime/os/text/text_encoding.h"
#include "runtime/os/text/text_memory.h"
#include "runtime/os/text/utf8_codec.h"

namespace {

// Moving by zero from the current position only reports the pointer. A file that cannot report it
// counts as not at the start, so it gets no mark but still gets its text.
bool atStart(HANDLE file)
{
    LARGE_INTEGER zero;
    zero.QuadPart = 0;
    LARGE_INTEGER position;
    return SetFilePointerEx(file, zero, &position, FILE_CURRENT) && position.QuadPart == 0;
}

bool writeAll(HANDLE file, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // WriteFile takes a 32-bit length, so larger data goes out in parts: 0x60000000 bytes
        // become 0x40000000 and then 0x20000000.
        const DWORD part = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD done = 0;
        if (!WriteFile(file, p, part, &done, nullptr) || done != part)
            return false;
        p += part;
        size -= part;
    }
    return true;
}

bool writeMark(HANDLE file, uint32_t flags)
{
    if (flags & TE_UTF8)
        return writeAll(file, "\xEF\xBB\xBF", 3);
    if (flags & TE_SIG_U8)
        return writeAll(file, "U8", 2);
    if (flags & TE_SIG_HA)
        return writeAll(file, "HA", 2);
    if (flags & TE_ANSI)
        return true;
    return writeAll(file, (flags & TE_BIG_ENDIAN) ? "\xFE\xFF" : "\xFF\xFE", 2);
}

// Text is encoded piece by piece into a buffer on the stack, so that large
// texts need no block of the worst-case size.
constexpr size_t kPieceUnits = 8192;

// Whether the text has a UTF-8 form in these files: no U+FFFE, U+FFFF or
// lone surrogate.
bool utf8Encodable(const WCHAR* text, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const WCHAR u = text[i];
        if (u < 0xD800)
            continue;
        // The low half is skipped along with its high half, so any surrogate that reaches the next
        // test is a lone one.
        if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(text[i + 1]))
            ++i;
        else if (u <= 0xDFFF || u >= 0xFFFE)
            return false;
    }
    return true;
}

bool writeUtf8(HANDLE file, const WCHAR* text, size_t n, uint32_t& amount)
{
    // The whole text is checked before the first piece goes out, because pieces already written
    // could not be taken back.
    if (!utf8Encodable(text, n))
        return false;
    // Three bytes per unit is the worst case: a single unit takes at most three, and a surrogate
    // pair takes four for its two units.
    uint8_t piece[kPieceUnits * 3];
    size_t total = 0;
    for (size_t at = 0; at < n;) {
        size_t m = n - at < kPieceUnits ? n - at : kPieceUnits;
        // A pair must not be split between pieces. If unit 8191 of a longer text is a high
        // surrogate, this piece takes 8191 units and the next one starts with the pair.
        if (at + m < n && isHighSurrogate(text[at + m - 1]))
            --m;
        const int64_t bytes = utf8EncodeInto(text + at, m, piece);
        if (bytes < 0 || !writeAll(file, piece, static_cast<size_t>(bytes)))
            return false;
        total += static_cast<size_t>(bytes);
        at += m;
    }
    amount = static_cast<uint32_t>(total);
    return true;
}

bool writeSwapped(HANDLE file, const WCHAR* text, size_t n)
{
    // The caller's text is const, so the bytes are swapped in a copy.
    WCHAR piece[kPieceUnits];
    for (size_t at = 0; at < n;) {
        const size_t m = n - at < kPieceUnits ? n - at : kPieceUnits;
        for (size_t i = 0; i < m; ++i)
            piece[i] = static_cast<WCHAR>((text[at + i] >> 8) | (text[at + i] << 8));
        if (!writeAll(file, piece, m * sizeof(WCHAR)))
            return false;
        at += m;
    }
    return true;
}

}  // namespace

int osWriteEncodedText(MemContext* context, HANDLE file, const WCHAR* text, int32_t count,
    uint32_t* written, int mode, uint32_t flags)
{
    if (written)
        *written = 0;
    if (mode == TE_WRITE_NOTHING)
        return 0;
    // With no encoding named the text is UTF-16; TE_BIG_ENDIAN may be set alone and still selects
    // the swapped form.
    if (!(flags & (TE_ANSI | TE_UTF8 | TE_SIG_U8 | TE_SIG_HA)))
        flags |= TE_UTF16;
    if (atStart(file) && !writeMark(file, flags))
        return 0;
    if (mode == TE_WRITE_MARK_ONLY || mode > TE_WRITE_NOTHING)
        return 1;
    if (count <= 0)
        return 1;
    if (!text)
        return 0;

    // Declared outside the branch because text points into its block until the final write.
    TextScratch noCr{context};
    if (mode == TE_WRITE_NO_CR) {
        const int32_t n = osLineEndCount(text, count, 1, LINE_END_DROP_CR, 0);
        auto* copy = static_cast<WCHAR*>(
            textAlloc(context, nullptr, (static_cast<size_t>(n) + 1) * sizeof(WCHAR)));
        if (!copy)
            return 0;
        noCr.block = copy;
        osLineEndConvert(text, count, copy, n, 1, LINE_END_DROP_CR, 0);
        text = copy;
        count = n;
        if (count == 0)
            return 1;
    }

    const auto n = static_cast<size_t>(count);
    TextScratch encoded{context};
    size_t size = 0;
    uint32_t amount = 0;
    if (flags & TE_UTF8_ANY) {
        if (!writeUtf8(file, text, n, amount))
            return 0;
    } else if (flags & TE_SIG_HA) {
        encoded.block = osHexEscapeText(text, count, &size, context);
        if (!encoded.block)
            return 0;
        amount = static_cast<uint32_t>(size);
    } else if (flags & TE_ANSI) {
        encoded.block = textAlloc(context, nullptr, n * 2 + 1);
        if (!encoded.block)
            return 0;
        BOOL lost = FALSE;
        // The lost flag is set when a character had to be replaced by the default one; the call
        // then fails before any of the text is written.
        const int bytes = WideCharToMultiByte(CP_ACP, 0, text, count,
            static_cast<char*>(encoded.block), static_cast<int>(n * 2 + 1), nullptr, &lost);
        if (bytes <= 0 || lost)
            return 0;
        size = static_cast<size_t>(bytes);
        amount = static_cast<uint32_t>(size);
    } else if (flags & TE_BIG_ENDIAN) {
        if (!writeSwapped(file, text, n))
            return 0;
        amount = static_cast<uint32_t>(n);
    } else {
        if (!writeAll(file, text, n * sizeof(WCHAR)))
            return 0;
        amount = static_cast<uint32_t>(n);
    }
    // The block is set only for "$$HEX" and ANSI text; the other encodings have written theirs by
    // now.
    if (encoded.block && !writeAll(file, encoded.block, size))
        return 0;
    if (written)
        *written = amount;
    return 1;
}
