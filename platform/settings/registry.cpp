/*
 * Implements the registry calls on a tree of keys held in memory and backed by one text file.
 * withKey() is the way in for all calls but RegCloseKey: it takes the lock, rereads the file if it
 * changed, turns the handle into a key and checks its rights before the call's own work runs.
 * Handles store a path of names, not a pointer, so they outlive a reread and notice a deleted key.
 * A change to a key that is not volatile is saved before the call returns; after a failed save the
 * next call reads the file again.
 */
#include "platform/settings/registry.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include <sys/stat.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/native_path.h"
#include "platform/settings/config_directory.h"
#include "platform/settings/registry_tree.h"

namespace {

using vx::settings::RegistryKey;
using vx::settings::RegistryTree;
using vx::settings::RegistryValue;

// The rights a handle can carry here. rightsOf() drops other bits, so each check compares against
// this set alone.
constexpr REGSAM kAllRights = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY |
    KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY | KEY_CREATE_LINK;
constexpr REGSAM kGenericRead = 0x80000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericAll = 0x10000000;
// Treated like kGenericAll: the caller gets all the rights there are.
constexpr REGSAM kMaximumAllowed = 0x02000000;

// An open key: its root and path, so that a key deleted meanwhile is noticed.
struct OpenKey {
    int root = 0;
    std::vector<std::u16string> path;
    // What this handle was opened with; target() checks it on each use, whatever rights another
    // handle to the same key has.
    REGSAM rights = 0;
};

// Identifies one state of the file. Device and inode show a file replaced by another; size and
// time show one changed in place.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    // A real file has no negative size, so the stamp of a missing file equals that of another
    // missing file and no existing one.
    off_t size = -1;
    int64_t modified = 0;
    bool operator==(const FileStamp&) const = default;
};

// The single store behind the calls: the tree, the file it came from and the open handles. Its
// methods do no locking themselves, so the caller must hold lock.
class Registry {
public:
    // Not recursive: code that runs inside withKey() must not call one of the exported functions.
    std::mutex lock;

    // Reads the file when it is another file or was changed since.
    void refresh()
    {
        std::string path = filePath();
        // The stamp is taken before the read. If the file is replaced in between, the stored stamp
        // is the older one and the next call reads again, rather than trusting stale content.
        FileStamp stamp = stampOf(path);
        if (loaded_ && path == path_ && stamp == stamp_)
            return;
        // This ends the life of the keys in the tree, so no RegistryKey pointer may be kept across
        // a refresh. Open handles hold names and are not affected.
        tree_.clear();
        damaged_ = false;
        // A file that cannot be read or is no registry file reads as empty;
        // one with damaged lines reads without them.  Either is moved aside
        // before the first write, never overwritten.
        std::string bytes;
        // An absent file is the normal empty start and is not marked damaged. Other read errors
        // are, so that save() moves the file aside first.
        DWORD read = vx::settings::readWholeFile(path, bytes);
        if (read == ERROR_SUCCESS) {
            bool damagedLines = false;
            if (std::optional<RegistryTree> parsed = RegistryTree::parse(bytes, &damagedLines))
                tree_ = std::move(*parsed);
            else
                damagedLines = true;
            damaged_ = damagedLines;
        } else if (read != ERROR_FILE_NOT_FOUND && read != ERROR_PATH_NOT_FOUND) {
            damaged_ = true;
        }
        path_ = path;
        stamp_ = stamp;
        // Set even when the read failed, so that an unreadable file is not tried again on each
        // call until its stamp changes.
        loaded_ = true;
    }

    // Writes the tree; on failure the next call reads the file again, so
    // the registry never answers what the file does not hold.
    LSTATUS save()
    {
        // Uses path_ from the last refresh(), so a save must follow a refresh under the same lock.
        // The order is directory, then moving a damaged file aside, then the new file; a failure
        // skips the steps after it.
        DWORD code = vx::settings::makeDirectories(parentDirectory(path_));
        if (code == ERROR_SUCCESS && damaged_) {
            std::string keep = path_ + ".damaged";
            // A file that has vanished meanwhile leaves nothing to keep, so ENOENT counts as done.
            if (rename(path_.c_str(), keep.c_str()) != 0 && errno != ENOENT)
                code = osErrorFromErrno(errno);
            else
                damaged_ = false;
        }
        if (code == ERROR_SUCCESS)
            code = vx::settings::replaceFileAtomically(path_, tree_.text());
        if (code != ERROR_SUCCESS) {
            // The tree in memory already holds the change that failed to reach the file; this
            // makes the next refresh() drop it.
            loaded_ = false;
            return static_cast<LSTATUS>(code);
        }
        // Takes the stamp of the file just written, so that the registry's own write is not taken
        // for a change and read back.
        stamp_ = stampOf(path_);
        return ERROR_SUCCESS;
    }

