/*
 * Maps names to 16-bit atoms under one lock. Values below 0xC000 are integer atoms, computed from
 * the name and never stored; string atoms from 0xC000 up live in the table. Counted and permanent
 * registrations of a name share one entry, which goes only when its count is zero and it was never
 * made permanent.
 */
#include "platform/window/atoms.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/base/error_codes.h"
#include "platform/window/window.h"
#include "platform/window/window_manager.h"

namespace {

constexpr ATOM kFirstStringAtom = 0xC000;

struct Entry {
    std::u16string name;
    int references = 0;
    bool permanent = false;
};

struct AtomTable {
    std::mutex lock;
    std::map<ATOM, Entry> entries;
    // Only moves forward, so a deleted atom's number is not reused. After 0xFFFF it wraps to 0,
    // which add takes as a full table.
    ATOM next = kFirstStringAtom;
};

// The table outlives every module that adds atoms: a library whose
// destructor runs after the program's own at exit still finds it.
AtomTable& atoms()
{
    static AtomTable* const t = new AtomTable;
    return *t;
}

// The number of an integer atom ("#123" or MAKEINTATOM), if the name is one.
std::optional<ATOM> integerAtom(LPCWSTR name)
{
    if (IS_INTRESOURCE(name))
        return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    // A name such as "#" or "#12a" is not a number and is treated as an ordinary string.
    if (name[0] != u'#')
        return std::nullopt;
    uint32_t value = 0;
    const WCHAR* p = name + 1;
    if (!*p)
        return std::nullopt;
    for (; *p; ++p) {
        if (*p < u'0' || *p > u'9' || value >= kFirstStringAtom)
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(*p - u'0');
    }
    return static_cast<ATOM>(value);
}

// The caller must hold the table's lock. Zero is free to mean not found because string atoms start
// at 0xC000.
ATOM findLocked(AtomTable& t, std::u16string_view name)
{
    for (auto& [atom, entry] : t.entries)
        if (vx::window::sameName(entry.name, name))
            return atom;
    return 0;
}

ATOM add(LPCWSTR name, bool permanent)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Integer atoms are handed back without an entry or a count; zero is refused because it is the
    // failure value.
    if (auto n = integerAtom(name)) {
        if (*n == 0 || *n >= kFirstStringAtom) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        return *n;
    }
    std::u16string text(name);
    if (text.empty() || text.size() > 255) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    AtomTable& t = atoms();
    std::lock_guard guard(t.lock);
    ATOM atom = findLocked(t, text);
    if (!atom) {
        if (t.next == 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        atom = t.next++;
        // The first spelling is kept: adding "Abc" and then "ABC" gives one atom, whose name reads
        // back as "Abc".
        t.entries[atom].name = text;
    }
    Entry& e = t.entries[atom];
    // Permanent use is a flag, not a count, so deletes can use up the references but cannot remove
    // the entry.
    if (permanent)
        e.permanent = true;
    else
        ++e.references;
    return atom;
}

}  // namespace

ATOM GlobalAddAtomW(LPCWSTR name) { return add(name, false); }

ATOM GlobalFindAtomW(LPCWSTR name)
{
    if (!name)
        return 0;
    if (auto n = integerAtom(name))
        return *n < kFirstStringAtom ? *n : 0;
    AtomTable& t = atoms();
    std::lock_guard guard(t.lock);
    ATOM atom = findLocked(t, name);
    if (!atom)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return atom;
}

// Answers 0 on success and the atom itself on failure. Integer atoms have nothing to release, so
// they succeed at once.
ATOM GlobalDeleteAtomW(ATOM atom)
{
    if (atom < kFirstStringAtom)
        return 0;
    AtomTable& t = atoms();
    std::lock_guard guard(t.lock);
    auto it = t.entries.find(atom);
    if (it == t.entries.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return atom;
    }
    // After two adds, the first delete leaves a count of 1 and the second erases the entry. A
    // permanent entry may already be at 0, which must not go negative.
    if (it->second.references > 0)
        --it->second.references;
    if (it->second.references == 0 && !it->second.permanent)
        t.entries.erase(it);
    return 0;
}

UINT GlobalGetAtomNameW(ATOM atom, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string name;
    if (atom == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (atom < kFirstStringAtom) {
        // Integer atoms are spelled back as add accepts them: 123 gives "#123".
        std::string digits = "#" + std::to_string(atom);
        name.assign(digits.begin(), digits.end());
    } else {
        AtomTable& t = atoms();
        std::lock_guard guard(t.lock);
        auto it = t.entries.find(atom);
        if (it == t.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        // Copied while the lock is held, so the caller's buffer is filled after it is released.
        name = it->second.name;
    }
    return static_cast<UINT>(vx::window::copyText(name, buffer, static_cast<size_t>(size)));
}

namespace vx::window {

ATOM registerName(LPCWSTR name) { return add(name, true); }

}  // namespace vx::window
