/*
 * Answers queries about the screen, its colours and the system version from constants, so no
 * display is consulted. The screen size and task bar height feed both the metrics and the work
 * area, which keeps the two in agreement. The parameter and version calls report failure through
 * the last error, while metric and colour lookups answer 0 for an index they do not know. The one
 * piece of changing state is an atomic beep counter, raised by MessageBeep and read through
 * beepCount.
 */
#include "platform/display/system_metrics.h"

#include <atomic>
#include <cstring>
#include <iterator>

#include "platform/base/error_codes.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 1024;
constexpr int kTaskBarHeight = 30;

// Red goes into the lowest byte and blue into the third, as COLORREF wants: rgb(10, 36, 106) gives
// 0x6A240A.
constexpr COLORREF rgb(int r, int g, int b)
{
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// The classic colour scheme, by COLOR_* index.
constexpr COLORREF kColors[] = {
    rgb(212, 208, 200),
    rgb(58, 110, 165),
    rgb(10, 36, 106),
    rgb(128, 128, 128),
    rgb(212, 208, 200),
    rgb(255, 255, 255),
    rgb(0, 0, 0),
    rgb(0, 0, 0),
    rgb(0, 0, 0),
    rgb(255, 255, 255),
    rgb(212, 208, 200),
    rgb(212, 208, 200),
    rgb(128, 128, 128),
    rgb(10, 36, 106),
    rgb(255, 255, 255),
    rgb(212, 208, 200),
    rgb(128, 128, 128),
    rgb(128, 128, 128),
    rgb(0, 0, 0),
    rgb(212, 208, 200),
    rgb(255, 255, 255),
    rgb(64, 64, 64),
    rgb(212, 208, 200),
    rgb(0, 0, 0),
    rgb(255, 255, 225),
    rgb(181, 181, 181),
    rgb(0, 0, 128),
    rgb(166, 202, 240),
    rgb(192, 192, 192),
    rgb(10, 36, 106),
    rgb(212, 208, 200),
};

std::atomic<unsigned> g_beeps{0};

}  // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return kScreenWidth;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return kScreenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 16;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXFULLSCREEN:
        return kScreenWidth;
    case SM_CYFULLSCREEN:
        // The work area less one caption of 19: 1024 - 30 - 19 = 975.
        return kScreenHeight - kTaskBarHeight - 19;
    case SM_CXMAXIMIZED:
        // The 8 is twice the sizing frame of 4 answered for SM_CXFRAME: 1280 + 8 = 1288.
        return kScreenWidth + 8;
    case SM_CYMAXIMIZED:
        return kScreenHeight - kTaskBarHeight + 8;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
        return 0;
    // Sets no last error, so a caller cannot tell an unknown index from a metric that really is 0.
    default:
        return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID pvParam, UINT)
{
    if (!pvParam) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    switch (action) {
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(pvParam) = RECT{0, 0, kScreenWidth, kScreenHeight - kTaskBarHeight};
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(pvParam) = 3;
        return TRUE;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
}

COLORREF GetSysColor(int index)
{
    // The table has 31 entries, 0 to 30; the check keeps other indices from reading outside it.
    if (index < 0 || index >= static_cast<int>(std::size(kColors)))
        return 0;
    return kColors[index];
}

BOOL MessageBeep(UINT)
{
    ++g_beeps;
    return TRUE;
}

BOOL GetVersionExW(OSVERSIONINFOW* info)
{
    // The caller fills in the size first. A larger one passes too, as for a longer structure that
    // begins with these fields, and only these fields are written.
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 1;
    info->dwBuildNumber = 2600;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    return TRUE;
}

namespace vx::display {

unsigned beepCount() { return g_beeps.load(); }

}  // namespace vx::display
