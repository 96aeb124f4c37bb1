/*
 * Keeps menus in a process-wide table keyed by handle, so every operation on an HMENU starts with
 * a lookup that fails cleanly for a stale or foreign value. Menus nest by handle: a popup item
 * holds the handle of another entry in the table, not its contents. Building appends or inserts
 * items, and later calls find an item by command or position and change it in place. Tracking a
 * menu takes a snapshot of the tree, shows it to the responder, checks the answer against the live
 * menu, then returns the command or posts it to the owner window. The table has no lock of its
 * own.
 */
#include "platform/ui/menu.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "platform/resources/resource_module.h"
#include "platform/ui/responder.h"
#include "platform/window/window_manager.h"
#include "resources/ui_resources.h"

namespace {

struct Menu;
using MenuPtr = std::shared_ptr<Menu>;

// Either id or popup is meaningful, depending on MF_POPUP in flags; makeItem leaves the other at
// its default.
struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    std::u16string text;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
    // Set only by GetSystemMenu; TrackPopupMenu tests it to choose WM_SYSCOMMAND over WM_COMMAND.
    HWND systemOwner = nullptr;  // the window of a window menu
};

struct MenuTable {
    std::unordered_map<uintptr_t, MenuPtr> menus;
    // Handles count up by 4 (0x20010, then 0x20014) and a destroyed menu's value is not handed out
    // again, so an old handle fails its lookup instead of reaching a newer menu.
    uintptr_t next = 0x20010;
};

MenuTable& table()
{
    static MenuTable t;
    return t;
}

// The returned pointer shares ownership, so a caller can go on using the menu even if its table
// entry is erased meanwhile. A failed lookup sets the last error, which callers rely on when they
// just return failure.
MenuPtr findMenu(HMENU menu)
{
    auto it = table().menus.find(reinterpret_cast<uintptr_t>(menu));
    if (it == table().menus.end()) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return nullptr;
    }
    return it->second;
}

HMENU newMenu()
{
    uintptr_t value = table().next;
    table().next += 4;
    table().menus.emplace(value, std::make_shared<Menu>());
    return reinterpret_cast<HMENU>(value);
}

// The item by command (searched through the popups too) or by position.
MenuItem* findItem(HMENU menu, UINT item, UINT flags, HMENU* owner = nullptr)
{
    MenuPtr m = findMenu(menu);
    if (!m)
        return nullptr;
    // A position counts every item of this menu, separators and popups included, and does not
    // descend. The pointer returned in either mode points into the menu's vector, so it is good
    // only until items are added to or removed from that menu.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = menu;
        return &m->items[item];
    }
    for (MenuItem& it : m->items) {
        // A command search goes depth first in item order, so the first of two items with the same
        // id wins. Popups and separators never match by command; they can be reached only by
        // position.
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) {
            if (owner)
                *owner = menu;
            return &it;
        }
        if (it.flags & MF_POPUP)
            if (MenuItem* inner = findItem(it.popup, item, flags, owner))
                return inner;
    }
    return nullptr;
}

MenuItem makeItem(UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuItem item;
    // Keeps only lasting item state and drops the bits that merely steer the call: MF_BYPOSITION |
    // MF_GRAYED (0x0401) is stored as 0x0001.
    item.flags = flags &
        (MF_SEPARATOR | MF_POPUP | MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK |
            MF_DEFAULT);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else
        item.id = static_cast<UINT>(idOrPopup);
    if (text && !(flags & MF_SEPARATOR))
        item.text = text;
    return item;
}

// Copies the menu and its popups recursively, so the responder works on a snapshot that later menu
// changes do not touch. A popup whose handle is no longer valid comes out with no items.
std::vector<vx::ui::MenuItemShown> describe(HMENU menu)
{
    std::vector<vx::ui::MenuItemShown> out;
    MenuPtr m = findMenu(menu);
    if (!m)
        return out;
    for (const MenuItem& it : m->items) {
        vx::ui::MenuItemShown shown{it.id, it.text, it.flags, {}};
        if (it.flags & MF_POPUP)
            shown.items = describe(it.popup);
        out.push_back(std::move(shown));
    }
    return out;
}

