// Creating, destroying, relating, placing and showing windows; window bytes
// and text.

#include <algorithm>
#include <atomic>

#include "platform/display/system_metrics.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_manager.h"

using namespace vx::window;

namespace {

// Counts the top-level windows created with CW_USEDEFAULT as x, so that CreateWindowExW can
// stagger them; only its remainder by 8 is used.
int g_defaultPlacement = 0;
// Null until setSystemMenuDestroyer stores a function. Being atomic, it may be stored on one
// thread while destroyTree loads it on another.
std::atomic<SystemMenuDestroyer> g_destroySystemMenu{nullptr};

// Takes the handle out of the parent's list only; w.parent and the top-level list stay as they
// are, so SetParent changes those itself.
void unlink(const Window& w)
{
    if (WindowPtr p = parentOf(w)) {
        auto& list = p->children;
        list.erase(std::remove(list.begin(), list.end(), w.handle), list.end());
    }
}

// WM_DESTROY to the window, then its children are destroyed, then WM_NCDESTROY.
void destroyTree(const WindowPtr& w)
{
    // Children arrive here by recursion and not through DestroyWindow, so the flag is set here
    // too. A handler that calls DestroyWindow on a window being torn down then gets TRUE at once.
    w->destroying = true;
    HWND h = w->handle;
    SendMessageW(h, WM_DESTROY, 0, 0);
    // Walks a copy, because a destroyed child unlinks itself from the live list. The lookup skips
    // a child that an earlier handler has already destroyed.
    for (HWND c : std::vector<HWND>(w->children)) {
        WindowPtr child = find(c);
        if (child && !child->destroying)
            destroyTree(child);
    }
    SendMessageW(h, WM_NCDESTROY, 0, 0);
    // Dropped after WM_NCDESTROY, so that timers started and messages posted by the last handlers
    // go as well.
    dropTimers(h);
    dropPosted(h);
    dropInputState(h);
    if (w->systemMenu) {
        // Loaded once into a local, so the pointer tested is the one called even if another thread
        // stores a new one in between.
        if (SystemMenuDestroyer destroy = g_destroySystemMenu.load())
            destroy(w->systemMenu);
        w->systemMenu = nullptr;
    }
    unlink(*w);
    w->children.clear();
    w->props.clear();
    w->control.reset();
    // Pairs with the increment in CreateWindowExW.
    --w->cls->windows;
    // Comes last because the messages and the drop calls above work by handle. A caller holding a
    // WindowPtr can still read the record afterwards.
    remove(h);
}

// A child's place in its parent's list, or a top-level window's among the others.
std::vector<HWND>* siblingsOf(const Window& w)
{
    if (w.style & WS_CHILD) {
        WindowPtr p = find(w.parent);
        // Points into the live list, whose front is the top of the z-order, so it must not be kept
        // across a call that may destroy the parent. Null means the parent is gone.
        return p ? &p->children : nullptr;
    }
    return &topLevel();
}

// Puts w directly behind after among its siblings: in [A, B, C], placing C after A gives [A, C,
// B]. It sends no message and repaints nothing.
void placeInZOrder(const Window& w, HWND after)
{
    std::vector<HWND>* list = siblingsOf(w);
    if (!list)
        return;
    // Taken out before the search, since erasing later would invalidate the position found for
    // after.
    list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
        list->insert(list->begin(), w.handle);
        return;
    }
    auto at = std::find(list->begin(), list->end(), after);
    // An after that is not in the list, such as a window with another parent, counts as the
    // bottom.
    if (after == HWND_BOTTOM || at == list->end())
        list->push_back(w.handle);
    else
        list->insert(at + 1, w.handle);
}

}  // namespace

void vx::window::setSystemMenuDestroyer(SystemMenuDestroyer destroy)
{
    // Storing null switches the call in destroyTree off again.
    g_destroySystemMenu.store(destroy);
}

