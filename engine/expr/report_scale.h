#pragma once
// The unit conversion settings of a report: its units, screen resolution,
// zoom and the printing and print-preview states.

#include "engine/expr/units.h"

struct RFReportRecord;

RFUnitScale rfReportUnitScale(const RFReportRecord* report);
