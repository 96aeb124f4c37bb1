/*
 * Registers window classes, finds them by name or atom, and reads or changes their fields through
 * the windows made from them. Registration copies the caller's struct into a shared record and
 * puts it at the front of one table, while system classes go to the back, so a search from the
 * front meets the application's class first. tableLock() guards the table, and system classes are
 * registered before a class is added or looked up through findClass. Calls that take a window
 * handle reach the class through the window's own reference and skip the table.
 */
#include <algorithm>

#include "platform/window/atoms.h"
#include "platform/window/system_classes.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// The class table outlives every module that registers classes: a
// library unloaded at exit, after the program's own objects, still
// unregisters its classes here.
std::vector<std::shared_ptr<WindowClass>>& classes()
{
    static auto* const list = new std::vector<std::shared_ptr<WindowClass>>;
    return *list;
}

// The caller must hold tableLock(). The first match wins, and the reference returned keeps the
// record alive after the lock is released, even if the class is unregistered meanwhile.
std::shared_ptr<WindowClass> lookup(LPCWSTR name)
{
    if (!name)
        return nullptr;
    for (auto& c : classes()) {
        // A small integer in place of a pointer is an atom and must not be read as text.
        if (IS_INTRESOURCE(name) ? c->atom == reinterpret_cast<uintptr_t>(name)
                                 : sameName(c->name, name))
            return c;
    }
    return nullptr;
}

ATOM add(std::shared_ptr<WindowClass> cls)
{
    std::lock_guard guard(tableLock());
    registerSystemClasses();
    // A class name that was null or an atom arrives from fromStruct as an empty name and is
    // refused here.
    if (cls->name.empty() || cls->classExtra < 0 || cls->windowExtra < 0 || !cls->proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Application classes stand before system ones, so an application class of this name would be
    // found first. Meeting a system class therefore means that the name is still free for the
    // application.
    if (auto old = lookup(cls->name.c_str()); old && !old->system) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    cls->atom = registerName(cls->name.c_str());
    if (!cls->atom)
        return 0;
    // The negative sizes were refused above, so the cast cannot turn one into a huge count.
    cls->extra.assign(static_cast<size_t>(cls->classExtra), 0);
    // A class of the application hides a system class of the same name.
    classes().insert(classes().begin(), std::move(cls));
    // cls has been moved from, so the atom is read back from the table's first entry.
    return classes().front()->atom;
}

// Serves both struct versions, which share these field names; RegisterClassExW adds the small icon
// itself. A null class name yields a record with default fields, which add then rejects.
template <class W>
std::shared_ptr<WindowClass> fromStruct(const W* wc)
{
    auto cls = std::make_shared<WindowClass>();
    if (!wc->lpszClassName)
        return cls;
    cls->name =
        IS_INTRESOURCE(wc->lpszClassName) ? std::u16string() : std::u16string(wc->lpszClassName);
    cls->style = wc->style;
    cls->proc = wc->lpfnWndProc;
    cls->classExtra = wc->cbClsExtra;
    cls->windowExtra = wc->cbWndExtra;
    cls->instance = wc->hInstance;
    cls->icon = wc->hIcon;
    cls->cursor = wc->hCursor;
    cls->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        // The text is copied, so the caller's buffer may go after the call. menuName points into
        // the record's own string, so the record must stay where it is; copying it would leave
        // menuName pointing into the old one.
        cls->menuNameText = wc->lpszMenuName;
        cls->menuName = cls->menuNameText.c_str();
    } else {
        cls->menuName = wc->lpszMenuName;
    }
    return cls;
}

}  // namespace

std::shared_ptr<WindowClass> findClass(LPCWSTR name)
{
    std::lock_guard guard(tableLock());
    registerSystemClasses();
    return lookup(name);
}

