/*
 * Lets the rest of the window layer handle one wheel message whatever driver produced it. The roll
 * message is repacked as WM_MOUSEWHEEL and offered up the focus window's parent chain, while the
 * presence test falls back to a question sent to the driver's window.
 */
#include "engine/window/wheel_support.h"

#include "platform/display/system_metrics.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace {

// The driver's own window and one of its registered messages; 0 for the
// message when the window is missing.
UINT driverMessage(const WCHAR* name, HWND* driver)
{
    *driver = FindWindowW(u"MouseZ", u"Magellan MSWHEEL");
    return *driver ? RegisterWindowMessageW(name) : 0;
}

}  // namespace

int32_t rfWheelFromOldDriver(const MSG* message)
{
    // Registered once, on the first call; a registered name keeps its number for the whole
    // session.
    static const UINT roll = RegisterWindowMessageW(u"MSWHEEL_ROLLMSG");
    if (!roll || !message || message->message != roll)
        return 0;
    WORD keys = 0;
    const struct {
        int key;
        WPARAM bit;
    } bits[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_SHIFT, MK_SHIFT},
        {VK_CONTROL, MK_CONTROL}, {VK_MBUTTON, MK_MBUTTON}};
    for (const auto& b : bits)
        if (GetKeyState(b.key) & 0x8000)
            keys |= static_cast<WORD>(b.bit);
    // The driver passes the bare delta in wParam, while WM_MOUSEWHEEL wants it above the key bits.
    const WPARAM wParam = MAKEWPARAM(keys, static_cast<WORD>(message->wParam));
    const LPARAM lParam =
        MAKELPARAM(static_cast<WORD>(message->pt.x), static_cast<WORD>(message->pt.y));
    for (HWND w = GetFocus(); w; w = GetParent(w))
        if (SendMessageW(w, WM_MOUSEWHEEL, wParam, lParam))
            break;
    return 1;
}

int32_t rfWheelPresent()
{
    if (GetSystemMetrics(SM_MOUSEWHEELPRESENT))
        return 1;
    HWND driver = nullptr;
    if (const UINT msg = driverMessage(u"MSH_WHEELSUPPORT_MSG", &driver))
        return SendMessageW(driver, msg, 0, 0) ? 1 : 0;
    return 0;
}