    // Walks down from the root by name each time. Null means that some key on the path is gone; a
    // key created again under the same path is found by the old handle. The pointer is good until
    // the tree changes.
    RegistryKey* resolve(const OpenKey& key)
    {
        RegistryKey* node = &tree_.root(key.root);
        for (const auto& name : key.path) {
            auto it = node->children.find(name);
            if (it == node->children.end())
                return nullptr;
            node = it->second.get();
        }
        return node;
    }

    // The map owns the open keys. Each one is allocated on its own, so its address, which serves
    // as the handle, stays put when the map grows.
    std::unordered_map<HKEY, std::unique_ptr<OpenKey>> handles;

private:
    static std::string filePath()
    {
        // Read anew on each refresh(), so a changed variable switches to the other file at the
        // next call. An empty one counts as not set.
        const char* env = std::getenv("VX_REGISTRY_FILE");
        if (env && *env)
            return env;
        return vx::settings::configDirectory() + "/registry.txt";
    }

    static FileStamp stampOf(const std::string& path)
    {
        // A file that cannot be examined gets the default stamp, with size -1. Otherwise the time
        // is put into one number of nanoseconds: 2 s and 5 ns make 2000000005.
        struct stat st { };
        if (stat(path.c_str(), &st) != 0)
            return {};
        return {st.st_dev, st.st_ino, st.st_size,
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }

    RegistryTree tree_;
    std::string path_;
    FileStamp stamp_;
    bool loaded_ = false;
    // The file holds something the tree lacks. It stays set until save() has moved that file
    // aside, so the lost content can still be looked up.
    bool damaged_ = false;
};

Registry& registry()
{
    // Built on the first call; C++ makes that safe when several threads arrive at once.
    static Registry instance;
    return instance;
}

// The position in this list is the root number that OpenKey and RegistryTree::root() use, so its
// order matters. -1 means the handle is no root and has to be looked up.
int predefinedRoot(HKEY key)
{
    const HKEY roots[RegistryTree::kRoots] = {
        HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
    for (int r = 0; r < RegistryTree::kRoots; ++r) {
        if (key == roots[r])
            return r;
    }
    return -1;
}

// Turns the access a caller asks for into the rights a handle stores. Generic requests are spread
// into single rights and cut to kAllRights; unknown bits are dropped without an error.
REGSAM rightsOf(REGSAM desired)
{
    REGSAM rights = desired & kAllRights;
    if (desired & (kGenericAll | kMaximumAllowed))
        rights = kAllRights;
    if (desired & kGenericRead)
        rights |= KEY_READ & kAllRights;
    if (desired & kGenericWrite)
        rights |= KEY_WRITE & kAllRights;
    return rights;
}

// The open key behind a handle (a root stands for itself with every right).
struct Target {
    LSTATUS status = ERROR_SUCCESS;
    OpenKey key;
    RegistryKey* node = nullptr;
};

// Looks a handle up and checks it in a fixed order: unknown handle, deleted key, missing right.
// node is set when the status is ERROR_SUCCESS.
Target target(Registry& reg, HKEY handle, REGSAM needed)
{
    Target t;
    int root = predefinedRoot(handle);
    if (root >= 0) {
        t.key.root = root;
        t.key.rights = kAllRights;
    } else {
        auto it = reg.handles.find(handle);
        if (it == reg.handles.end()) {
            t.status = ERROR_INVALID_HANDLE;
            return t;
        }
        // A copy, so that callers can extend the path for a sub-key without changing the open
        // handle.
        t.key = *it->second;
    }
    t.node = reg.resolve(t.key);
    if (!t.node)
        t.status = ERROR_KEY_DELETED;
    else if ((t.key.rights & needed) != needed)
        t.status = ERROR_ACCESS_DENIED;
    return t;
}

// Runs `body` under the registry's lock, after reading a changed file, on
// the key behind the handle when the handle grants `needed`.
template <typename Body>
LSTATUS withKey(HKEY handle, REGSAM needed, Body body)
{
    // The lock is held until body returns, so one call's reading, changing and saving are not
    // mixed with another's. A status other than success means that body did not run.
    Registry& reg = registry();
    std::lock_guard guard(reg.lock);
    reg.refresh();
    Target t = target(reg, handle, needed);
    if (t.status != ERROR_SUCCESS)
        return t.status;
    return body(reg, t);
}

// Splits a sub-key path at "\"; a trailing "\" is allowed, a leading or
// doubled one is not.
bool splitPath(LPCWSTR text, std::vector<std::u16string>& parts)
{
    parts.clear();
    // A null or empty path gives no parts, which stands for the key behind the handle itself.
    if (!text || !*text)
        return true;
    std::u16string_view rest(text);
    // One trailing "\" goes, so "A\B\" gives A and B. A "\" alone leaves an empty part and is
    // refused below.
    if (rest.back() == u'\\')
        rest.remove_suffix(1);
    size_t start = 0;
    for (;;) {
        size_t cut = rest.find(u'\\', start);
        std::u16string_view part = rest.substr(
            start, cut == std::u16string_view::npos ? std::u16string_view::npos : cut - start);
        // Empty parts come from a leading or doubled "\". A name may have up to 255 characters.
        if (part.empty() || part.size() > 255)
            return false;
        parts.emplace_back(part);
        if (cut == std::u16string_view::npos)
            return true;
        start = cut + 1;
    }
}

// Each call makes a handle of its own, even for a key that is already open, and each has to be
// closed with RegCloseKey().
HKEY newHandle(Registry& reg, OpenKey key)
{
    auto owned = std::make_unique<OpenKey>(std::move(key));
    // The address is taken before the ownership moves into the map, since the order in which the
    // call's arguments are built is not fixed.
    HKEY handle = reinterpret_cast<HKEY>(owned.get());
    reg.handles.emplace(handle, std::move(owned));
    return handle;
}

// A null value name and an empty one both mean the key's unnamed value.
std::u16string_view nameOf(LPCWSTR name)
{
    return name ? std::u16string_view(name) : std::u16string_view();
}

// Copies data by the registry's rules: a null buffer asks the size, a short
// one answers 234 with the size needed.
LSTATUS copyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size)
{
    // The type is set first, so a caller also gets it when just asking for the size or when its
    // buffer is too short.
    if (type)
        *type = value.type;
    if (!size)
        return ERROR_SUCCESS;
    auto needed = static_cast<DWORD>(value.data.size());
    // With 8 bytes stored and room for 4, *size becomes 8 and nothing is copied, so the caller can
    // come back with a larger buffer.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    // An empty value may have a null data pointer, which memcpy must not be given.
    if (data && needed)
        std::memcpy(data, value.data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

// Copies a name with its terminator; 234 when it does not fit.
LSTATUS copyName(std::u16string_view name, LPWSTR out, LPDWORD count)
{
    // The count goes in with the terminator and comes out without it: "Run" needs 4 and sets 3.
    // When the name does not fit, the count is left as it was.
    if (*count <= name.size())
        return ERROR_MORE_DATA;
    name.copy(out, name.size());
    out[name.size()] = 0;
    *count = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

}  // namespace

// Opens an existing key and creates nothing. The handle used to get there needs no particular
// right; the new one gets what samDesired asks for.
LSTATUS RegOpenKeyExW(
    HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    (void)ulOptions;
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, 0, [&](Registry& reg, Target& t) -> LSTATUS {
        std::vector<std::u16string> parts;
        if (!splitPath(lpSubKey, parts))
            return ERROR_BAD_PATHNAME;
        // An empty path on a root gives the root handle back, with no entry in the handle table.
        // On another handle it gives a second handle to the same key, with its own rights.
        if (parts.empty() && predefinedRoot(hKey) >= 0) {
            *phkResult = hKey;
            return ERROR_SUCCESS;
        }
        OpenKey key = t.key;
        key.rights = rightsOf(samDesired);
        RegistryKey* node = t.node;
        for (const auto& part : parts) {
            auto it = node->children.find(part);
            if (it == node->children.end())
                return ERROR_FILE_NOT_FOUND;
            key.path.push_back(it->first);  // the name as it was created
            node = it->second.get();
        }
        *phkResult = newHandle(reg, std::move(key));
        return ERROR_SUCCESS;
    });
}

// Opens the key, creating what is missing on the way. Options other than REG_OPTION_VOLATILE are
// refused.
LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass,
    DWORD dwOptions, REGSAM samDesired, const SECURITY_ATTRIBUTES* lpSecurityAttributes,
    PHKEY phkResult, LPDWORD lpdwDisposition)
{
    (void)lpClass;
    (void)lpSecurityAttributes;
    if (!phkResult || Reserved != 0 || (dwOptions & ~REG_OPTION_VOLATILE))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, 0, [&](Registry& reg, Target& t) -> LSTATUS {
        std::vector<std::u16string> parts;
        if (!splitPath(lpSubKey, parts))
            return ERROR_BAD_PATHNAME;
        const bool isVolatile = (dwOptions & REG_OPTION_VOLATILE) != 0;
        RegistryKey* node = t.node;
        OpenKey key = t.key;
        key.rights = rightsOf(samDesired);
        bool created = false;
        // Goes down part by part: with "A" present, "A\B\C" creates B and then C. The checks come
        // before a key is added, and once one has passed, the keys below it pass too, so a refusal
        // leaves nothing half created.
        for (const auto& part : parts) {
            auto it = node->children.find(part);
            if (it == node->children.end()) {
                // What counts is the right of the handle passed in, not samDesired, and only if
                // something has to be created; opening an existing path does not need it.
                if (!(t.key.rights & KEY_CREATE_SUB_KEY))
                    return ERROR_ACCESS_DENIED;
                // A lasting key under a volatile one would have no lasting parent, so it is
                // refused.
                if (node->isVolatile && !isVolatile)
                    return ERROR_CHILD_MUST_BE_VOLATILE;
                auto child = std::make_unique<RegistryKey>();
                child->isVolatile = isVolatile;
                it = node->children.emplace(part, std::move(child)).first;
                created = true;
            }
            key.path.push_back(it->first);
            node = it->second.get();
        }
        // One save covers all the levels created. Volatile keys do not cause a write, and neither
        // does opening an existing path.
        if (created && !isVolatile) {
            if (LSTATUS saved = reg.save(); saved != ERROR_SUCCESS)
                return saved;
        }
        // Reports a new key if at least one part of the path was created. The results are set
        // after the save, so a failed one hands out no handle.
        if (lpdwDisposition)
            *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        *phkResult =
            parts.empty() && predefinedRoot(hKey) >= 0 ? hKey : newHandle(reg, std::move(key));
        return ERROR_SUCCESS;
    });
}

