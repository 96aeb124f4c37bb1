// The evaluators against SQLite on random cases where the two agree by
// definition: arithmetic, abs and sqrt of numbers, and upper, lower, trim,
// length, position and substrings of ASCII text.  Division by zero and the
// square root of a negative number are null in both.

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <sqlite3.h>

#include "tests/engine/expr/eval_fixture.h"

namespace {

// Each test opens its own empty in-memory database, which serves only as a calculator. sql() and
// engine() bring both results to one text form, and close() decides whether two such texts agree.
class EvalSqliteOracle : public EvalFixture {
protected:
    sqlite3* db = nullptr;
    // The fixed seed repeats the generator's sequence on each run, so a failing case can be met
    // again.
    std::mt19937 random{20240301};

    void SetUp() override
    {
        EvalFixture::SetUp();
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(db);
        EvalFixture::TearDown();
    }

    // The value of a SELECT of one expression as text: "null", a number with
    // 17 digits or the string in quotes; "error" when SQLite refuses it.
    std::string sql(const std::string& expression)
    {
        sqlite3_stmt* statement = nullptr;
        std::string query = "SELECT " + expression;
        // A failed prepare leaves the statement null, so this early return has nothing to
        // finalize.
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return "error";
        std::string out = "error";
        if (sqlite3_step(statement) == SQLITE_ROW) {
            switch (sqlite3_column_type(statement, 0)) {
            case SQLITE_NULL:
                out = "null";
                break;
            case SQLITE_TEXT:
                // The text belongs to the statement and must be copied before sqlite3_finalize.
                out = "'" +
                    std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) +
                    "'";
                break;
            // Integers and reals both go through double, so a length of 3 prints as 3, just as the
            // engine's number does.
            default:
                out = numberText(sqlite3_column_double(statement, 0));
                break;
            }
        }
        sqlite3_finalize(statement);
        return out;
    }
    static std::string numberText(long double v)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(v));
        return text;
    }
    // Within a few units of the last place.
    static bool close(const std::string& a, const std::string& b)
    {
        if (a == b)
            return true;
        char* end = nullptr;
        // A null, an error or a quoted string does not read as a number to its end, so it agrees
        // only with an identical text.
        double x = std::strtod(a.c_str(), &end);
        if (*end)
            return false;
        double y = std::strtod(b.c_str(), &end);
        if (*end)
            return false;
        // The bound is relative: beside 0 a nonzero value fails, while 0 and -0 pass because both
        // sides are 0.
        return std::fabs(x - y) <= 4e-16 * std::max(std::fabs(x), std::fabs(y));
    }
    std::string engine(N n)
    {
        if (rfExprResultType(n) == RFT_STRING) {
            std::u16string t = text(n);
            return t == u"<null>" ? "null" : "'" + narrow(t) + "'";
        }
        long double v = number(n);
        return rfIsNullNumber(v) ? "null" : numberText(v);
    }

    double anyNumber()
    {
        // About a quarter of the draws are exactly zero, so division by zero comes up often. The
        // cast before subtracting 10 keeps the unsigned draw from wrapping.
        switch (random() % 4) {
        case 0:
            return static_cast<double>(static_cast<int>(random() % 21) - 10);
        case 1:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(random);
        case 2:
            return std::uniform_real_distribution<double>(-1, 1)(random);
        default:
            return 0;
        }
    }
    std::string anyText()
    {
        static const char alphabet[] = "abcXYZ 12%_'";
        std::string s(random() % 10, ' ');
        for (char& c : s)
            c = alphabet[random() % (sizeof alphabet - 1)];
        return s;
    }
    static std::string sqlNumber(double v)
    {
        char text[64];
        // Without the exponent, 7 / 2 would be integer division in SQLite and give 3 rather than
        // 3.5.
        std::snprintf(text, sizeof text, "%.17e", v);  // always a real to SQLite
        return text;
    }
    static std::string sqlText(const std::string& s)
    {
        std::string out = "'";
        for (char c : s)
            out += c == '\'' ? std::string("''") : std::string(1, c);
        return out + "'";
    }
    N engineText(const std::string& s) { return str(std::u16string(s.begin(), s.end())); }
};

TEST_F(EvalSqliteOracle, RandomCasesAgree)
{
    // sqrt exists only in SQLite builds with the math functions; elsewhere sql() gives "error" and
    // these cases are left out.
    const bool hasSqrt = sql("sqrt(4.0)") == "2";
    std::vector<std::string> mismatches;
    int compared = 0;
    auto compare = [&](N node, const std::string& expression) {
        std::string ours = engine(node), theirs = sql(expression);
        ++compared;
        if (!close(ours, theirs))
            mismatches.push_back(expression + ": engine " + ours + ", SQLite " + theirs);
    };
    const int16_t operators[] = {RFK_ADD, RFK_SUBTRACT, RFK_MULTIPLY, RFK_DIVIDE};
    const char* symbols[] = {"+", "-", "*", "/"};
    for (int i = 0; i < 400; ++i) {
        double a = anyNumber(), b = anyNumber();
        int op = static_cast<int>(random() % 4);
        // The parentheses matter for negative operands: a minus directly followed by another would
        // start an SQL comment.
        compare(bin(operators[op], num(a), num(b)),
            "(" + sqlNumber(a) + ") " + symbols[op] + " (" + sqlNumber(b) + ")");
        compare(un(138, num(a)), "abs(" + sqlNumber(a) + ")");
        if (hasSqrt)
            compare(un(121, num(a)), "sqrt(" + sqlNumber(a) + ")");

        std::string s = anyText(), t = anyText().substr(0, 2);
        // The start begins at 1 because the two differ at 0: for a length of 2 the engine gives
        // two characters, SQLite one. Both numbers can pass the 9 characters a text may have.
        int x = static_cast<int>(random() % 12) + 1, y = static_cast<int>(random() % 12);
        compare(un(107, engineText(s)), "upper(" + sqlText(s) + ")");
        compare(un(98, engineText(s)), "lower(" + sqlText(s) + ")");
        // SQLite trims spaces only and the engine tabs as well; they agree here because the
        // alphabet has no tab.
        compare(un(106, engineText(s)), "trim(" + sqlText(s) + ")");
        compare(un(97, engineText(s)), "length(" + sqlText(s) + ")");
        compare(ter(100, engineText(s), num(x), num(y)),
            "substr(" + sqlText(s) + ", " + std::to_string(x) + ", " + std::to_string(y) + ")");
        compare(bin(96, engineText(s), num(y)),
            "substr(" + sqlText(s) + ", 1, " + std::to_string(y) + ")");
        // A count of 0 is left out: SQLite would take -0 as start 0 and return the whole text,
        // where the engine gives none.
        if (y >= 1 && y <= static_cast<int>(s.size()))
            compare(bin(103, engineText(s), num(y)),
                "substr(" + sqlText(s) + ", -" + std::to_string(y) + ")");
        // instr finds an empty text at 1, while the engine gives 0, so empty ones are skipped.
        if (!t.empty())
            compare(ter(101, engineText(s), engineText(t), nullptr),
                "instr(" + sqlText(s) + ", " + sqlText(t) + ")");
    }
    // At most ten mismatches are printed; the expectation below gives the full count.
    for (size_t i = 0; i < std::min<size_t>(mismatches.size(), 10); ++i)
        ADD_FAILURE() << mismatches[i];
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " of " << compared << " differ";
}

}  // namespace
