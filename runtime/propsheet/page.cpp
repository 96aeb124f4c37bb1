// Pages: made from a page description, their window made from the page's
// template when the page is first shown.

#include <new>

#include "platform/resources/load_string.h"
#include "platform/resources/resource_module.h"
#include "platform/window/window.h"
#include "resources/ui_resources.h"
#include "runtime/propsheet/sheet_state.h"

namespace {

// The page whose window is being made, for the creation hook.
HPROPSHEETPAGE g_creating = nullptr;

// The template field has two meanings: with PSP_DLGINDIRECT it is the DialogResource itself,
// otherwise an id or name looked up in the page's module. The answer can be null, so callers test
// it before use.
const vx::resources::DialogResource* pageTemplate(const PROPSHEETPAGEW& desc)
{
    if (desc.dwFlags & PSP_DLGINDIRECT)
        return reinterpret_cast<const vx::resources::DialogResource*>(desc.pszTemplate);
    if (!desc.pszTemplate)
        return nullptr;
    return vx::res::findDialog(desc.hInstance, desc.pszTemplate);
}

// The first procedure of a page window: it makes the window a borderless
// child on the page rectangle, then hands over to the page's procedure.
INT_PTR pageHook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM)
{
    if (msg != WM_INITDIALOG || !g_creating)
        return FALSE;
    // Clearing the global before the page's procedure runs lets that procedure open other dialogs
    // without this page being taken for theirs.
    HPROPSHEETPAGE page = g_creating;
    g_creating = nullptr;
    auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // WS_VISIBLE goes too, so the page stays hidden while its procedure fills the controls;
    // activatePage shows it later.
    style &= ~(
        WS_POPUP | WS_CAPTION | WS_BORDER | WS_DLGFRAME | WS_THICKFRAME | WS_SYSMENU | WS_VISIBLE);
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style | WS_CHILD | DS_3DLOOK));
    SetParent(hwnd, page->sheet);
    MoveWindow(hwnd, page->rect.left, page->rect.top, page->rect.right - page->rect.left,
        page->rect.bottom - page->rect.top, FALSE);
    // Later messages go straight to the page's procedure, so the WM_INITDIALOG in hand must be
    // passed on below, with the page's own copy of the description as lParam.
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(page->desc.pfnDlgProc));
    page->window = hwnd;
    return page->desc.pfnDlgProc
        ? page->desc.pfnDlgProc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(&page->desc))
        : TRUE;
}

}  // namespace

HPROPSHEETPAGE osCreatePropertySheetPage(const PROPSHEETPAGEW* desc)
{
    if (!desc || desc->dwSize != sizeof(PROPSHEETPAGEW))
        return nullptr;
    auto* page = new (std::nothrow) PropSheetPage;
    if (!page)
        return nullptr;
    // The copied pointers are still the caller's. Names and the title are therefore copied into
    // the page's strings and the pointers redirected; ids, icon handles and indirect templates
    // stay as given, so an indirect template must outlive the page.
    page->desc = *desc;
    if (!(desc->dwFlags & PSP_DLGINDIRECT) && desc->pszTemplate &&
        !IS_INTRESOURCE(desc->pszTemplate)) {
        page->templateName = desc->pszTemplate;
        page->desc.pszTemplate = page->templateName.c_str();
    }
    if (!(desc->dwFlags & PSP_USEHICON) && desc->pszIcon && !IS_INTRESOURCE(desc->pszIcon)) {
        page->iconName = desc->pszIcon;
        page->desc.pszIcon = page->iconName.c_str();
    }
    const auto* res = pageTemplate(page->desc);
    if (res) {
        page->templateWidth = res->cx;
        page->templateHeight = res->cy;
    }
    // A title asked for with PSP_USETITLE wins over the template's caption, which serves only
    // without one.
    if ((desc->dwFlags & PSP_USETITLE) && desc->pszTitle) {
        if (IS_INTRESOURCE(desc->pszTitle)) {
            WCHAR text[256] = {};
            LoadStringW(desc->hInstance,
                static_cast<UINT>(reinterpret_cast<uintptr_t>(desc->pszTitle)), text, 256);
            page->title = text;
        } else {
            page->title = desc->pszTitle;
        }
    } else if (res && res->caption) {
        page->title = res->caption;
    }
    page->desc.pszTitle = page->title.c_str();
    return page;
}

BOOL osDestroyPropertySheetPage(HPROPSHEETPAGE page)
{
    if (!page)
        return FALSE;
    // The release callback runs before anything is torn down, so it can still read the
    // description.
    if ((page->desc.dwFlags & PSP_USECALLBACK) && page->desc.pfnCallback)
        page->desc.pfnCallback(nullptr, PSPCB_RELEASE, &page->desc);
    if ((page->desc.dwFlags & PSP_USEREFPARENT) && page->desc.pcRefParent &&
        *page->desc.pcRefParent > 0)
        --*page->desc.pcRefParent;
    if (page->window && IsWindow(page->window))
        DestroyWindow(page->window);
    delete page;
    return TRUE;
}

bool createPageWindow(HPROPSHEETPAGE page, HWND sheet)
{
    // A window once made is reused, so a page keeps its control contents when the user comes back
    // to it.
    if (page->window && IsWindow(page->window))
        return true;
    page->sheet = sheet;
    page->window = nullptr;
    g_creating = page;
    LPCWSTR name = page->desc.pszTemplate;
    if (page->desc.dwFlags & PSP_DLGINDIRECT) {
        const auto* res = pageTemplate(page->desc);
        name = res && res->name ? res->name : res ? MAKEINTRESOURCEW(res->id) : nullptr;
    }
    HWND hwnd = name ? CreateDialogParamW(page->desc.hInstance, name, sheet, pageHook,
                           reinterpret_cast<LPARAM>(&page->desc))
                     : nullptr;
    // If creation failed before WM_INITDIALOG, the hook has not cleared this.
    g_creating = nullptr;
    if (!hwnd)
        return false;
    page->window = hwnd;
    SendMessageW(hwnd, PSM_PAGECREATED, 0, 0);
    if ((page->desc.dwFlags & PSP_USECALLBACK) && page->desc.pfnCallback)
        page->desc.pfnCallback(hwnd, PSPCB_CREATE, &page->desc);
    return true;
}

LRESULT notifyPage(HWND sheet, HPROPSHEETPAGE page, UINT code, LPARAM value)
{
    // A page never shown has no window and answers 0, which callers take as consent.
    if (!page || !page->window || !IsWindow(page->window))
        return 0;
    PSHNOTIFY n{{sheet, 0, code}, value};
    // A page that handles the notification without setting a result would otherwise return the one
    // left by an earlier message.
    SetWindowLongPtrW(page->window, DWLP_MSGRESULT, 0);
    return SendMessageW(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}
