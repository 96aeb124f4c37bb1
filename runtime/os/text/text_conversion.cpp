/*
 * Standalone helpers that swap the bytes of text, convert it to and from the process code page by
 * explicit count, and seek by a distance given in two halves.
 */
#include "runtime/os/text/text_conversion.h"

#include "platform/kernel/file.h"
#include "platform/nls/code_pages.h"

int osSwapTextBytes(WCHAR* text)
{
    if (!text || !*text)
        return -1;
    for (; *text; ++text)
        if (*text != 0xFEFF && *text != 0xFFFE)
            *text = static_cast<WCHAR>((*text >> 8) | (*text << 8));
    return 0;
}

int32_t osMbsToWcsKeepNul(WCHAR* target, const char* bytes, int32_t count)
{
    if (!bytes || count < 0)
        return -1;
    // MultiByteToWideChar treats a zero length as an error, so empty input is answered here.
    if (count == 0)
        return 0;
    const int n = MultiByteToWideChar(CP_ACP, 0, bytes, count, target, target ? count : 0);
    return n > 0 ? n : -1;
}

int32_t osWcsToMbsKeepNul(char* target, const WCHAR* text, int32_t count)
{
    if (!text || count < 0)
        return -1;
    if (count == 0)
        return 0;
    // The ANSI code page has one byte per character.
    const int n =
        WideCharToMultiByte(CP_ACP, 0, text, count, target, target ? count : 0, nullptr, nullptr);
    return n > 0 ? n : -1;
}

// The halves are joined unsigned, so low is not sign-extended: high -1 with low 0xFFFFFFFE gives a
// distance of -2.
int64_t osSeekFile64(HANDLE file, uint32_t low, int32_t high, DWORD method)
{
    LARGE_INTEGER distance;
    distance.QuadPart =
        static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | low);
    LARGE_INTEGER position;
    if (!SetFilePointerEx(file, distance, &position, method))
        return -1;
    return position.QuadPart;
}
