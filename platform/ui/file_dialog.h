#pragma once
// The open and save dialogs, answered by the responder: it sees the title,
// the filter, the initial directory, the file name and the flags, and
// chooses files or cancels.  A hook with a custom template (OFN_ENABLEHOOK
// and OFN_ENABLETEMPLATE) runs over the template's dialog: WM_INITDIALOG
// with the OPENFILENAMEW, the responder sees that dialog too and enters
// its values there, the hook hears CDN_TYPECHANGE when the filter changed
// (lpOFN->nFilterIndex holds the new one) before the values, CDN_FILEOK when
// a file was chosen, and WM_DESTROY at the end.

#include "platform/base/handles.h"
#include "platform/base/types.h"
#include "platform/window/controls.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;  // pairs of terminated texts, a second NUL at the end
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // from 1
    LPWSTR lpstrFile;    // in: the initial name; out: the selection
    DWORD nMaxFile;      // characters
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// The notifications a hook hears through WM_NOTIFY, with an OFNOTIFY.
inline constexpr UINT CDN_FIRST = static_cast<UINT>(-601);
inline constexpr UINT CDN_HELP = CDN_FIRST - 4;
inline constexpr UINT CDN_FILEOK = CDN_FIRST - 5;
inline constexpr UINT CDN_TYPECHANGE = CDN_FIRST - 6;

struct OFNOTIFYW {
    NMHDR hdr;
    OPENFILENAMEW* lpOFN;
    LPWSTR pszFile;
};

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
inline constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_SHAREAWARE = 0x00004000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr DWORD OFN_NONETWORKBUTTON = 0x00020000;
inline constexpr DWORD OFN_NOLONGNAMES = 0x00040000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// TRUE with the chosen file's full path in lpstrFile, nFileOffset at its
// name and nFileExtension after the name's last "." (at the terminator
// without one); lpstrDefExt is added to a name without extension.  With
// OFN_ALLOWMULTISELECT several files of one directory come as the
// directory and the names, each terminated and a second NUL at the end
// (OFN_EXPLORER), or separated by blanks (without it), nFileOffset at the
// first name.  FALSE when cancelled (CommDlgExtendedError 0) or on an error:
// CDERR_STRUCTSIZE, CDERR_INITIALIZATION (no file buffer),
// FNERR_INVALIDFILENAME (names of several directories), or
// FNERR_BUFFERTOOSMALL with the size needed in characters in the buffer's
// first two bytes.
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
// The same for one file to save.
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
