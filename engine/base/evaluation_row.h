#pragma once
// RFEvaluationRowScope: the row a report's expressions are evaluated at, set
// for a block and given back as it was when the block ends, by return or by
// a throw.

#include <cstdint>

#include "engine/base/report_record.h"

class RFEvaluationRowScope {
public:
    // Keeps the current row, to be given back at the end.
    explicit RFEvaluationRowScope(RFReportRecord* report)
        : report_(report), saved_(report->evaluationRow)
    {
    }
    RFEvaluationRowScope(RFReportRecord* report, int32_t row) : RFEvaluationRowScope(report)
    {
        report->evaluationRow = row;
    }
    ~RFEvaluationRowScope() { report_->evaluationRow = saved_; }
    RFEvaluationRowScope(const RFEvaluationRowScope&) = delete;
    RFEvaluationRowScope& operator=(const RFEvaluationRowScope&) = delete;

    // Moves the block on to another row.
    void Set(int32_t row) { report_->evaluationRow = row; }

private:
    RFReportRecord* report_;
    int32_t saved_;
};
