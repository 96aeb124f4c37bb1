/*
 * Draws themed parts of small controls through the theme calls of the base class. A service keeps
 * one window, one theme class and one current part number. The spin, tab and arrow draw methods
 * set the part first and then go through DrawCtrlBackground, so the part stays selected afterwards
 * and a content rectangle asked for next is that of the part drawn last. The picture button keeps
 * one part and decides from its flat and hover state what to paint.
 */
#include "engine/paint/control_draw_service.h"

#include <algorithm>

#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/rect.h"
#include "platform/window/window.h"

namespace {

// A part number has meaning only within its theme class: 1 is the up arrow for Spin, but the
// button itself for Button and ComboBox.
constexpr int kSpinUp = 1, kSpinDown = 2, kSpinLeft = 3, kSpinRight = 4;
constexpr int kTabPane = 9, kTabBody = 10;
constexpr int kDropDownButton = 1, kPushButton = 1;

}  // namespace

CCTRL_DrawService::CCTRL_DrawService(HWND) : window_(nullptr), part_(0) { }

// The class name is kept as a bare pointer for later reopening, so the string must outlive the
// service; the derived classes pass literals.
CCTRL_DrawService::CCTRL_DrawService(HWND window, int part, LPCWSTR themeClass)
    : window_(window), part_(part), themeClass_(themeClass)
{
    OpenThemeData(window, themeClass);
}

void CCTRL_DrawService::SetMouseHover(BOOL hover) { hover_ = hover; }

void CCTRL_DrawService::reopenOnThemeChange(UINT message)
{
    // Other messages are ignored, so a window can pass its messages through without sorting them
    // first.
    if (message != WM_THEMECHANGED)
        return;
    // The old data is closed before the same class is opened again, and the whole window is
    // invalidated so that nothing drawn in the old theme stays.
    CloseThemeData();
    OpenThemeData(window_, themeClass_);
    InvalidateRect(window_, nullptr, TRUE);
}

void CCTRL_DrawService::drawPart(HDC dc, int state, const RECT* rect)
{
    // The parent has to be painted first, as it shows through the transparent pixels of the part
    // drawn over it.
    if (IsThemeBackgroundPartiallyTransparent(part_, state))
        DrawThemeParentBackground(dc, rect);
    DrawThemeBackground(dc, part_, state, rect, rect, 0xFFFFFFFF, 100);
}

void CCTRL_DrawService::contentRect(HDC dc, int state, const RECT* rect, RECT* content)
{
    GetThemeBackgroundContentRect(dc, part_, state, rect, content);
    // Keeps one pixel free inside the theme's own content area: 3, 3, 97, 21 becomes 4, 4, 96, 20.
    InflateRect(content, -1, -1);
}

// ---- picture button --------------------------------------------------------

CCTRL_DrawService_PicButton::CCTRL_DrawService_PicButton(HWND window)
    : CCTRL_DrawService(window, kPushButton, u"Button")
{
}

void CCTRL_DrawService_PicButton::SetMouseHover(BOOL hover)
{
    // Leaving a flat button repaints its parent's background once.
    parentRedraw_ = hover_ && !hover && flat_;
    // The old hover_ is needed for the test above, so it is replaced last.
    hover_ = hover;
}

void CCTRL_DrawService_PicButton::PreMessageProcess(UINT message, WPARAM, LPARAM)
{
    reopenOnThemeChange(message);
}

void CCTRL_DrawService_PicButton::DrawCtrlBackground(HDC dc, int state, const RECT* clip)
{
    // The frame is laid out on the whole client area and `clip` merely limits the painting;
    // drawPart uses one rectangle for both.
    RECT client{};
    GetClientRect(window_, &client);
    const bool active = state == 2 || state == 3;
    if (parentRedraw_ || (flat_ && !active) || IsThemeBackgroundPartiallyTransparent(part_, state))
        DrawThemeParentBackground(dc, clip);
    // A flat button shows no frame until it is hot or pressed.
    if (!flat_ || active)
        DrawThemeBackground(dc, part_, state, &client, clip, 0xFFFFFFFF, 100);
    parentRedraw_ = FALSE;
}

void CCTRL_DrawService_PicButton::GetCtrlBackgroundContentRect(
    HDC dc, int state, const RECT* rect, RECT* content)
{
    contentRect(dc, state, rect, content);
}

// ---- spin buttons ----------------------------------------------------------

CCTRL_DrawService_SpinControl::CCTRL_DrawService_SpinControl(HWND window)
    : CCTRL_DrawService(window, 0, u"Spin")
{
}

