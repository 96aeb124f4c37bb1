/*
 * Reads and changes the process environment through getenv and setenv, with names and values held
 * as UTF-8. The wide calls convert and then share the narrow path: readVariable and answer for
 * reading, SetEnvironmentVariableA for writing. One mutex covers the accesses made here, and
 * results are copied out before it is released.
 */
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

// An equals sign ends the name in an environment entry, so a name cannot contain one.
bool validName(const char* name)
{
    return name != nullptr && *name != '\0' && std::strchr(name, '=') == nullptr;
}

// The value of a variable; none with ERROR_ENVVAR_NOT_FOUND when it is
// unset or the name is none a variable can have.
std::optional<std::string> readVariable(const char* name)
{
    if (validName(name)) {
        std::lock_guard guard(environmentLock());
        // The copy is made under the lock because a later setenv may invalidate the pointer getenv
        // returned.
        if (const char* v = std::getenv(name))
            return std::string(v);
    }
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return std::nullopt;
}

// Copies value into a buffer of `size` units under the buffer-size rules.
template <class Char>
DWORD answer(const std::basic_string<Char>& value, Char* buffer, DWORD size)
{
    // For the value abc, size 3 answers 4 and writes nothing, while size 4 copies it and answers
    // 3. An empty value that fits answers 0, so the cleared last error tells it from an unset
    // variable.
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
    const std::optional<std::string> value = readVariable(name);
    // A null buffer counts as size 0, so the call answers the size needed.
    return value ? answer(*value, buffer, buffer ? size : 0) : 0;
}

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size)
{
    const std::string narrow = name ? utf16ToUtf8(name) : std::string();
    const std::optional<std::string> value = readVariable(narrow.c_str());
    return value ? answer(utf8ToUtf16(*value), buffer, buffer ? size : 0) : 0;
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
    // Kept in a local so that the pointer passed below stays valid. A null value stays null and
    // removes the variable.
    std::string narrowValue = value ? utf16ToUtf8(value) : std::string();
    return SetEnvironmentVariableA(
        utf16ToUtf8(name).c_str(), value ? narrowValue.c_str() : nullptr);
}
