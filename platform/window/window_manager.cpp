/*
 * Keeps the table of live windows and works out where their frames and client areas lie. A record
 * gets its handle in enter, is looked up by that handle from then on, and leaves through remove;
 * shared references may keep the record itself alive longer. Positions are found by climbing from
 * a window to its parents, adding each parent's client origin. The rest serves controls and the
 * other window calls: bounded access to extra bytes, font and parent notifications, and text
 * helpers.
 */
#include "platform/window/window_manager.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "platform/base/ascii_case.h"
#include "platform/display/system_metrics.h"
#include "platform/window/paint.h"
#include "platform/window/window_words.h"

namespace vx::window {
namespace {

// The map owns a reference to each record, while topLevel holds bare handles that must be looked
// up before use.
struct Table {
    std::unordered_map<uintptr_t, WindowPtr> windows;
    std::vector<HWND> topLevel;
    uintptr_t next = 0x10010;
};

Table& table()
{
    static Table t;
    return t;
}

// Raised whenever a window leaves the table.  Each thread keeps the last
// window it found: while the count has not moved that window is still in
// the table, so a caller's loop of calls on one window (its window words,
// above all) takes neither the lock nor the lookup.
// A thread's objects go before the program's at exit: a window destroyed
// by a static object's destructor is looked up without the cache then.
std::atomic<uint64_t> g_removals{0};
thread_local bool t_lastGone = false;
struct LastFound {
    uintptr_t handle = 0;
    uint64_t removals = 0;
    WindowPtr window;
    ~LastFound() { t_lastGone = true; }
};
thread_local LastFound t_last;

// The thread's last window found; null once the thread's objects are gone.
LastFound* lastFound() { return t_lastGone ? nullptr : &t_last; }

// The table's own entry for a window, or null.
Window* inTable(uintptr_t key)
{
    // The pointer returned carries no reference. Only the table's entry, or someone else's
    // reference, keeps the record alive after the lock is released.
    std::lock_guard guard(tableLock());
    auto it = table().windows.find(key);
    return it == table().windows.end() ? nullptr : it->second.get();
}

}  // namespace

// Outlives every module that registers classes or makes windows (see
// classes() in window_class.cpp).
std::recursive_mutex& tableLock()
{
    static auto* const m = new std::recursive_mutex;
    return *m;
}

WindowPtr find(HWND hwnd)
{
    const auto key = reinterpret_cast<uintptr_t>(hwnd);
    const uint64_t removals = g_removals.load(std::memory_order_acquire);
    LastFound* last = lastFound();
    if (last && key && last->handle == key && last->removals == removals)
        return last->window;
    // A window removed since is let go here at the latest.
    if (last && last->removals != removals)
        *last = {};
    std::lock_guard guard(tableLock());
    auto it = table().windows.find(key);
    if (it == table().windows.end())
        return nullptr;
    if (last)
        *last = {key, removals, it->second};
    // The reference is copied before the lock is released, so a remove on another thread cannot
    // free the record in between.
    return it->second;
}

// Without WS_CHILD the parent field is ignored, so such a window's rectangle is taken as screen
// coordinates.
WindowPtr parentOf(const Window& w) { return (w.style & WS_CHILD) ? find(w.parent) : nullptr; }

WindowPtr findOrFail(HWND hwnd)
{
    WindowPtr w = find(hwnd);
    if (!w)
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Raised by each successful writeBytes, on window or class bytes alike, and by remove. A count
// that has not moved since it was read means that neither has happened in between.
std::atomic<uint64_t> g_wordsGeneration{0};

Window* findOrFailHeld(HWND hwnd)
{
    const auto key = reinterpret_cast<uintptr_t>(hwnd);
    LastFound* last = lastFound();
    if (!last) {
        Window* w = key ? inTable(key) : nullptr;
        if (!w)
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return w;
    }
    if (key && last->handle == key && last->removals == g_removals.load(std::memory_order_acquire))
        return last->window.get();
    // A window found is the thread's last one.
    return findOrFail(hwnd) ? last->window.get() : nullptr;
}

// Handles only grow: the first is 0x10010, the next 0x10014. The record learns its handle before
// it enters the map. Placing it in topLevel() or in a parent's children is left to the caller.
HWND enter(const WindowPtr& window)
{
    std::lock_guard guard(tableLock());
    uintptr_t value = table().next;
    table().next += 4;
    window->handle = reinterpret_cast<HWND>(value);
    table().windows.emplace(value, window);
    return window->handle;
}

// The parent's list of children is not touched here. Code that walks such lists looks each handle
// up and skips those that give null.
void remove(HWND hwnd)
{
    std::lock_guard guard(tableLock());
    table().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
    g_removals.fetch_add(1, std::memory_order_release);
    g_wordsGeneration.fetch_add(1, std::memory_order_release);
    LastFound* last = lastFound();
    if (last && last->handle == reinterpret_cast<uintptr_t>(hwnd))
        *last = {};
    auto& top = table().topLevel;
    top.erase(std::remove(top.begin(), top.end(), hwnd), top.end());
}

// Hands out the list itself, without the lock; adding or removing a window can invalidate
// iterators into it.
std::vector<HWND>& topLevel() { return table().topLevel; }

// A window with children B and C, where B has a child D, gives the window, B, D, C. The handles
// hold no references, so look each one up again before use.
std::vector<HWND> allWindows()
{
    std::vector<HWND> out;
    auto walk = [&](auto& self, HWND h) -> void {
        // A handle that is no longer in the table is skipped together with everything below it.
        WindowPtr w = find(h);
        if (!w)
            return;
        out.push_back(h);
        for (HWND c : std::vector<HWND>(w->children))
            self(self, c);
    };
    for (HWND h : std::vector<HWND>(topLevel()))
        walk(walk, h);
    return out;
}

RECT frameInsets(DWORD style, DWORD exStyle)
{
    // Only one of the three border kinds counts, the thickest style first; the client and static
    // edges are then added to it.
    int edge = 0;
    if (style & WS_THICKFRAME)
        edge = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        edge = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE)
        edge += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE)
        edge += GetSystemMetrics(SM_CXBORDER);
    RECT r{edge, edge, edge, edge};
    // WS_CAPTION is made of WS_BORDER and WS_DLGFRAME together, so both bits must be set; a plain
    // bit test would give a caption to any bordered window.
    if ((style & WS_CAPTION) == WS_CAPTION)
        r.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
    if (style & WS_VSCROLL) {
        if (exStyle & WS_EX_LEFTSCROLLBAR)
            r.left += GetSystemMetrics(SM_CXVSCROLL);
        else
            r.right += GetSystemMetrics(SM_CXVSCROLL);
    }
    if (style & WS_HSCROLL)
        r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

RECT clientArea(const Window& w)
{
    RECT in = frameInsets(w.style, w.exStyle);
    LONG width = w.rect.right - w.rect.left;
    LONG height = w.rect.bottom - w.rect.top;
    RECT r{in.left, in.top, width - in.right, height - in.bottom};
    // A window smaller than its frame gets an empty client area and not a negative one: 5 wide
    // with insets of 3 gives left 3 and right 2, and right is raised to 3.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

RECT clientBounds(const Window& w)
{
    RECT c = clientArea(w);
    return RECT{0, 0, c.right - c.left, c.bottom - c.top};
}

// Calls clientOriginOnScreen for the parent, which calls back here, until a window without a
// parent ends the climb. If a top-level window at 100,50 has insets of 3 and 23, its client origin
// is 103,73, and a child at 10,10 lies at 113,83. A loop in the parent chain would never end.
RECT screenRect(const Window& w)
{
    RECT r = w.rect;
    if (WindowPtr p = parentOf(w)) {
        POINT o = clientOriginOnScreen(*p);
        OffsetRect(&r, o.x, o.y);
    }
    return r;
}

POINT clientOriginOnScreen(const Window& w)
{
    RECT s = screenRect(w);
    RECT c = clientArea(w);
    return {s.left + c.left, s.top + c.top};
}

namespace {

bool within(const std::vector<BYTE>& bytes, int index, size_t size)
{
    // The sign is tested first, because a negative index cast to size_t would be huge. Of 8 bytes,
    // 4 can be read at index 4 but not at 5.
    if (index < 0 || static_cast<size_t>(index) + size > bytes.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

}  // namespace

bool readBytes(const std::vector<BYTE>& bytes, int index, void* out, size_t size)
{
    if (!within(bytes, index, size))
        return false;
    // Copied byte by byte, so the index needs no alignment.
    std::copy_n(bytes.data() + index, size, static_cast<BYTE*>(out));
    return true;
}

bool writeBytes(std::vector<BYTE>& bytes, int index, const void* in, size_t size)
{
    if (!within(bytes, index, size))
        return false;
    std::copy_n(static_cast<const BYTE*>(in), size, bytes.data() + index);
    // Raised after the copy, so a thread that reads the new count with acquire order also sees the
    // new bytes.
    g_wordsGeneration.fetch_add(1, std::memory_order_release);
    return true;
}

void notifyParent(HWND control, WORD code)
{
    WindowPtr w = find(control);
    if (!w || !(w->style & WS_CHILD) || !w->parent)
        return;
    // The low word carries the control's id, cut to 16 bits, and the high word the code: id 5 with
    // code 2 gives 0x20005. The parent's handler runs before this returns and may destroy the
    // control, so callers must not assume that it still exists.
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code),
        reinterpret_cast<LPARAM>(control));
}

bool fontMessage(
    HWND hwnd, ControlState& state, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (msg == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(state.font);
        return true;
    }
    if (msg != WM_SETFONT)
        return false;
    // Only the handle is kept; the font is not copied. The low word of lParam asks for a repaint.
    state.font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(static_cast<DWORD_PTR>(lParam)))
        InvalidateRect(hwnd, nullptr, TRUE);
    *result = 0;
    return true;
}

size_t copyText(std::u16string_view text, LPWSTR buffer, size_t size)
{
    if (!buffer || size == 0)
        return 0;
    // One place is kept for the terminator: "Hello" in a buffer of 4 becomes "Hel", and 3 is
    // returned.
    size_t n = std::min(text.size(), size - 1);
    text.copy(buffer, n);
    buffer[n] = 0;
    return n;
}

bool sameName(std::u16string_view a, std::u16string_view b)
{
    // The loop below indexes both names by the length of a, so the lengths must be equal first.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (vx::asciiUpper(a[i]) != vx::asciiUpper(b[i]))
            return false;
    return true;
}

// A null pointer becomes empty text, since a string must not be built from null.
std::u16string toText(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

}  // namespace vx::window
