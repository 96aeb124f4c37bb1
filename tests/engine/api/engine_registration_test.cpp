// Every program registers the engine itself before it uses it; an engine
// entry reached before the registration stops with a message that names
// the call, rather than answering from empty registries.

#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_program.h"

namespace {

constexpr char kMessage[] = "called before the program registered the engine "
                            "(rfRegisterDefinitionClasses)";

TEST(EngineRegistration, AnEntryCalledBeforeTheRegistrationStopsWithAMessage)
{
    struct Case {
        const char* entry;
        bool registered;
        int status;  // -1: stopped by a signal
    };
    static constexpr Case kCases[] = {
        {"compile", false, -1}, {"image", false, -1}, {"compile", true, 0},  // the report is made
        {"image", true, 1},  // the bytes are refused as no image
    };
    for (const Case& c : kCases) {
        std::string output;
        const int status = runProgram(
            {VX_UNREGISTERED_ENTRY, c.entry, c.registered ? "registered" : "bare"}, &output);
        EXPECT_EQ(status, c.status) << c.entry << " " << c.registered << ": " << output;
        EXPECT_EQ(output.find(kMessage) != std::string::npos, !c.registered)
            << c.entry << ": " << output;
    }
}

}  // namespace
