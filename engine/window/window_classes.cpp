// The report module's window classes, the "rfprop" atom and the module's
// switches.

#include <cstdint>
#include <iterator>

#include "engine/edit_mask/mask_window.h"
#include "engine/window/list_box_ctrl.h"
#include "engine/window/report_window.h"
#include "engine/window/static_ctrl.h"
#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/window/atoms.h"
#include "platform/window/cursor.h"

namespace {

ATOM g_propAtom = 0;
bool g_alwaysWindowed = true;
HINSTANCE g_instance = nullptr;
HBRUSH g_scrollBarBrush = nullptr;
// The classes this module registered (report, list box, static).
bool g_registered[3] = {};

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
    // The first call names the module; a later one (the engine's own start
    // in a library whose module start registered the classes) keeps it.
    if (g_propAtom)
        return 1;
    g_instance = instance;
    g_propAtom = GlobalAddAtomW(u"rfprop");
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const int words = static_cast<int>(sizeof(LONG_PTR));
    // A class whose name the program holds already stays the program's.
    g_registered[0] = rfRegisterClass(RF_REPORT_CLASS, kClassStyle, instance, nullptr, arrow,
                          rfWinProc, COLOR_WINDOW, 0, words) != 0;
    g_registered[1] = rfRegisterClass(RF_LISTBOX_CLASS, kClassStyle | CS_SAVEBITS, instance,
                          nullptr, arrow, rfWinProcListbox, COLOR_WINDOW, 0, words) != 0;
    g_registered[2] = rfRegisterClass(RF_STATIC_CLASS, kClassStyle, instance, nullptr, arrow,
                          rfWinProcStatic, COLOR_WINDOW, 0, words) != 0;
    // The module goes on without edit masks when their classes fail.
    emRegisterClasses(instance);
    return 1;
}

void rfUnregisterWindowClasses()
{
    const WCHAR* const names[] = {RF_REPORT_CLASS, RF_LISTBOX_CLASS, RF_STATIC_CLASS};
    for (size_t i = 0; i < std::size(names); ++i) {
        if (g_registered[i])
            UnregisterClassW(names[i], g_instance);
        g_registered[i] = false;
    }
    emUnregisterClasses(0);
    if (g_propAtom)
        GlobalDeleteAtomW(g_propAtom);
    g_propAtom = 0;
    rfFreeScrollBarBrush();
}

ATOM rfPropAtom() { return g_propAtom; }

HBRUSH rfScrollBarBrush()
{
    if (!g_scrollBarBrush)
        g_scrollBarBrush = CreateSolidBrush(GetSysColor(COLOR_SCROLLBAR));
    return g_scrollBarBrush;
}

void rfFreeScrollBarBrush() { vx::gdi::dropHeld(g_scrollBarBrush); }

bool rfSetAlwaysWindowed(bool flag)
{
    const bool previous = g_alwaysWindowed;
    g_alwaysWindowed = flag;
    return previous;
}

bool rfAlwaysWindowed() { return g_alwaysWindowed; }

HINSTANCE rfWindowModule() { return g_instance; }
