#pragma once
// The expression dialog (dialog 18): the user edits an expression with the
// report's columns, the built-in functions and operator buttons at hand,
// verifies it and takes it with OK, which only ends the dialog for an
// expression that compiles.

#include <cstdint>

#include "platform/base/handles.h"
#include "platform/base/types.h"

struct RFReportRecord;

// Kinds of expression the dialog accepts.
inline constexpr int32_t RF_EXPR_DIALOG_ANY = 0;
inline constexpr int32_t RF_EXPR_DIALOG_BOOLEAN = 1;
// Flag: an empty expression is accepted.
inline constexpr int32_t RF_EXPR_DIALOG_ALLOW_EMPTY = 0x1;

// Runs the dialog owned by `parent`, starting with *expression (null for
// none) and titled `caption` (null: the dialog's own).  On OK *expression
// becomes a new text in the report's memory context (the text given is not
// freed) and the answer is IDOK; otherwise *expression is left as it was.
// 0 without a dialog when the report shows no message boxes; 0 for Cancel;
// -1 when the dialog cannot be made.
INT_PTR rfRunExprDialog(RFReportRecord* report, HWND parent, const WCHAR* caption,
    WCHAR** expression, int32_t flags, int32_t kind);

VX_EXPORT INT_PTR rfModifyExprDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
