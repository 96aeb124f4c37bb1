/*
 * Converts text between multibyte code pages and UTF-16 and reports the properties of a code page.
 * A conversion checks its arguments, maps the symbolic page numbers to fixed real ones, then
 * branches: UTF-8 goes to the UTF helpers, any other page to its shared CodePageTable, where null
 * means an unsupported page. Output passes through deliver() unless decodeTable() can write
 * straight into the caller's buffer. Nothing is carried from one call to the next, so a character
 * must arrive whole within one call.
 */
#include "platform/nls/code_pages.h"

#include <cstring>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/base/wide_string.h"
#include "platform/nls/code_page_table.h"

namespace {

using vx::nls::CodePageTable;

constexpr UINT kAnsiCodePage = 1252;
constexpr UINT kOemCodePage = 437;
constexpr UINT kMacCodePage = 10000;

// CodePageTable::get() takes only real page numbers, so the symbolic ones are replaced first.
// Other numbers pass through unchecked; the null table catches unsupported ones later.
UINT resolve(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_THREAD_ACP:
        return kAnsiCodePage;
    case CP_OEMCP:
        return kOemCodePage;
    case CP_MACCP:
        return kMacCodePage;
    default:
        return codePage;
    }
}

int fail(DWORD code)
{
    SetLastError(code);
    return 0;
}

// Hands the converted text to the caller by the buffer-size rules.
template <typename Char>
int deliver(const std::basic_string<Char>& text, Char* out, int capacity)
{
    // The size is returned as an int, so longer text could not be reported.
    if (text.size() > 0x7FFFFFFF)
        return fail(ERROR_INVALID_PARAMETER);
    int size = static_cast<int>(text.size());
    if (capacity == 0)
        return size;
    if (size > capacity)
        return fail(ERROR_INSUFFICIENT_BUFFER);
    std::memcpy(out, text.data(), text.size() * sizeof(Char));
    return size;
}

// Decodes into `to`, which has room for one unit per byte: the units
// written, or -1 for a byte without a character under `strict`.
int64_t decodeTable(const CodePageTable& table, std::string_view in, bool strict, char16_t* to)
{
    char16_t* const first = to;
    // No byte can fail here: either each one has a character, or the caller accepts the default
    // that singleOrDefault() already holds for unmapped bytes.
    if (!table.isDoubleByte() && (!strict || table.everySingleMapped())) {
        // One unit per byte, looked up.
        const char16_t* units = table.singleOrDefault();
        for (const char c : in)
            *to++ = units[static_cast<BYTE>(c)];
        return to - first;
    }
    for (size_t i = 0; i < in.size();) {
        auto b = static_cast<BYTE>(in[i]);
        char16_t unit;
        size_t used = 1;
        if (!table.isLeadByte(b)) {
            unit = table.single(b);
        } else if (i + 1 >= in.size()) {
            unit = CodePageTable::kUnmapped;  // a lead byte cut off by the end
        } else {
            auto trail = static_cast<BYTE>(in[i + 1]);
            unit = table.pair(b, trail);
            // An undefined pair uses up both bytes only if the trail is 0x40 or more. Otherwise
            // the lead byte alone is replaced and the next byte is decoded by itself: lead 0x81
            // before a newline (0x0A) gives the default character, then the newline.
            if (unit != CodePageTable::kUnmapped || trail >= 0x40)
                used = 2;
        }
        if (unit == CodePageTable::kUnmapped) {
            if (strict)
                return -1;
            unit = table.defaultUnicode();
        }
        *to++ = unit;
        i += used;
    }
    return to - first;
}

// The value tells the length: 0x0041 is written as the one byte 0x41, 0x8140 as 0x81 and then
// 0x40.
void appendBytes(std::string& out, uint16_t bytes)
{
    if (bytes > 0xFF)
        out.push_back(static_cast<char>(bytes >> 8));
    out.push_back(static_cast<char>(bytes & 0xFF));
}

}  // namespace

int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
    LPWSTR lpWideCharStr, int cchWideChar)
{
    // Leaves a non-empty input and either a size query or a real buffer. One address for both is
    // refused because written units would overwrite bytes not yet read.
    if (!lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar > 0 && !lpWideCharStr) ||
        (cchWideChar > 0 &&
            static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)))
        return fail(ERROR_INVALID_PARAMETER);
    UINT cp = resolve(CodePage);
    // With -1 the NUL is converted like any character, so the output ends in one too; with a given
    // count none is added.
    std::string_view in(lpMultiByteStr,
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte));
    const bool strict = (dwFlags & MB_ERR_INVALID_CHARS) != 0;
    std::u16string out;
    if (cp == CP_UTF8) {
        if (dwFlags & ~MB_ERR_INVALID_CHARS)
            return fail(ERROR_INVALID_FLAGS);
        if (!::utf8ToUtf16(in, out, strict))
            return fail(ERROR_NO_UNICODE_TRANSLATION);
    } else {
        const CodePageTable* table = CodePageTable::get(cp);
        if (!table)
            return fail(ERROR_INVALID_PARAMETER);
        if (dwFlags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS))
            return fail(ERROR_INVALID_FLAGS);
        if (in.size() > 0x7FFFFFFF)
            return fail(ERROR_INVALID_PARAMETER);
        // A buffer with room for a unit per byte takes the text as it is
        // decoded; else it is decoded apart and handed over by the size rules.
        if (cchWideChar >= static_cast<int>(in.size())) {
            const int64_t units = decodeTable(*table, in, strict, lpWideCharStr);
            return units < 0 ? fail(ERROR_NO_UNICODE_TRANSLATION) : static_cast<int>(units);
        }
        // One unit per byte is the upper bound. Pairs need fewer, and the second resize cuts off
        // the rest: four bytes forming two pairs end as 2 units.
        out.resize(in.size());
        const int64_t units = decodeTable(*table, in, strict, out.data());
        if (units < 0)
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        out.resize(static_cast<size_t>(units));
    }
    return deliver(out, lpWideCharStr, cchWideChar);
}

