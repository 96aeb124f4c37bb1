#include "platform/kernel/environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/error_codes.h"

namespace {

// getenv and setenv are not safe against each other across threads.
std::mutex& environmentLock()
{
    static std::mutex m;
    return m;
}

bool validName(const char* name)
{
    return name != nullptr && *name != '\0' && std::strchr(name, '=') == nullptr;
}

std::optional<std::string> readVariable(const char* name)
{
    std::lock_guard guard(environmentLock());
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string toUtf8(LPCWSTR text)
{
    std::string out;
    for (const WCHAR* p = text; *p; ++p) {
        char32_t c = *p;
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::u16string toUtf16(const std::string& text)
{
    std::u16string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char b = s[i];
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2
                  : (b & 0xF8) == 0xF0 ? 3 : -1;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool good = extra >= 0 && i + static_cast<size_t>(extra) < n;
        for (int k = 1; good && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                good = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        if (!good || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

// Copies value into a buffer of `size` units under the buffer-size rules.
template <class Char>
DWORD answer(const std::basic_string<Char>& value, Char* buffer, DWORD size)
{
    if (value.size() >= size) {
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(value.size() + 1);
    }
    std::memcpy(buffer, value.data(), value.size() * sizeof(Char));
    buffer[value.size()] = 0;
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(value.size());
}

}  // namespace

DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size)
{
    if (!validName(name)) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::optional<std::string> value = readVariable(name);
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return answer(*value, buffer, buffer ? size : 0);
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    std::string narrow = name ? toUtf8(name) : std::string();
    if (!validName(narrow.c_str())) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::optional<std::string> value = readVariable(narrow.c_str());
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return answer(toUtf16(*value), buffer, buffer ? size : 0);
}

BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value)
{
    if (!validName(name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard guard(environmentLock());
    int rc = value ? setenv(name, value, 1) : unsetenv(name);
    if (rc != 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string narrowValue = value ? toUtf8(value) : std::string();
    return SetEnvironmentVariableA(toUtf8(name).c_str(), value ? narrowValue.c_str() : nullptr);
}