// A data buffer without a size is refused, as its length would be unknown. Without a buffer the
// call answers the type and size.
LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
    LPBYTE lpData, LPDWORD lpcbData)
{
    if (lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_QUERY_VALUE, [&](Registry&, Target& t) -> LSTATUS {
        RegistryValue* value = t.node->findValue(nameOf(lpValueName));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        return copyData(*value, lpType, lpData, lpcbData);
    });
}

// Creates the value or replaces its type and data together. Null data is allowed for a length of
// 0, which stores an empty value.
LSTATUS RegSetValueExW(
    HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (Reserved != 0 || (!lpData && cbData))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_SET_VALUE, [&](Registry& reg, Target& t) -> LSTATUS {
        RegistryValue* value = t.node->findValue(nameOf(lpValueName));
        if (!value) {
            // A new value goes to the end of the list, so the indexes RegEnumValueW uses for the
            // others stay the same.
            t.node->values.push_back({std::u16string(nameOf(lpValueName)), 0, {}});
            // Taken after the insertion, which may move the whole list to new memory.
            value = &t.node->values.back();
        }
        value->type = dwType;
        value->data.assign(lpData, lpData + cbData);
        // Volatile keys live in memory alone, so changing their values does not write the file.
        return t.node->isVolatile ? ERROR_SUCCESS : reg.save();
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    return withKey(hKey, KEY_SET_VALUE, [&](Registry& reg, Target& t) -> LSTATUS {
        RegistryValue* value = t.node->findValue(nameOf(lpValueName));
        if (!value)
            return ERROR_FILE_NOT_FOUND;
        // The pointer's distance from the start of the list is the value's index. Later values
        // move down by one, which a caller that deletes while enumerating must allow for.
        t.node->values.erase(t.node->values.begin() + (value - t.node->values.data()));
        return t.node->isVolatile ? ERROR_SUCCESS : reg.save();
    });
}

// Deletes one key that has no sub-keys. Handles still open on it stay in the table and answer
// ERROR_KEY_DELETED until they are closed.
LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    // A null name is refused, while an empty one means the key behind the handle itself.
    if (!lpSubKey)
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, 0, [&](Registry& reg, Target& t) -> LSTATUS {
        std::vector<std::u16string> parts;
        if (!splitPath(lpSubKey, parts))
            return ERROR_BAD_PATHNAME;
        OpenKey key = t.key;
        key.path.insert(key.path.end(), parts.begin(), parts.end());
        if (key.path.empty())
            return ERROR_ACCESS_DENIED;  // a root is never deleted
        RegistryKey* node = reg.resolve(key);
        if (!node)
            return ERROR_FILE_NOT_FOUND;
        // Sub-keys must be deleted first; a whole branch does not go in one call.
        if (!node->children.empty())
            return ERROR_ACCESS_DENIED;
        // Read now because the erase below destroys the node.
        const bool wasVolatile = node->isVolatile;
        std::u16string name = key.path.back();
        // Without its last name the path leads to the parent, which must exist because the key was
        // just found beneath it.
        key.path.pop_back();
        reg.resolve(key)->children.erase(name);
        return wasVolatile ? ERROR_SUCCESS : reg.save();
    });
}

