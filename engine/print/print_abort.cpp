/*
 * Two process-wide variables link the message pump, the dialog procedure and the abort procedure.
 * A click dispatched by the pump runs rfPrtAbortDlg, which sets the flag that ends the pump's
 * loop. The flag stays set until rfSetPrintCancelled(false), and until then each pump call returns
 * false without taking a message.
 */
#include "engine/print/print_abort.h"

#include "engine/pictures/window_placement.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/window/window.h"

namespace {

bool g_cancelled = false;
HWND g_cancelDialog = nullptr;

}  // namespace

bool rfPrintCancelled() { return g_cancelled; }

void rfSetPrintCancelled(bool cancelled) { g_cancelled = cancelled; }

HWND rfPrintCancelDialog() { return g_cancelDialog; }

void rfSetPrintCancelDialog(HWND dialog) { g_cancelDialog = dialog; }

bool rfPumpPrintMessages(bool one)
{
    MSG msg{};
    while (!g_cancelled && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            g_cancelled = true;
            PostQuitMessage(0);
            break;
        }
        if (!g_cancelDialog || !IsDialogMessageW(g_cancelDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (one)
            break;
    }
    return !g_cancelled;
}

INT_PTR rfPrtAbortDlg(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(lParam));
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_GRAYED);
        osCenterWindow(dialog);
        return TRUE;
    case WM_COMMAND:
        DestroyWindow(dialog);
        g_cancelled = true;
        // Cleared with the window's destruction, so the pump no longer offers messages to a dead
        // handle.
        g_cancelDialog = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL rfPrtAbortProc(HDC, int) { return rfPumpPrintMessages(false) ? TRUE : FALSE; }
