// The date and time evaluator and the number-valued date and time functions.

#include "tests/engine/expr/eval_fixture.h"

namespace {

// Evaluates date and time trees and prints each result with a dash for a missing half, so that a
// date, a time, a full value and null can share one table of expected strings. The functions that
// return a number from a date or time are compared as numbers, and the current time comes from a
// fixed clock.
class EvalDateTime : public EvalFixture {
protected:
    // Stands in for the system clock; the fraction of 250000 microseconds lets a test see whether
    // it is kept.
    static void fixedClock(ShDateTime* now) { dtSet(now, 2026, 12, 17, 3, 4, 5, 250000); }

    // "yyyy-mm-dd hh:mm:ss", with "-" for a missing date or time.
    std::string show(const ShDateTime& v)
    {
        char out[64];
        std::string date = "-", time = "-";
        // Each half is tested by its own marker, the date in year and the time in hour, because
        // either can be absent alone.
        if (v.year != DT_NO_DATE) {
            snprintf(out, sizeof out, "%04d-%02d-%02d", v.year + 1900, v.month + 1, v.day);
            date = out;
        }
        if (v.hour != DT_NO_TIME) {
            snprintf(out, sizeof out, "%02d:%02d:%02d", v.hour, v.minute, v.second);
            time = out;
        }
        return date + " " + time;
    }
    std::string show(N n) { return show(dt(n)); }
};

TEST_F(EvalDateTime, ValuesAndArithmetic)
{
    struct Case {
        const char* name;
        N tree;
        std::string expected;
    };
    // Fractions of date arguments are cut off, so 2024.9 and 1.5 mean January 2024. Going back 366
    // days from 2025-01-01 lands on 2024-01-01 because 2024 is a leap year. Times do not wrap past
    // midnight in either direction. For datetime, a left-out time means midnight, but a null time
    // makes the whole value null.
    const Case cases[] = {
        {"date(2024,2,29)", ter(177, num(2024), num(2), num(29)), "2024-02-29 -"},
        {"date(2024,2,30)", ter(177, num(2024), num(2), num(30)), "- -"},
        {"date(2023,2,29)", ter(177, num(2023), num(2), num(29)), "- -"},
        {"date(2024,13,1)", ter(177, num(2024), num(13), num(1)), "- -"},
        {"date(0,1,1)", ter(177, num(0), num(1), num(1)), "- -"},
        {"date(2024.9,1.5,1)", ter(177, num(2024.9), num(1.5), num(1)), "2024-01-01 -"},
        {"relativedate +1", bin(129, date(2023, 12, 31), num(1)), "2024-01-01 -"},
        {"relativedate -366", bin(129, date(2025, 1, 1), num(-366)), "2024-01-01 -"},
        {"relativedate null", bin(129, date(2025, 1, 1), nullNum()), "- -"},
        {"relativetime 30", bin(135, time(23, 59, 30), num(30)), "- -"},
        {"relativetime 29", bin(135, time(23, 59, 30), num(29)), "- 23:59:59"},
        {"relativetime -1", bin(135, time(0, 0, 0), num(-1)), "- -"},
        {"date(s)", un(160, str(u"2024-05-01")), "2024-05-01 -"},
        {"date(bad)", un(160, str(u"nonsense")), "- -"},
        {"time(s)", un(162, str(u"10:20:30")), "- 10:20:30"},
        {"datetime(s)", un(161, str(u"2024-05-01 10:20:30")), "2024-05-01 10:20:30"},
        {"date(dt)", un(176, dateTime(RFK_CONST_DATETIME, 2024, 5, 1, 10, 0, 0)), "2024-05-01 -"},
        {"time(dt)", un(178, dateTime(RFK_CONST_DATETIME, 2024, 5, 1, 10, 0, 0)), "- 10:00:00"},
        {"datetime(d,t)", bin(179, date(2024, 5, 1), time(7, 8, 9)), "2024-05-01 07:08:09"},
        {"datetime(d)", bin(179, date(2024, 5, 1), nullptr), "2024-05-01 00:00:00"},
        {"datetime(d,null)", bin(179, date(2024, 5, 1), un(162, nullStr())), "- -"},
        {"if", ter(202, bin(RFK_GT, num(1), num(2)), date(2000, 1, 1), date(2001, 1, 1)),
            "2001-01-01 -"},
        {"case time",
            caseOf(RFK_CASE_TIME, RFT_NUMBER, num(1), {list({num(1)}), time(1, 2, 3)}, nullptr),
            "- 01:02:03"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(show(c.tree), c.expected) << c.name;
}

TEST_F(EvalDateTime, NumberFunctions)
{
    // Several trees share this node as operand, which works because nodes belong to the memory
    // context and not to their parents.
    N dtv = dateTime(RFK_CONST_DATETIME, 2024, 5, 1, 10, 20, 30);
    struct Case {
        const char* name;
        N tree;
        long double expected;
    };
    // Day numbers count from Sunday as 1, so Wednesday 2024-05-01 is 4. From March 1 back to
    // February 28, 2024 is -2 because of the leap day. secondsafter drops the fractions before
    // subtracting: 0.2 seconds pass, but the result is 1.
    const Case cases[] = {
        {"year", un(131, dtv), 2024},
        {"month", un(128, dtv), 5},
        {"day", un(124, dtv), 1},
        {"daynumber", un(125, date(2024, 5, 1)), 4},
        {"hour", un(132, dtv), 10},
        {"hour of date", un(132, date(2024, 5, 1)), RF_NULL_NUMBER},
        {"year of time", un(131, time(1, 2, 3)), RF_NULL_NUMBER},
        {"minute", un(133, time(1, 2, 3)), 2},
        {"second", un(136, time(1, 2, 3)), 3},
        {"daysafter same", bin(126, date(2024, 3, 1), date(2024, 3, 1)), 0},
        {"daysafter", bin(126, date(2024, 3, 1), date(2024, 2, 28)), -2},
        {"secondsafter", bin(137, time(10, 0, 0, 900000), time(10, 0, 1, 100000)), 1},
        {"secondsafter date", bin(137, date(2024, 1, 1), time(1, 0, 0)), RF_NULL_NUMBER},
    };
    // Plain equality also covers the null rows, as the null number compares equal to itself.
    for (const Case& c : cases)
        EXPECT_EQ(number(c.tree), c.expected) << c.name;
}

TEST_F(EvalDateTime, ClockAndPrintStart)
{
    // The clock is set without a context, so it would outlast this test if the fixture's TearDown
    // did not reset it.
    rfExprSetClock(fixedClock);
    auto* today = node<RFExprNode>(130);
    auto* now = node<RFExprNode>(134);
    EXPECT_EQ(show(today), "2026-12-17 03:04:05");
    EXPECT_EQ(show(now), "- 03:04:05");
    EXPECT_EQ(dt(now).microseconds, 250000u);

    ShDateTime start;
    dtSet(&start, 2025, 1, 2, 9, 0, 0, 0);
    // A print start in the context takes precedence over the clock, which is still set here. Only
    // the pointer is stored, so start must live until the last evaluation.
    context.printStart = &start;
    EXPECT_EQ(show(today), "2025-01-02 09:00:00");
    EXPECT_EQ(show(now), "- 09:00:00");
}

}  // namespace
