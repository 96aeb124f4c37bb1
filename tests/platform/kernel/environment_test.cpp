/*
 * Sets, reads and removes environment variables of the running process and checks the returned
 * counts, the buffers and the last error. Values written in UTF-16 are also read through getenv,
 * which shows that they reach the C environment as UTF-8. Each test removes its own variable at
 * the end, because the environment is shared by the whole process.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/environment.h"

namespace {

TEST(Environment, NarrowReadsFollowTheBufferSizeRules)
{
    ASSERT_EQ(SetEnvironmentVariableA("VX_TEST_ENV", "hello"), TRUE);
    char buffer[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "hello");
    char small[5] = "abcd";
    // Success returns the length without the terminator, 5 for "hello"; a short buffer returns the
    // size needed with it, 6.
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", small, sizeof small), 6u);  // needs 6
    EXPECT_STREQ(small, "abcd");                                                 // untouched
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", nullptr, 0), 6u);
    char exact[6];
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", exact, sizeof exact), 5u);

    ASSERT_EQ(SetEnvironmentVariableA("VX_TEST_ENV", nullptr), TRUE);
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
    EXPECT_EQ(SetEnvironmentVariableA("A=B", "x"), FALSE);
    EXPECT_EQ(SetEnvironmentVariableA("", "x"), FALSE);

    // An empty value and a missing variable both return 0, so only the last error tells them
    // apart.
    SetEnvironmentVariableA("VX_TEST_ENV", "");
    buffer[0] = 'z';
    EXPECT_EQ(GetEnvironmentVariableA("VX_TEST_ENV", buffer, sizeof buffer), 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(buffer[0], '\0');
    SetEnvironmentVariableA("VX_TEST_ENV", nullptr);
}

TEST(Environment, WideFormsCountUtf16Units)
{
    ASSERT_EQ(SetEnvironmentVariableW(u"VX_TEST_WIDE", u"gr\u00fc\u00dfe \U0001F600"), TRUE);
    EXPECT_STREQ(std::getenv("VX_TEST_WIDE"),
        "gr\xc3\xbc\xc3\x9f"
        "e \xf0\x9f\x98\x80");
    WCHAR buffer[16];
    // Six characters take one unit each and the emoji a surrogate pair: 8, or 9 with the
    // terminator.
    EXPECT_EQ(GetEnvironmentVariableW(u"VX_TEST_WIDE", buffer, 16), 8u);
    EXPECT_EQ(std::u16string(buffer), u"gr\u00fc\u00dfe \U0001F600");
    EXPECT_EQ(GetEnvironmentVariableW(u"VX_TEST_WIDE", buffer, 8), 9u);
    SetEnvironmentVariableW(u"VX_TEST_WIDE", nullptr);
    EXPECT_EQ(GetEnvironmentVariableW(u"VX_TEST_WIDE", buffer, 16), 0u);
    EXPECT_EQ(GetLastError(), ERROR_ENVVAR_NOT_FOUND);
}

}  // namespace