// Takes no lock itself, so the caller must hold tableLock(). A background of 5 is stored as the
// brush value 6, and 0 means no brush, so colour index 0 cannot be asked for.
void registerSystemClass(
    const char16_t* name, UINT style, WNDPROC proc, int windowExtra, int background)
{
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->style = style | CS_GLOBALCLASS;
    cls->proc = proc;
    cls->windowExtra = windowExtra;
    // A system colour index + 1 stands for that colour's brush.
    cls->background =
        background ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background + 1)) : nullptr;
    cls->atom = registerName(name);
    cls->system = true;
    classes().push_back(std::move(cls));
}

}  // namespace vx::window

using namespace vx::window;

ATOM RegisterClassW(const WNDCLASSW* wc)
{
    if (!wc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return add(fromStruct(wc));
}

ATOM RegisterClassExW(const WNDCLASSEXW* wc)
{
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto cls = fromStruct(wc);
    // Must come before add, which takes the record over.
    cls->iconSmall = wc->hIconSm;
    return add(std::move(cls));
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance)
{
    std::lock_guard guard(tableLock());
    auto cls = lookup(className);
    // Only the module that registered a class removes it: a library that
    // found the name taken by its program leaves the program's class alone.
    if (!cls || cls->system || cls->instance != instance) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (cls->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& list = classes();
    // Searches for the record itself and not for its name, so a system class that it hid stays in
    // the table and is found again from now on. Windows or callers still holding the record keep
    // it alive.
    list.erase(std::find(list.begin(), list.end(), cls));
    return TRUE;
}

// The class and menu names in the answer point into the class record and are not copies, so they
// last no longer than the record does.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* wc)
{
    auto cls = findClass(className);
    if (!cls || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = WNDCLASSW{cls->style, cls->proc, cls->classExtra, cls->windowExtra, cls->instance,
        cls->icon, cls->cursor, cls->background, cls->menuName, cls->name.c_str()};
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR name, int maxCount)
{
    WindowPtr w = findOrFail(hwnd);
    // A negative count is stopped here, before the cast to size_t would make it enormous. With
    // room for 4 characters, "Button" comes back as "But" and the answer is 3.
    if (!w || maxCount <= 0)
        return 0;
    return static_cast<int>(copyText(w->cls->name, name, static_cast<size_t>(maxCount)));
}

ULONG_PTR GetClassLongPtrW(HWND hwnd, int index)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    const WindowClass& c = *w->cls;
    if (index >= 0) {
        ULONG_PTR v = 0;
        // A failed read leaves v at 0 and sets ERROR_INVALID_INDEX. The whole ULONG_PTR must fit:
        // where it takes 8 bytes, 12 class bytes allow indexes 0 to 4.
        readBytes(c.extra, index, &v, sizeof v);
        return v;
    }
    switch (index) {
    case GCLP_MENUNAME:
        return reinterpret_cast<ULONG_PTR>(c.menuName);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HMODULE:
        return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA:
        return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA:
        return static_cast<ULONG_PTR>(c.classExtra);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE:
        return c.style;
    case GCW_ATOM:
        return c.atom;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

DWORD GetClassLongW(HWND hwnd, int index)
{
    // These four values fit 32 bits. Any other negative index falls through to readBytes, which
    // refuses it.
    if (index == GCL_STYLE || index == GCL_CBWNDEXTRA || index == GCL_CBCLSEXTRA ||
        index == GCW_ATOM)
        return static_cast<DWORD>(GetClassLongPtrW(hwnd, index));
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    DWORD v = 0;
    // Reads 4 bytes only, so a class with just 4 extra bytes can be read at index 0.
    readBytes(w->cls->extra, index, &v, sizeof v);
    return v;
}

ULONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    WindowClass& c = *w->cls;
    // Read before the write, since the old value is the answer. A 0 may therefore be a true old
    // value as well as a failure.
    ULONG_PTR old = GetClassLongPtrW(hwnd, index);
    if (index >= 0)
        return writeBytes(c.extra, index, &value, sizeof value) ? old : 0;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_WNDPROC:
        // Changes the class record only; the proc kept in each existing window's record is not
        // touched here.
        c.proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        c.style = static_cast<UINT>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}
