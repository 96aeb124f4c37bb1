/*
 * Checks that a scope object puts a report's evaluation row back when its block ends, be it
 * normally or by an exception.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/base/evaluation_row.h"

namespace {

TEST(EvaluationRowScope, GivesBackTheRowOnReturnAndOnThrow)
{
    RFReportRecord report{};
    report.evaluationRow = 7;
    {
        // Set moves the row without renewing the kept value, so 7 comes back afterwards, not 3.
        RFEvaluationRowScope at(&report, 3);
        EXPECT_EQ(report.evaluationRow, 3);
        at.Set(5);
        EXPECT_EQ(report.evaluationRow, 5);
    }
    EXPECT_EQ(report.evaluationRow, 7);
    try {
        RFEvaluationRowScope at(&report, 2);
        throw std::runtime_error("evaluation failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(report.evaluationRow, 7);
    {
        // Kept as it was while the block moves it itself.
        RFEvaluationRowScope at(&report);
        report.evaluationRow = 9;
    }
    EXPECT_EQ(report.evaluationRow, 7);
}

}  // namespace
