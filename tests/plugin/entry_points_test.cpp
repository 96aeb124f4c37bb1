// The entry points of the three plug-in libraries: the checks of the
// browser's table and of the plug-in's, and what each library declares.

#include <cstring>

#include <gtest/gtest.h>

#include "engine/data/row_set_lists.h"
#include "engine/database/dbi_exports.h"
#include "tests/plugin/plugin_under_test.h"
#include "tests/support/test_window_class.h"

namespace {

using vx::test::PluginUnderTest;

struct Library {
    const char* name;
    const char* mime;
    const char* extensions;
    const char* openName;
};

const Library kLibraries[] = {
    {"nprfe110", "application/reportflow11|application/reportflow", "rfr|rfr",
        "Reportflow (*.rfr)|Reportflow (*.rfr)"},
    {"npvxa110", "application/vnd.veltraxsuite11", "vxy", "VeltraxSuite Dynamic Library (*.vxy)"},
    {"npvxs110", "application/vnd.veltraxsuite11-s", "vxy", "VeltraxSuite Dynamic Library (*.vxy)"},
};

TEST(PluginEntryPoints, BrowserTableChecksRunNullVersionSize)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        PluginUnderTest plugin(library.name);
        ASSERT_NE(plugin.initialize, nullptr);
        EXPECT_EQ(plugin.initialize(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

        NPNetscapeFuncs table{};
        table.size = sizeof table;
        table.version = 0x0100;  // major 1
        EXPECT_EQ(plugin.initialize(&table), NPERR_INCOMPATIBLE_VERSION_ERROR);
        table.size = 1;  // the version is checked before the size
        EXPECT_EQ(plugin.initialize(&table), NPERR_INCOMPATIBLE_VERSION_ERROR);

        // The table must reach posturlnotify (68 bytes in the 32-bit layout).
        table.version = 0x001B;
        table.size = NP_MIN_BROWSER_TABLE_SIZE - 1;
        EXPECT_EQ(plugin.initialize(&table), NPERR_INVALID_FUNCTABLE_ERROR);
        table.size = NP_MIN_BROWSER_TABLE_SIZE;
        EXPECT_EQ(plugin.initialize(&table), NPERR_NO_ERROR);
        EXPECT_EQ(plugin.shutdown(), NPERR_NO_ERROR);
    }
}

TEST(PluginEntryPoints, PluginTableIsFilledOnlyWhenLargeEnough)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        PluginUnderTest plugin(library.name);
        ASSERT_NE(plugin.getEntryPoints, nullptr);
        EXPECT_EQ(plugin.getEntryPoints(nullptr), NPERR_INVALID_FUNCTABLE_ERROR);

        NPPluginFuncs funcs;
        std::memset(&funcs, 0xAB, sizeof funcs);
        funcs.size = NP_MIN_PLUGIN_TABLE_SIZE - 1;
        NPPluginFuncs before = funcs;
        EXPECT_EQ(plugin.getEntryPoints(&funcs), NPERR_INVALID_FUNCTABLE_ERROR);
        EXPECT_EQ(std::memcmp(&funcs, &before, sizeof funcs), 0);

        funcs.size = NP_MIN_PLUGIN_TABLE_SIZE;
        before = funcs;
        EXPECT_EQ(plugin.getEntryPoints(&funcs), NPERR_NO_ERROR);
        EXPECT_EQ(funcs.size, NP_MIN_PLUGIN_TABLE_SIZE);
        EXPECT_EQ(funcs.version, 9);
        EXPECT_EQ(funcs.event, nullptr);
        EXPECT_EQ(funcs.javaClass, before.javaClass);  // the entry after urlnotify stays
        for (void* entry : {(void*)funcs.newp, (void*)funcs.destroy, (void*)funcs.setwindow,
                 (void*)funcs.newstream, (void*)funcs.destroystream, (void*)funcs.asfile,
                 (void*)funcs.writeready, (void*)funcs.write, (void*)funcs.print,
                 (void*)funcs.urlnotify})
            EXPECT_NE(entry, nullptr);
    }
}

TEST(PluginEntryPoints, RegistrationNamesContentTypesAndVersion)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        PluginUnderTest plugin(library.name);
        EXPECT_EQ(plugin.registration("MIMEType"), library.mime);
        EXPECT_EQ(plugin.registration("FileExtents"), library.extensions);
        EXPECT_EQ(plugin.registration("FileOpenName"), library.openName);
        EXPECT_EQ(plugin.registration("FileVersion"), "11.0.0.3521");
        EXPECT_NE(plugin.entry<void (*)(int32_t)>("WEP"), nullptr);
    }
}

}  // namespace

// The report library carries the engine's exports that the product's other
// modules look up by name: the database layer's functions and the row-set
// lists, under their C names.
TEST(PluginEntryPoints, ReportLibraryExportsTheEngineFunctionsByName)
{
    PluginUnderTest plugin("nprfe110");
    ASSERT_NE(plugin.module, nullptr);
    for (const char* name : {"DBI_PubProcList", "DBI_DeleteProcDir", "DBI_PubProcRPCSyntax",
             "DBI_GetDriverObjects", "DBI_VXC_DialogBox", "DBI_VXC_DialogBoxParam",
             "DBI_VXC_ShowWindow", "saveRowSetLists", "loadRowSetLists"})
        EXPECT_NE(plugin.entry<void (*)()>(name), nullptr) << name;

    // What the names lead to are the functions themselves.
    char16_t out[8] = u"x";
    const auto procList = plugin.entry<decltype(&DBI_PubProcList)>("DBI_PubProcList");
    ASSERT_NE(procList, nullptr);
    EXPECT_EQ(procList(nullptr, out, 8), 0);
    const auto saveLists = plugin.entry<decltype(&saveRowSetLists)>("saveRowSetLists");
    ASSERT_NE(saveLists, nullptr);
    EXPECT_EQ(saveLists(nullptr, nullptr, 99), 0);
}

// The report library's graph engine exports its child-window enabler, which
// the graph property dialogs hand to EnumChildWindows: every child but the
// labels follows the flag.
TEST(PluginEntryPoints, ReportLibraryExportsTheGraphsChildWindowEnabler)
{
    PluginUnderTest plugin("nprfe110");
    ASSERT_NE(plugin.module, nullptr);
    const auto enabler = plugin.entry<WNDENUMPROC>("BGR_EnableChildWindowProc");
    ASSERT_NE(enabler, nullptr);
    HWND page = CreateWindowExW(0, testWindowClass(u"VxGraphPage"), u"Page", WS_POPUP, 0, 0, 200,
        100, nullptr, nullptr, nullptr, nullptr);
    HWND label = CreateWindowExW(
        0, u"Static", u"Title", WS_CHILD, 0, 0, 50, 20, page, nullptr, nullptr, nullptr);
    HWND field =
        CreateWindowExW(0, u"Edit", u"", WS_CHILD, 0, 30, 50, 20, page, nullptr, nullptr, nullptr);
    EXPECT_TRUE(EnumChildWindows(page, enabler, 0));
    EXPECT_TRUE(IsWindowEnabled(label));
    EXPECT_FALSE(IsWindowEnabled(field));
    EXPECT_TRUE(EnumChildWindows(page, enabler, 1));
    EXPECT_TRUE(IsWindowEnabled(field));
    DestroyWindow(page);
}
