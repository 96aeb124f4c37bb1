// The start routine's result as the plug-in codes it.

#include <gtest/gtest.h>

#include "plugin/shell/runtime_start.h"

namespace {

TEST(PluginStart, ResultsMapToThePluginsCodes)
{
    const struct {
        int32_t result, code;
    } cases[] = {{0, 0}, {-4, -9010}, {-3, -9009}, {-2, -9004}, {-1, -9001}, {-5, -9011},
        {5, -9011}, {INT32_MIN, -9011}};
    for (const auto& c : cases)
        EXPECT_EQ(npMapStartResult(c.result), c.code) << c.result;
}

}  // namespace
