/*
 * Answers the profile calls by reading the ini file afresh each time, with no cache between calls.
 * The exported functions pass their arguments to readString(), readInt(), write() or copyList();
 * iniPath() picks the host file, load() reads and decodes it, and IniFile does the searching. A
 * value missing from WIN.INI may still come from the locale or the platform's printers, through
 * lookup(). write() runs load, change, encode and replace under one lock, and carries the encoding
 * found on loading through to the save.
 */
#include "platform/settings/profile.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/base/utf.h"
#include "platform/kernel/native_path.h"
#include "platform/nls/case_fold.h"
#include "platform/nls/code_pages.h"
#include "platform/nls/locale_info.h"
#include "platform/settings/config_directory.h"
#include "platform/settings/default_printers.h"
#include "platform/settings/ini_file.h"

namespace {

using vx::settings::IniFile;

// AnsiBom: code page 1252 after a UTF-8 mark, which a rewrite keeps so that
// the text (which may itself begin FF FE) never reads as another encoding.
enum class Encoding { Utf8, Utf8Bom, Utf16, Ansi, AnsiBom };

// Held from load to replace in write(), so that two threads changing one file do not lose each
// other's change. Readers do not take it; they rely on the file being replaced as a whole.
std::mutex g_writeLock;

// Lets a null string pass as an empty one, since a string view must not be built from null.
std::u16string_view view(LPCWSTR s) { return s ? std::u16string_view(s) : std::u16string_view(); }

// A null name and the bare name "win.ini" mean WIN.INI.
bool isWinIni(LPCWSTR file) { return !file || vx::nls::equalNoCase(file, u"win.ini"); }

// The host path of an ini file; a bare name, and WIN.INI unless VX_WININI
// names it, live in the configuration directory (inConfigDir), which a write
// creates when it is missing.  None (with the last error set) for a name no
// file can have.
std::optional<std::string> iniPath(LPCWSTR file, bool& inConfigDir)
{
    inConfigDir = false;
    if (isWinIni(file)) {
        const char* env = std::getenv("VX_WININI");
        // A variable that is set but empty counts as not set.
        if (env && *env)
            return env;
        inConfigDir = true;
        return vx::settings::configDirectory() + "/win.ini";
    }
    std::optional<std::string> path = nativePath(file);
    // No "/" in the host path means a bare file name, which would otherwise be looked for in the
    // process's current directory.
    if (path && path->find('/') == std::string::npos) {
        inConfigDir = true;
        return vx::settings::configDirectory() + "/" + *path;
    }
    return path;
}

// Turns the file's bytes into text and reports the encoding that encode() needs to write them
// back. The order of the tests matters: marks first, then UTF-8, and code page 1252 for what is
// left.
std::u16string decode(const std::string& bytes, Encoding& encoding)
{
    if (bytes.size() >= 2 && static_cast<BYTE>(bytes[0]) == 0xFF &&
        static_cast<BYTE>(bytes[1]) == 0xFE) {
        encoding = Encoding::Utf16;
        std::u16string text;
        // Units are stored low byte first: 41 00 after the mark becomes 0x0041, "A". The bytes go
        // through BYTE so that one above 0x7F is not sign-extended into the high half.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(static_cast<char16_t>(
                static_cast<BYTE>(bytes[i]) | static_cast<BYTE>(bytes[i + 1]) << 8));
        return text;
    }
    std::string_view body(bytes);
    encoding = Encoding::Utf8;
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
        encoding = Encoding::Utf8Bom;
        body.remove_prefix(3);
    }
    std::u16string text;
    // Text that is plain ASCII passes as UTF-8, so a file counts as code page 1252 only once it
    // holds bytes that are not valid UTF-8.
    if (::utf8ToUtf16(body, text, true))
        return text;
    // Not UTF-8 (so not empty): code page 1252, one unit for each byte.
    encoding = encoding == Encoding::Utf8Bom ? Encoding::AnsiBom : Encoding::Ansi;
    // Code page 1252 has one byte for a character, so the byte count is room enough.
    text.resize(body.size());
    const int units = MultiByteToWideChar(1252, 0, body.data(), static_cast<int>(body.size()),
        text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(units));
    return text;
}

