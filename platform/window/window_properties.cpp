// Window properties: handles kept under a name (or an atom) by a window.

#include "platform/window/atoms.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// Names are kept as atoms, so that they compare without case.
ATOM propertyAtom(LPCWSTR name, bool add)
{
    if (!name)
        return 0;
    if (IS_INTRESOURCE(name))
        return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    // Only setting a property registers a new name. Reading or removing just looks it up, so an
    // unknown name adds no atom and gives 0.
    return add ? registerName(name) : GlobalFindAtomW(name);
}

}  // namespace

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
    WindowPtr w = findOrFail(hwnd);
    ATOM atom = w ? propertyAtom(name, true) : 0;
    if (!atom)
        return FALSE;
    // Replacing the value in place keeps each atom at most once in the list, so the other calls
    // can stop at the first match.
    for (auto& [key, value] : w->props)
        if (key == atom) {
            value = data;
            return TRUE;
        }
    w->props.emplace_back(atom, data);
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    // Uses find, so a dead window sets no error here, unlike in SetPropW. Null also comes back for
    // a property stored as null.
    WindowPtr w = find(hwnd);
    ATOM atom = w ? propertyAtom(name, false) : 0;
    if (!atom)
        return nullptr;
    for (auto& [key, value] : w->props)
        if (key == atom)
            return value;
    return nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    WindowPtr w = find(hwnd);
    ATOM atom = w ? propertyAtom(name, false) : 0;
    if (!atom)
        return nullptr;
    for (auto it = w->props.begin(); it != w->props.end(); ++it)
        if (it->first == atom) {
            // Taken out before the erase, which invalidates the iterator. The handle goes back to
            // the caller and is not closed.
            HANDLE data = it->second;
            w->props.erase(it);
            return data;
        }
    return nullptr;
}
