/*
 * Finds, keeps and changes the place of the host's ini file. shGetIniPath goes from host name to
 * product name to InitPath directory, and stores the finished path in g_iniPath for later calls.
 * The directory comes from the product's key under HKEY_CURRENT_USER, then from WIN.INI, then from
 * the program's own directory. shSetInitPath is the one place that empties g_iniPath, so a changed
 * directory has to go through it to be seen by shGetIniPath.
 */
#include "runtime/startup/ini_path.h"

#include <string>

#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "platform/kernel/file.h"
#include "platform/kernel/file_system.h"
#include "platform/kernel/module.h"
#include "platform/settings/profile.h"
#include "platform/settings/registry.h"
#include "runtime/module/module_instance.h"
#include "runtime/startup/host_program.h"

namespace {

// Empty means that no path is built yet.
WCHAR g_iniPath[MAX_PATH];

// The colon counts too, so a bare "C:" gets no slash behind it.
bool isSeparator(WCHAR c) { return c == u'\\' || c == u'/' || c == u':'; }

// The key path below HKEY_CURRENT_USER. A product whose name contains "Reportflow" has a fixed key
// ending in 2.0; another name is put into the path, so "Abc" gives "Software\Kelvra\Abc\11.0".
// Reading and writing both use this function and so meet at the same key.
std::u16string productKey(LPCWSTR product)
{
    if (product && crt::wcsstr(product, u"Reportflow"))
        return u"Software\\Kelvra\\ReportflowDesigner\\2.0";
    return std::u16string(u"Software\\Kelvra\\") + (product ? product : u"") + u"\\11.0";
}

// The program's directory without its trailing separator.
std::u16string programDirectory()
{
    WCHAR dir[MAX_PATH];
    shModulePath(MAX_PATH, nullptr, dir);
    std::u16string out(dir);
    if (!out.empty() && (out.back() == u'\\' || out.back() == u'/'))
        out.pop_back();
    return out;
}

std::u16string hostName()
{
    WCHAR name[kHostNameSize];
    // The answer can be dropped because the name is filled for unlisted programs too.
    shGetHostProgram(name, kHostNameSize);
    return name;
}

std::u16string productOf(const std::u16string& host)
{
    WCHAR product[64];
    shGetProductName(host.c_str(), product, 64);
    return product;
}

std::u16string initDirectory(const std::u16string& product, const std::u16string& defaultDirectory)
{
    WCHAR dir[MAX_PATH];
    shGetInitPath(MAX_PATH, dir, product.c_str(), defaultDirectory.c_str());
    return dir;
}

// The directory of the product's run-time library, for hosts that keep it
// beside themselves ("dbcomponents"); the program's when it is not loaded.
std::u16string runtimeLibraryDirectory()
{
    // GetModuleHandleW adds no reference to the library, so nothing is released here.
    HMODULE shared = GetModuleHandleW(u"vxshr110.dll");
    WCHAR dir[MAX_PATH];
    shModulePath(MAX_PATH, shared, dir);
    return dir;
}

}  // namespace

LPWSTR shGetInitPath(int size, LPWSTR directory, LPCWSTR product, LPCWSTR defaultDirectory)
{
    if (!directory || size <= 0)
        return directory;
    directory[0] = 0;
    std::u16string result;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, productKey(product).c_str(), 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        WCHAR value[MAX_PATH] = {};
        // One character less than the buffer is offered, because registry text may come without a
        // terminator. Even a value that fills the offered room leaves index MAX_PATH - 1 for the
        // zero written below.
        DWORD type = 0, bytes = sizeof value - sizeof(WCHAR);
        if (RegQueryValueExW(key, u"InitPath", nullptr, &type, reinterpret_cast<BYTE*>(value),
                &bytes) == ERROR_SUCCESS &&
            type == REG_SZ) {
            value[bytes / sizeof(WCHAR)] = 0;
            result = value;
        }
        RegCloseKey(key);
    }
    // Reached when the key or value is missing, when the value is not REG_SZ, or when it is empty.
    // The default is given only to the second lookup, so that an empty answer from "InitPath110"
    // still lets "InitPath" be tried.
    if (result.empty()) {
        WCHAR value[MAX_PATH];
        LPCWSTR section = product ? product : u"";
        GetProfileStringW(section, u"InitPath110", u"", value, MAX_PATH);
        if (!value[0])
            GetProfileStringW(
                section, u"InitPath", defaultDirectory ? defaultDirectory : u"", value, MAX_PATH);
        result = value;
    }
    // An empty result stays empty: a lone slash would turn a file name appended later into a path
    // at the root.
    if (!result.empty() && !isSeparator(result.back()))
        result += u'/';
    lstrcpynW(directory, result.c_str(), size);
    return directory;
}

