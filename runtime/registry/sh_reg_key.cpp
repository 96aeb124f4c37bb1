/*
 * Wraps an open registry key handle in a COM object and answers registry calls with HRESULTs.
 * shRegOpenKey makes the first object from a root handle; CreateSubKey and OpenSubKey make further
 * ones that own the handles they opened. Text reads fetch raw bytes through readText or enumValue
 * and then pass them to stringOf, while text writes end in setText. Nothing is cached, so a call
 * sees the registry as it stands at that moment, and an enumeration index can shift between calls
 * when keys or values are added or deleted.
 */
#include "runtime/registry/sh_reg_key.h"

#include <new>
#include <string>
#include <vector>

#include "platform/base/error_codes.h"
#include "platform/base/wide_string.h"
#include "runtime/com/com_object.h"
#include "runtime/com/sh_string.h"

namespace {

// This limit counts characters, while the next two count bytes: 4096 bytes hold 2048 UTF-16 units,
// including any stored terminator.
constexpr DWORD kNameChars = 2048;
constexpr DWORD kStringBytes = 4096;
// Room for 40 UTF-16 units; the longest 32-bit number, -2147483648, needs 24 bytes with its
// terminator.
constexpr DWORD kNumberBytes = 80;

// The text of a name argument for the duration of a call; null for none.
const WCHAR* nameText(IShString* name)
{
    // Stays null for a missing name, which the registry value functions take as the key's default
    // value. The pointer is borrowed from the string object, so it must not be kept or freed.
    const WCHAR* text = nullptr;
    if (name)
        name->GetText(&text);
    return text;
}

// Writes the output only on success, so a caller's pointer is untouched when the string cannot be
// made.
HRESULT newString(const WCHAR* text, IShString** out)
{
    IShString* s = nullptr;
    const HRESULT hr = shStringCreate(text, &s);
    if (FAILED(hr))
        return hr;
    *out = s;
    return S_OK;
}

// Deletes depth first, because RegDeleteKeyW refuses a key that still has subkeys. For A with
// child B, the first delete of A is denied, the recursion removes B, and the last call then
// removes A.
LSTATUS deleteTree(HKEY parent, const WCHAR* name)
{
    LSTATUS status = RegDeleteKeyW(parent, name);
    // Access denied is also the answer for a key with subkeys, so only that status leads on to the
    // enumeration; success or another error is final.
    if (status != ERROR_ACCESS_DENIED)
        return status;
    HKEY key = nullptr;
    if (RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        std::vector<WCHAR> child(kNameChars);
        // Index 0 is asked for on each pass, since deleting the first child moves the next one
        // into its place; a rising index would skip children.
        for (;;) {
            // The call overwrites the size with the length of the name, so it is set again from
            // the buffer on each pass.
            DWORD size = static_cast<DWORD>(child.size());
            status = RegEnumKeyExW(key, 0, child.data(), &size, nullptr, nullptr, nullptr, nullptr);
            if (status == ERROR_MORE_DATA || status == ERROR_INSUFFICIENT_BUFFER) {
                child.resize(child.size() * 2);
                continue;
            }
            // A child that cannot be deleted must end the loop, or index 0 would return the same
            // child forever.
            if (status != ERROR_SUCCESS || deleteTree(key, child.data()) != ERROR_SUCCESS)
                break;
        }
        RegCloseKey(key);
    }
    // The result of this second try is what the caller gets. If a child survived, it fails again
    // and reports that, though other children may already be gone.
    return RegDeleteKeyW(parent, name);
}

class ShRegKey final : public ComObject<ShRegKey, IShRegKey> {
public:
    // With owns false the handle belongs to someone else and must stay open for as long as the
    // object is used.
    ShRegKey(HKEY key, bool owns) : key_(key), owns_(owns) { }
    ~ShRegKey()
    {
        if (owns_)
            RegCloseKey(key_);
    }

    // A new object that owns the open key; the key is closed when the
    // object cannot be made.
    static HRESULT wrap(HKEY key, IShRegKey** out)
    {
        // Ownership of the handle passes in with the call whatever the outcome, so callers must
        // not close it after a failure.
        auto* object = new (std::nothrow) ShRegKey(key, true);
        if (!object) {
            RegCloseKey(key);
            return E_OUTOFMEMORY;
        }
        *out = object;
        return S_OK;
    }

    void* interfaceFor(REFIID riid)
    {
        // The cast selects the interface pointer for both identifiers; an unknown identifier gives
        // null. No reference is added here.
        if (riid == IID_IUnknown || riid == IID_IShRegKey)
            return static_cast<IShRegKey*>(this);
        return nullptr;
    }

    HRESULT CreateSubKey(IShString* name, REGSAM access, IShRegKey** out) override
    {
        if (!out)
            return E_POINTER;
        HKEY key = nullptr;
        // An existing key is opened rather than refused, and the disposition is not requested, so
        // the caller cannot tell the two cases apart.
        const LSTATUS status = RegCreateKeyExW(key_, nameText(name), 0, nullptr,
            REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr);
        return status == ERROR_SUCCESS ? wrap(key, out) : shRegResult(status);
    }