namespace vx::window {

// Reports the client area, not the outer rectangle: width or x in the low word, height or y in the
// high word. Only 16 bits survive, so an x of -8 travels as 0xFFF8 and must be read back as
// signed.
void sendSizeAndMove(HWND h, const Window& w, bool size, bool move)
{
    RECT c = clientArea(w);
    WPARAM kind = (w.style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
        : (w.style & WS_MINIMIZE)         ? SIZE_MINIMIZED
                                          : SIZE_RESTORED;
    if (size)
        SendMessageW(h, WM_SIZE, kind,
            MAKELPARAM(static_cast<WORD>(c.right - c.left), static_cast<WORD>(c.bottom - c.top)));
    // The WM_SIZE handler may have destroyed the window. The record stays readable because the
    // callers hold a WindowPtr.
    if (move && find(h))
        SendMessageW(h, WM_MOVE, 0,
            MAKELPARAM(
                static_cast<WORD>(w.rect.left + c.left), static_cast<WORD>(w.rect.top + c.top)));
}

}  // namespace vx::window

// Enters a filled record in the table and in its sibling list, then lets the window procedure
// accept or refuse it before it is sized and shown. The handle is looked up again after the
// messages, since a handler may destroy the window. The name is not stored here but travels in the
// CREATESTRUCTW.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
    int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param)
{
    auto cls = findClass(className);
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A message-only parent counts as none, so the window becomes a top-level one without an
    // owner.
    if (parent == HWND_MESSAGE)
        parent = nullptr;
    auto w = std::make_shared<Window>();
    if (style & WS_CHILD) {
        if (!find(parent)) {
            SetLastError(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
            return nullptr;
        }
        w->parent = parent;
        // For a child the menu argument carries the control id that GetDlgItem searches for.
        w->id = reinterpret_cast<LONG_PTR>(menu);
        if (x == CW_USEDEFAULT)
            x = y = 0;
        if (width == CW_USEDEFAULT)
            width = height = 0;
    } else {
        if (parent) {
            if (!find(parent)) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // Owners are top-level windows: if a button is given as parent, the window that
            // contains the button becomes the owner.
            w->owner = GetAncestor(parent, GA_ROOT);
        }
        w->id = reinterpret_cast<LONG_PTR>(menu);
        style |= WS_CLIPSIBLINGS;
        if (!(style & WS_POPUP))
            style |= WS_CAPTION;
        if (x == CW_USEDEFAULT) {
            // Steps of 26 pixels that start over after eight windows: 0, 26, 52 up to 182, then 0
            // again. The y argument is ignored.
            int step = 26 * (g_defaultPlacement++ % 8);
            x = y = step;
        }
        // The height argument is ignored here too. A 1920 by 1080 screen gives 1440 by 810.
        if (width == CW_USEDEFAULT) {
            width = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
            height = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
        }
    }
    w->cls = cls;
    w->proc = cls->proc;
    // WS_VISIBLE is held back until the end, so that ShowWindow finds a hidden window and sends
    // WM_SHOWWINDOW. The CREATESTRUCTW still shows the bit as requested.
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    // A negative size gives an empty rectangle: x 10 with width -5 makes both left and right 10.
    w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
    w->restoreRect = w->rect;
    w->instance = instance;
    w->extra.assign(static_cast<size_t>(cls->windowExtra), 0);
    w->thread = currentQueueThread();
    HWND h = enter(w);
    // From here on a failure has to go through DestroyWindow, which takes the count down again and
    // removes the handle.
    ++cls->windows;
    if (style & WS_CHILD) {
        // A new child goes to the back of its list, the bottom of the z-order, while a new
        // top-level window goes to the front.
        find(parent)->children.push_back(h);
    } else {
        std::lock_guard guard(tableLock());
        topLevel().insert(topLevel().begin(), h);
    }

    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    auto failed = [&] {
        if (find(h))
            DestroyWindow(h);
        return nullptr;
    };
    // The two messages refuse differently: WM_NCCREATE with zero, WM_CREATE with -1.
    if (!SendMessageW(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) || !find(h))
        return failed();
    if (SendMessageW(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1 || !find(h))
        return failed();
    sendSizeAndMove(h, *w);
    if (!find(h))
        return nullptr;
    if (style & WS_VISIBLE)
        ShowWindow(h,
            (style & WS_MAXIMIZE)       ? SW_SHOWMAXIMIZED
                : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                        : SW_SHOW);
    return find(h) ? h : nullptr;
}

// Settles focus, visibility and owned windows for the whole tree first, then tears the tree down,
// and only then passes the activation on.
BOOL DestroyWindow(HWND hwnd)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    if (w->destroying)
        return TRUE;
    // Set before the first message goes out, so that a handler calling DestroyWindow again for
    // this window does not start a second teardown.
    w->destroying = true;
    // The focus leaves first, so the window hears WM_KILLFOCUS while it is whole.
    HWND focus = GetFocus();
    if (focus == hwnd || IsChild(hwnd, focus))
        SetFocus(nullptr);
    if (w->style & WS_VISIBLE) {
        invalidateUnder(*w);
        w->style &= ~WS_VISIBLE;
    }
    // Owned windows go before their owner hears WM_DESTROY. The list is copied because destroying
    // them changes it.
    for (HWND o : std::vector<HWND>(topLevel())) {
        WindowPtr owned = find(o);
        if (owned && owned->owner == hwnd && !owned->destroying)
            DestroyWindow(o);
    }
    // Read before destroyTree drops the input state. Closing an active dialog activates its owner,
    // but an owner that is itself being destroyed has already lost WS_VISIBLE and is passed over.
    bool wasActive = GetActiveWindow() == hwnd;
    HWND owner = (w->style & WS_CHILD) ? nullptr : w->owner;
    destroyTree(w);
    // The owner of an active window that goes becomes the active one.
    if (wasActive && owner && IsWindow(owner) && IsWindowVisible(owner))
        SetActiveWindow(owner);
    return TRUE;
}

// An index of zero or more is a byte offset into the window bytes; negative ones name fields of
// the record. Zero is both a possible value and the result on failure.
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    if (index >= 0) {
        // The window words of one window are read in loops: no reference
        // is taken.
        const Window* w = findOrFailHeld(hwnd);
        LONG_PTR v = 0;
        if (w)
            readBytes(w->extra, index, &v, sizeof v);
        return v;
    }
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the previous value. New styles are only stored: no message is sent and nothing is
// repainted.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    LONG_PTR old = 0;
    if (index >= 0) {
        // The write depends on the read of the same range having succeeded, so an offset that is
        // refused changes nothing.
        if (readBytes(w->extra, index, &old, sizeof old))
            writeBytes(w->extra, index, &value, sizeof value);
        return old;
    }
    old = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        // Later messages go to the new procedure; the caller needs the returned old one to pass
        // messages on through CallWindowProcW.
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // A child's parent is not changed this way, as the parents' lists would no longer match;
        // SetParent moves a child.
        if (!(w->style & WS_CHILD))
            w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        w->id = value;
        break;
    case GWL_STYLE:
        w->style = static_cast<DWORD>(value);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

LONG GetWindowLongW(HWND hwnd, int index)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        // Reads four bytes where the pointer-sized call reads eight, so offsets 0 and 4 together
        // cover one LONG_PTR.
        LONG v = 0;
        readBytes(w->extra, index, &v, sizeof v);
        return v;
    }
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
    case GWL_ID:
    case GWLP_USERDATA:
        // Keeps the low 32 bits: user data of 0x100000001 reads as 1.
        return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
    default:
        // Pointer-valued indexes only in the pointer-sized form.
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return 0;
    if (index >= 0) {
        LONG old = 0;
        if (readBytes(w->extra, index, &old, sizeof old))
            writeBytes(w->extra, index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
    case GWL_ID:
    case GWLP_USERDATA:
        // The value is widened with its sign, so -1 is stored as a 64-bit -1.
        return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

WORD GetWindowWord(HWND hwnd, int index)
{
    WindowPtr w = findOrFail(hwnd);
    WORD v = 0;
    if (w)
        readBytes(w->extra, index, &v, sizeof v);
    return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value)
{
    WindowPtr w = findOrFail(hwnd);
    WORD old = 0;
    if (w && readBytes(w->extra, index, &old, sizeof old))
        writeBytes(w->extra, index, &value, sizeof value);
    return old;
}

BOOL IsWindow(HWND hwnd) { return find(hwnd) != nullptr; }

// Climbs from hwnd through its parents, and stops at the first window without WS_CHILD. A window
// is not its own child, so callers that mean the whole tree also compare the handles.
BOOL IsChild(HWND parent, HWND hwnd)
{
    for (WindowPtr w = find(hwnd); w && (w->style & WS_CHILD); w = find(w->parent))
        if (w->parent == parent)
            return TRUE;
    return FALSE;
}

// True only if the window and its ancestors up to the top-level window have WS_VISIBLE. A child
// whose parent is gone counts as hidden.
BOOL IsWindowVisible(HWND hwnd)
{
    for (WindowPtr w = find(hwnd); w; w = parentOf(*w)) {
        if (!(w->style & WS_VISIBLE))
            return FALSE;
        if (!(w->style & WS_CHILD))
            return TRUE;
    }
    return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    WindowPtr w = find(hwnd);
    return w && !(w->style & WS_DISABLED);
}

BOOL IsIconic(HWND hwnd)
{
    WindowPtr w = find(hwnd);
    return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd)
{
    WindowPtr w = find(hwnd);
    return w && (w->style & WS_MAXIMIZE);
}

HWND GetParent(HWND hwnd)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    if (w->style & WS_CHILD)
        return w->parent;
    // An overlapped window may have an owner too, but only GetWindow with GW_OWNER reports it.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND hwnd, HWND newParent)
{
    WindowPtr w = findOrFail(hwnd);
    WindowPtr p = newParent ? findOrFail(newParent) : nullptr;
    if (!w || (newParent && !p))
        return nullptr;
    // Refuses a parent that is the window itself or lies inside it, as the loops that climb
    // parents would never end. With A holding B and B holding C, SetParent(A, C) climbs C, B, A
    // and fails.
    for (WindowPtr a = p; a; a = parentOf(*a))
        if (a == w) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
    HWND old = (w->style & WS_CHILD) ? w->parent : nullptr;
    // Done while the window still has its old place, so that the area it leaves is the one
    // redrawn.
    if (w->style & WS_VISIBLE)
        invalidateUnder(*w);
    unlink(*w);
    {
        std::lock_guard guard(tableLock());
        auto& top = topLevel();
        // Removed in both cases, so a window that was already top-level does not end up in the
        // list twice.
        top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
        if (p) {
            // The style bit and the list have to change together, because siblingsOf chooses the
            // list by WS_CHILD.
            w->style = (w->style & ~WS_POPUP) | WS_CHILD;
            w->parent = newParent;
            p->children.insert(p->children.begin(), hwnd);
        } else {
            w->style &= ~WS_CHILD;
            w->parent = nullptr;
            top.insert(top.begin(), hwnd);
        }
    }
    if (w->style & WS_VISIBLE)
        InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// Reads relations from the order of the sibling list: first is the top of the z-order, and next is
// one step further down.
HWND GetWindow(HWND hwnd, UINT relation)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    if (relation == GW_CHILD)
        return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER)
        return (w->style & WS_CHILD) ? nullptr : w->owner;
    std::vector<HWND>* list = siblingsOf(*w);
    if (!list || list->empty())
        return nullptr;
    auto at = std::find(list->begin(), list->end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST:
        return list->front();
    case GW_HWNDLAST:
        return list->back();
    case GW_HWNDNEXT:
        return (at == list->end() || at + 1 == list->end()) ? nullptr : *(at + 1);
    case GW_HWNDPREV:
        return (at == list->end() || at == list->begin()) ? nullptr : *(at - 1);
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT relation)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return nullptr;
    switch (relation) {
    case GA_PARENT:
        // Unlike GetParent, this never gives an owner.
        return (w->style & WS_CHILD) ? w->parent : nullptr;
    case GA_ROOT:
        while (w->style & WS_CHILD)
            w = find(w->parent);
        return w->handle;
    case GA_ROOTOWNER:
        // Climbs parents and owners in turn: a button in a dialog owned by the main window leads
        // to the main window.
        for (;;) {
            while (w->style & WS_CHILD)
                w = find(w->parent);
            WindowPtr o = w->owner ? find(w->owner) : nullptr;
            if (!o)
                return w->handle;
            w = o;
        }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetTopWindow(HWND hwnd)
{
    // Null stands for the desktop, which is also what GetDesktopWindow returns, so the top-level
    // windows serve as its children.
    if (!hwnd)
        return topLevel().empty() ? nullptr : topLevel().front();
    return GetWindow(hwnd, GW_CHILD);
}

HWND GetDesktopWindow() { return nullptr; }

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam)
{
    WindowPtr p = findOrFail(parent);
    if (!p || !proc)
        return FALSE;
    // The whole subtree is collected before the first call, each window ahead of its own children,
    // so proc may destroy or move windows. Those created meanwhile are not visited.
    std::vector<HWND> all;
    auto collect = [&](auto& self, const Window& w) -> void {
        for (HWND c : w.children) {
            all.push_back(c);
            if (WindowPtr cw = find(c))
                self(self, *cw);
        }
    };
    collect(collect, *p);
    for (HWND c : all)
        if (find(c) && !proc(c, lParam))
            return FALSE;
    return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam)
{
    if (!proc)
        return FALSE;
    for (HWND h : std::vector<HWND>(topLevel()))
        if (find(h) && !proc(h, lParam))
            return FALSE;
    return TRUE;
}

HWND GetDlgItem(HWND dialog, int id)
{
    WindowPtr d = findOrFail(dialog);
    if (!d)
        return nullptr;
    // Searches direct children only, from the top down, so the topmost wins among equal ids.
    for (HWND c : d->children)
        if (WindowPtr w = find(c); w && static_cast<int>(w->id) == id)
            return c;
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd)
{
    WindowPtr w = findOrFail(hwnd);
    // A top-level window keeps its menu argument in the same field, so it reports 0.
    return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

// Null for either argument matches anything. The topmost match among the top-level windows is
// returned, and children are not searched.
HWND FindWindowW(LPCWSTR className, LPCWSTR windowName)
{
    auto cls = className ? findClass(className) : nullptr;
    if (className && !cls)
        return nullptr;
    for (HWND h : topLevel()) {
        WindowPtr w = find(h);
        if (w && (!cls || w->cls == cls) && (!windowName || w->text == windowName))
            return h;
    }
    return nullptr;
}

// Returns whether the window was visible before, not whether the call succeeded. Children only
// change visibility; the maximized and minimized states are for top-level windows.
BOOL ShowWindow(HWND hwnd, int command)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (!wasVisible)
            return FALSE;
        SendMessageW(hwnd, WM_SHOWWINDOW, FALSE, 0);
        if (!find(hwnd))
            return TRUE;
        invalidateUnder(*w);
        w->style &= ~WS_VISIBLE;
        // The focus must not stay in a hidden tree: it goes to the parent of a child, and to no
        // window otherwise.
        if (IsChild(hwnd, GetFocus()) || GetFocus() == hwnd)
            SetFocus((w->style & WS_CHILD) ? w->parent : nullptr);
        return TRUE;
    }
    bool resized = false;
    if (!(w->style & WS_CHILD)) {
        if (command == SW_SHOWMAXIMIZED && !(w->style & WS_MAXIMIZE)) {
            // Saved only from the normal state. A minimized window has its normal rectangle saved
            // already.
            if (!(w->style & WS_MINIMIZE))
                w->restoreRect = w->rect;
            RECT work;
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            RECT in = frameInsets(w->style, w->exStyle);
            // The frame's left inset is added on all four sides: an inset of 8 and a work area of
            // 0, 0, 1920, 1040 give -8, -8, 1928, 1048.
            w->rect = RECT{work.left - in.left, work.top - in.left, work.right + in.left,
                work.bottom + in.left};
            w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
            resized = true;
        } else if ((command == SW_SHOWMINIMIZED || command == SW_MINIMIZE ||
                       command == SW_SHOWMINNOACTIVE) &&
            !(w->style & WS_MINIMIZE)) {
            // A maximized window keeps the rectangle saved earlier, so restoring does not bring
            // back the maximized size.
            if (!(w->style & WS_MAXIMIZE))
                w->restoreRect = w->rect;
            w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
            resized = true;
        } else if ((command == SW_RESTORE || command == SW_SHOWNORMAL) &&
            (w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
            w->rect = w->restoreRect;
            w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
            resized = true;
        }
    }
    w->framePending = true;
    if (!wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, TRUE, 0);
        if (!find(hwnd))
            return FALSE;
        w->style |= WS_VISIBLE;
    }
    if (resized)
        sendSizeAndMove(hwnd, *w);
    if (find(hwnd) && (resized || !wasVisible))
        InvalidateRect(hwnd, nullptr, TRUE);
    // A top-level window that is shown becomes the active one.
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
        command != SW_SHOWMINNOACTIVE && command != SW_MINIMIZE && command != SW_SHOWMINIMIZED;
    if (find(hwnd) && !(w->style & WS_CHILD) && activate)
        SetActiveWindow(hwnd);
    return wasVisible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Lets a WM_WINDOWPOSCHANGING handler edit the proposed position, stores the result, then reports
// through WM_WINDOWPOSCHANGED what really changed.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    // Fills in the current position, so the handler sees real coordinates and not the ignored
    // arguments.
    if (flags & SWP_NOMOVE) {
        pos.x = w->rect.left;
        pos.y = w->rect.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = w->rect.right - w->rect.left;
        pos.cy = w->rect.bottom - w->rect.top;
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
        if (!find(hwnd))
            return FALSE;
    }
    // Clamped after the message, because a handler can put in a negative size as well.
    pos.cx = std::max(pos.cx, 0);
    pos.cy = std::max(pos.cy, 0);
    RECT before = w->rect;
    RECT after{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    bool moved = after.left != before.left || after.top != before.top;
    // SWP_FRAMECHANGED counts as a size change even when the rectangle stays the same.
    bool sized = (after.right - after.left) != (before.right - before.left) ||
        (after.bottom - after.top) != (before.bottom - before.top) || (flags & SWP_FRAMECHANGED);
    bool redraw = !(flags & SWP_NOREDRAW) && (w->style & WS_VISIBLE);
    // Has to come before the new rectangle is stored, since the area to redraw is the one being
    // left.
    if (redraw && (moved || sized))
        invalidateUnder(*w);
    w->rect = after;
    if (moved || sized)
        w->framePending = true;
    if (!(flags & SWP_NOZORDER))
        placeInZOrder(*w, pos.hwndInsertAfter);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(hwnd, SW_SHOWNA);
    if ((flags & SWP_HIDEWINDOW) && find(hwnd))
        ShowWindow(hwnd, SW_HIDE);
    if (!find(hwnd))
        return TRUE;
    // A step that changed nothing is marked as such: a pure move arrives with SWP_NOSIZE set.
    pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (find(hwnd) && redraw && (moved || sized))
        InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Returns whether the window was disabled before; WM_ENABLE is sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    WindowPtr w = findOrFail(hwnd);
    if (!w)
        return FALSE;
    BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    if (enable && wasDisabled) {
        w->style &= ~WS_DISABLED;
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        w->style |= WS_DISABLED;
        // A disabled window must not keep the focus, nor may its children.
        if (GetFocus() == hwnd || IsChild(hwnd, GetFocus()))
            SetFocus(nullptr);
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL BringWindowToTop(HWND hwnd)
{
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    if (!findOrFail(hwnd))
        return FALSE;
    // The text goes through the window procedure, so a control can store or refuse it in its own
    // way.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount)
{
    if (!text || maxCount <= 0 || !findOrFail(hwnd))
        return 0;
    // Leaves an empty string if the procedure writes nothing.
    text[0] = 0;
    return static_cast<int>(SendMessageW(
        hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    if (!findOrFail(hwnd))
        return 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}