// Answers the name of the sub-key at an index. Creating or deleting sub-keys between calls can
// shift the indexes, so a caller may then see a name twice or miss one.
LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName,
    LPDWORD lpReserved, LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    (void)lpftLastWriteTime;
    if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_ENUMERATE_SUB_KEYS, [&](Registry&, Target& t) -> LSTATUS {
        if (dwIndex >= t.node->children.size())
            return ERROR_NO_MORE_ITEMS;
        auto it = t.node->children.begin();
        std::advance(it, dwIndex);
        if (LSTATUS copied = copyName(it->first, lpName, lpcchName); copied != ERROR_SUCCESS)
            return copied;
        // Keys have no class here, so an empty one is answered if there is room for its
        // terminator.
        if (lpClass && *lpcchClass > 0) {
            lpClass[0] = 0;
            *lpcchClass = 0;
        }
        return ERROR_SUCCESS;
    });
}

// Answers the value at an index: its name, then its type and data.
LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
    LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_QUERY_VALUE, [&](Registry&, Target& t) -> LSTATUS {
        if (dwIndex >= t.node->values.size())
            return ERROR_NO_MORE_ITEMS;
        const RegistryValue& value = t.node->values[dwIndex];
        // The name is copied before the data. If the data buffer then proves too short, the name's
        // count already holds the length without terminator, so the caller has to set it to the
        // buffer's size again before a retry.
        if (LSTATUS copied = copyName(value.name, lpValueName, lpcchValueName);
            copied != ERROR_SUCCESS)
            return copied;
        return copyData(value, lpType, lpData, lpcbData);
    });
}