    HRESULT OpenSubKey(IShString* name, REGSAM access, IShRegKey** out) override
    {
        if (!out)
            return E_POINTER;
        HKEY key = nullptr;
        const LSTATUS status = RegOpenKeyExW(key_, nameText(name), 0, access, &key);
        return status == ERROR_SUCCESS ? wrap(key, out) : shRegResult(status);
    }

    HRESULT DeleteSubKey(IShString* name) override
    {
        return shRegResult(deleteTree(key_, nameText(name)));
    }

    // Indexes count from 0, and the first one past the end gives SHREG_E_NOMOREITEMS, which ends a
    // caller's loop.
    HRESULT EnumSubKey(DWORD index, IShString** name) override
    {
        if (!name)
            return E_POINTER;
        std::vector<WCHAR> buffer(kNameChars);
        DWORD size = kNameChars;
        LSTATUS status =
            RegEnumKeyExW(key_, index, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_INSUFFICIENT_BUFFER || status == ERROR_MORE_DATA) {
            buffer.resize(size + 1);
            size = static_cast<DWORD>(buffer.size());
            status = RegEnumKeyExW(
                key_, index, buffer.data(), &size, nullptr, nullptr, nullptr, nullptr);
        }
        return status == ERROR_SUCCESS ? newString(buffer.data(), name) : shRegResult(status);
    }

    HRESULT EnumStringValue(DWORD index, IShString** name, IShString** data) override
    {
        if (!name || !data)
            return E_POINTER;
        std::u16string valueName;
        DWORD type = 0;
        std::vector<BYTE> bytes;
        const LSTATUS status = enumValue(index, valueName, type, bytes);
        if (status != ERROR_SUCCESS)
            return shRegResult(status);
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return SHREG_E_WRONGTYPE;
        const std::u16string text = stringOf(bytes);
        // Both strings are made before either output is written, so the caller gets a full pair or
        // nothing; the first is released when the second fails.
        IShString* n = nullptr;
        HRESULT hr = shStringCreate(valueName.c_str(), &n);
        if (FAILED(hr))
            return hr;
        IShString* d = nullptr;
        hr = shStringCreate(text.c_str(), &d);
        if (FAILED(hr)) {
            n->Release();
            return hr;
        }
        *name = n;
        *data = d;
        return S_OK;
    }

    HRESULT EnumValue(
        DWORD index, IShString** name, DWORD* type, BYTE* data, DWORD* length) override
    {
        if (!name)
            return E_POINTER;
        std::vector<WCHAR> buffer(kNameChars);
        DWORD size = kNameChars;
        // The type, data and length pointers go straight to the registry. Length is in bytes, the
        // buffer size going in and the data size coming out, and there is no retry with a larger
        // buffer.
        const LSTATUS status =
            RegEnumValueW(key_, index, buffer.data(), &size, nullptr, type, data, length);
        return status == ERROR_SUCCESS ? newString(buffer.data(), name) : shRegResult(status);
    }

    HRESULT SetString(IShString* name, IShString* text) override
    {
        const WCHAR* value = nameText(text);
        // A missing text is stored as an empty string, not treated as an error.
        const std::u16string s = value ? value : u"";
        return setText(name, s);
    }

    HRESULT SetNumber(IShString* name, int32_t value) override
    {
        // The digits and the minus sign are ASCII, so widening them one by one gives correct
        // UTF-16. A value of -5 is stored as the text "-5".
        const std::string digits = std::to_string(value);
        return setText(name, std::u16string(digits.begin(), digits.end()));
    }

    HRESULT SetValue(IShString* name, DWORD type, const BYTE* data, DWORD length) override
    {
        return shRegResult(RegSetValueExW(key_, nameText(name), 0, type, data, length));
    }

    HRESULT GetString(IShString* name, IShString** text) override
    {
        if (!text)
            return E_POINTER;
        std::u16string value;
        const HRESULT hr = readText(name, kStringBytes, value);
        return FAILED(hr) ? hr : newString(value.c_str(), text);
    }

    HRESULT GetNumber(IShString* name, int32_t* value) override
    {
        if (!value)
            return E_POINTER;
        std::u16string text;
        const HRESULT hr = readText(name, kNumberBytes, text);
        if (FAILED(hr))
            return hr;
        WCHAR* end = nullptr;
        // The end pointer shows where parsing stopped: "12" stops at the terminator and passes,
        // "12x" stops at the x and is refused. Empty text also stops at the terminator, hence its
        // own test.
        const int32_t number = crt::wcstol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0)
            return SHREG_E_NOTANUMBER;
        *value = number;
        return S_OK;
    }

    HRESULT GetValue(IShString* name, DWORD* type, BYTE* data, DWORD* length) override
    {
        return shRegResult(RegQueryValueExW(key_, nameText(name), nullptr, type, data, length));
    }