void CCTRL_DrawService_SpinControl::PreMessageProcess(UINT message, WPARAM, LPARAM)
{
    reopenOnThemeChange(message);
}

void CCTRL_DrawService_SpinControl::DrawCtrlBackground(HDC dc, int state, const RECT* rect)
{
    drawPart(dc, state, rect);
}

void CCTRL_DrawService_SpinControl::GetCtrlBackgroundContentRect(
    HDC dc, int state, const RECT* rect, RECT* content)
{
    contentRect(dc, state, rect, content);
}

void CCTRL_DrawService_SpinControl::SetSpinRect(const RECT* rect)
{
    // The middle is rounded up, so an odd height gives the up button the extra pixel: 0 to 21
    // splits into 0 to 11 and 11 to 21, where the limit cuts the down button's 22 to 21.
    up_ = *rect;
    up_.bottom = (rect->top + rect->bottom + 1) / 2;
    down_ = *rect;
    down_.top = up_.bottom;
    down_.bottom = std::min(down_.top + (up_.bottom - up_.top), rect->bottom);
}

void CCTRL_DrawService_SpinControl::DrawUpSpinButton(HDC dc, int state, const RECT* rect)
{
    part_ = kSpinUp;
    // Without a rectangle the half set by SetSpinRect is used, which is empty until that has been
    // called.
    DrawCtrlBackground(dc, state, rect ? rect : &up_);
}

void CCTRL_DrawService_SpinControl::DrawDownSpinButton(HDC dc, int state, const RECT* rect)
{
    part_ = kSpinDown;
    DrawCtrlBackground(dc, state, rect ? rect : &down_);
}

void CCTRL_DrawService_SpinControl::DrawLeftSpinButton(HDC dc, int state, const RECT* rect)
{
    // Left and right have no stored rectangle to fall back on, so the caller's is passed on as it
    // is.
    part_ = kSpinLeft;
    DrawCtrlBackground(dc, state, rect);
}

void CCTRL_DrawService_SpinControl::DrawRightSpinButton(HDC dc, int state, const RECT* rect)
{
    part_ = kSpinRight;
    DrawCtrlBackground(dc, state, rect);
}

// ---- tab control -----------------------------------------------------------

CCTRL_DrawService_TabControl::CCTRL_DrawService_TabControl(HWND window)
    : CCTRL_DrawService(window, 0, u"Tab")
{
}

void CCTRL_DrawService_TabControl::PreMessageProcess(UINT message, WPARAM, LPARAM)
{
    reopenOnThemeChange(message);
}

void CCTRL_DrawService_TabControl::DrawCtrlBackground(HDC dc, int state, const RECT* rect)
{
    drawPart(dc, state, rect);
}

void CCTRL_DrawService_TabControl::GetCtrlBackgroundContentRect(
    HDC dc, int state, const RECT* rect, RECT* content)
{
    contentRect(dc, state, rect, content);
}

void CCTRL_DrawService_TabControl::DrawTabItem(HDC dc, int part, int state, const RECT* rect)
{
    part_ = part;
    DrawCtrlBackground(dc, state, rect);
}

void CCTRL_DrawService_TabControl::DrawTabBody(HDC dc, const RECT* rect)
{
    // The body goes first because the pane is drawn over the same rectangle.
    part_ = kTabBody;
    DrawCtrlBackground(dc, 0, rect);
    part_ = kTabPane;
    DrawCtrlBackground(dc, 0, rect);
}

// ---- drop-down arrow -------------------------------------------------------

CCTRL_DrawService_DropdownArrow::CCTRL_DrawService_DropdownArrow(HWND window)
    : CCTRL_DrawService(window, kDropDownButton, u"ComboBox")
{
}

void CCTRL_DrawService_DropdownArrow::PreMessageProcess(UINT message, WPARAM, LPARAM)
{
    reopenOnThemeChange(message);
}

void CCTRL_DrawService_DropdownArrow::DrawCtrlBackground(HDC dc, int state, const RECT* rect)
{
    drawPart(dc, state, rect);
}

void CCTRL_DrawService_DropdownArrow::GetCtrlBackgroundContentRect(
    HDC dc, int state, const RECT* rect, RECT* content)
{
    contentRect(dc, state, rect, content);
}

void CCTRL_DrawService_DropdownArrow::DrawArrowButton(HDC dc, int state, const RECT* rect)
{
    part_ = kDropDownButton;
    DrawCtrlBackground(dc, state, rect ? rect : &button_);
}
