/*
 * Keeps one record of focus, capture, active window, mouse tracking, key bytes and cursor for the
 * whole process, and holds the calls that read and change it. Input enters through injectInput,
 * which updates keys or cursor first, then chooses the target window and posts the message. The
 * calls that move focus, capture or activation store the new window before they notify anyone, so
 * a handler that asks sees the new state. Stored handles own nothing: they are looked up again
 * before a notification, and dropInputState clears those of a given window.
 */
#include "platform/window/input.h"

#include <array>
#include <cstring>

#include "platform/base/ascii_case.h"
#include "platform/window/caret.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

struct InputState {
    HWND focus = nullptr;
    HWND capture = nullptr;
    HWND active = nullptr;
    // The window that waits for WM_MOUSELEAVE; one request serves for one leave message.
    HWND tracked = nullptr;
    // Indexed by virtual key: bit 0x80 means down, bit 0x01 is the toggle.
    std::array<BYTE, 256> keys{};
    // In screen coordinates.
    POINT cursor{};
};

InputState& state()
{
    static InputState s;
    return s;
}

bool isDown(int vk) { return (state().keys[static_cast<size_t>(vk & 0xFF)] & 0x80) != 0; }

// Gives 0 for moves and the wheel, which tells injectInput that no button changed.
int buttonKey(UINT msg)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return VK_MBUTTON;
    default:
        return 0;
    }
}

}  // namespace

void setKeyState(int virtualKey, bool down)
{
    BYTE& k = state().keys[static_cast<size_t>(virtualKey & 0xFF)];
    // The toggle flips only when the key was up, so auto-repeat leaves it alone. From 0x00, down
    // gives 0x81, a repeat keeps 0x81, up gives 0x01 and the next down gives 0x80.
    if (down && !(k & 0x80))
        k ^= 0x01;
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
    // The left and right keys move the shared one.
    if (virtualKey == VK_LSHIFT || virtualKey == VK_RSHIFT)
        setKeyState(VK_SHIFT, down);
    else if (virtualKey == VK_LCONTROL || virtualKey == VK_RCONTROL)
        setKeyState(VK_CONTROL, down);
    else if (virtualKey == VK_LMENU || virtualKey == VK_RMENU)
        setKeyState(VK_MENU, down);
}

BOOL injectInput(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    InputState& s = state();
    if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) {
        // Other messages in the keyboard range, such as WM_CHAR, pass on without touching the key
        // state.
        if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN)
            setKeyState(static_cast<int>(wParam), true);
        else if (msg == WM_KEYUP || msg == WM_SYSKEYUP)
            setKeyState(static_cast<int>(wParam), false);
        if (!hwnd)
            hwnd = s.focus;
        // With no window and no focus the message is lost, but the key state above has already
        // changed.
        return hwnd ? PostMessageW(hwnd, msg, wParam, lParam) : FALSE;
    }
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        if (!findOrFail(hwnd))
            return FALSE;
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The wheel message already carries screen coordinates; the other mouse messages carry
        // client ones.
        if (msg != WM_MOUSEWHEEL)
            ClientToScreen(hwnd, &screen);
        s.cursor = screen;
        // A double click counts as a press, since it is none of the three button-up messages.
        if (int vk = buttonKey(msg))
            setKeyState(vk, msg != WM_LBUTTONUP && msg != WM_RBUTTONUP && msg != WM_MBUTTONUP);
        // The point has to be made relative to the capture window. Client point 10,10 of a window
        // at screen 100,50 is 110,60; for a capture window whose client area starts at 200,50 it
        // becomes -90,10. The cast to WORD keeps the sign for readers that use GET_X_LPARAM.
        if (s.capture && s.capture != hwnd && find(s.capture) && msg != WM_MOUSEWHEEL) {
            hwnd = s.capture;
            POINT local = screen;
            ScreenToClient(hwnd, &local);
            lParam = MAKELPARAM(static_cast<WORD>(local.x), static_cast<WORD>(local.y));
        }
        // Compared after the capture redirect, so a tracked window that holds the capture is not
        // told the mouse left. The request is cleared and the leave message posted before the
        // mouse message itself.
        if (s.tracked && s.tracked != hwnd) {
            HWND left = s.tracked;
            s.tracked = nullptr;
            if (find(left))
                PostMessageW(left, WM_MOUSELEAVE, 0, 0);
        }
        return PostMessageW(hwnd, msg, wParam, lParam);
    }
    return PostMessageW(hwnd, msg, wParam, lParam);
}

