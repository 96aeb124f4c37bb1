// The import file dialog's hook.

#include "engine/import/import_dialog.h"

#include "platform/display/system_metrics.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_owners.h"
#include "platform/kernel/global_memory.h"
#include "platform/ui/dialog.h"
#include "platform/ui/file_dialog.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace {

// The brush of the dialog's state, null when there is none.
HBRUSH stateBrush(HWND dialog)
{
    // The property is missing before WM_INITDIALOG has stored it and after freeState has removed
    // it, so painting at those times gets a null brush.
    auto* block = static_cast<HGLOBAL>(GetPropW(dialog, RF_IMPORT_DIALOG_PROPERTY));
    auto* state = block ? static_cast<RFImportDialogState*>(GlobalLock(block)) : nullptr;
    if (!state)
        return nullptr;
    HBRUSH brush = state->brush;
    GlobalUnlock(block);
    return brush;
}

// Frees the dialog's state; IDOK or IDCANCEL is normally followed by WM_DESTROY, so it must bear
// being called twice.
void freeState(HWND dialog)
{
    // RemovePropW detaches the handle as it returns it, so a second call finds null and nothing is
    // freed twice.
    auto* block = static_cast<HGLOBAL>(RemovePropW(dialog, RF_IMPORT_DIALOG_PROPERTY));
    if (!block)
        return;
    if (auto* state = static_cast<RFImportDialogState*>(GlobalLock(block))) {
        // The brush handle lives inside the block, so it is given up while the block is still
        // locked and before it is freed.
        vx::gdi::dropHeld(state->brush);
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

}  // namespace

extern "C" UINT_PTR RF_ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(RFImportDialogState));
        auto* state = block ? static_cast<RFImportDialogState*>(GlobalLock(block)) : nullptr;
        if (!state) {
            if (block)
                GlobalFree(block);
            return TRUE;
        }
        state->report = ofn ? reinterpret_cast<struct RFReportRecord*>(ofn->lCustData) : nullptr;
        // The local owner keeps the brush until the property is set, so the early return after a
        // failed SetPropW leaves neither brush nor block behind.
        vx::gdi::GdiObject<HBRUSH> brush(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
        state->brush = brush;
        GlobalUnlock(block);
        if (!SetPropW(dialog, RF_IMPORT_DIALOG_PROPERTY, block)) {
            GlobalFree(block);
            return TRUE;
        }
        brush.release();  // the dialog's state holds it until the dialog goes
        return TRUE;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        HBRUSH brush = stateBrush(dialog);
        if (!brush)
            return 0;
        // Text is drawn over the device context's own background colour, which has to match the
        // brush or labels would show as boxes of another colour.
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<UINT_PTR>(brush);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            freeState(dialog);
        return 0;
    case WM_DESTROY:
        freeState(dialog);
        return 0;
    default:
        return 0;
    }
}