// The reverse of decode(): the same mark and the same byte order, so that the next load finds the
// encoding again.
std::string encode(const std::u16string& text, Encoding encoding)
{
    std::string bytes;
    if (encoding == Encoding::Utf16) {
        bytes = "\xFF\xFE";
        for (char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
    const bool mark = encoding == Encoding::Utf8Bom || encoding == Encoding::AnsiBom;
    if ((encoding == Encoding::Ansi || encoding == Encoding::AnsiBom) && !text.empty()) {
        // The first call measures the text and reports through lossy whether a character had to be
        // replaced; only a text that fits whole is then converted.
        BOOL lossy = FALSE;
        int size = WideCharToMultiByte(
            1252, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, &lossy);
        if (!lossy && size > 0) {
            // The converted text goes behind the three bytes of the mark: "é" in an AnsiBom file
            // gives EF BB BF E9, where E9 alone is no valid UTF-8 and so reads as AnsiBom again.
            const size_t start = mark ? 3 : 0;
            bytes.assign(mark ? "\xEF\xBB\xBF" : "");
            bytes.resize(start + static_cast<size_t>(size));
            WideCharToMultiByte(1252, 0, text.data(), static_cast<int>(text.size()),
                bytes.data() + start, size, nullptr, nullptr);
            return bytes;
        }
        // A character the code page lacks: the file moves to UTF-8 rather
        // than lose it.
    }
    if (mark)
        bytes = "\xEF\xBB\xBF";
    ::utf16ToUtf8(text, bytes);
    return bytes;
}

// The parsed file; an absent or unreadable file is empty.
IniFile load(const std::string& path, Encoding& encoding, DWORD& error)
{
    // The error goes back to the caller because an empty result is ambiguous: write() must tell a
    // file that is absent from one it could not read.
    std::string bytes;
    error = vx::settings::readWholeFile(path, bytes);
    encoding = Encoding::Utf8;
    if (error != ERROR_SUCCESS)
        return IniFile::parse(u"");
    return IniFile::parse(decode(bytes, encoding));
}

// The load for reading calls, which treat a bad name, an absent file and an unreadable one alike,
// as a file without sections.
IniFile load(LPCWSTR file)
{
    bool inConfigDir;
    Encoding encoding;
    DWORD error;
    std::optional<std::string> path = iniPath(file, inConfigDir);
    return path ? load(*path, encoding, error) : IniFile::parse(u"");
}

// Copies one text by the profile buffer rules: cut to nSize - 1 and
// terminated; answers the characters copied.
DWORD copyText(std::u16string_view text, LPWSTR out, DWORD size)
{
    if (!out || size == 0)
        return 0;
    // The zero size is dealt with above, as size - 1 would wrap. "Hello" into a buffer of 4 gives
    // "Hel" and answers 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    text.copy(out, n);
    out[n] = 0;
    return static_cast<DWORD>(n);
}

// Copies a list of names, each terminated, the list ended by one more NUL.
// When it does not fit, the list is cut, ends with two NULs and the answer
// is nSize - 2.
DWORD copyList(const std::vector<std::u16string>& items, LPWSTR out, DWORD size)
{
    if (!out || size == 0)
        return 0;
    // The list is first built whole, so that cutting it is a matter of length alone. "ab" and "c"
    // make 5 characters and need 6; a buffer of 5 gets "ab", its NUL and two more NULs, and the
    // answer is 3.
    std::u16string all;
    for (const auto& item : items) {
        all += item;
        all.push_back(0);
    }
    if (all.size() + 1 <= size) {
        all.copy(out, all.size());
        out[all.size()] = 0;
        // An empty list has no name to supply the first of the two closing NULs, so the second is
        // written here if there is room.
        if (all.empty() && size >= 2)
            out[1] = 0;
        return static_cast<DWORD>(all.size());
    }
    // With room for one character the two NULs cannot fit, and size - 2 below would wrap.
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    all.copy(out, size - 2);
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

// Used on a caller's default text; values from the file are trimmed already.
std::u16string_view trimTrailingBlanks(std::u16string_view s)
{
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\t'))
        s.remove_suffix(1);
    return s;
}

// Takes off one pair of equal quotes, single or double. A lone quote or an unequal pair stays, and
// blanks inside the quotes are kept.
std::u16string_view stripQuotes(std::u16string_view s)
{
    if (s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

// Finds one value, with the file ahead of the built-in answers. The section and key must not be
// null; readString() and readInt() see to that.
std::optional<std::u16string> lookup(LPCWSTR app, LPCWSTR key, LPCWSTR file)
{
    const IniFile ini = load(file);
    std::optional<std::u16string> value = ini.value(app, key);
    // An empty value in the file counts as found and stops here. The built-in answers are tied to
    // how the file was named: a null name or "win.ini" gets them, a full path to the same file
    // does not.
    if (value || !isWinIni(file))
        return value;
    if (vx::nls::equalNoCase(app, u"intl"))
        return vx::nls::intlSetting(key);
    // The printers' answer also depends on whether the file's section has any keys, so the loaded
    // file is asked for that here.
    if (vx::nls::equalNoCase(app, u"devices") || vx::nls::equalNoCase(app, u"windows"))
        return vx::settings::defaultPrinterSetting(app, key, ini.keyNames(app).empty());
    return std::nullopt;
}

// A null section asks for the section names and a null key for the key names. Those lists hold
// what the file holds, without the built-in answers of lookup().
DWORD readString(LPCWSTR app, LPCWSTR key, LPCWSTR def, LPWSTR out, DWORD size, LPCWSTR file)
{
    if (!app) {
        // The error is cleared before the load, so that one set by iniPath() for a bad name is
        // still there for the caller.
        SetLastError(ERROR_SUCCESS);
        return copyList(load(file).sectionNames(), out, size);
    }
    if (!key) {
        SetLastError(ERROR_SUCCESS);
        return copyList(load(file).keyNames(app), out, size);
    }
    std::optional<std::u16string> value = lookup(app, key, file);
    if (value) {
        SetLastError(ERROR_SUCCESS);
        return copyText(stripQuotes(*value), out, size);
    }
    // The last error tells a caller that the text is its own default and not a value from the
    // file.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return copyText(trimTrailingBlanks(view(def)), out, size);
}

// The leading number of a value: blanks, a sign, then decimal digits, or
// hexadecimal digits after "0x".
UINT leadingNumber(std::u16string_view s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    // Unsigned arithmetic wraps at 32 bits instead of overflowing: "4294967297" gives 1 and
    // "-12abc" gives 4294967284, the bits of -12.
    uint32_t value = 0;
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        // Reading stops at the first character that is no digit of the base, so "0x1Fz" gives 31
        // and "0x" alone gives 0.
        for (i += 2; i < s.size(); ++i) {
            char16_t c = s[i];
            int digit = c >= u'0' && c <= u'9' ? c - u'0'
                : c >= u'a' && c <= u'f'       ? c - u'a' + 10
                : c >= u'A' && c <= u'F'       ? c - u'A' + 10
                                               : -1;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
    } else {
        for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i)
            value = value * 10 + static_cast<uint32_t>(s[i] - u'0');
    }
    return negative ? 0u - value : value;
}

UINT readInt(LPCWSTR app, LPCWSTR key, INT def, LPCWSTR file)
{
    if (!app || !key)
        return static_cast<UINT>(def);
    std::optional<std::u16string> value = lookup(app, key, file);
    // The default stands in for a missing or empty value. A value that is there but holds no
    // number, such as "abc", answers 0.
    if (!value || value->empty())
        return static_cast<UINT>(def);
    return leadingNumber(stripQuotes(*value));
}

// Sets a value, removes a key when the value is null, or removes the whole section when the key is
// null. FALSE comes with the last error set.
BOOL write(LPCWSTR app, LPCWSTR key, LPCWSTR value, LPCWSTR file)
{
    if (!app) {
        // All three null asks to flush the cache, which answers FALSE.
        SetLastError(key || value ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS);
        return FALSE;
    }
    // Taken before the load, so that the file read below is the one this change is applied to.
    std::lock_guard guard(g_writeLock);
    bool inConfigDir;
    std::optional<std::string> path = iniPath(file, inConfigDir);
    if (!path)
        return FALSE;
    Encoding encoding;
    DWORD error;
    IniFile ini = load(*path, encoding, error);
    // An absent file is a fair start for a new one. After another read error the content is
    // unknown, and going on would replace it with just this one key.
    if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) {
        SetLastError(error);
        return FALSE;
    }
    bool changed = true;
    if (!key)
        changed = ini.removeSection(app);
    else if (!value)
        changed = ini.removeKey(app, key);
    else
        ini.setValue(app, key, value);
    // Removing what is not there succeeds without writing, so it neither creates a file nor
    // changes its time.
    if (!changed) {
        SetLastError(ERROR_SUCCESS);
        return TRUE;
    }
    // Directories are made just for files placed in the configuration directory; for a path the
    // caller chose, a missing directory is left missing.
    if (inConfigDir) {
        if (DWORD made = vx::settings::makeDirectories(parentDirectory(*path));
            made != ERROR_SUCCESS) {
            SetLastError(made);
            return FALSE;
        }
    }
    // The text goes back in the encoding it was read with, or in UTF-8 when the new value does not
    // fit code page 1252.
    DWORD written = vx::settings::replaceFileAtomically(*path, encode(ini.text(), encoding));
    SetLastError(written);
    return written == ERROR_SUCCESS ? TRUE : FALSE;
}

}  // namespace

// A value loses one pair of enclosing quotes; the default loses its trailing blanks but keeps its
// quotes.
DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
    LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    return readString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, lpFileName);
}

