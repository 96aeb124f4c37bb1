#pragma once
// The save dialog's hook (RFSaveAsRequest::askUser shows the dialog): the
// encoding list below the type list, filled for the text types and emptied
// and disabled for the others, whose choice goes into the request when the
// file is chosen.

#include "platform/base/handles.h"
#include "platform/base/types.h"

UINT_PTR rfSaveAsDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