// The item of the command that can be chosen: not grayed, not a popup.
bool canChoose(HMENU menu, UINT command)
{
    // Zero means no choice, so an item whose id is 0 cannot be picked.
    MenuItem* item = command ? findItem(menu, command, MF_BYCOMMAND) : nullptr;
    return item && !(item->flags & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

HMENU CreateMenu() { return newMenu(); }

HMENU CreatePopupMenu() { return newMenu(); }

BOOL DestroyMenu(HMENU menu)
{
    MenuPtr m = findMenu(menu);
    if (!m)
        return FALSE;
    // The entry goes before the popups are visited, so a menu reached again through its own popups
    // fails the lookup and the recursion ends. The local pointer keeps the items alive for the
    // loop.
    table().menus.erase(reinterpret_cast<uintptr_t>(menu));
    for (const MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            DestroyMenu(it.popup);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return table().menus.count(reinterpret_cast<uintptr_t>(menu)) ? TRUE : FALSE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name)
{
    const vx::resources::MenuResource* res = vx::res::findMenu(instance, name);
    if (!res) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HMENU root = CreateMenu();
    // A stack of the menus being filled, innermost last. For popup A, item 1, end, item 2: A is
    // pushed, item 1 goes into A, the end entry pops A, and item 2 goes into the root.
    std::vector<HMENU> open{root};
    for (size_t i = 0; i < res->count; ++i) {
        const auto& r = res->items[i];
        if (r.flags & vx::resources::kMenuEnd) {
            // The root is never popped, so an end entry at the outermost level is ignored and
            // open.back() stays valid.
            if (open.size() > 1)
                open.pop_back();
            continue;
        }
        if (r.flags & MF_POPUP) {
            HMENU popup = CreatePopupMenu();
            // The popup can be attached while still empty because the item stores only its handle;
            // the entries that follow fill it.
            AppendMenuW(open.back(), r.flags, reinterpret_cast<UINT_PTR>(popup), r.text);
            open.push_back(popup);
        } else {
            AppendMenuW(open.back(), r.flags, r.id, r.text);
        }
    }
    return root;
}

// Answers null for a position out of range and for an item that is not a popup.
HMENU GetSubMenu(HMENU menu, int position)
{
    MenuPtr m = findMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.popup : nullptr;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuPtr m = findMenu(menu);
    if (!m)
        return FALSE;
    // Rejects a popup handle that is not in the table, so the popup has to be created before it is
    // attached.
    if ((flags & MF_POPUP) && !IsMenu(reinterpret_cast<HMENU>(idOrPopup))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    m->items.push_back(makeItem(flags, idOrPopup, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text)
{
    MenuPtr m = findMenu(menu);
    if (!m)
        return FALSE;
    size_t at = m->items.size();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends: with 3 items, position 0xFFFFFFFF becomes 3.
        at = std::min<size_t>(position, m->items.size());
    } else {
        auto it = std::find_if(m->items.begin(), m->items.end(),
            [&](const MenuItem& i) { return !(i.flags & MF_POPUP) && i.id == position; });
        if (it == m->items.end())
            return FALSE;
        at = static_cast<size_t>(it - m->items.begin());
    }
    m->items.insert(
        m->items.begin() + static_cast<std::ptrdiff_t>(at), makeItem(flags, idOrPopup, text));
    return TRUE;
}

// Only detaches the item. A popup it held stays in the table, and its handle remains usable until
// someone destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    HMENU owner = nullptr;
    MenuItem* item = findItem(menu, position, flags, &owner);
    if (!item)
        return FALSE;
    // A command may have matched inside a nested popup, so the erase must use the menu that
    // findItem reported, not the one passed in; the pointer difference is an index only in that
    // vector.
    MenuPtr m = findMenu(owner);
    m->items.erase(m->items.begin() + (item - m->items.data()));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    MenuItem* item = findItem(menu, position, flags);
    if (!item)
        return FALSE;
    // Read before RemoveMenu, which erases the item and leaves the pointer dangling.
    HMENU popup = (item->flags & MF_POPUP) ? item->popup : nullptr;
    if (!RemoveMenu(menu, position, flags))
        return FALSE;
    if (popup)
        DestroyMenu(popup);
    return TRUE;
}

int GetMenuItemCount(HMENU menu)
{
    MenuPtr m = findMenu(menu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

// A popup has no command id, so it gives the same -1 as a bad menu or position.
UINT GetMenuItemID(HMENU menu, int position)
{
    MenuPtr m = findMenu(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? static_cast<UINT>(-1) : it.id;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    if (it->flags & MF_POPUP)
        return (static_cast<UINT>(GetMenuItemCount(it->popup)) << 8) | (it->flags & 0xFF);
    return it->flags;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int maxCount, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return 0;
    // Without a usable buffer this reports the text length in UTF-16 units, so a caller can size
    // one first.
    if (!text || maxCount <= 0)
        return static_cast<int>(it->text.size());
    return static_cast<int>(vx::window::copyText(it->text, text, static_cast<size_t>(maxCount)));
}

int EnableMenuItem(HMENU menu, UINT item, UINT enable)
{
    MenuItem* it = findItem(menu, item, enable & MF_BYPOSITION);
    if (!it)
        return -1;
    int old = static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED));
    // Both bits are replaced together: a grayed item set to MF_DISABLED returns 1 and ends with 2,
    // and MF_ENABLED, being 0, clears both.
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check)
{
    MenuItem* it = findItem(menu, item, check & MF_BYPOSITION);
    if (!it)
        return static_cast<DWORD>(-1);
    // The previous state is 0 or MF_CHECKED (8), so it cannot be confused with the all-ones value
    // for a missing item.
    DWORD old = it->flags & MF_CHECKED;
    it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
    return old;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    vx::window::WindowPtr w = vx::window::findOrFail(hwnd);
    if (!w)
        return nullptr;
    // Reverting discards the window's menu with any changes made to it; the next call without
    // revert builds the default one again.
    if (revert) {
        if (w->systemMenu)
            DestroyMenu(w->systemMenu);
        w->systemMenu = nullptr;
        return nullptr;
    }
    if (!w->systemMenu) {
        vx::window::setSystemMenuDestroyer(DestroyMenu);
        HMENU m = CreatePopupMenu();
        AppendMenuW(m, MF_STRING | MF_GRAYED, SC_RESTORE, u"&Restore");
        AppendMenuW(m, MF_STRING, SC_MOVE, u"&Move");
        AppendMenuW(m, MF_STRING, SC_SIZE, u"&Size");
        AppendMenuW(m, MF_STRING, SC_MINIMIZE, u"Mi&nimize");
        AppendMenuW(m, MF_STRING, SC_MAXIMIZE, u"Ma&ximize");
        AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(m, MF_STRING | MF_DEFAULT, SC_CLOSE, u"&Close\tAlt+F4");
        // Marks the menu so that its commands are posted as WM_SYSCOMMAND.
        findMenu(m)->systemOwner = hwnd;
        w->systemMenu = m;
    }
    return w->systemMenu;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*)
{
    MenuPtr m = findMenu(menu);
    if (!m || !vx::window::findOrFail(owner))
        return FALSE;
    // Sent before the snapshot is taken, so changes the owner makes to the items in its handler
    // are what the responder sees.
    if (!(flags & TPM_NONOTIFY))
        SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    vx::ui::Shown shown{vx::ui::Shown::Kind::Menu, {}, {}, {describe(menu)}, {}};
    vx::ui::record(shown);
    UINT command = 0;
    if (vx::ui::Responder* r = vx::ui::responder())
        command = r->menu(shown.menu);
    // The menu is looked up again because the responder may have destroyed or changed it. An
    // unknown, grayed or disabled command counts as no choice.
    if (!IsMenu(menu) || !canChoose(menu, command))
        command = 0;
    // The caller gets the command itself here, and nothing is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(command);
    if (!command)
        return FALSE;
    if (m->systemOwner)
        PostMessageW(owner, WM_SYSCOMMAND, command, 0);
    else
        PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return TRUE;
}