    HRESULT DeleteValue(IShString* name) override
    {
        return shRegResult(RegDeleteValueW(key_, nameText(name)));
    }

private:
    // The text of a string value of at most maxBytes bytes.
    HRESULT readText(IShString* name, DWORD maxBytes, std::u16string& text)
    {
        std::vector<BYTE> bytes(maxBytes);
        DWORD type = 0;
        DWORD size = maxBytes;
        const LSTATUS status =
            RegQueryValueExW(key_, nameText(name), nullptr, &type, bytes.data(), &size);
        if (status != ERROR_SUCCESS)
            return shRegResult(status);
        if (type != REG_SZ && type != REG_EXPAND_SZ)
            return SHREG_E_WRONGTYPE;
        // The size now holds the stored byte count; without this cut the unused rest of the buffer
        // would count as data.
        bytes.resize(size);
        text = stringOf(bytes);
        return S_OK;
    }

    // The text of string value bytes, without the terminator they may hold.
    static std::u16string stringOf(const std::vector<BYTE>& bytes)
    {
        // Registry strings need not be terminated or have an even length. Five bytes give two
        // characters with the odd byte dropped, and the text is then cut at its first null, if
        // there is one.
        std::u16string text(bytes.size() / sizeof(WCHAR), u'\0');
        std::copy(bytes.begin(),
            bytes.begin() + static_cast<std::ptrdiff_t>(text.size() * sizeof(WCHAR)),
            reinterpret_cast<BYTE*>(text.data()));
        const std::u16string::size_type end = text.find(u'\0');
        if (end != std::u16string::npos)
            text.resize(end);
        return text;
    }

    // The value at index, its data buffer grown once to the size the
    // registry reports.
    LSTATUS enumValue(DWORD index, std::u16string& name, DWORD& type, std::vector<BYTE>& data)
    {
        std::vector<WCHAR> nameBuffer(kNameChars);
        data.resize(kStringBytes);
        LSTATUS status = ERROR_SUCCESS;
        // A 6000-byte value fails the first pass, which reports its size; the buffer grows from
        // 4096 to 6000 and the second pass reads it. Both sizes are reset on each pass because the
        // call overwrites them.
        for (int attempt = 0; attempt < 2; ++attempt) {
            DWORD nameSize = kNameChars;
            DWORD dataSize = static_cast<DWORD>(data.size());
            status = RegEnumValueW(
                key_, index, nameBuffer.data(), &nameSize, nullptr, &type, data.data(), &dataSize);
            if (status == ERROR_SUCCESS) {
                name.assign(nameBuffer.data());
                data.resize(dataSize);
                return status;
            }
            // When the reported size already fits, the data buffer was not the problem and growing
            // it would not help, so the status goes back at once.
            if ((status != ERROR_MORE_DATA && status != ERROR_INSUFFICIENT_BUFFER) ||
                dataSize <= data.size())
                return status;
            data.resize(dataSize);
        }
        return status;
    }

    HRESULT setText(IShString* name, const std::u16string& text)
    {
        // The byte count includes the terminator, as REG_SZ data requires: "ab" is stored as 6
        // bytes.
        const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(WCHAR));
        return shRegResult(RegSetValueExW(
            key_, nameText(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes));
    }

    HKEY key_;
    // False only when shRegOpenKey wraps the root handle itself.
    bool owns_;
};

}  // namespace

HRESULT shRegResult(LSTATUS status)
{
    switch (status) {
    case ERROR_SUCCESS:
        return S_OK;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return SHREG_E_NOTFOUND;
    case ERROR_ACCESS_DENIED:
        return E_ACCESSDENIED;
    case ERROR_INSUFFICIENT_BUFFER:
        return SHREG_E_BUFFER;
    case ERROR_NO_MORE_ITEMS:
        return SHREG_E_NOMOREITEMS;
    default:
        // Setting the top bit makes any other code a failure while keeping its number: 234 becomes
        // 0x800000EA.
        return static_cast<HRESULT>(0x80000000u | static_cast<uint32_t>(status));
    }
}

HRESULT shRegOpenKey(HKEY root, IShString* path, REGSAM access, IShRegKey** out)
{
    if (!out)
        return E_POINTER;
    const WCHAR* text = nameText(path);
    // Access is ignored on this path; the rights of the root handle apply.
    if (!text || !*text) {
        auto* object = new (std::nothrow) ShRegKey(root, false);
        if (!object)
            return E_OUTOFMEMORY;
        *out = object;
        return S_OK;
    }
    HKEY key = nullptr;
    // KEY_ALL_ACCESS contains the create bit and so makes a missing key, whereas KEY_READ only
    // opens an existing one.
    const LSTATUS status = (access & KEY_CREATE_SUB_KEY)
        ? RegCreateKeyExW(
              root, text, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
        : RegOpenKeyExW(root, text, 0, access, &key);
    return status == ERROR_SUCCESS ? ShRegKey::wrap(key, out) : E_FAIL;
}