int shSetInitPath(LPCWSTR directory, LPCWSTR product)
{
    // Done before the write, so the path is built anew even when the write fails.
    g_iniPath[0] = 0;
    bool remove = !directory || !directory[0];
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, productKey(product).c_str(), 0, nullptr,
            REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        // A null value makes WriteProfileStringW delete the entry, which matches the deletion in
        // the registry branch.
        return WriteProfileStringW(
                   product ? product : u"", u"InitPath110", remove ? nullptr : directory)
            ? 1
            : 0;
    }
    LSTATUS status;
    if (remove) {
        status = RegDeleteValueW(key, u"InitPath");
        // A value that was never there is already in the wanted state, so removing it counts as
        // success.
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    } else {
        // The size of a REG_SZ value is in bytes and includes the terminator: "C:\a" has 4
        // characters and gives 10.
        DWORD bytes = static_cast<DWORD>((crt::wcslen(directory) + 1) * sizeof(WCHAR));
        status = RegSetValueExW(
            key, u"InitPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(directory), bytes);
    }
    RegFlushKey(key);
    RegCloseKey(key);
    return status == ERROR_SUCCESS ? 1 : 0;
}

LPWSTR shGetIniPath(LPWSTR path, int size, bool checkExists)
{
    if (!path || size <= 0)
        return path;
    path[0] = 0;
    if (g_iniPath[0]) {
        lstrcpynW(path, g_iniPath, size);
        return path;
    }
    std::u16string host = hostName();
    bool shared = host == u"dbcomponents";
    std::u16string directory =
        shared ? runtimeLibraryDirectory() : initDirectory(productOf(host), programDirectory());
    std::u16string name = host + u".ini";
    // The 4 stands for ".ini". With size 260, a directory of 252 characters and host "vx" make 258
    // < 259 and are joined; with 253 the file name is used alone.
    std::u16string result = directory.size() + host.size() + 4 < static_cast<size_t>(size - 1)
        ? directory + name
        : name;
    // The "dbcomponents" host is left out of the check, so its path stays in the library's
    // directory whether or not the file exists.
    if (checkExists && !shared && GetFileAttributesW(result.c_str()) == INVALID_FILE_ATTRIBUTES) {
        // The InitPath directory lacks the file: use the program's own,
        // leaving the person's setting as it is.
        result = programDirectory() + u'/' + name;
    }
    lstrcpynW(g_iniPath, result.c_str(), MAX_PATH);
    lstrcpynW(path, result.c_str(), size);
    return path;
}

LPWSTR shBuildIniFilePath(LPWSTR path, int size, LPCWSTR fileName)
{
    if (!path || size <= 0)
        return path;
    std::u16string name = fileName ? fileName : u"";
    std::u16string directory = initDirectory(productOf(hostName()), programDirectory());
    // The bound of shGetIniPath again; nothing is added to the name here, so the 4 is just spare
    // room.
    bool fits = directory.size() + name.size() + 4 < static_cast<size_t>(size - 1);
    lstrcpynW(path, (fits ? directory + name : name).c_str(), size);
    return path;
}

int shSetIniDirectory(LPCWSTR directory)
{
    // Blanks and tabs are cut at both ends. A directory of nothing else becomes empty, skips the
    // file test and makes shSetInitPath delete the setting.
    std::u16string dir = directory ? directory : u"";
    while (!dir.empty() && (dir.front() == u' ' || dir.front() == u'\t'))
        dir.erase(0, 1);
    while (!dir.empty() && (dir.back() == u' ' || dir.back() == u'\t'))
        dir.pop_back();
    std::u16string host = hostName();
    // The 5 covers the slash that may be added and ".ini".
    if (!dir.empty() && dir.size() + host.size() + 5 < MAX_PATH - 1) {
        std::u16string ini = dir;
        if (!isSeparator(ini.back()))
            ini += u'/';
        ini += host + u".ini";
        // Leaves before anything is written, so the earlier setting and the kept path stay in
        // force.
        if (GetFileAttributesW(ini.c_str()) == INVALID_FILE_ATTRIBUTES)
            return 0;
    }
    return shSetInitPath(dir.c_str(), productOf(host).c_str());
}
