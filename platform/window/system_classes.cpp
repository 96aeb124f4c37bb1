/*
 * Registers the built-in control classes and the dialog class, each with its window procedure. The
 * dialog class gets a forwarding procedure, so registration does not have to wait for the dialog
 * manager. Messages for it go to whatever setDialogClassProc stored last, or to DefWindowProcW
 * while that is null.
 */
#include "platform/window/system_classes.h"

#include <atomic>

#include "platform/display/system_metrics.h"
#include "platform/window/controls/control_procs.h"
#include "platform/window/window_manager.h"

namespace vx::window {
namespace {

// Read anew for each message, so installing a procedure also takes effect for dialog windows that
// already exist.
std::atomic<WNDPROC> g_dialogProc{nullptr};

// The procedure of "#32770": the dialog manager's, once it is installed.
LRESULT dialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc = g_dialogProc.load();
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

void setDialogClassProc(WNDPROC proc) { g_dialogProc.store(proc); }

void registerSystemClasses()
{
    // A plain bool suffices because callers hold the table lock; without it two threads could both
    // register.
    static bool done = false;
    if (done)
        return;
    done = true;
    // CS_DBLCLKS is what makes a class receive double-click messages; without it a second click
    // arrives as an ordinary button press.
    registerSystemClass(u"edit", CS_DBLCLKS | CS_PARENTDC, editProc, 0, 0);
    registerSystemClass(u"STATIC", CS_DBLCLKS | CS_PARENTDC, staticProc, 0, 0);
    // The two redraw styles repaint the whole control when its width or height changes.
    registerSystemClass(
        u"BUTTON", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, buttonProc, 0, 0);
    registerSystemClass(u"LISTBOX", CS_DBLCLKS | CS_PARENTDC, listBoxProc, 0, 0);
    registerSystemClass(
        u"COMBOBOX", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, comboBoxProc, 0, 0);
    registerSystemClass(
        u"SCROLLBAR", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW, scrollBarProc, 0, 0);
    registerSystemClass(u"SysTabControl32", CS_DBLCLKS | CS_PARENTDC | CS_HREDRAW | CS_VREDRAW,
        tabControlProc, 0, 0);
    registerSystemClass(u"SysDateTimePick32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, datePickerProc,
        0, COLOR_WINDOW);
    registerSystemClass(
        u"SysMonthCal32", CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, monthCalendarProc, 0, COLOR_WINDOW);
    // DLGWINDOWEXTRA reserves extra bytes in each window for the dialog manager's own data.
    registerSystemClass(
        u"#32770", CS_SAVEBITS | CS_DBLCLKS, dialogClassProc, DLGWINDOWEXTRA, COLOR_BTNFACE);
}

}  // namespace vx::window
