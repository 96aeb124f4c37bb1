// The report module's window classes, the "rfprop" atom and the module's
// switches.

#include <cstdint>

#include "engine/window/list_box_ctrl.h"
#include "engine/window/report_window.h"
#include "engine/window/static_ctrl.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/window/atoms.h"
#include "platform/window/cursor.h"

namespace {

ATOM g_propAtom = 0;
bool g_alwaysWindowed = true;
HINSTANCE g_instance = nullptr;
HBRUSH g_scrollBarBrush = nullptr;

constexpr UINT kClassStyle = CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;

}  // namespace

ATOM rfRegisterClass(const WCHAR* name, UINT style, HINSTANCE instance, HICON icon, HCURSOR cursor,
    WNDPROC procedure, int colourIndex, int classExtra, int windowExtra)
{
    WNDCLASSW wc{};
    wc.style = style;
    wc.lpfnWndProc = procedure;
    wc.cbClsExtra = classExtra;
    wc.cbWndExtra = windowExtra;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = cursor;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(colourIndex + 1));
    wc.lpszClassName = name;
    return RegisterClassW(&wc);
}

int32_t rfRegisterWindowClasses(HINSTANCE instance)
{
    g_instance = instance;
    g_propAtom = GlobalAddAtomW(u"rfprop");
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const int words = static_cast<int>(sizeof(LONG_PTR));
    rfRegisterClass(
        RF_REPORT_CLASS, kClassStyle, instance, nullptr, arrow, rfWinProc, COLOR_WINDOW, 0, words);
    rfRegisterClass(RF_LISTBOX_CLASS, kClassStyle | CS_SAVEBITS, instance, nullptr, arrow,
        rfWinProcListbox, COLOR_WINDOW, 0, words);
    rfRegisterClass(RF_STATIC_CLASS, kClassStyle, instance, nullptr, arrow, rfWinProcStatic,
        COLOR_WINDOW, 0, words);
    return 1;
}

void rfUnregisterWindowClasses()
{
    UnregisterClassW(RF_REPORT_CLASS, g_instance);
    UnregisterClassW(RF_LISTBOX_CLASS, g_instance);
    UnregisterClassW(RF_STATIC_CLASS, g_instance);
    rfFreeScrollBarBrush();
}

ATOM rfPropAtom() { return g_propAtom; }

HBRUSH rfScrollBarBrush()
{
    if (!g_scrollBarBrush)
        g_scrollBarBrush = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    return g_scrollBarBrush;
}

void rfFreeScrollBarBrush()
{
    if (g_scrollBarBrush)
        DeleteObject(g_scrollBarBrush);
    g_scrollBarBrush = nullptr;
}

bool rfSetAlwaysWindowed(bool flag)
{
    const bool previous = g_alwaysWindowed;
    g_alwaysWindowed = flag;
    return previous;
}

bool rfAlwaysWindowed() { return g_alwaysWindowed; }

HINSTANCE rfWindowModule() { return g_instance; }