WCHAR characterOfKey(int vk)
{
    bool shift = isDown(VK_SHIFT);
    bool control = isDown(VK_CONTROL);
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns a letter into its control code: with C this is 3.
        if (control)
            return static_cast<WCHAR>(vk - 'A' + 1);
        // Shift and caps lock cancel each other out.
        bool upper = shift != ((state().keys[VK_CAPITAL] & 1) != 0);
        return static_cast<WCHAR>(upper ? vk : vx::asciiLower(vk));
    }
    // With control down, keys other than letters give no character, not even space or return.
    if (control)
        return 0;
    // The string starts with the sign above 0, so the digit is its index: 1 gives the exclamation
    // mark.
    if (vk >= '0' && vk <= '9')
        return shift ? static_cast<WCHAR>(u")!@#$%^&*("[vk - '0']) : static_cast<WCHAR>(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return static_cast<WCHAR>(u'0' + (vk - VK_NUMPAD0));
    struct Pair {
        int vk;
        WCHAR plain, shifted;
    };
    static constexpr Pair keys[] = {
        {VK_SPACE, u' ', u' '},
        {VK_RETURN, u'\r', u'\r'},
        {VK_BACK, 8, 8},
        {VK_TAB, u'\t', u'\t'},
        {VK_ESCAPE, 27, 27},
        {VK_OEM_1, u';', u':'},
        {VK_OEM_PLUS, u'=', u'+'},
        {VK_OEM_COMMA, u',', u'<'},
        {VK_OEM_MINUS, u'-', u'_'},
        {VK_OEM_PERIOD, u'.', u'>'},
        {VK_OEM_2, u'/', u'?'},
        {VK_OEM_3, u'`', u'~'},
        {VK_OEM_4, u'[', u'{'},
        {VK_OEM_5, u'\\', u'|'},
        {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},
        {VK_MULTIPLY, u'*', u'*'},
        {VK_ADD, u'+', u'+'},
        {VK_SUBTRACT, u'-', u'-'},
        {VK_DECIMAL, u'.', u'.'},
        {VK_DIVIDE, u'/', u'/'},
    };
    for (const Pair& p : keys)
        if (p.vk == vk)
            return shift ? p.shifted : p.plain;
    return 0;
}

// Forgets the window silently: no focus, capture or activation message is sent.
void dropInputState(HWND hwnd)
{
    InputState& s = state();
    if (s.focus == hwnd)
        s.focus = nullptr;
    if (s.capture == hwnd)
        s.capture = nullptr;
    if (s.active == hwnd)
        s.active = nullptr;
    if (s.tracked == hwnd)
        s.tracked = nullptr;
    dropCaret(hwnd);
}

}  // namespace vx::window

using namespace vx::window;

HWND SetFocus(HWND hwnd)
{
    InputState& s = state();
    // A null window is valid and takes the focus away from everyone.
    if (hwnd && !findOrFail(hwnd))
        return nullptr;
    HWND old = s.focus;
    if (old == hwnd)
        return old;
    s.focus = hwnd;
    if (old && find(old))
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again or destroyed this window, so both
    // are checked before it is told it has the focus.
    if (hwnd && s.focus == hwnd && find(hwnd)) {
        // The top-level window becomes active by assignment alone; WM_ACTIVATE is sent only by
        // SetActiveWindow.
        s.active = GetAncestor(hwnd, GA_ROOT);
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() { return state().focus; }

HWND SetCapture(HWND hwnd)
{
    InputState& s = state();
    if (hwnd && !findOrFail(hwnd))
        return nullptr;
    HWND old = s.capture;
    s.capture = hwnd;
    // Capturing again with the same window sends nothing.
    if (old && old != hwnd && find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    InputState& s = state();
    HWND old = s.capture;
    // Cleared before the message, so a handler that calls ReleaseCapture again finds no capture
    // and the calls do not recurse.
    s.capture = nullptr;
    if (old && find(old))
        SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return state().capture; }

HWND GetActiveWindow() { return state().active; }

HWND SetActiveWindow(HWND hwnd)
{
    InputState& s = state();
    if (hwnd && !findOrFail(hwnd))
        return nullptr;
    HWND old = s.active;
    if (old == hwnd)
        return old;
    s.active = hwnd;
    if (old && find(old))
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hwnd));
    if (hwnd && find(hwnd))
        SendMessageW(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetForegroundWindow() { return state().active; }

BOOL SetForegroundWindow(HWND hwnd)
{
    if (!findOrFail(hwnd))
        return FALSE;
    // Activation goes to the top-level ancestor, not to the child that was passed in.
    SetActiveWindow(GetAncestor(hwnd, GA_ROOT));
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    InputState& s = state();
    // A query wins over the other flags and writes its answer into the caller's structure.
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = s.tracked ? TME_LEAVE : 0;
        track->hwndTrack = s.tracked;
        return TRUE;
    }
    // Requests without TME_LEAVE, such as hover alone, succeed and change nothing.
    if (!(track->dwFlags & TME_LEAVE))
        return TRUE;
    if (track->dwFlags & TME_CANCEL) {
        // A cancel for a window that is not the tracked one leaves the present request in place.
        if (s.tracked == track->hwndTrack)
            s.tracked = nullptr;
        return TRUE;
    }
    if (!findOrFail(track->hwndTrack))
        return FALSE;
    s.tracked = track->hwndTrack;
    return TRUE;
}

SHORT GetKeyState(int virtualKey)
{
    BYTE k = state().keys[static_cast<size_t>(virtualKey & 0xFF)];
    // Bit 0x8000 makes the result negative, so callers can test for a held key with less than
    // zero.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    // Reports only whether the key is down, from the same state as GetKeyState; the toggle is left
    // out.
    return static_cast<SHORT>(isDown(virtualKey) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* out)
{
    if (!out)
        return FALSE;
    // The caller's buffer must hold 256 bytes.
    std::memcpy(out, state().keys.data(), 256);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point)
        return FALSE;
    *point = state().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Only the stored position moves; no mouse message is posted.
    state().cursor = POINT{x, y};
    return TRUE;
}
