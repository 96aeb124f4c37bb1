#pragma once
// What keeps a print job's thread alive and lets it be cancelled: the
// cancel flag and the cancel dialog (one per process, so a cancel request
// reaches whichever job runs), the dialog's procedure, the printer's abort
// procedure and the pumping of the thread's messages between pages.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/window/messages.h"

// Whether the running job was cancelled, and setting or clearing that.
bool rfPrintCancelled();
void rfSetPrintCancelled(bool cancelled);

// The cancel dialog shown (null when none) and remembering it.
HWND rfPrintCancelDialog();
void rfSetPrintCancelDialog(HWND dialog);

// Takes the messages waiting on the thread (at most one with `one`):
// WM_QUIT cancels and is posted again, the cancel dialog's messages go to
// it, the others are dispatched.  False once the job is cancelled.
bool rfPumpPrintMessages(bool one);

// The cancel dialog's procedure: the caption from its parameter, the
// Close command greyed, centred; any command cancels and destroys it.
INT_PTR rfPrtAbortDlg(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The printer's abort procedure: pumps the messages; FALSE once cancelled.
BOOL rfPrtAbortProc(HDC dc, int error);
