#pragma once
// The band services of a compiled report: the controls reach the report's
// band records and band objects of the definition model through them.

#include "engine/controls/band_link.h"

const RFControlBandServices& rfReportBandServices();
