#include "platform/kernel/environment.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"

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
    std::string narrow = name ? utf16ToUtf8(name) : std::string();
    if (!validName(narrow.c_str())) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    std::optional<std::string> value = readVariable(narrow.c_str());
    if (!value) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    return answer(utf8ToUtf16(*value), buffer, buffer ? size : 0);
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
    std::string narrowValue = value ? utf16ToUtf8(value) : std::string();
    return SetEnvironmentVariableA(utf16ToUtf8(name).c_str(), value ? narrowValue.c_str() : nullptr);
}
