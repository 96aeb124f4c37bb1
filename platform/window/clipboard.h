#pragma once
// The clipboard, in process.  Data given to SetClipboardData belongs to the
// clipboard until it is emptied.  Text that the edit controls cut and copy
// is kept as text; a caller that asks for it as CF_UNICODETEXT gets a global
// memory block made from it (and text set as a block is read back as text)
// through the kernel layer's GlobalAlloc family when it is linked in.

#include <optional>
#include <string>

#include "platform/window/window.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_BITMAP = 2;
inline constexpr UINT CF_METAFILEPICT = 3;
inline constexpr UINT CF_SYLK = 4;
inline constexpr UINT CF_DIF = 5;
inline constexpr UINT CF_TIFF = 6;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_DIB = 8;
inline constexpr UINT CF_PALETTE = 9;
inline constexpr UINT CF_UNICODETEXT = 13;
inline constexpr UINT CF_ENHMETAFILE = 14;
inline constexpr UINT CF_HDROP = 15;
inline constexpr UINT CF_LOCALE = 16;

inline constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Opening fails while another window holds the clipboard open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees the data and makes the opener the owner.
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
// A format number in 0xC000..0xFFFF that is the same for the same name.
UINT RegisterClipboardFormatW(LPCWSTR name);
int CountClipboardFormats();
UINT EnumClipboardFormats(UINT format);
HWND GetClipboardOwner();

namespace vx::window {

// The clipboard's text (CF_UNICODETEXT), if it holds any.
std::optional<std::u16string> clipboardText();
// Empties the clipboard and puts the text on it, as the window's copy.
bool setClipboardText(HWND owner, std::u16string_view text);

}  // namespace vx::window
