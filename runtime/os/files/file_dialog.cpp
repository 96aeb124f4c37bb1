/*
 * Wraps the system's open and save dialogs so that a multiple selection comes back in one form,
 * names separated by NULs. Where the old style is still in force, osGetOpenFileName holds back one
 * character of the buffer and osExplorerSelection uses it for the closing second NUL.
 */
#include "runtime/os/files/file_dialog.h"

#include <string_view>

#include "runtime/module/shell.h"

void osExplorerSelection(LPOPENFILENAMEW ofn)
{
    WCHAR* text = ofn->lpstrFile;
    // The length is fixed here, so the NULs written below do not cut the later searches short.
    const std::u16string_view view(text);
    text[view.size() + 1] = 0;
    const size_t offset = ofn->nFileOffset;
    if (offset == 0 || offset >= view.size() ||
        view.find(u' ', offset) == std::u16string_view::npos)
        return;
    text[offset - 1] = 0;
    for (size_t at = offset;;) {
        const size_t blank = view.find(u' ', at);
        if (blank == std::u16string_view::npos)
            return;
        text[blank] = 0;
        at = view.find(u'.', blank + 1);
        if (at == std::u16string_view::npos)
            return;
    }
}

BOOL osGetOpenFileName(LPOPENFILENAMEW ofn)
{
    if (!ofn)
        return GetOpenFileNameW(ofn);
    if (shNewShell())
        ofn->Flags |= OFN_EXPLORER;
    const bool oldStyle =
        (ofn->Flags & OFN_ALLOWMULTISELECT) && !(ofn->Flags & OFN_EXPLORER) && ofn->nMaxFile > 1;
    // With nMaxFile 260 the dialog sees 259, so its text ends with a NUL at index 258 at the
    // latest and index 259 stays free for the second one.
    if (oldStyle)
        --ofn->nMaxFile;
    const BOOL ok = GetOpenFileNameW(ofn);
    if (oldStyle) {
        ++ofn->nMaxFile;
        if (ok)
            osExplorerSelection(ofn);
    }
    return ok;
}

BOOL osGetSaveFileName(LPOPENFILENAMEW ofn)
{
    if (ofn && shNewShell())
        ofn->Flags |= OFN_EXPLORER;
    return GetSaveFileNameW(ofn);
}
