// Encoded text files (UTF-16 either way, UTF-8 with a mark or a signature,
// "$$HEX" escapes, the ANSI code page) read in chunks.  The first byte picks
// the chunk size and whether line ends are kept; the rest is the file.  Every
// chunk size reads the same text as the largest, and the reader stops.

#include <string>

#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "runtime/memory/mem_context.h"
#include "runtime/os/text/hex_escape.h"
#include "runtime/os/text/text_encoding.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// The whole text, and the last answer (0 at the end, -1 on bad bytes).
std::u16string readAll(
    MemContext* ctx, const fuzz::ScratchFile& file, int32_t capacity, uint32_t flags, int32_t& last)
{
    HANDLE h = CreateFileW(file.wide(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        __builtin_trap();
    auto* buffer =
        static_cast<WCHAR*>(memAlloc(ctx, static_cast<size_t>(capacity) * sizeof(WCHAR), nullptr));
    std::u16string text;
    int32_t n;
    int chunks = 0;
    while ((n = osReadEncodedText(ctx, nullptr, h, &buffer, capacity, 0, &flags, 1)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
        if (++chunks > 1 << 20)
            __builtin_trap();  // a reader that never reaches the end
    }
    memFree(ctx, buffer);
    CloseHandle(h);
    last = n;
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    static const fuzz::ScratchFile file(".txt");
    file.write(data + 1, size - 1);
    MemContext* ctx = memContextCreate(0);
    const uint32_t flags = (data[0] & 0x80) ? TE_KEEP_LINE_ENDS : 0;
    const int32_t capacity = 1 + (data[0] & 0x3F);
    int32_t lastSmall = 0, lastLarge = 0;
    const std::u16string small = readAll(ctx, file, capacity, flags, lastSmall);
    const std::u16string large = readAll(ctx, file, 64000, flags, lastLarge);
    // Chunks of any size read the same text, unless bad bytes stop the
    // reader, which then stops at the same place whatever the chunk.
    if ((lastSmall == 0) != (lastLarge == 0) || (lastSmall == 0 && small != large))
        __builtin_trap();

    for (bool atEnd : {false, true}) {
        int32_t chars = 0, unconsumed = 0;
        osHexUnescapeText(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), &chars,
            &unconsumed, ctx, atEnd);
        if (chars < 0 || unconsumed < 0 ||
            static_cast<size_t>(chars) + static_cast<size_t>(unconsumed) > size)
            __builtin_trap();
    }
    memContextDestroy(ctx);
    return 0;
}
