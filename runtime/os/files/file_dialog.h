#pragma once
// The open and save dialogs of the file layer.  On a new shell (major
// version above 3) the caller's flags get OFN_EXPLORER first.

#include "platform/ui/file_dialog.h"

// GetOpenFileNameW; an old-style multiple selection (OFN_ALLOWMULTISELECT
// without OFN_EXPLORER) comes back in the Explorer form that
// osFileNameList reads.
BOOL osGetOpenFileName(LPOPENFILENAMEW ofn);
BOOL osGetSaveFileName(LPOPENFILENAMEW ofn);
// Turns the blank-separated answer of an old-style multiple selection in
// lpstrFile into the Explorer form: a second NUL after the text; when a
// blank follows the file offset, the character before the first name and
// each later blank become NUL, the search for the next blank resuming at
// the first "." after it.  The buffer needs room for one more character.
void osExplorerSelection(LPOPENFILENAMEW ofn);
