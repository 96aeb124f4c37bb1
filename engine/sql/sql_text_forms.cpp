/*
 * Rewrites SQL text in one pass each. The two text functions build the result in a local string
 * and then duplicate it into the caller's memory context; the hexadecimal reader writes straight
 * into the caller's buffer.
 */
#include "engine/sql/sql_text_forms.h"

#include <string>
#include <string_view>

#include "platform/base/error_codes.h"
#include "runtime/strings/context_strings.h"
#include "runtime/strings/text_numbers.h"

void sqlCollapseBlanks(MemContext* context, MemSubPool* subPool, const WCHAR* text, WCHAR** out)
{
    *out = nullptr;
    if (!text)
        return;
    std::u16string copy;
    WCHAR quote = 0;
    // The limit counts characters kept, not characters read. Only the space character is
    // collapsed, so "a   'b  c'" becomes "a 'b  c'" and tabs stay.
    for (const WCHAR* p = text; *p && copy.size() < RF_COLLAPSED_MAX; ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == u'\'' || *p == u'"') {
            quote = *p;
        } else if (*p == u' ' && !copy.empty() && copy.back() == u' ') {
            continue;
        }
        copy += *p;
    }
    *out = osStrDup(context, copy.c_str(), subPool);
}

WCHAR* sqlToCrLf(MemContext* context, const WCHAR* text)
{
    if (!text)
        return nullptr;
    std::u16string copy;
    for (const WCHAR* p = text; *p; ++p) {
        if (*p == u'\r' || *p == u'\n') {
            // A pair is taken as one break; without this step it would come out as two.
            if (p[0] == u'\r' && p[1] == u'\n')
                ++p;
            copy += u"\r\n";
        } else {
            copy += *p;
        }
    }
    return osStrDup(context, copy.c_str(), nullptr);
}

HRESULT sqlHexToBytes(const WCHAR* text, uint8_t* buffer, size_t capacity, size_t* count)
{
    *count = 0;
    if (!text)
        return E_FAIL;
    std::u16string_view digits(text);
    // "0x1F" and "1F" both give the byte 31, but "0x1" fails on its unpaired digit. An empty text
    // succeeds with no bytes.
    if (digits.size() >= 3)
        digits.remove_prefix(2);
    for (size_t i = 0; i < digits.size(); i += 2) {
        const int high = osHexValue(digits[i]);
        const int low = i + 1 < digits.size() ? osHexValue(digits[i + 1]) : -1;
        if (high < 0 || low < 0 || *count >= capacity)
            return E_FAIL;
        buffer[(*count)++] = static_cast<uint8_t>(high << 4 | low);
    }
    return S_OK;
}
