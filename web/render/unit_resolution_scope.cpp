/*
 * Overwrites a report's resolutions and puts the saved ones back on destruction. The saved values
 * never change after construction, so set and restore may be called repeatedly and in any order,
 * and the destructor's restore is harmless after an explicit one. The report must outlive the
 * scope.
 */
#include "web/render/unit_resolution_scope.h"

#include "engine/base/report_record.h"
#include "engine/layout/report_layout.h"

RFUnitResolutionScope::RFUnitResolutionScope(RFReportRecord* report)
    : report_(report), saved_{report->logPixelsX, report->logPixelsX2, report->logPixelsY,
                           report->logPixelsY2}
{
}

RFUnitResolutionScope::~RFUnitResolutionScope() { restore(); }

void RFUnitResolutionScope::set(int16_t across, int16_t down)
{
    report_->logPixelsX = report_->logPixelsX2 = across;
    report_->logPixelsY = report_->logPixelsY2 = down;
    rfInvalidateAttributeCaches(report_);
}

void RFUnitResolutionScope::restore()
{
    report_->logPixelsX = saved_[0];
    report_->logPixelsX2 = saved_[1];
    report_->logPixelsY = saved_[2];
    report_->logPixelsY2 = saved_[3];
    rfInvalidateAttributeCaches(report_);
}