int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
    LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar)
{
    if (!lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte > 0 && !lpMultiByteStr) ||
        (cbMultiByte > 0 &&
            static_cast<const void*>(lpMultiByteStr) == static_cast<const void*>(lpWideCharStr)))
        return fail(ERROR_INVALID_PARAMETER);
    UINT cp = resolve(CodePage);
    std::u16string_view in(lpWideCharStr,
        cchWideChar == -1 ? crt::wcslen(lpWideCharStr) + 1 : static_cast<size_t>(cchWideChar));
    std::string out;
    if (cp == CP_UTF8) {
        if (lpDefaultChar || lpUsedDefaultChar)
            return fail(ERROR_INVALID_PARAMETER);
        if (dwFlags & ~WC_ERR_INVALID_CHARS)
            return fail(ERROR_INVALID_FLAGS);
        if (!::utf16ToUtf8(in, out, (dwFlags & WC_ERR_INVALID_CHARS) != 0))
            return fail(ERROR_NO_UNICODE_TRANSLATION);
        return deliver(out, lpMultiByteStr, cbMultiByte);
    }
    const CodePageTable* table = CodePageTable::get(cp);
    if (!table)
        return fail(ERROR_INVALID_PARAMETER);
    if (dwFlags & ~WC_NO_BEST_FIT_CHARS)
        return fail(ERROR_INVALID_FLAGS);
    // The replacement is packed like a table entry: null or empty keeps "?", "x" gives 0x0078, and
    // a lead byte 0x81 followed by 0x45 gives 0x8145.
    uint16_t fallback = table->bytes(u'?');
    if (lpDefaultChar && lpDefaultChar[0]) {
        auto first = static_cast<BYTE>(lpDefaultChar[0]);
        fallback = table->isLeadByte(first) && lpDefaultChar[1]
            ? static_cast<uint16_t>(first << 8 | static_cast<BYTE>(lpDefaultChar[1]))
            : first;
    }
    bool usedDefault = false;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        char16_t unit = in[i];
        uint16_t bytes = table->bytes(unit);
        if (bytes == CodePageTable::kNoBytes) {
            // A surrogate pair is one character: one default character.
            if (isHighSurrogate(unit) && i + 1 < in.size() && isLowSurrogate(in[i + 1]))
                ++i;
            bytes = fallback;
            usedDefault = true;
        }
        appendBytes(out, bytes);
    }
    // Stored before the size rules apply, so a size query or a too small buffer still reports it.
    if (lpUsedDefaultChar)
        *lpUsedDefaultChar = usedDefault ? TRUE : FALSE;
    return deliver(out, lpMultiByteStr, cbMultiByte);
}

UINT GetACP() { return kAnsiCodePage; }

UINT GetOEMCP() { return kOemCodePage; }

// UTF-8 has no table and is answered first. The symbolic numbers are not resolved here: they give
// FALSE although the conversions accept them.
BOOL IsValidCodePage(UINT CodePage)
{
    if (CodePage == CP_UTF8)
        return TRUE;
    if (CodePage == CP_ACP || CodePage == CP_OEMCP || CodePage == CP_MACCP ||
        CodePage == CP_THREAD_ACP)
        return FALSE;
    return CodePageTable::get(CodePage) ? TRUE : FALSE;
}

BOOL GetCPInfo(UINT CodePage, LPCPINFO lpCPInfo)
{
    if (!lpCPInfo) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT cp = resolve(CodePage);
    // Filled apart and copied at the end, so a failure leaves the caller's structure untouched.
    CPINFO info{};
    info.DefaultChar[0] = '?';
    if (cp == CP_UTF8) {
        info.MaxCharSize = 4;
    } else {
        const CodePageTable* table = CodePageTable::get(cp);
        if (!table) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        info.MaxCharSize = table->isDoubleByte() ? 2 : 1;
        // Lead bytes as ranges (first, last), ended by a zero pair.
        int at = 0;
        // The bound stops at five ranges, so entries 10 and 11 stay zero as the end marker. Lead
        // bytes 0x81 to 0x9F and 0xE0 to 0xFC would be stored as 81 9F E0 FC 00 00.
        for (int b = 0; b < 256 && at + 2 < MAX_LEADBYTES; ++b) {
            if (!table->isLeadByte(static_cast<BYTE>(b)))
                continue;
            int last = b;
            while (last + 1 < 256 && table->isLeadByte(static_cast<BYTE>(last + 1)))
                ++last;
            info.LeadByte[at++] = static_cast<BYTE>(b);
            info.LeadByte[at++] = static_cast<BYTE>(last);
            b = last;
        }
    }
    *lpCPInfo = info;
    return TRUE;
}

// UTF-8 gives FALSE and leaves the last error alone, since it is a known page; an unsupported page
// gives FALSE with error 87.
BOOL IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar)
{
    UINT cp = resolve(CodePage);
    const CodePageTable* table = cp == CP_UTF8 ? nullptr : CodePageTable::get(cp);
    if (!table) {
        if (cp != CP_UTF8)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return table->isLeadByte(TestChar) ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }
