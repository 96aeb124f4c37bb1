/*
 * Looks a string up through the instance's resource module and either copies it into the caller's
 * buffer or hands out a pointer to it.
 */
#include "platform/resources/load_string.h"

#include <string_view>

#include "platform/base/error_codes.h"
#include "platform/resources/resource_module.h"

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax)
{
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const char16_t* text = vx::res::findString(hInstance, uID);
    if (!text) {
        if (cchBufferMax > 0)
            lpBuffer[0] = 0;
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    std::u16string_view view(text);
    // Here lpBuffer is the address of a pointer variable, not of characters, so it must have room
    // for a whole pointer.
    if (cchBufferMax == 0) {
        *reinterpret_cast<const WCHAR**>(lpBuffer) = text;
        return static_cast<int>(view.size());
    }
    // One place is kept for the terminator: a buffer of 5 takes 4 characters of "Printer".
    size_t n = view.size() < static_cast<size_t>(cchBufferMax - 1)
        ? view.size()
        : static_cast<size_t>(cchBufferMax - 1);
    view.copy(lpBuffer, n);
    lpBuffer[n] = 0;
    return static_cast<int>(n);
}
