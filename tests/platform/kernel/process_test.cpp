/*
 * Tests the splitting and joining of command lines, and child processes started from them. A
 * helper starts a line with optional directory, output handle, environment and flags; a second one
 * waits for the child, fetches its exit code and closes both handles. Results are seen through
 * exit codes and through files the children write into a scratch directory, which are read only
 * after the child has ended.
 */
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/error_codes.h"
#include "platform/kernel/command_line.h"
#include "platform/kernel/file.h"
#include "platform/kernel/handle_table.h"
#include "platform/kernel/process.h"
#include "tests/support/scratch_directory.h"

namespace {

struct Started {
    BOOL ok;
    PROCESS_INFORMATION info;
};

// The line is taken by value because CreateProcessW wants a writable buffer. With no application
// name passed, the program is the first argument of the line.
Started start(std::u16string commandLine, LPCWSTR dir = nullptr, HANDLE out = nullptr,
    LPVOID env = nullptr, DWORD flags = 0)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Only standard output is redirected; the input and error handles stay null in the structure.
    if (out) {
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdOutput = out;
    }
    Started s{};
    s.ok = CreateProcessW(
        nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, env, dir, &si, &s.info);
    return s;
}

// Waits without limit and closes both handles, so the caller must not use them afterwards.
DWORD runToEnd(const Started& s)
{
    EXPECT_EQ(WaitForSingleObject(s.info.hProcess, INFINITE), WAIT_OBJECT_0);
    // A value the tests do not expect, so a call that failed to fill it in would show up.
    DWORD code = 12345;
    EXPECT_TRUE(GetExitCodeProcess(s.info.hProcess, &code));
    EXPECT_TRUE(CloseHandle(s.info.hThread));
    EXPECT_TRUE(CloseHandle(s.info.hProcess));
    return code;
}

}  // namespace

