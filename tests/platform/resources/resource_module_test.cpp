// One mapping from an instance handle to its module's resources serves every
// resource kind alike.

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/load_string.h"
#include "platform/resources/resource_module.h"
#include "platform/ui/menu.h"
#include "platform/window/cursor.h"

namespace {

// Which kinds a handle finds: string 407, dialog 1001 and bitmap 25 and menu
// 28 are the engine's ("nprfe110"), dialog "PRINTERPROPERTIES" the
// platform's own ("winspool").
struct Found {
    bool string, dialog, menu, bitmap, platformDialog;
};

Found lookUp(HINSTANCE instance)
{
    char16_t text[16];
    HBITMAP bitmap = LoadBitmapW(instance, MAKEINTRESOURCEW(25));
    HMENU menu = LoadMenuW(instance, MAKEINTRESOURCEW(28));
    Found found{LoadStringW(instance, 407, text, 16) > 0,
        vx::res::findDialog(instance, MAKEINTRESOURCEW(1001)) != nullptr, menu != nullptr,
        bitmap != nullptr, vx::res::findDialog(instance, u"PRINTERPROPERTIES") != nullptr};
    if (bitmap)
        DeleteObject(bitmap);
    if (menu)
        DestroyMenu(menu);
    return found;
}

TEST(ResourceModule, EveryKindFollowsTheOneMapping)
{
    auto module = reinterpret_cast<HINSTANCE>(0x5000);
    struct Case {
        const char* registered;  // null: not registered
        Found found;
    } cases[] = {
        {nullptr, {true, true, true, true, true}},          // unknown handle: every module
        {"nprfe110", {true, true, true, true, false}},      // the engine's module only
        {"winspool", {false, false, false, false, true}},   // the platform's dialogs only
        {"npvxa110", {false, false, false, false, false}},  // a module without resources
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.registered ? c.registered : "unregistered");
        vxRegisterResourceModule(module, c.registered);
        Found f = lookUp(module);
        EXPECT_EQ(f.string, c.found.string);
        EXPECT_EQ(f.dialog, c.found.dialog);
        EXPECT_EQ(f.menu, c.found.menu);
        EXPECT_EQ(f.bitmap, c.found.bitmap);
        EXPECT_EQ(f.platformDialog, c.found.platformDialog);
    }
    vxRegisterResourceModule(module, nullptr);
    EXPECT_EQ(vx::res::moduleOfInstance(module), "");
}

TEST(ResourceModule, IconsAndCursorsAreNoModuleResource)
{
    auto module = reinterpret_cast<HINSTANCE>(0x5000);
    vxRegisterResourceModule(module, "nprfe110");
    SetLastError(0);
    EXPECT_EQ(LoadCursorW(module, MAKEINTRESOURCEW(25)), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    SetLastError(0);
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(25), IMAGE_ICON, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    vxRegisterResourceModule(module, nullptr);
    // The system cursors need no module.
    EXPECT_NE(LoadCursorW(nullptr, IDC_ARROW), nullptr);
}

}  // namespace
