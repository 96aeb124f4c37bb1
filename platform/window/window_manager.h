#pragma once
// Internal records of the window manager: classes, windows and the table
// that maps window handles to them.  A window record is shared: every call
// that runs a window procedure holds a reference, so a handler may destroy
// the window without freeing the record under the caller's feet.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace vx::window {

struct WindowClass {
    ATOM atom = 0;
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCWSTR menuName = nullptr;  // a number, or points into menuNameText
    std::u16string menuNameText;
    std::vector<BYTE> extra;
    bool system = false;
    int windows = 0;  // live windows of the class
};

// Private state of a system control, kept by its window.
struct ControlState {
    virtual ~ControlState() = default;
    HFONT font = nullptr;  // WM_SETFONT; null for the default GUI font
};

// Answers WM_SETFONT and WM_GETFONT for a control; false for other messages.
bool fontMessage(
    HWND hwnd, ControlState& state, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
// Copies what fits a buffer of `size` characters with a terminator, and
// answers the count copied (0 without a buffer or room).
size_t copyText(std::u16string_view text, LPWSTR buffer, size_t size);

struct ScrollState {
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabledArrows = 0;
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::u16string text;
    HWND parent = nullptr;       // of a child window
    HWND owner = nullptr;        // of a top-level window
    std::vector<HWND> children;  // the top of the z-order first
    RECT rect{};                 // in the parent's client coordinates, or on the screen
    RECT restoreRect{};          // before maximize or minimize
    HINSTANCE instance = nullptr;
    LONG_PTR id = 0;  // control id of a child, menu of a top-level window
    LONG_PTR userData = 0;
    std::vector<BYTE> extra;
    std::vector<std::pair<ATOM, HANDLE>> props;
    DWORD thread = 0;
    bool destroying = false;
    // Painting: the bounding rectangle of what needs painting, in client coordinates.
    bool updatePending = false;
    bool eraseNeeded = false;
    bool framePending = false;  // the frame is drawn again at the next BeginPaint
    RECT update{};
    ScrollState hscroll;
    ScrollState vscroll;
    std::shared_ptr<ControlState> control;
    HMENU systemMenu = nullptr;
    HICON icons[2] = {};  // WM_SETICON: ICON_SMALL, ICON_BIG
};

using WindowPtr = std::shared_ptr<Window>;

// Guards the tables of the window manager against posts from other threads.
std::recursive_mutex& tableLock();

// The live window of a handle, or null (sets no error).
WindowPtr find(HWND hwnd);
// The live parent of a child window; null for a top-level one.
WindowPtr parentOf(const Window& w);
// As find, but sets ERROR_INVALID_WINDOW_HANDLE when there is none.
WindowPtr findOrFail(HWND hwnd);
// As findOrFail, without a reference of the caller's own: the record stays
// valid until this thread looks up another window, so the caller reads
// what it needs at once (the window words).
Window* findOrFailHeld(HWND hwnd);
// A new handle for the record, entered in the table.
HWND enter(const WindowPtr& window);
// Takes the window out of the table; its handle is never used again.
void remove(HWND hwnd);
// Top-level windows, the top of the z-order first.
std::vector<HWND>& topLevel();
// Every live window, parents before children.
std::vector<HWND> allWindows();

// The frame widths that the styles give: left, top, right, bottom.
RECT frameInsets(DWORD style, DWORD exStyle);
// The client area in window coordinates.
RECT clientArea(const Window& w);
// The client area in its own coordinates (what GetClientRect answers).
RECT clientBounds(const Window& w);
// The window's rectangle and client origin on the screen.
RECT screenRect(const Window& w);
POINT clientOriginOnScreen(const Window& w);

// The state of a system control, of the wanted kind, or null.
template <class T>
std::shared_ptr<T> controlOf(HWND hwnd)
{
    WindowPtr w = find(hwnd);
    return w ? std::dynamic_pointer_cast<T>(w->control) : nullptr;
}

// Reads or writes `size` of the window or class bytes at the index; false
// (ERROR_INVALID_INDEX) when they do not lie within.
bool readBytes(const std::vector<BYTE>& bytes, int index, void* out, size_t size);
bool writeBytes(std::vector<BYTE>& bytes, int index, const void* in, size_t size);

// The class of a name or atom; the system classes are registered on first use.
std::shared_ptr<WindowClass> findClass(LPCWSTR name);
// Registers a system class (a global class that is never unregistered).
void registerSystemClass(
    const char16_t* name, UINT style, WNDPROC proc, int windowExtra, int background);

// What each part of the window manager forgets of a destroyed window.
void dropTimers(HWND hwnd);
void dropPosted(HWND hwnd);
void dropInputState(HWND hwnd);
// Marks the part of the parent's client area under the window for painting.
void invalidateUnder(const Window& w);
// Draws the frame (border, caption, scroll bars) at once when it is seen.
void redrawFrame(HWND hwnd);
// Tells the window its client size (WM_SIZE) and the client area's place
// (WM_MOVE, while the window lives), each unless left out.
void sendSizeAndMove(HWND hwnd, const Window& w, bool size = true, bool move = true);

// Menus sit above the window manager: the menu code that makes a window's
// system menu installs how it is destroyed with its window.
using SystemMenuDestroyer = BOOL (*)(HMENU);
void setSystemMenuDestroyer(SystemMenuDestroyer destroy);

// Sends WM_COMMAND with a notification code from a control to its parent.
void notifyParent(HWND control, WORD code);

// Case-insensitive comparison of names (class names, atom names).
bool sameName(std::u16string_view a, std::u16string_view b);
std::u16string toText(LPCWSTR text);

}  // namespace vx::window