TEST(CommandLine, SplitsByThePlatformQuotingRules)
{
    // Backslashes are special only before a double quote, where each pair gives one. Two and a
    // quote give a backslash and end the quoted part; three and a quote give a backslash and a
    // literal quote. A doubled quote inside quotes is one literal quote, and an open quote runs to
    // the end of the line.
    const struct {
        std::u16string line;
        std::vector<std::u16string> args;
    } cases[] = {
        {u"prog a \"b c\" d", {u"prog", u"a", u"b c", u"d"}},
        {u"\"C:\\Program Files\\x.exe\" y", {u"C:\\Program Files\\x.exe", u"y"}},
        {u"prog \"a\\\"b\"", {u"prog", u"a\"b"}},
        {u"prog a\\\\b", {u"prog", u"a\\\\b"}},
        {u"prog \"a\\\\\" b", {u"prog", u"a\\", u"b"}},
        {u"prog a\\\\\\\"b", {u"prog", u"a\\\"b"}},
        {u"prog \"a\"\"b\"", {u"prog", u"a\"b"}},
        {u"prog \"\" x", {u"prog", u"", u"x"}},
        {u"  prog \t  spaced   out  ", {u"prog", u"spaced", u"out"}},
        {u"prog a\"b c\"d", {u"prog", u"ab cd"}},
        {u"prog \"open ended", {u"prog", u"open ended"}},
        {u"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(c.line), c.args) << utf16ToUtf8(c.line);
}

TEST(CommandLine, JoinedArgumentsSplitBackToThemselves)
{
    // The arguments contain what joining has to quote or escape: spaces, a tab character, quotes,
    // an empty string, and backslashes at the end, where a closing quote could follow.
    const std::vector<std::vector<std::u16string>> cases = {
        {u"/usr/bin/gs", u"-sOutputFile=/tmp/a b/out.pdf", u"-f", u"/tmp/in.ps"},
        {u"/opt/my programs/x", u"", u"tab\there", u"quote\"in", u"\"\""},
        // Backslashes before a quote and at the end of an argument.
        {u"prog", u"a\\\"b", u"ends in\\", u"\\\\", u"mid\\dle"},
        {u"prog"},
    };
    for (const std::vector<std::u16string>& args : cases) {
        const std::optional<std::u16string> line = joinCommandLine(args);
        ASSERT_TRUE(line.has_value()) << utf16ToUtf8(args.front());
        EXPECT_EQ(splitCommandLine(*line), args) << utf16ToUtf8(*line);
    }
    // No line carries a program name with a quote in it.
    EXPECT_FALSE(joinCommandLine({u"pro\"g", u"a"}).has_value());
    // An empty list has no program name, so it gives no line either.
    EXPECT_FALSE(joinCommandLine({}).has_value());
}

TEST(Process, PassesArgumentsExactlyAndReportsExitCodes)
{
    ScratchDirectory dir;
    HANDLE out = CreateFileW(dir.wide("out.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        CREATE_NEW, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    // printf repeats its format for each remaining argument, so the output shows one bracketed
    // line per argument received. Single quotes do not group, so 'x y' arrives as two arguments.
    Started s =
        start(u"printf \"[%s]\\n\" a \"b c\" \"$HOME\" ; 'x y' \"q\\\"uote\"", nullptr, out);
    ASSERT_TRUE(s.ok) << GetLastError();
    // The child writes through its own copy of the handle, so the parent can close this one while
    // it runs.
    CloseHandle(out);
    EXPECT_EQ(runToEnd(s), 0u);
    // No shell saw the line: "$HOME", ";" and single quotes arrive as they are.
    EXPECT_EQ(dir.read("out.txt"), "[a]\n[b c]\n[$HOME]\n[;]\n['x]\n[y']\n[q\"uote]\n");

    EXPECT_EQ(runToEnd(start(u"sh -c \"exit 3\"")), 3u);
    EXPECT_EQ(runToEnd(start(u"sh.exe -c \"exit 4\"")), 4u);  // a Windows program name
    // The shell kills itself with SIGTERM, signal 15; death by a signal is reported as 128 plus
    // its number.
    EXPECT_EQ(runToEnd(start(u"/bin/sh -c \"kill -TERM $$\"")), 128u + 15u);
}

TEST(Process, WaitsWithTimeoutsAndTerminates)
{
    // Sleeps far longer than the waits below, so both timeouts are met while the child still runs.
    Started s = start(u"sleep 30");
    ASSERT_TRUE(s.ok);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(s.info.hProcess, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(s.info.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(s.info.hThread, 30), WAIT_TIMEOUT);
    EXPECT_TRUE(TerminateProcess(s.info.hProcess, 7));
    EXPECT_EQ(WaitForSingleObject(s.info.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(s.info.hProcess, &code));
    // The code given to TerminateProcess is reported, not 128 plus a signal number.
    EXPECT_EQ(code, 7u);
    // A process that has already ended cannot be terminated again.
    EXPECT_FALSE(TerminateProcess(s.info.hProcess, 8));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(CloseHandle(s.info.hProcess));
    EXPECT_EQ(
        WaitForSingleObject(s.info.hThread, 0), WAIT_OBJECT_0);  // the thread handle still works
    EXPECT_TRUE(CloseHandle(s.info.hThread));
    EXPECT_EQ(WaitForSingleObject(s.info.hThread, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(Process, RunsInTheGivenDirectoryAndEnvironment)
{
    ScratchDirectory dir;
    EXPECT_EQ(runToEnd(start(u"sh -c \"pwd > here.txt\"", dir.wide().c_str())), 0u);
    EXPECT_EQ(dir.read("here.txt"), dir.path() + "\n");

    // The block is a run of terminated strings closed by an empty one: the written \0 ends the
    // second string, and the literal's own terminator ends the block.
    const char16_t env[] = u"VX_ONE=first\0VX_TWO=z\u00E9\0";
    EXPECT_EQ(
        runToEnd(start(u"/bin/sh -c \"printf %s-%s \\\"$VX_ONE\\\" \\\"$VX_TWO\\\" > env.txt\"",
            dir.wide().c_str(), nullptr, const_cast<char16_t*>(env), CREATE_UNICODE_ENVIRONMENT)),
        0u);
    // The UTF-16 value reaches the child as UTF-8, where U+00E9 is the two bytes C3 A9.
    EXPECT_EQ(dir.read("env.txt"), "first-z\xC3\xA9");

    EXPECT_FALSE(start(u"sh -c true", dir.wide("missing").c_str()).ok);
    // A missing working directory has its own error, distinct from a missing program.
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
}

TEST(Process, NeverStartsAProgramFromTheCurrentDirectory)
{
    ScratchDirectory dir;
    dir.write("onlyhere", "#!/bin/sh\nexit 0\n");
    // The script is made executable, so that only its location can keep it from starting.
    chmod((dir.path() + "/onlyhere").c_str(), 0755);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    // Puts "." and an empty entry in front of the search path. An ordinary POSIX search takes both
    // as the current directory, so the lookup has to skip both forms.
    setenv("PATH", (".::" + path).c_str(), 1);

    EXPECT_FALSE(start(u"onlyhere").ok);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(start(u"no-such-program-anywhere").ok);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // Named with its directory, it runs.
    EXPECT_EQ(runToEnd(start(u"./onlyhere")), 0u);

    // The path and the directory belong to the whole process, so both are put back for the tests
    // that follow.
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(chdir(old), 0);
}
