// Runs a few thousand random operands through the decimal functions and
// through Python's decimal module, and compares the results.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "runtime/values/decimal.h"
#include "tests/runtime/values/decimal_test_util.h"
#include "tests/support/scratch_directory.h"

namespace {

// Splits PATH at the colons and tries each non-empty entry. An unset PATH becomes an empty string,
// so the loop finds nothing and the answer is false.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// A random decimal of 1 to 30 digits with 0 to 30 fraction digits.
std::string randomDecimal(std::mt19937_64& rng)
{
    const int digits = std::uniform_int_distribution<int>(1, 30)(rng);
    const int scale = std::uniform_int_distribution<int>(0, 30)(rng);
    // A leading digit from 1 to 9 keeps the operand nonzero, so a random divisor is never zero.
    std::string s(1, static_cast<char>('1' + rng() % 9));
    for (int i = 1; i < digits; ++i)
        s += static_cast<char>('0' + rng() % 10);
    // Digits 123 with scale 5 become 0.00123; with scale 1 the point goes inside and gives 12.3.
    if (scale >= digits)
        s = "0." + std::string(scale - digits, '0') + s;
    else if (scale > 0)
        s.insert(s.size() - scale, ".");
    return (rng() % 2 ? "-" : "") + s;
}

// b is the second operand, or the number of decimals for round and trunc.
struct Case {
    std::string op, a, b;
};

std::string engineResult(const Case& c)
{
    const ShDecimal a = dec(c.a);
    ShDecimal r{};
    if (c.op == "round" || c.op == "trunc") {
        const auto n = static_cast<int16_t>(std::stoi(c.b));
        (c.op == "round" ? shRoundDec : shTruncDec)(&r, &a, n);
    } else {
        const ShDecimal b = dec(c.b);
        // A name that matches none of the first three falls through to division, so a new
        // operation needs its own branch here.
        const auto op = c.op == "add" ? shAddDec
            : c.op == "sub"           ? shSubDec
            : c.op == "mul"           ? shMultDec
                                      : shDivDec;
        op(&r, &a, &b);
    }
    // The sign already shows in the text, so its bit is masked off. The script must print the same
    // form, value then flags as a number, because the two are compared as strings.
    return text(r) + " " + std::to_string(r.flags & ~SHDEC_NEGATIVE);
}

}  // namespace

TEST(DecimalOracle, AgreesWithPythonDecimal)
{
    if (!onPath("python3"))
        GTEST_SKIP() << "python3 is not installed";

    // A fixed seed repeats the same operands from run to run, so a mismatch can be reproduced.
    std::mt19937_64 rng(20041);
    std::vector<Case> cases;
    for (const char* op : {"add", "sub", "mul", "div", "round", "trunc"}) {
        for (int i = 0; i < 1000; ++i) {
            Case c{op, randomDecimal(rng), ""};
            if (c.op == "round" || c.op == "trunc")
                c.b = std::to_string(rng() % 31);
            else
                c.b = randomDecimal(rng);
            cases.push_back(c);
        }
    }
    // Carries and ties that random digits seldom reach.
    cases.push_back({"add", "999999999999999999999999999999", "0.4"});
    // The sum ends in 9.95, a tie when one decimal is kept, and rounding it up carries through the
    // run of nines.
    cases.push_back({"add", "99999999999999999999999999999.9", "0.05"});
    cases.push_back({"div", "2", "3"});
    cases.push_back({"div", "1", "0.000000000000000000000000000003"});
    cases.push_back({"mul", "0.5", "0.000000000000000000000000000001"});
    cases.push_back({"round", "0.999999999999999999999999999999", "29"});
    // Rounding a wide product or sum by more than 19 digits, ties included.
    cases.push_back({"mul", "199999999999999999999999999999", "1.50000000000000000000000000000"});
    cases.push_back({"mul", "999999999999999999999999999999", "0.0000000000000000000000005"});
    cases.push_back({"mul", "999999999999999.999999999999999", "999999999999999.999999999999999"});
    cases.push_back({"mul", "999999999999999999999999999999", "1.00000000000000000000000000001"});
    // Here 0.5 is a tie, so the sum rounds up to 10^30 and no longer fits thirty digits, whereas
    // the 0.4 above is rounded away.
    cases.push_back({"add", "999999999999999999999999999999", "0.5"});
    cases.push_back({"sub", "100000000000000000000", "0.000000000000000000000000000001"});
    cases.push_back({"sub", "-1", "-0.000000000000000000000000000001"});
    cases.push_back({"sub", "1000000000000000", "0.0000000000000000000000000005"});
    cases.push_back({"add", "100000000000000", "0.00000000000000050"});
    cases.push_back({"sub", "100000000000000", "0.00000000000000050"});
    // Swapping the operands of the row before changes only the sign of the exact difference.
    cases.push_back({"sub", "0.00000000000000050", "100000000000000"});

    ScratchDirectory dir("vx-decimal-oracle");
    const std::string input = dir.native("cases.txt");
    {
        // The stream lives in its own block so that it is flushed and closed before Python opens
        // the file.
        std::ofstream f(input);
        for (const auto& c : cases)
            f << c.op << ' ' << c.a << ' ' << c.b << '\n';
    }
    const std::string command =
        "python3 '" VX_TEST_DATA_DIR "/values/decimal_oracle.py' '" + input + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> expected;
    // A longer line would be read in two pieces and then fail the count check below.
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        expected.push_back(s);
    }
    // pclose waits for the script and gives its exit status. It is checked before the output, so a
    // script that failed is not reported as a decimal mismatch.
    const int status = pclose(pipe);
    ASSERT_EQ(status, 0);
    // Results are paired with cases by position, so one lost or extra line would shift the rest.
    ASSERT_EQ(expected.size(), cases.size());

    int mismatches = 0;
    // Stops after ten mismatches so that a general failure does not flood the log.
    for (size_t i = 0; i < cases.size() && mismatches < 10; ++i) {
        const std::string got = engineResult(cases[i]);
        if (got != expected[i]) {
            ++mismatches;
            ADD_FAILURE() << cases[i].op << ' ' << cases[i].a << ' ' << cases[i].b << ": engine "
                          << got << ", python " << expected[i];
        }
    }
}
