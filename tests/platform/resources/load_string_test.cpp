/*
 * Checks how string resources are copied, cut to the buffer, handed out by pointer and reported as
 * unknown. Registering a module handle limits the search to that module's table, and the
 * registration is taken back at the end because it would outlast the test.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/resources/load_string.h"
#include "platform/resources/resource_module.h"

namespace {

TEST(LoadString, CopiesCutsAndTerminates)
{
    char16_t buffer[64];
    EXPECT_EQ(LoadStringW(nullptr, 407, buffer, 64), 13);
    EXPECT_EQ(std::u16string(buffer), u"Release %d.%d");
    // The size includes the terminator, so 5 leaves room for 4 characters and 1 for none.
    EXPECT_EQ(LoadStringW(nullptr, 407, buffer, 5), 4);
    EXPECT_EQ(std::u16string(buffer), u"Rele");
    EXPECT_EQ(LoadStringW(nullptr, 407, buffer, 1), 0);
    EXPECT_EQ(buffer[0], 0);
}

TEST(LoadString, ZeroSizeGivesTheReadOnlyString)
{
    const WCHAR* text = nullptr;
    // Size 0 makes the call store a pointer to the string, so the address of a pointer is passed
    // as the buffer.
    EXPECT_EQ(LoadStringW(nullptr, 7030, reinterpret_cast<LPWSTR>(&text), 0), 21);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"rf ReportflowDesigner");
}

TEST(LoadString, UnknownStringsAndModules)
{
    char16_t buffer[8] = u"junk";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, 65000, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    // A module handle reads the resource module registered for it.
    auto module = reinterpret_cast<HINSTANCE>(0x5000);
    EXPECT_EQ(LoadStringW(module, 407, buffer, 8), 7);  // unknown: every table
    vxRegisterResourceModule(module, "npvxa110");
    EXPECT_EQ(LoadStringW(module, 407, buffer, 8), 0);  // that table has no such string
    vxRegisterResourceModule(module, nullptr);
    EXPECT_EQ(LoadStringW(module, 407, buffer, 8), 7);
}

}  // namespace
