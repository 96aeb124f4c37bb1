#pragma once
// The import file dialog's hook: it keeps the report and a brush of the
// button-face colour under the window property "PIMPORTDLG" while the
// dialog lives, and paints the dialog's background and statics with it.

#include "platform/base/handles.h"
#include "platform/base/types.h"

inline constexpr const WCHAR* RF_IMPORT_DIALOG_PROPERTY = u"PIMPORTDLG";

// The state the property's movable block holds.
struct RFImportDialogState {
    struct RFReportRecord* report;
    HBRUSH brush;
};

// The hook of the open dialog that rfImportFileDialog shows: WM_INITDIALOG
// (lParam the OPENFILENAMEW, its custom data the report) makes the state;
// WM_CTLCOLORDLG and WM_CTLCOLORSTATIC answer the brush; WM_DESTROY and
// WM_COMMAND with IDOK or IDCANCEL free the state.
extern "C" UINT_PTR RF_ImportDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