// A negative number comes back as its unsigned bits, so the caller casts the answer to INT to get
// it.
UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName)
{
    return readInt(lpAppName, lpKeyName, nDefault, lpFileName);
}

// Lists the section's "key=value" lines with their quotes left on. A section that is missing gives
// an empty list and no error.
DWORD GetPrivateProfileSectionW(
    LPCWSTR lpAppName, LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName)
{
    if (!lpAppName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SetLastError(ERROR_SUCCESS);
    return copyList(load(lpFileName).sectionLines(lpAppName), lpReturnedString, nSize);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR lpszReturnBuffer, DWORD nSize, LPCWSTR lpFileName)
{
    SetLastError(ERROR_SUCCESS);
    return copyList(load(lpFileName).sectionNames(), lpszReturnBuffer, nSize);
}

// Each call rewrites the file when it changes something, so a run of calls costs one load and one
// replace apiece.
BOOL WritePrivateProfileStringW(
    LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString, LPCWSTR lpFileName)
{
    return write(lpAppName, lpKeyName, lpString, lpFileName);
}

// The WIN.INI calls pass a null file name, which isWinIni() takes as WIN.INI.
DWORD GetProfileStringW(
    LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault, LPWSTR lpReturnedString, DWORD nSize)
{
    return readString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize, nullptr);
}

UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault)
{
    return readInt(lpAppName, lpKeyName, nDefault, nullptr);
}

BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString)
{
    return write(lpAppName, lpKeyName, lpString, nullptr);
}