// Gives the counts and largest sizes a caller needs to set up its enumeration buffers. Each output
// may be null and is then skipped.
LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
    LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
    LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
    PFILETIME lpftLastWriteTime)
{
    (void)lpftLastWriteTime;
    if (lpReserved || (lpClass && !lpcchClass))
        return ERROR_INVALID_PARAMETER;
    return withKey(hKey, KEY_QUERY_VALUE, [&](Registry&, Target& t) -> LSTATUS {
        // Name lengths are in characters without the terminator, so a buffer needs one more; data
        // sizes are in bytes. All stay 0 for an empty key.
        DWORD maxKey = 0, maxName = 0, maxData = 0;
        for (const auto& [name, child] : t.node->children)
            maxKey = std::max(maxKey, static_cast<DWORD>(name.size()));
        for (const RegistryValue& value : t.node->values) {
            maxName = std::max(maxName, static_cast<DWORD>(value.name.size()));
            maxData = std::max(maxData, static_cast<DWORD>(value.data.size()));
        }
        if (lpClass && *lpcchClass > 0)
            lpClass[0] = 0;
        if (lpcchClass)
            *lpcchClass = 0;
        if (lpcSubKeys)
            *lpcSubKeys = static_cast<DWORD>(t.node->children.size());
        if (lpcbMaxSubKeyLen)
            *lpcbMaxSubKeyLen = maxKey;
        if (lpcbMaxClassLen)
            *lpcbMaxClassLen = 0;
        if (lpcValues)
            *lpcValues = static_cast<DWORD>(t.node->values.size());
        if (lpcbMaxValueNameLen)
            *lpcbMaxValueNameLen = maxName;
        if (lpcbMaxValueLen)
            *lpcbMaxValueLen = maxData;
        if (lpcbSecurityDescriptor)
            *lpcbSecurityDescriptor = 0;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegFlushKey(HKEY hKey)
{
    // Every change is already in the file.
    return withKey(hKey, 0, [](Registry&, Target&) -> LSTATUS { return ERROR_SUCCESS; });
}

// Works on the handle table alone, without a refresh or a look at the key, so that a handle whose
// key was deleted can still be closed.
LSTATUS RegCloseKey(HKEY hKey)
{
    // The roots have no entry in the table; closing one succeeds and leaves it usable.
    if (predefinedRoot(hKey) >= 0)
        return ERROR_SUCCESS;
    Registry& reg = registry();
    std::lock_guard guard(reg.lock);
    // Erasing the entry also frees the OpenKey, after which the handle is unknown to target().
    return reg.handles.erase(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
