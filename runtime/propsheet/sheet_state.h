#pragma once
// The state of a page and of a running sheet, shared by the files of the
// property sheet.

#include <string>
#include <vector>

#include "platform/base/owned.h"
#include "platform/gdi/gdi_owners.h"
#include "runtime/imagelist/image_list.h"
#include "runtime/propsheet/property_sheet.h"

struct PropSheetPage {
    PROPSHEETPAGEW desc{};
    std::u16string templateName;  // a template named by text, copied
    std::u16string iconName;
    HWND window = nullptr;  // made on first activation
    HWND sheet = nullptr;
    RECT rect{};  // in the sheet's client area
    bool changed = false;
    int templateWidth = 0;  // dialog units
    int templateHeight = 0;
    std::u16string title;
    int image = -1;
};

// A sheet owns its background brush, its page icons and the icon it loaded.
struct PropSheet {
    PROPSHEETHEADERW desc{};
    vx::gdi::GdiObject<HBRUSH> background;
    std::vector<HPROPSHEETPAGE> pages;  // grows by 16 entries
    int current = -1;
    HWND focus = nullptr;
    HWND okButton = nullptr;
    HWND defaultButton = nullptr;
    HWND owner = nullptr;
    bool focusInPage = false;
    bool cancelToClose = false;
    INT_PTR result = 1;
    vx::Owned<ShImageList, shImageList_Destroy>
        images;  // the page icons, made for the first page with one
    vx::Owned<HICON__, DestroyIcon>
        loadedIcon;   // the sheet's icon when it loaded it from a resource
    RECT pageRect{};  // where pages go in the sheet's client area
    bool modal = false;
    bool closed = false;
    WPARAM swallowKeyUp = 0;  // the key whose key-up the keyboard processing eats
    WPARAM lastKeyDown = 0;   // the key of the last key-down, whose character may follow
};

inline constexpr size_t kMaxPages = 100;

// The sheet of a sheet window (null when the window is none).
PropSheet* sheetOf(HWND sheet);
// Makes the page's window as a borderless child of the sheet.
bool createPageWindow(HPROPSHEETPAGE page, HWND sheet);
// A notification to a page window; answers its message result.
LRESULT notifyPage(HWND sheet, HPROPSHEETPAGE page, UINT code, LPARAM value);
// Makes the page current; the current page may refuse to be left when `ask`.
bool activatePage(HWND sheet, PropSheet& s, int index, bool ask);
// Presses a sheet button (PSBTN_*); answers whether it did its work.
LRESULT pressSheetButton(HWND sheet, PropSheet& s, int button);
// The PSBTN_* of a sheet control id, or -1.
int sheetButtonOfControl(int id);
// Sets the focus on the control; an edit control gets its whole text selected.
void focusControl(HWND control);
// The keyboard interface of the sheet for a message to it or its current
// page; answers whether the message was handled.
bool sheetKeyboard(HWND sheet, PropSheet& s, const MSG* msg);
